// swipe/clockack.h: telling the networked clocks that their records are stored
#pragma once
#include "swipe/swiperow.h"

#include <QList>

#include <functional>

namespace kv::swipe {

// Sent once the document holding a download's records has been stored: each clock is told
// the highest record number it may count as read, so that its next "records not read before"
// starts after it. Never before the save has committed: a failed save, an undo or a cancel
// leaves the clocks' marks where they were and the records come again.
using ClockAcknowledger = std::function<void(const QList<ClockMark>& marks)>;

// The program's acknowledgement: the sender installed, or else each clock told through the
// clock layer (sendClockMarks), one connection per clock.
void acknowledgeClocks(const QList<ClockMark>& marks);
// The sender the acknowledgement uses in place of the clock layer (a seam for tests); empty:
// the clock layer.
void setClockAcknowledger(ClockAcknowledger acknowledger);

} // namespace kv::swipe
