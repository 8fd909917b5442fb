// framework/lbox.cpp
#include "framework/lbox.h"

#include "framework/entrycontrol.h"

#include <QApplication>
#include <QContextMenuEvent>

namespace kv::framework {

lbox::lbox(QWidget* parent, const QString& name) : QListWidget(parent)
{
    setObjectName(name);
}

// The edit menu acts on whichever control has the focus, not necessarily the list.
void lbox::RightClick()
{
    showEditMenu(QApplication::focusWidget());
}

void lbox::contextMenuEvent(QContextMenuEvent* event)
{
    RightClick();
    event->accept();
}

} // namespace kv::framework
