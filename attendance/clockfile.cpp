// attendance/clockfile.cpp
#include "attendance/clockfile.h"

#include "platform/db/big5.h"
#include "platform/db/value.h"

#include <QFile>

namespace kv::attendance {

ClockFileKind clockFileKind(const QString& path)
{
    struct Mark { const char* text; ClockFileKind kind; };
    static const Mark marks[] = {{".txt", ClockFileKind::Text}, {".TXT", ClockFileKind::Text}, {".cm", ClockFileKind::Text},
                                 {".CM", ClockFileKind::Text},  {".csv", ClockFileKind::Csv},  {".CSV", ClockFileKind::Csv}};
    for (const Mark& m : marks)
        if (path.contains(QLatin1String(m.text), Qt::CaseSensitive))
            return m.kind;
    return ClockFileKind::None;
}

namespace {

QByteArray firstCsvValue(const QByteArray& line)
{
    bool quoted = false;
    qsizetype end = line.size();
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ',' && !quoted) {
            end = i;
            break;
        }
    }
    QByteArray v = line.left(end);
    if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'))
        v = v.mid(1, v.size() - 2);
    return v;
}

// A field of the line: `len` bytes from `pos`, padded on the left with zeros when the line
// ends inside it (or before it).
QByteArray field(const QByteArray& line, int pos, int len, bool zeroPad)
{
    QByteArray f = pos >= 1 ? line.mid(pos - 1, len) : QByteArray();
    if (zeroPad && f.size() < len)
        f = QByteArray(len - f.size(), '0') + f;
    return f;
}

int number(const QByteArray& b)
{
    return int(kv::db::textToNumber(QString::fromLatin1(b)));
}

} // namespace

bool forEachClockLine(const QString& path, ClockFileKind kind, bool dropFirst,
                      const std::function<void(const QByteArray&)>& line, QString* error)
{
    if (kind == ClockFileKind::None)
        return true;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    const QByteArray all = f.readAll();
    qsizetype pos = all.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    bool heading = kind == ClockFileKind::Csv;
    bool drop = dropFirst;
    while (pos < all.size()) {
        qsizetype nl = all.indexOf('\n', pos);
        if (nl < 0)
            nl = all.size();
        QByteArray l = all.mid(pos, nl - pos);
        pos = nl + 1;
        if (l.endsWith('\r'))
            l.chop(1);
        if (heading) {
            heading = false;
            continue;
        }
        if (kind == ClockFileKind::Csv)
            l = firstCsvValue(l);
        l.truncate(250);
        if (drop) {
            drop = false;
            continue;
        }
        line(l);
    }
    return true;
}

LineLayout LineLayout::from(const ImportSettings& s)
{
    LineLayout l;
    l.cardPos = s.cardPos;
    l.cardLen = s.cardLen;
    l.yearPos = s.yearPos;
    l.monthPos = s.monthPos;
    l.dayPos = s.dayPos;
    l.hourPos = s.hourPos;
    l.minutePos = s.minutePos;
    l.twoDigitYear = s.twoDigitYear;
    l.rocYear = s.rocYear;
    return l;
}

ClockLine parseClockLine(const QByteArray& line, const LineLayout& L)
{
    ClockLine r;
    r.card = kv::db::fromBig5(field(line, L.cardPos, L.cardLen, false)).trimmed();
    int year = 0;
    if (L.twoDigitYear) {
        const int v = number(field(line, L.yearPos, 2, false));
        year = L.rocYear ? v + 1911 : (v > 50 ? 1900 + v : 2000 + v);
    } else {
        const int v = number(field(line, L.yearPos, 4, !L.rocYear));
        year = L.rocYear ? v + 1911 : v;
    }
    const int month = number(field(line, L.monthPos, 2, true));
    const int day = number(field(line, L.dayPos, 2, true));
    const QByteArray hour = field(line, L.hourPos, 2, true);
    const QByteArray minute = field(line, L.minutePos, 2, true);
    if (QDate::isValid(year, month, day))
        r.date = QDate(year, month, day);
    r.time = QString::fromLatin1(hour + minute);
    if (r.date.isValid() && !isBlankTime(r.time))
        r.at = instantOf(r.date, r.time);
    return r;
}

} // namespace kv::attendance
