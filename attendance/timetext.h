// attendance/timetext.h
#pragma once
#include <QDate>
#include <QString>

#include <optional>

namespace kv::attendance {

// A point in time in whole minutes (punches and rule times carry no seconds).
using Instant = qint64;

// Times of day are HHMM text in eight-character columns; blanks mean "no time".
bool isBlankTime(const QString& t);
// Text order of two times, blank lowest: <0, 0, >0.
int compareTime(const QString& a, const QString& b);
inline bool timeBefore(const QString& a, const QString& b) { return compareTime(a, b) < 0; }
// The end text of a pair is less than its start text.
bool crossesMidnight(const QString& start, const QString& end);

// The date at the hour of characters 1-2 and the minute of characters 3-4, each read as a
// number; a blank time is 00:00. Built arithmetically, so 2530 is 01:30 of the next day.
Instant instantOf(const QDate& date, const QString& time);
Instant instantOf(const QDate& date, int hour, int minute);
QDate dateOf(Instant i);
int minuteOfDay(Instant i);
// An instant as the four-character HHMM text of its time of day.
QString timeTextOf(Instant i);

// Hours rounded half away from zero to the given decimals.
double roundHours(qint64 minutes, int decimals);

} // namespace kv::attendance
