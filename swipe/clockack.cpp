// swipe/clockack.cpp
#include "swipe/clockack.h"

#include "swipe/clockdownload.h"

#include "platform/clock/clockreader.h"

namespace kv::swipe {

namespace {

// Hands the marks of stored records to the installed sender or, when none is set, to the clock
// layer.
ClockAcknowledger& installed()
{
    static ClockAcknowledger a;
    return a;
}

} // namespace

void setClockAcknowledger(ClockAcknowledger acknowledger)
{
    installed() = std::move(acknowledger);
}

void acknowledgeClocks(const QList<ClockMark>& marks)
{
    // An installed sender is called even when marks is empty.
    if (installed()) {
        installed()(marks);
        return;
    }
    if (marks.isEmpty())
        return;
    // own must outlive the call below, since it holds the reader when none is installed.
    std::unique_ptr<kv::clock::ClockReader> own;
    sendClockMarks(clockReader(&own), marks);
}

} // namespace kv::swipe
