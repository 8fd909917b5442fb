// runtime/environment.cpp
#include "runtime/environment.h"

#include <QDate>

namespace kv::runtime {

DateLayout dateLayoutFor(const QString& position31)
{
    if (position31 == u'1')
        return DateLayout::MonthDayYear;
    if (position31 == u'2')
        return DateLayout::YearMonthDay;
    if (position31 == u'3')
        return DateLayout::DayMonthYear;
    return DateLayout::YearMonthDayDot;
}

QString dateText(const QDate& date, const Environment& env)
{
    const int width = env.century ? 10 : 8;
    if (!date.isValid())
        return QString(width, u' ');
    const QString y = env.century ? QStringLiteral("%1").arg(date.year(), 4, 10, QChar(u'0'))
                                  : QStringLiteral("%1").arg(date.year() % 100, 2, 10, QChar(u'0'));
    const QString m = QStringLiteral("%1").arg(date.month(), 2, 10, QChar(u'0'));
    const QString d = QStringLiteral("%1").arg(date.day(), 2, 10, QChar(u'0'));
    switch (env.dateLayout) {
    case DateLayout::MonthDayYear:
        return m + u'/' + d + u'/' + y;
    case DateLayout::YearMonthDay:
        return y + u'/' + m + u'/' + d;
    case DateLayout::DayMonthYear:
        return d + u'/' + m + u'/' + y;
    case DateLayout::YearMonthDayDot:
        break;
    }
    return y + u'.' + m + u'.' + d;
}

} // namespace kv::runtime
