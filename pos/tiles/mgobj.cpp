// pos/tiles/mgobj.cpp
#include "pos/tiles/mgobj.h"

#include "framework/controlrefresh.h"
#include "framework/plaincontrols.h"

namespace kv::pos {

mgobj::mgobj(QWidget* parent, const QString& name) : gobj(parent, name)
{
    Slabel(4)->setText(QStringLiteral("預計歸還:"));
}

bool mgobj::Shape3Click()
{
    const bool wasFree = pgstatus;
    if (!gobj::Shape3Click())
        return false;
    // The framework's tile redraws only when the state changed.
    if (wasFree && pgstatus)
        kv::framework::refreshWindowOf(this);
    else if (!wasFree && !pgstatus)
        Refresh();
    return true;
}

} // namespace kv::pos
