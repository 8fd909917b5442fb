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

// The program's acknowledgement. The clock download that hands out marks is not built yet, so
// no mark reaches this and it sends nothing; the clock layer takes it over with the download.
void acknowledgeClocks(const QList<ClockMark>& marks);

} // namespace kv::swipe
