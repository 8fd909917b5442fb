// reports/keywatch.h: the F4 a user presses while a long print run goes on
#pragma once
#include <QObject>

namespace kv::reports {

// Watches the program's key presses from its creation on (an application event filter) and
// remembers an F4, which a run reads between two of its steps. The key still reaches the
// window it was pressed in.
class KeyWatch : public QObject
{
    Q_OBJECT
public:
    explicit KeyWatch(QObject* parent = nullptr);
    ~KeyWatch() override;

    // Whether F4 was pressed since the last call. The events still queued are delivered first,
    // so a window that runs this between steps keeps its own actions from starting again
    // meanwhile.
    bool takeF4();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool f4_ = false;
};

} // namespace kv::reports
