// swipe/fixedimport.cpp
#include "swipe/fixedimport.h"

#include "swipe/cardbook.h"
#include "swipe/swipefile.h"

#include "attendance/clockfile.h"

#include "platform/db/big5.h"
#include "platform/db/value.h"

namespace kv::swipe {

namespace {

// `len` bytes from `pos` (from 1), fewer where the row ends.
QByteArrayView piece(QByteArrayView text, int pos, int len)
{
    // Positions count from 1, and `sliced` needs a start and length inside the text, so a start
    // past the end gives an empty piece instead.
    if (pos < 1 || pos > text.size() || len <= 0)
        return {};
    return text.sliced(pos - 1, std::min<qsizetype>(len, text.size() - (pos - 1)));
}

// `len` characters from `pos`, filled with zeros on the left where the row ends inside them.
QByteArray zeroFilled(QByteArrayView text, int pos, int len)
{
    const QByteArrayView p = piece(text, pos, len);
    // The zeros replace only the missing characters: a row ending after the "5" of a two-character
    // field gives "05", and one ending before it gives "00".
    return QByteArray(len - p.size(), '0') + p.toByteArray();
}

bool digits(QByteArrayView b)
{
    // An empty text would pass the loop below, so it is refused first.
    if (b.isEmpty())
        return false;
    for (char c : b)
        if (c < '0' || c > '9')
            return false;
    return true;
}

QDate dateOf(const QByteArray& year, const QByteArray& month, const QByteArray& day)
{
    // toInt would accept a sign or surrounding blanks; only plain digits may form a date here.
    if (!digits(year) || !digits(month) || !digits(day))
        return QDate();
    const QDate d(year.toInt(), month.toInt(), day.toInt());
    return d.isValid() ? d : QDate();
}

QByteArray yearOf(QByteArrayView text, const FixedLayout& L)
{
    if (L.twoDigitYear) {
        const QByteArrayView two = piece(text, L.yearPos, 2);
        // Years of the ROC calendar start at 1911: "13" gives 1924, and a four-character "0113"
        // below gives 2024.
        if (L.rocYear)
            return QByteArray::number(leadingNumber(two) + 1911).rightJustified(4, '0');
        // The century turns at 50: "51" becomes 1951, "50" becomes 2050.
        return (leadingNumber(two) > 50 ? QByteArray("19") : QByteArray("20")) + two.toByteArray();
    }
    if (L.rocYear)
        return QByteArray::number(leadingNumber(piece(text, L.yearPos, 4)) + 1911).rightJustified(4, '0');
    return zeroFilled(text, L.yearPos, 4);
}

} // namespace

bool chktime(const QString& time)
{
    const QString t = time.leftJustified(8, u' ', true);
    if (t.trimmed().isEmpty())
        return true;
    // The padding to eight characters guarantees that both pairs exist, even for a shorter text.
    const QString hour = t.left(2), minute = t.mid(2, 2);
    if (hour.trimmed().isEmpty() && minute.trimmed().isEmpty())
        return false;
    const int h = leadingNumber(hour.toLatin1()), m = leadingNumber(minute.toLatin1());
    // Hour 24 passes with any minute below 60, so "2400" and "2459" are accepted while "2500" and
    // "2360" are refused.
    return !(h > 24 || m >= 60);
}

bool parseFixedRow(QByteArrayView text, const FixedLayout& L, const CardBook& cards, const QDate& brdate, SwipeRow* row)
{
    QByteArray card = cutToBytes(piece(text, L.cardPos, L.cardLen), 10).toByteArray();
    card = card.leftJustified(10, ' ');
    if (card.trimmed().isEmpty())
        return false;
    // Missing characters become zeros, so a row that ends before its time columns gives "0000",
    // which chktime accepts.
    const QString time = QString::fromLatin1(zeroFilled(text, L.hourPos, 2) + zeroFilled(text, L.minutePos, 2));
    if (!chktime(time))
        return false;
    // `row` is written only from here on, after the tests that can refuse the text, so a refused
    // row leaves it as it was.
    row->incardno = kv::db::rtrim(kv::db::fromBig5(card));
    row->salesno = cards.employee(row->incardno);
    row->datadate = dateOf(yearOf(text, L), zeroFilled(text, L.monthPos, 2), zeroFilled(text, L.dayPos, 2));
    row->brdate = brdate;
    row->brtime = time;
    // The caller reuses one SwipeRow for the whole file, so each field has to be set anew.
    row->status.clear();
    return true;
}

bool readFixedFile(const QString& path, const FixedLayout& layout, const CardBook& cards, const QDate& brdate,
                   SwipeRows* rows, QString* error)
{
    const SwipeFileKind kind = swipeFileKind(path);
    if (kind == SwipeFileKind::None)
        return true;
    bool heading = kind == SwipeFileKind::Commas;
    SwipeRow row;
    auto take = [&](QByteArrayView text) {
        if (parseFixedRow(cutToBytes(text, 100), layout, cards, brdate, &row)) {
            // Numbering from the rows kept so far leaves no gap for a refused line.
            row.line_no = double(rows->size() + 1);
            rows->push_back(row);
        }
    };
    return kv::attendance::forEachFileLine(
        localFilePath(path),
        [&](QByteArrayView line) {
            // The flag is set only for comma-separated files; in the other kinds the first line is
            // read as data.
            if (heading) {
                heading = false;
                return;
            }
            if (kind == SwipeFileKind::Columns) {
                take(line);
                return;
            }
            kv::attendance::forEachValue(line, kind == SwipeFileKind::Tabs ? '\t' : ',', [&](int, QByteArrayView v) {
                take(v);
                // Returning false ends the walk after the line's first value.
                return false;
            });
        },
        error);
}

} // namespace kv::swipe
