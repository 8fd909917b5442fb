// pos/engine/salelineengine.h: the touch of the goods tile `thobj`
#pragma once
#include <QString>

namespace kv::pos {

class SaleHost;

// A touch on `thobj`: the tile's goods code becomes a priced line of the host's open sale
// (`outp_v`, `opitem_v`) over the local masters, or more quantity on the line the sale has for
// it, with the customer's price rule, a composite barcode, the scale, quantity breaks, the
// components of an assembled item and the promotions; then the sale's count, quantity, amount
// and tax go to the host's boxes and the current line to the customer display or the second
// screen, and the host's hooks run as the settings ask. A blank code does nothing at all.
void thobjTouch(SaleHost& host, const QString& pgoodno);

} // namespace kv::pos
