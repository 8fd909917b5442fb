// platform/report/format.cpp
#include "platform/report/format.h"

#include <QRegularExpression>

#include <cmath>

namespace kv::report {

using kv::db::Value;
using kv::db::ValueKind;

namespace {

// Turns report values into printed text and reads dates back from text, with picture masks
// deciding the layout. A mask is split into function codes and a pattern; numbers and texts run
// through the pattern, and the upper-casing and trimming codes are applied to the finished text.
// The number step returns a null string when the pattern has no digit places, and its callers then
// fall back to the unmasked number. No state is kept between calls.
struct Mask
{
    QString functions; // the letters after '@', upper case
    QString pattern;   // the template after the function codes
};

// The first blank ends the codes: "@Z 9,999" gives functions "Z" and pattern "9,999", while "@!"
// has no blank and leaves the pattern empty. Without a leading '@' the whole mask is the pattern.
Mask splitMask(const QString& mask)
{
    Mask m;
    if (mask.startsWith(u'@')) {
        const qsizetype sp = mask.indexOf(u' ');
        m.functions = (sp < 0 ? mask.mid(1) : mask.mid(1, sp - 1)).toUpper();
        if (sp >= 0)
            m.pattern = mask.mid(sp + 1);
    } else {
        m.pattern = mask;
    }
    return m;
}

bool isDigitPlace(QChar c) { return c == u'9' || c == u'#' || c == u'*'; }
bool isTextPlace(QChar c)
{
    return c == u'X' || c == u'x' || c == u'9' || c == u'#' || c == u'A' || c == u'a' || c == u'N'
        || c == u'n' || c == u'!';
}

QString applyTextFunctions(QString s, const QString& functions)
{
    if (functions.contains(u'!'))
        s = s.toUpper();
    if (functions.contains(u'T'))
        s = s.trimmed();
    return s;
}

// Fills a buffer as wide as the pattern, whole digits from the right and decimals from the left.
// With "99,999.99", 1234.5 becomes "1234.50" and then " 1,234.50"; -1234.5 puts its sign in the
// remaining place, "-1,234.50". A null result means no digit places, which callers test with
// isNull().
QString numberThroughPattern(double v, const QString& pattern, const QString& functions)
{
    const qsizetype point = pattern.indexOf(u'.');
    const QString intPart = point < 0 ? pattern : pattern.left(point);
    const QString decPart = point < 0 ? QString() : pattern.mid(point + 1);
    int intPlaces = 0;
    for (QChar c : intPart)
        intPlaces += isDigitPlace(c) ? 1 : 0;
    int decPlaces = 0;
    for (QChar c : decPart)
        decPlaces += isDigitPlace(c) ? 1 : 0;
    if (intPlaces == 0 && decPlaces == 0)
        return QString(); // no digit places: not a number pattern

    const bool parens = functions.contains(u'(');
    const bool zeros = functions.contains(u'L');
    const double r = kv::db::roundHalfAway(v, decPlaces);
    const bool negative = r < 0;
    const QString digits = QString::number(std::fabs(r), 'f', decPlaces);
    const qsizetype dot = digits.indexOf(u'.');
    QString whole = dot < 0 ? digits : digits.left(dot);
    const QString frac = dot < 0 ? QString() : digits.mid(dot + 1);
    // A pattern such as ".99" has no place for the zero before the point; dropping it lets 0.5
    // print as ".50" instead of overflowing.
    if (whole == u"0" && intPlaces == 0)
        whole.clear();
    // The minus sign needs a digit place of its own, so -12345 needs six and overflows "99,999",
    // which has five.
    const int needed = int(whole.size()) + ((negative && !parens) ? 1 : 0);
    if (needed > intPlaces)
        return QString(pattern.size(), u'*');

    QString out(pattern.size(), u' ');
    // Integer places from the right.
    qsizetype di = whole.size() - 1;
    bool signPending = negative && !parens;
    for (qsizetype i = intPart.size() - 1; i >= 0; --i) {
        const QChar c = intPart.at(i);
        if (isDigitPlace(c)) {
            if (di >= 0) {
                out[i] = whole.at(di--);
            } else if (signPending && !zeros) {
                out[i] = u'-';
                signPending = false;
            } else {
                out[i] = zeros ? u'0' : (c == u'*' ? u'*' : u' ');
            }
        } else if (c == u',') {
            // Once di is below zero the digits have run out, and a comma left of them becomes
            // filler: 12 in "9,999" gives "   12", or "00012" under L.
            out[i] = di >= 0 ? u',' : (zeros ? u'0' : u' ');
        } else {
            out[i] = c;
        }
    }
    // With "@L 999", -5 is first laid out as "005" and becomes "-05"; the width check has kept a
    // place free for the sign.
    if (signPending) // leading zeros asked for: the sign takes the first place
        out[0] = u'-';
    if (point >= 0) {
        out[point] = u'.';
        qsizetype fi = 0;
        for (qsizetype i = 0; i < decPart.size(); ++i) {
            const QChar c = decPart.at(i);
            out[point + 1 + i] = isDigitPlace(c) ? (fi < frac.size() ? frac.at(fi++) : u'0') : c;
        }
    }
    if (negative && parens) {
        const QString t = out.trimmed();
        out = (u'(' + t + u')').rightJustified(out.size(), u' ');
    }
    return out;
}

// "XX-XX" turns "abc" into "ab-c ": places past the end of the text become blanks, and text beyond
// the last place is dropped. A pattern without places, the empty one included, returns the text
// unchanged.
QString textThroughPattern(const QString& s, const QString& pattern)
{
    bool hasPlace = false;
    for (QChar c : pattern)
        hasPlace = hasPlace || isTextPlace(c);
    if (!hasPlace)
        return s;
    QString out;
    out.reserve(pattern.size());
    qsizetype si = 0;
    for (QChar c : pattern) {
        if (isTextPlace(c)) {
            QChar ch = si < s.size() ? s.at(si++) : QChar(u' ');
            if (c == u'!')
                ch = ch.toUpper();
            out += ch;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

DateStyle dateStyleFromSetting(QChar c)
{
    switch (c.unicode()) {
    case u'1': return DateStyle::Mdy;
    case u'2': return DateStyle::Ymd;
    case u'3': return DateStyle::Dmy;
    default: return DateStyle::Roc;
    }
}

QString rocDate(const QDate& d)
{
    if (!d.isValid())
        return {};
    return QStringLiteral("%1.%2.%3")
        .arg(d.year() - 1911, 3, 10, QChar(u'0'))
        .arg(d.month(), 2, 10, QChar(u'0'))
        .arg(d.day(), 2, 10, QChar(u'0'));
}

QString formatDate(const QDate& d, DateStyle style)
{
    if (!d.isValid())
        return {};
    switch (style) {
    case DateStyle::Mdy: return d.toString(u"MM/dd/yyyy");
    case DateStyle::Ymd: return d.toString(u"yyyy/MM/dd");
    case DateStyle::Dmy: return d.toString(u"dd/MM/yyyy");
    case DateStyle::Roc: break;
    }
    return rocDate(d);
}

// The style decides which part is the year, while '.', '/' and '-' are accepted as separators in
// every style. In the ROC style "113.05.01" gives 2024-05-01. The expression checks digit counts;
// a month 13 is caught by QDate, which is then invalid.
QDate parseDate(const QString& text, DateStyle style)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*(\d{1,4})[./-](\d{1,2})[./-](\d{1,4})\s*$)"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return {};
    const int a = m.captured(1).toInt(), b = m.captured(2).toInt(), c = m.captured(3).toInt();
    switch (style) {
    case DateStyle::Mdy: return QDate(c, a, b);
    case DateStyle::Ymd: return QDate(a, b, c);
    case DateStyle::Dmy: return QDate(c, b, a);
    case DateStyle::Roc: break;
    }
    return QDate(a + 1911, b, c);
}

QString plainNumber(double v, int decimals)
{
    if (decimals >= 0)
        return QString::number(kv::db::roundHalfAway(v, decimals), 'f', decimals);
    const double r = kv::db::roundHalfAway(v, 5);
    // The bound keeps the value well inside qint64 before the cast; larger whole numbers take the
    // path below, where their zero decimals are removed.
    if (r == std::floor(r) && std::fabs(r) < 1e15)
        return QString::number(qint64(r));
    QString s = QString::number(r, 'f', 5);
    // s has five decimals here, so the loop stops at the point at the latest and leaves zeros of
    // the whole part alone: "2.50000" becomes "2.5".
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    return s;
}

QString formatNumber(double v, const QString& mask)
{
    const Mask m = splitMask(mask);
    if (m.functions.contains(u'Z') && v == 0)
        return QString(m.pattern.size(), u' ');
    QString s = numberThroughPattern(v, m.pattern, m.functions);
    if (s.isNull())
        s = plainNumber(v);
    return applyTextFunctions(s, m.functions);
}

QString formatValue(const Value& v, const QString& mask, DateStyle style)
{
    const Mask m = mask.isEmpty() ? Mask{} : splitMask(mask);
    if (m.functions.contains(u'Z') && v.isBlank())
        return QString(m.pattern.size(), u' ');
    switch (v.kind()) {
    case ValueKind::Null:
    case ValueKind::Blob:
        return {};
    case ValueKind::Number:
    case ValueKind::Integer: {
        QString s;
        if (!m.pattern.isEmpty())
            s = numberThroughPattern(v.toDouble(), m.pattern, m.functions);
        // s is null when the mask has no pattern or the pattern has no digit places; a Number then
        // prints with its own decimals().
        if (s.isNull())
            s = v.kind() == ValueKind::Integer ? QString::number(v.toInt()) : plainNumber(v.toDouble(), v.decimals());
        return applyTextFunctions(s, m.functions);
    }
    case ValueKind::Date:
        return applyTextFunctions(formatDate(v.toDate(), style), m.functions);
    case ValueKind::DateTime: {
        const QDateTime dt = v.toDateTime();
        // Without this an invalid time stamp would print as the lone blank that joins date and
        // time.
        if (!dt.isValid())
            return {};
        return applyTextFunctions(formatDate(dt.date(), style) + u' ' + dt.time().toString(u"HH:mm:ss"), m.functions);
    }
    case ValueKind::Logical:
        if (mask.contains(u'Y', Qt::CaseInsensitive))
            return v.toBool() ? QStringLiteral("Y") : QStringLiteral("N");
        return v.toText();
    case ValueKind::Text:
    case ValueKind::Memo:
        break;
    }
    return applyTextFunctions(textThroughPattern(v.toText(), m.pattern), m.functions);
}

// When several codes are present, B wins over J and J over I. Letters count as codes only after a
// leading '@'.
int maskAlignment(const QString& mask)
{
    const Mask m = splitMask(mask);
    if (m.functions.contains(u'B'))
        return Qt::AlignLeft;
    if (m.functions.contains(u'J'))
        return Qt::AlignRight;
    if (m.functions.contains(u'I'))
        return Qt::AlignHCenter;
    return 0;
}

// Function codes are not carried over, and a pattern without a comma gives no grouping: "999.9"
// becomes "0.0".
QString spreadsheetNumberFormat(const QString& mask)
{
    const Mask m = splitMask(mask);
    const qsizetype point = m.pattern.indexOf(u'.');
    const QString intPart = point < 0 ? m.pattern : m.pattern.left(point);
    int intPlaces = 0, decPlaces = 0;
    for (QChar c : intPart)
        intPlaces += isDigitPlace(c) ? 1 : 0;
    if (point >= 0)
        for (QChar c : m.pattern.mid(point + 1))
            decPlaces += isDigitPlace(c) ? 1 : 0;
    if (intPlaces == 0 && decPlaces == 0)
        return {};
    QString f = intPart.contains(u',') ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (decPlaces > 0)
        f += u'.' + QString(decPlaces, u'0');
    return f;
}

} // namespace kv::report
