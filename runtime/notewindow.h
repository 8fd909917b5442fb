// runtime/notewindow.h: the note window of the waiting and passing notes
#pragma once
#include <QLabel>
#include <QPointer>

class QEventLoop;

namespace kv::runtime {

// A small frameless note at text row 12, column 30 of the window it is shown over. A passing
// note goes at the user's next key press or click; a waiting note holds the caller until then
// and stays on screen afterwards. Either is replaced by the next note.
class NoteWindow : public QLabel
{
    Q_OBJECT
public:
    NoteWindow();
    void showPassing(const QString& text, QWidget* over);
    void showWaiting(const QString& text, QWidget* over);
    void clear();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place(const QString& text, QWidget* over);
    bool passing_ = false;
    QEventLoop* waiting_ = nullptr;
};

} // namespace kv::runtime
