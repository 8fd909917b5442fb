// swipe/clockack.cpp
#include "swipe/clockack.h"

#include <QDebug>

namespace kv::swipe {

namespace {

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
    if (installed()) {
        installed()(marks);
        return;
    }
    for (const ClockMark& m : marks)
        qInfo().noquote() << "brcard: clock" << m.slot << "stored up to record" << m.lastSeq << "(no clock layer to tell)";
}

} // namespace kv::swipe
