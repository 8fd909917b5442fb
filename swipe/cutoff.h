// swipe/cutoff.h: the cut-off of punches the attendance rows have passed already
#pragma once
#include <QDate>
#include <QString>

namespace kv::db {
class DataSession;
}

namespace kv::swipe {

// The moment up to which the attendance rows reach: the latest date of `dayitem` (every
// document, every employee) and the latest end of a working day on it, the later (as text) of
// the clock-out `endtime` and the overtime end `outtime` over every row of that date. Both are
// empty when `dayitem` has no row.
struct CutOff
{
    QDate date;
    QString time;
};

// False with the engine's message when `dayitem` cannot be read.
bool latestAttendance(kv::db::DataSession& s, CutOff* cut, QString* error);

// The key a punch and the cut-off are compared by: the date as eight digits (eight blanks for
// an empty date) followed by the time without surrounding blanks.
QString punchKey(const QDate& date, const QString& time);

// Whether a punch lies after the cut-off: its key above the cut-off's, the shorter of the two
// filled with blanks on the right (blanks sort before digits).
bool afterCutOff(const QDate& date, const QString& time, const CutOff& cut);

} // namespace kv::swipe
