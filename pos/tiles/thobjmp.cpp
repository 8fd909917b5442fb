// pos/tiles/thobjmp.cpp
#include "pos/tiles/thobjmp.h"

#include "pos/engine/currencytileengine.h"
#include "pos/engine/tilelook.h"
#include "pos/host/salehost.h"
#include "pos/sale/posnumbers.h"

#include "framework/entryrules.h"
#include "framework/formset.h"

using kv::db::Value;

namespace kv::pos {

thobjmp::thobjmp(QWidget* parent, const QString& name) : TimedTileBase(parent, name, Value::text(QString())) {}

void thobjmp::Refresh()
{
    const SaleDecimals dec = SaleDecimals::fromGlobals();
    // The holder's font and whether the parts show are those of the timed-service tile.
    const TimedTileLook look = timedTileLook(pgoodno, 0, pprice, dec.pri);
    showLook(pgoodname, ppoint == 0 ? QString() : STR(ppoint, 14, dec.qty).trimmed(), look);
}

void thobjmp::Shape1Click()
{
    if (auto* h = dynamic_cast<SaleHost*>(kv::framework::formSetOf(this)))
        thobjmpTouch(*h, pgoodno);
}

} // namespace kv::pos
