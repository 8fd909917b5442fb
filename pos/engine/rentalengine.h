// pos/engine/rentalengine.h: the touches of the rental tile `thobjr` and the weighing-entry tile `thobje`
#pragma once
#include <QString>

namespace kv::pos {

class SaleHost;

// A touch on `thobjr`: one rental line of quantity 1 in the host's open rental (`rent_v`,
// `rentitem_v`) at the customer's level price, then count, quantity, amount and a fixed 5 % tax
// for the triplicate invoice in the host's boxes, the line on the pole display or the 8-digit
// price display, and the host's hook. Over the local tables only.
void thobjrTouch(SaleHost& host, const QString& pgoodno);

// A touch on `thobje`: the goods item's data go into the weighing entry window's boxes with the
// scale's weight (or 1 with the scale off); the focus goes back to the window's entry box. A
// code no goods has changes no box but the focus and the entry kind.
void thobjeTouch(SaleHost& host, const QString& pgoodno);

} // namespace kv::pos
