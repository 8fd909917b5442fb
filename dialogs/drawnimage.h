// dialogs/drawnimage.h: the clickable pictures of the keyboard and the adjust windows
#pragma once
#include <QAbstractButton>
#include <QPixmap>

namespace kv::dialogs {

// A picture control (`Image1`, `Image4` ...) that acts when clicked. It shows the picture file
// of the working folder's `jpg` when the installation ships one, and otherwise draws its own.
class DrawnImage : public QAbstractButton
{
    Q_OBJECT
public:
    enum class Drawing
    {
        Ok,        // ok.png: a tick
        Cancel,    // del.png: a cross
        GridOpen,  // chardown.jpg: the candidate grid is open
        FirstRow,  // cpageup.jpg
        PageUp,    // cpageback.jpg
        PageDown,  // cpagenext.jpg
        LastRow,   // cpagedown.jpg
    };
    DrawnImage(const QString& name, const QString& file, Drawing drawing, QWidget* parent = nullptr);

    QString file() const { return file_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString file_;
    Drawing drawing_;
    QPixmap picture_;
};

} // namespace kv::dialogs
