// swipe/swipefile.cpp
#include "swipe/swipefile.h"

#include "platform/os/pathmap.h"

namespace kv::swipe {

// Small stateless helpers for reading clock files: they tell a file's kind from its path, resolve
// the path, cut Big5 text and check or read numbers. Unusable input gives a plain value such as
// None, an empty view, 0 or false.
SwipeFileKind swipeFileKind(const QString& path)
{
    struct Mark { const char* text; SwipeFileKind kind; };
    static const Mark marks[] = {{".txt", SwipeFileKind::Tabs},    {".TXT", SwipeFileKind::Tabs},
                                 {".cm", SwipeFileKind::Columns},  {".CM", SwipeFileKind::Columns},
                                 {".csv", SwipeFileKind::Commas},  {".CSV", SwipeFileKind::Commas}};
    // The first mark found wins, so "a.txt.csv" reads as Tabs; ".Txt" matches none.
    for (const Mark& m : marks)
        if (path.contains(QLatin1String(m.text), Qt::CaseSensitive))
            return m.kind;
    return SwipeFileKind::None;
}

QByteArrayView cutToBytes(QByteArrayView text, int width)
{
    if (width <= 0)
        return text.first(0);
    if (text.size() <= width)
        return text;
    qsizetype i = 0;
    while (i < text.size()) {
        // A lead byte takes its follower along: three two-byte characters cut to 5 bytes leave 4.
        const qsizetype step = quint8(text[i]) >= 0x81 && i + 1 < text.size() ? 2 : 1;
        if (i + step > width)
            break;
        i += step;
    }
    return text.first(i);
}

QString localFilePath(const QString& path)
{
    const QString p = path.trimmed();
    return p.startsWith(u'/') ? p : kv::os::findPath(p);
}

int leadingNumber(QByteArrayView b)
{
    qsizetype i = 0;
    while (i < b.size() && b[i] == ' ')
        ++i;
    bool neg = false;
    if (i < b.size() && (b[i] == '-' || b[i] == '+'))
        neg = b[i++] == '-';
    int v = 0;
    // The limit is tested before each digit, so v stays at or below 999999999 and cannot overflow.
    for (; i < b.size() && b[i] >= '0' && b[i] <= '9' && v < 100000000; ++i)
        v = v * 10 + (b[i] - '0');
    return neg ? -v : v;
}

bool allDigits(QStringView text)
{
    // Without this an empty text would pass the loop and count as digits.
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace kv::swipe
