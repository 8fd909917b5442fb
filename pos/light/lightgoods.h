// pos/light/lightgoods.h: the light ordering screen's goods button (`tgmenubtn`)
#pragma once
#include <QString>

namespace kv::pos {

class SaleHost;

// What the page fill gave the pressed button, and the host's picture mark.
struct LightGoodsButton
{
    QString goodname; // `pgoodname`; blank: an inert button
    QString menu;     // `ptsmenuno`
    double item = 0;  // `ptsgno`
    bool pimgmk = false;
};

// `Shape3.Click` of `tgmenubtn`: the quantity pad (`qtyadd`), the flavour-set dialog
// (`flavorform`), the scale (`readweight`), the member price, the set meal's contents from
// `tststg` and the companion promotion (`getpromo`) make the item's lines on the open sale;
// then the host's boxes, the customer displays, the second screen and the grid. The dialogs
// answer through the press's working variables (`lnTradeqty`; `lTastemark`, `lcTemp_memo`,
// `lcTemp_memon`, `lnTemp_oaddprice`; `lcPromono`). Every server read comes before the keys
// are taken, so a failed one (its message shown, false) leaves the sale as it was.
bool lightGoodsPress(SaleHost& host, const LightGoodsButton& button);

} // namespace kv::pos
