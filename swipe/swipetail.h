// swipe/swipetail.h: what every swipe import does with its result
#pragma once
#include "swipe/swiperow.h"

#include "runtime/environment.h"

namespace kv::db {
class Cursor;
}

namespace kv::swipe {

// The rows as a document takes them: those without an employee dropped; in composite mode
// ordered by the text of the employee code (ten characters), the date as the display layout
// writes it and the time (eight characters), so that a month-first layout puts 12/31 after 01/05
// of the next year; numbered 1, 2, 3 ... in their order.
void finishRows(SwipeRows& rows, bool composite, const kv::runtime::Environment& dates);

// Every line of the document's line view deleted in its buffer and the rows appended in their
// order: the document number blank until the save writes it, the transferred mark 0, the other
// columns blank. The line view ends on its first line. False with the engine's message when a
// row is refused (nothing is left half-done that the window's undo does not put right).
bool replaceLines(kv::db::Cursor& lines, const SwipeRows& rows, QString* error);

// The lines the view shows.
qint64 shownLines(kv::db::Cursor& lines);

} // namespace kv::swipe
