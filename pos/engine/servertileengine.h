// pos/engine/servertileengine.h: the touch of the server goods tile `thobjs`
#pragma once
#include <QString>

namespace kv::pos {

class SaleHost;

// A touch on `thobjs`: the sale line of `thobj` with every lookup a statement on the server
// connection (`st_` tables), the sale staying in the host's views. Every touch appends a line
// of quantity 1 that keeps its amount in `gamount`; there are no composite barcodes, scale,
// accumulation, stock warning, goods hook or second screen. A statement the server refuses
// ends the touch with its message: what the touch appended stays, `imaxno` keeps its advance,
// and the host's totals and displays are not refreshed. False then.
bool thobjsTouch(SaleHost& host, const QString& pgoodno);

} // namespace kv::pos
