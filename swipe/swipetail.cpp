// swipe/swipetail.cpp
#include "swipe/swipetail.h"

#include "platform/db/big5.h"
#include "platform/db/cursor.h"

#include <QHash>

#include <algorithm>

namespace kv::swipe {

using kv::db::Value;

// Turns the punches a reader found into the lines of the document. The finishRows function drops,
// orders and numbers them, and replaceLines then swaps them in for the old lines. That order
// matters, because replaceLines checks only the last row's number and relies on it being the
// highest.
void finishRows(SwipeRows& rows, bool composite, const kv::runtime::Environment& dates)
{
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](const SwipeRow& r) { return r.salesno.trimmed().isEmpty(); }),
               rows.end());
    if (composite) {
        // Each key carries the index of its row, so the sort moves short pairs and the rows
        // themselves are moved once afterwards.
        std::vector<std::pair<QString, size_t>> keys;
        keys.reserve(rows.size());
        QHash<qint64, QString> dateTexts;
        for (size_t i = 0; i < rows.size(); ++i) {
            const SwipeRow& r = rows[i];
            // Invalid dates share the key 0, so the text of each distinct day is made once and
            // reused.
            const qint64 day = r.datadate.isValid() ? r.datadate.toJulianDay() : 0;
            auto it = dateTexts.find(day);
            if (it == dateTexts.end())
                it = dateTexts.insert(day, kv::runtime::dateText(r.datadate, dates));
            // The padding keeps the parts in line: without it, code "12" followed by its date
            // would be compared with the third digit of code "123".
            keys.emplace_back(kv::db::padToWidth(r.salesno, 10) + *it + kv::db::padToWidth(r.brtime, 8), i);
        }
        // Rows with equal keys keep the order in which they were read.
        std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
            return kv::db::big5Compare(a.first, b.first) < 0;
        });
        SwipeRows sorted;
        sorted.reserve(rows.size());
        // Each index occurs once in the keys, so no row is moved from twice.
        for (const auto& k : keys)
            sorted.push_back(std::move(rows[k.second]));
        rows = std::move(sorted);
    }
    // Numbering comes last, so dropped rows leave no gaps and the numbers follow the final order.
    double n = 0;
    for (SwipeRow& r : rows)
        r.line_no = ++n;
}

bool replaceLines(kv::db::Cursor& lines, const SwipeRows& rows, QString* error)
{
    const int fLine = lines.fieldIndex(u"line_no"), fCard = lines.fieldIndex(u"incardno"),
              fSales = lines.fieldIndex(u"salesno"), fBrdate = lines.fieldIndex(u"brdate"),
              fTime = lines.fieldIndex(u"brtime"), fDate = lines.fieldIndex(u"datadate"),
              fStatus = lines.fieldIndex(u"status");
    // The only value that can be refused is a line number past what the column holds: tried
    // before anything changes, so a refusal leaves the lines as they were.
    Value fitted;
    if (fLine >= 0 && !rows.empty() && !lines.fieldDef(fLine).fit(Value::number(rows.back().line_no, 1), &fitted, error))
        return false;
    // The condition accepts every line; a negative count signals failure.
    if (lines.deleteWhere([](const kv::db::Cursor&) { return true; }, error) < 0)
        return false;
    // One set of values serves all rows: the columns filled below are overwritten each time, the
    // others keep their blank.
    std::vector<Value> values;
    for (const kv::db::FieldDef& f : lines.fields())
        values.push_back(f.blank());
    // A column the view lacks has a negative position and is skipped.
    auto put = [&](int i, const Value& v) {
        if (i >= 0)
            values[size_t(i)] = v;
    };
    for (const SwipeRow& r : rows) {
        put(fLine, Value::number(r.line_no, 1));
        put(fCard, Value::text(r.incardno));
        put(fSales, Value::text(r.salesno));
        put(fBrdate, Value::date(r.brdate));
        put(fTime, Value::text(r.brtime));
        put(fDate, Value::date(r.datadate));
        put(fStatus, Value::text(r.status));
        if (!lines.append(values, error))
            return false;
    }
    lines.goTop();
    return true;
}

qint64 shownLines(kv::db::Cursor& lines)
{
    return lines.recCount();
}

} // namespace kv::swipe
