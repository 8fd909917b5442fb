// attendance/timetext.cpp
#include "attendance/timetext.h"

#include "platform/db/value.h"

namespace kv::attendance {

namespace {

QString trimmed(const QString& t)
{
    return kv::db::rtrim(t);
}

int twoDigits(const QString& t, int from)
{
    return int(kv::db::textToNumber(t.mid(from, 2)));
}

} // namespace

bool isBlankTime(const QString& t)
{
    return trimmed(t).isEmpty();
}

int compareTime(const QString& a, const QString& b)
{
    return QString::compare(trimmed(a), trimmed(b), Qt::CaseSensitive);
}

bool crossesMidnight(const QString& start, const QString& end)
{
    return compareTime(end, start) < 0;
}

Instant instantOf(const QDate& date, int hour, int minute)
{
    const qint64 day = date.isValid() ? date.toJulianDay() : 0;
    return day * 1440 + qint64(hour) * 60 + minute;
}

Instant instantOf(const QDate& date, const QString& time)
{
    if (isBlankTime(time))
        return instantOf(date, 0, 0);
    return instantOf(date, twoDigits(time, 0), twoDigits(time, 2));
}

QDate dateOf(Instant i)
{
    return QDate::fromJulianDay(i >= 0 ? i / 1440 : (i - 1439) / 1440);
}

int minuteOfDay(Instant i)
{
    const qint64 m = i % 1440;
    return int(m < 0 ? m + 1440 : m);
}

QString timeTextOf(Instant i)
{
    const int m = minuteOfDay(i);
    return QStringLiteral("%1%2").arg(m / 60, 2, 10, QLatin1Char('0')).arg(m % 60, 2, 10, QLatin1Char('0'));
}

double roundHours(qint64 minutes, int decimals)
{
    return kv::db::roundHalfAway(double(minutes) / 60.0, decimals);
}

} // namespace kv::attendance
