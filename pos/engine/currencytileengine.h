// pos/engine/currencytileengine.h: the touches of `thobjtax` and `thobjmp`
#pragma once
#include <QString>

namespace kv::pos {

class SaleHost;

// A touch on the foreign-currency tile `thobjtax`: one unit of the goods (found by code or
// barcode) as a new line priced in the local currency and, in currency mode, in the sale's
// currency; then the amount, the foreign total and its text, the invoice amounts, the tax by
// receipt type and the customer display. A blank code changes nothing. False only when a
// server statement failed.
bool thobjtaxTouch(SaleHost& host, const QString& pgoodno);

// A touch on the loyalty-points tile `thobjmp`: one unit of the goods (by code only) as a new
// line with its points per unit, refused for suspended goods, with the once-a-day warning;
// then the line count, the sale's points, amount and tax and the customer display. A blank
// code changes nothing. False only when a server statement failed.
bool thobjmpTouch(SaleHost& host, const QString& pgoodno);

} // namespace kv::pos
