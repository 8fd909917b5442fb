// swipe/swiperow.cpp
#include "swipe/swiperow.h"

#include <QVariantMap>

namespace kv::swipe {

// Converts clock marks to and from the generic value a window returns: clockMarksResult packs them
// and clockMarksOf unpacks them, so both must use the same two keys.
QList<ClockMark> clockMarksOf(const QVariant& windowResult)
{
    QList<ClockMark> marks;
    if (windowResult.metaType().id() != QMetaType::QVariantList)
        return marks;
    for (const QVariant& v : windowResult.toList()) {
        const QVariantMap m = v.toMap();
        bool okSlot = false, okSeq = false;
        const int slot = m.value(QStringLiteral("slot")).toInt(&okSlot);
        const qint64 seq = m.value(QStringLiteral("lastseq")).toLongLong(&okSeq);
        // A missing or non-numeric entry fails its conversion, and a slot outside 1 to 4 is
        // dropped too; the remaining marks are still kept.
        if (okSlot && okSeq && slot >= 1 && slot <= 4)
            marks.append(ClockMark{slot, seq});
    }
    return marks;
}

QVariant clockMarksResult(const QList<ClockMark>& marks)
{
    QVariantList list;
    for (const ClockMark& m : marks)
        list.append(QVariantMap{{QStringLiteral("slot"), m.slot}, {QStringLiteral("lastseq"), m.lastSeq}});
    return list;
}

} // namespace kv::swipe
