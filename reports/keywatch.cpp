// reports/keywatch.cpp
#include "reports/keywatch.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace kv::reports {

KeyWatch::KeyWatch(QObject* parent) : QObject(parent)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

KeyWatch::~KeyWatch()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool KeyWatch::takeF4()
{
    // Keys pressed while a print job held the program are still queued.
    QCoreApplication::processEvents();
    const bool pressed = f4_;
    f4_ = false;
    return pressed;
}

bool KeyWatch::eventFilter(QObject* watched, QEvent* event)
{
    // A key press reaches the filter once for each widget it passes through; one is enough.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F4)
        f4_ = true;
    return QObject::eventFilter(watched, event);
}

} // namespace kv::reports
