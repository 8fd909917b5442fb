// pos/display/orderingdisplay.h: the pole-display rows of the ordering screen
#pragma once
#include "pos/display/displaytext.h"

namespace kv::pos {

// The rows after the clear code on the ordering screen's pole display, whose layouts are its
// own, not the tiles': `layout` "0" the text layouts that `text` chooses ("0" one-byte, "1"
// full-width, "2" full-width with the name row two widths long), each row trimmed and cut or
// filled; "1" PRICE/TOTAL (`text` "1" spreads the total's blanks over half the width, "2"
// follows the total with two widths of blanks), sent as built. Empty for any other layout (the
// price display's) or text layout: nothing is sent. `line.name` is the line's `goodname2`.
// Narrow widths count negative blank counts as 0.
std::optional<QList<QString>> orderingPoleRows(QChar layout, QChar text, int width, const DisplayLine& line,
                                               const SaleDecimals& dec);

} // namespace kv::pos
