// pos/tiles/thobjmt.cpp
#include "pos/tiles/thobjmt.h"

#include "pos/engine/tilelook.h"
#include "pos/engine/timedserviceengine.h"
#include "pos/host/salehost.h"
#include "pos/sale/posnumbers.h"

#include "framework/entryrules.h"
#include "framework/formset.h"

using kv::db::Value;

namespace kv::pos {

// Shows an item sold by units of time on the shared timed-tile face and passes a click's goods
// number to the timed-service engine if the form set is a SaleHost.
thobjmt::thobjmt(QWidget* parent, const QString& name) : TimedTileBase(parent, name, Value::number(0)) {}

void thobjmt::Refresh()
{
    const TimedTileLook look = timedTileLook(pgoodno, ptunitqty, pprice, SaleDecimals::fromGlobals().pri);
    // The unit time goes in as text, replacing the constructor's number 0.
    showLook(pgoodname, look.unitTime, look);
}

void thobjmt::Shape1Click()
{
    if (auto* h = dynamic_cast<SaleHost*>(kv::framework::formSetOf(this)))
        thobjmtTouch(*h, pgoodno);
}

} // namespace kv::pos
