// employees/padpicture.h: the clickable pictures beside the boxes of the employee windows
#pragma once
#include <QAbstractButton>
#include <QImage>

namespace kv::employees {

// A picture control that acts when clicked and never takes the focus: the search picture
// beside a code box, the calendar beside a date box, the keyboard, the list and address
// pictures. It shows the picture file the installation ships in the folder `jpg` (of the
// working folder, else of the framework), and otherwise a drawing of its own.
class PadPicture : public QAbstractButton
{
    Q_OBJECT
public:
    enum class Drawing { Search, Calendar, Keyboard, List, Address, Browse, Ok, Cancel };
    PadPicture(const QString& name, const QString& file, Drawing drawing, QWidget* parent);

    QString file() const { return file_; }
    QSize sizeHint() const override { return QSize(28, 28); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString file_;
    Drawing drawing_;
    QImage picture_;
};

} // namespace kv::employees
