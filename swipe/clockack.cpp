// swipe/clockack.cpp
#include "swipe/clockack.h"

#include <QDebug>

namespace kv::swipe {

void acknowledgeClocks(const QList<ClockMark>& marks)
{
    for (const ClockMark& m : marks)
        qInfo().noquote() << "brcard: clock" << m.slot << "stored up to record" << m.lastSeq << "(no clock layer to tell)";
}

} // namespace kv::swipe
