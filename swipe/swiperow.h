// swipe/swiperow.h: one punch of a swipe import, and what a networked clock tells of its download
#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <vector>

namespace kv::swipe {

// A row of an import's result: the columns of `brcitem` the readers fill. Every other column of
// a line the import makes is blank (text), 0 (numbers and `chkmk`) or the empty date.
struct SwipeRow
{
    QString incardno; // C(10)
    QString salesno;  // blank when the card belongs to no employee
    QDate datadate;   // the punch date; invalid when the record gave none
    QDate brdate;
    QString brtime;   // HHMM as read
    QString status;
    double line_no = 0;
};

using SwipeRows = std::vector<SwipeRow>;

// What a networked clock's download leaves to be confirmed once the document holding its
// records is stored: the clock's slot (1 to 4) and the highest record number downloaded.
struct ClockMark
{
    int slot = 0;
    qint64 lastSeq = 0;

    bool operator==(const ClockMark&) const = default;
};

// The clock window's result as the driver takes it: a list of maps {"slot": n, "lastseq": s};
// anything else is no mark.
QList<ClockMark> clockMarksOf(const QVariant& windowResult);
QVariant clockMarksResult(const QList<ClockMark>& marks);

} // namespace kv::swipe
