// pos/engine/goodslineengine.h: the touch of the goods tiles `thobjp`, `thobjps`, `thobjpst`
#pragma once
#include "pos/display/displaytext.h"
#include "pos/sale/posnumbers.h"

#include <QChar>
#include <QString>

namespace kv::pos {

class SaleHost;

// The three tiles run one line engine and differ in a few steps: where unit variants come
// from, which switches copy the commission shares, whether the host may switch the scale off,
// the form of the scale's answer and which of `wtradeqty`, `goodno2`, `gamount` a line keeps.
enum class GoodsTileKind
{
    Plain,      // thobjp
    Commission, // thobjps: no variants, `pnoweight`, `gamount` on every new line
    Colour,     // thobjpst: variants always from the local goods table
};

// A touch: the tile's goods code (or barcode) becomes a priced line of the host's open sale
// (`outp_v`, `opitem_v`), over the local masters or, with the host's `psqlquery`, the server
// twins; or more quantity on the sale's line of the goods. Then the sale's count, quantity,
// amount, taxable amounts and tax go to the host's boxes and header, the current line to the
// pole display and the second screen, and the end hook runs as the settings ask. A blank code
// changes nothing. False only when a server statement failed: the message is shown and what
// the touch wrote before it stays.
bool goodsLineTouch(SaleHost& host, const QString& pgoodno, GoodsTileKind kind);

// A pole-display or price-display write in a tile layout: "0" the 30-column text layout,
// "1" the 20-column PRICE/TOTAL layout, "2" the 8-digit price display (the unit price with
// `priceLamp`, else the total); any other layout writes nothing at all.
void showTileDisplay(SaleHost& host, QChar layout, const DisplayLine& line, bool priceLamp, const SaleDecimals& dec);

} // namespace kv::pos
