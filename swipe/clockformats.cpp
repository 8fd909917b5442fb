// swipe/clockformats.cpp
#include "swipe/clockformats.h"

#include "swipe/swipefile.h"

#include "attendance/clockfile.h"

#include "platform/db/big5.h"
#include "platform/db/value.h"

#include <array>

namespace kv::swipe {

namespace {

// Turns a clock's export file into FormatRow values and hands them to a callback one by one.
// readFormatFile splits each line by the kind of file into up to eleven values, and readRow uses
// the format code to pick the card, the date and time and the status from them. FileState lasts
// for one file and carries the heading flag, the row to drop and the last card's status from row
// to row, so the rows have to be read in file order. Values stay bytes until one is needed,
// because their widths are counted in bytes.
constexpr int kValues = 11;
// In a column file value i starts at byte 50 * i, so value 4 covers bytes 200 to 249. Values
// between separators are cut to the same width.
constexpr int kWidth = 50;

using Line = std::array<QByteArray, kValues>;

QByteArray rtrimmed(QByteArrayView b)
{
    qsizetype n = b.size();
    while (n > 0 && b[n - 1] == ' ')
        --n;
    return b.first(n).toByteArray();
}

QString text(const QByteArray& b)
{
    return kv::db::fromBig5(b);
}

bool inGroup(const QString& code, std::initializer_list<const char*> codes)
{
    for (const char* c : codes)
        if (code == QLatin1String(c))
            return true;
    return false;
}

// Where a format keeps its date and time: the value (from 0) and the first characters (from 1)
// of the hour and the minute; the year, month and day always stand at 1, 6 and 9.
struct DateTimeColumn
{
    int value = -1;
    int hourAt = 0, minuteAt = 0;
};

// With hour 12 and minute 15, "2024/01/05 08:30" gives "08" and "30"; positions 13 and 16 fit a
// text with one more character before the hour. Unknown codes get value -1, which must not be used
// as an index. A code added to knownFormat needs a column here, unless it has a reader of its own
// as T4 has.
DateTimeColumn columnOf(const QString& code)
{
    if (inGroup(code, {"T1", "11"}))
        return {4, 13, 16};
    if (inGroup(code, {"T2", "T3", "13"}))
        return {6, 12, 15};
    if (code == u"12")
        return {5, 12, 15};
    if (code == u"T5")
        return {9, 13, 16};
    if (inGroup(code, {"T7", "14"}))
        return {6, 13, 16};
    return {};
}

QDate dateOf(const QString& year, const QString& month, const QString& day)
{
    // The year needs exactly four digits, while month and day may have one, as in T4. "2024/02/30"
    // passes the digit tests and is turned into a null date by isValid.
    if (year.size() != 4 || !allDigits(year) || !allDigits(month) || !allDigits(day))
        return QDate();
    const QDate d(year.toInt(), month.toInt(), day.toInt());
    return d.isValid() ? d : QDate();
}

// A one-digit hour or minute of T4 reads with a leading zero.
QString twoDigits(const QString& piece)
{
    return piece.size() == 1 && allDigits(piece) ? u'0' + piece : piece;
}

// The characters just before `at` (at most two, none before `floor`), blanks around them
// removed: the minute of "1:5:00" is "5", not ":5".
QString before(const QString& t, qsizetype at, qsizetype floor = 0)
{
    const qsizetype from = std::max<qsizetype>(floor, at - 2);
    return t.mid(from, at - from).trimmed();
}

// Finds the parts by their separators, not by position, because they may have one digit. "2024/1/5
// 下午 1:5:00" gives 5 January 2024, hour "13" and minute "05". The minute is what stands before the
// second colon, so a time without seconds leaves it empty and timeRead() is then false.
void readT4(const QString& t, FormatRow* r)
{
    const qsizetype s1 = t.indexOf(u'/');
    const qsizetype s2 = s1 >= 0 ? t.indexOf(u'/', s1 + 1) : -1;
    const QString month = s2 > s1 ? t.mid(s1 + 1, s2 - s1 - 1).trimmed() : QString();
    const QString day = s2 >= 0 ? t.mid(s2 + 1, 2).trimmed() : QString();
    r->date = dateOf(t.left(4), month, day);
    const qsizetype c1 = t.indexOf(u':');
    const qsizetype c2 = c1 >= 0 ? t.indexOf(u':', c1 + 1) : -1;
    QString hour = c1 >= 0 ? twoDigits(before(t, c1)) : QString();
    r->minute = c2 >= 0 ? twoDigits(before(t, c2, c1 + 1)) : QString();
    const qsizetype noon = t.indexOf(u'午');
    // Without the half-day word the hour stands as written.
    if (noon >= 1 && hour.size() == 2 && allDigits(hour)) {
        // Twelve is the special case: 上午 12 becomes "00" and 下午 12 stays "12", while 下午 1 becomes
        // "13". Whatever character other than 上 stands before 午 counts as afternoon.
        const int h = hour.toInt();
        if (t[noon - 1] == u'上')
            hour = h == 12 ? QStringLiteral("00") : hour;
        else
            hour = h == 12 ? hour : QString::number(h + 12).rightJustified(2, u'0');
    }
    r->hour = hour;
}

// Everything a file's rows carry from one to the next.
struct FileState
{
    bool first = true;
    bool heading = false; // the first row named the columns: dates and times come from value 7
    bool drop = false;
    QString prevCard, prevStatus;
};

void readRow(Line& v, const QString& code, const CardRules& rules, FileState& st,
             const std::function<void(const FormatRow&)>& out)
{
    // Skipped before the state is touched, so such a line counts neither as the first row nor as
    // the row to drop.
    if (code == u"T5" && v[0].startsWith('#'))
        return;
    // T1 and 11 take their date and time from value 4; this lets them read a file that has it in
    // value 3.
    if (v[4].trimmed().isEmpty() && !v[3].trimmed().isEmpty())
        v[4] = v[3].trimmed();
    if (st.first) {
        st.first = false;
        // Only sets the flag. The heading row itself goes on to the steps below like any other.
        st.heading = v[6].trimmed() == "Mode" || v[7].trimmed() == "IOMd";
    }
    // Of the known formats only T1 and 11 read value 4, so the heading changes the result for
    // those two alone.
    if (st.heading)
        v[4] = v[6].trimmed();
    // Comes after the heading test, so that a heading row that is dropped has still set the flag
    // for the rows after it.
    if (st.drop) {
        st.drop = false;
        return;
    }
    FormatRow r;
    // With an unknown code nothing is read into r, but the row still goes to the callback.
    if (knownFormat(code)) {
        const QString card = normaliseCard(text(v[2]), code, rules).trimmed();
        r.card = kv::db::rtrim(kv::db::cutToWidth(card, 10));
        if (code == u"T4") {
            readT4(text(v[3]).trimmed(), &r);
        } else {
            const DateTimeColumn col = columnOf(code);
            const QString t = text(v[col.value]).trimmed();
            // mid() past the end gives an empty text, so a value that is too short ends as a null
            // date and a time that timeRead() refuses.
            r.date = dateOf(t.mid(0, 4), t.mid(5, 2), t.mid(8, 2));
            r.hour = t.mid(col.hourAt - 1, 2);
            r.minute = t.mid(col.minuteAt - 1, 2);
        }
        if (code == u"13" || code == u"T5") {
            const QString word = statusWord(text(v[10]));
            // A row without a known word takes the status of the row just before it if the card is
            // the same: "Time In" followed by an empty word gives 上班刷進 twice. A row of another
            // card in between breaks the chain.
            r.status = !word.isEmpty() ? word : (r.card == st.prevCard ? st.prevStatus : QString());
            st.prevCard = r.card;
            st.prevStatus = r.status;
        }
    }
    out(r);
}

} // namespace

bool FormatRow::timeRead() const
{
    // Tests the form only, two digits each; the range of the hour and minute is not looked at
    // here.
    return hour.size() == 2 && minute.size() == 2 && allDigits(hour) && allDigits(minute);
}

bool knownFormat(const QString& code)
{
    return inGroup(code, {"T1", "11", "T2", "12", "T3", "13", "T4", "T5", "T7", "14"});
}

QString statusWord(const QString& clockWord)
{
    static const std::pair<const char*, const char*> words[] = {
        {"Time In", "上班刷進"}, {"Break On", "外出刷退"}, {"Break Off", "外出刷進"},
        {"Time Out", "下班刷退"}, {"Job In", "加班刷進"},  {"Job Out", "加班刷退"}};
    const QString w = clockWord.trimmed();
    for (const auto& [clock, word] : words)
        if (w == QLatin1String(clock))
            return QString::fromUtf8(word);
    return QString();
}

// The order of the tests decides. T4 comes first and ignores the rules, and the zero fill goes
// before the cut to a format's own length. With a card length of 8, "1234" becomes "00001234";
// with normalise but no zero fill, T1 gives "1234" and four blanks. zerosTo never shortens a card,
// while firstOf does.
QString normaliseCard(const QString& field03, const QString& code, const CardRules& rules)
{
    const QString trimmed = field03.trimmed();
    // The zero fill stops at the ten characters a card keeps, so the cut after it keeps the digits.
    auto zerosTo = [&](int n) {
        n = std::min(n, 10);
        return trimmed.size() < n ? QString(n - trimmed.size(), u'0') + trimmed : trimmed;
    };
    auto firstOf = [&](int n) { return trimmed.left(n).leftJustified(n, u' '); };
    if (code == u"T4")
        return zerosTo(5);
    if (rules.normalise && rules.zeroFill)
        return zerosTo(rules.cardLength);
    if (inGroup(code, {"T1", "11", "T2", "12", "T3", "13"}))
        return rules.normalise ? firstOf(8) : field03;
    // Unlike the other formats here, T5 is filled with zeros to eight even when normalise is off.
    if (code == u"T5")
        return rules.normalise ? firstOf(8) : zerosTo(8);
    if (code == u"T7")
        return rules.normalise ? firstOf(10) : field03;
    if (code == u"14")
        return rules.normalise ? firstOf(9) : field03;
    return field03;
}

bool readFormatFile(const QString& path, const QString& code, const CardRules& rules,
                    const std::function<void(const FormatRow&)>& row, QString* error)
{
    const SwipeFileKind kind = swipeFileKind(path);
    // A file of no recognised kind counts as read: the result is true, with no rows and error left
    // alone.
    if (kind == SwipeFileKind::None)
        return true;
    FileState st;
    st.drop = rules.dropFirst;
    bool heading = kind == SwipeFileKind::Commas;
    Line v;
    return kv::attendance::forEachFileLine(
        localFilePath(path),
        [&](QByteArrayView line) {
            // A comma file loses its first line before readRow sees it. The heading test therefore
            // looks at the second line, and dropFirst takes away one more.
            if (heading) {
                heading = false;
                return;
            }
            // v is shared by all lines; without clearing it, a short line would keep values of the
            // line before.
            for (QByteArray& b : v)
                b.clear();
            if (kind == SwipeFileKind::Columns) {
                // The last value takes what is left: a line of 120 bytes fills values 0 and 1 and
                // puts 20 bytes into value 2.
                for (int i = 0; i < kValues && i * kWidth < line.size(); ++i)
                    v[size_t(i)] = rtrimmed(line.sliced(i * kWidth, std::min<qsizetype>(kWidth, line.size() - i * kWidth)));
            } else {
                kv::attendance::forEachValue(line, kind == SwipeFileKind::Tabs ? '\t' : ',', [&](int i, QByteArrayView value) {
                    v[size_t(i)] = rtrimmed(cutToBytes(value, kWidth));
                    // Asks for more only up to index 10, since the write above needs i to stay
                    // below kValues.
                    return i + 1 < kValues;
                });
            }
            readRow(v, code, rules, st, row);
        },
        error);
}

} // namespace kv::swipe
