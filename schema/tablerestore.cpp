// schema/tablerestore.cpp
#include "schema/tablerestore.h"

#include "platform/db/container.h"
#include "platform/db/sqlutil.h"

#include <QStringList>

#include <cmath>
#include <optional>

using kv::db::FieldDef;
using kv::db::FieldType;
using kv::db::Value;
using kv::db::ValueKind;

namespace kv::schema {

namespace {

bool isTextType(FieldType t)
{
    return t == FieldType::Character || t == FieldType::Memo;
}

bool isNumberType(FieldType t)
{
    return t == FieldType::Numeric || t == FieldType::Integer;
}

// Consulted by carryValue only to choose the message for a refused value, not to decide whether it
// is taken.
bool sameFamily(const Value& v, FieldType t)
{
    switch (v.kind()) {
    case ValueKind::Text:
    case ValueKind::Memo: return isTextType(t);
    case ValueKind::Number:
    case ValueKind::Integer: return isNumberType(t);
    case ValueKind::Date:
    case ValueKind::DateTime: return t == FieldType::Date || t == FieldType::DateTime;
    case ValueKind::Logical: return t == FieldType::Logical;
    case ValueKind::Blob: return t == FieldType::General;
    case ValueKind::Null: return false;
    }
    return false;
}

// The value in the kind of another family, when it reads as one; nothing otherwise.
std::optional<Value> acrossFamilies(const Value& in, const FieldDef& to)
{
    // Every kind but a blob has a text form that can go into a text column; whether it also fits
    // the width is left to the caller's second fit.
    if (isTextType(to.type)) {
        if (in.kind() == ValueKind::Blob)
            return std::nullopt;
        return Value::text(in.toText());
    }
    // From here on only text can cross over, so a number bound for a date or logical column gives
    // nothing.
    if (!in.isTextual())
        return std::nullopt;
    const QString t = in.toText().trimmed();
    if (isNumberType(to.type)) {
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            return std::nullopt;
        return Value::number(d, to.decimals);
    }
    if (to.type == FieldType::Date) {
        // "20240131" fails the dashed format and is read by the second one.
        for (const QString& format : {QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyyMMdd")})
            if (const QDate d = QDate::fromString(t, format); d.isValid())
                return Value::date(d);
        return std::nullopt;
    }
    if (to.type == FieldType::DateTime) {
        if (const QDateTime d = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss")); d.isValid())
            return Value::dateTime(d);
        // A text with no time part, such as "2024-01-31", becomes the start of that day.
        if (const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd")); d.isValid())
            return Value::dateTime(d.startOfDay());
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

bool carryValue(const Value& in, const FieldDef& to, Value* out, QString* why, QString* changed)
{
    // A blank stays blank in any structure: an empty text is no number, yet nothing is lost.
    if (in.isNull() || (in.isBlank() && !in.isNumeric() && in.kind() != ValueKind::Logical)) {
        *out = to.blank();
        // Neither this return nor the refusal below touches *changed, so restoreTable passes a
        // fresh string for each value.
        return true;
    }
    Value candidate = in;
    QString e;
    // The value is first offered as it stands; only when the column refuses it is a conversion
    // tried and offered in turn.
    if (!to.fit(candidate, out, &e)) {
        const std::optional<Value> other = acrossFamilies(in, to);
        if (!other || !to.fit(*other, out, &e)) {
            *out = to.blank();
            // The column's own message is kept when a converted value was refused or the kinds
            // already matched. Otherwise nothing could be converted, and the text names the type
            // that was wanted.
            if (why)
                *why = other || sameFamily(in, to.type) ? e : QStringLiteral("not readable as %1").arg(to.clause());
            return false;
        }
        // The comparison below must be against the converted value, so that turning text into a
        // number does not itself count as a change.
        candidate = *other;
    }
    if (changed) {
        changed->clear();
        // Trailing blanks are left out of the comparison: "AB  " stored as "AB" is no loss, while
        // "ABC" stored as "AB" is reported as cut.
        if (isTextType(to.type) && kv::db::rtrim(out->toText()) != kv::db::rtrim(candidate.toText()))
            *changed = QStringLiteral("cut to %1").arg(out->debugText());
        else if (isNumberType(to.type) && out->toDouble() != candidate.toDouble())
            *changed = QStringLiteral("rounded to %1").arg(out->toText());
    }
    return true;
}

qint64 restoreTable(sqlite3* db, const QString& source, const QString& table, std::vector<RestoreLoss>* losses,
                    QString* error)
{
    auto fail = [&](const QString& why) -> qint64 {
        if (error)
            *error = QStringLiteral("%1: %2").arg(table, why);
        return -1;
    };
    const auto to = db::Container::readTable(db, QStringLiteral("main"), table);
    const auto from = db::Container::readTable(db, source, table);
    if (!to)
        return fail(QStringLiteral("no such table in the new structure"));
    // With no definition on the source side there is nothing to carry, which counts as success; a
    // table absent from the new structure is an error.
    if (!from)
        return 0;

    // The columns both structures have, in the new order; whether each changed.
    struct Pair
    {
        FieldDef to;
        FieldDef from;
        bool same;
    };
    std::vector<Pair> pairs;
    // Walking the new fields sets the order and drops source-only columns. A new column without a
    // partner is left out of the INSERT, so the table's own default fills it.
    for (const FieldDef& f : to->fields) {
        const int k = db::findField(from->fields, f.name);
        if (k >= 0)
            pairs.push_back({f, from->fields[size_t(k)], from->fields[size_t(k)] == f});
    }
    // Without a shared column no rows are created, however many the source holds.
    if (pairs.empty())
        return 0;
    QStringList targetColumns, sourceColumns;
    // Only shared columns count here, so a table that merely gained or lost columns still takes
    // the single-statement path.
    bool allSame = true;
    for (const Pair& p : pairs) {
        targetColumns << db::sql::quoteId(p.to.name);
        sourceColumns << db::sql::quoteId(p.from.name);
        allSame = allSame && p.same;
    }
    const QString into = QStringLiteral("INSERT INTO main.%1(%2)").arg(db::sql::quoteId(to->name), targetColumns.join(u','));
    const QString rowsOf = QStringLiteral(" FROM %1.%2 ORDER BY _recno").arg(db::sql::quoteId(source), db::sql::quoteId(from->name));

    // An unchanged table goes across in one statement, as it is stored.
    if (allSame) {
        db::sql::Statement all(db, into + QStringLiteral(" SELECT ") + sourceColumns.join(u',') + rowsOf);
        if (!all.ok() || !all.run())
            return fail(all.error());
        return all.changes();
    }

    QStringList marks;
    for (size_t i = 0; i < pairs.size(); ++i)
        marks << QStringLiteral("?");
    // The record number is selected last so that result column i still belongs to pairs[i]: with
    // three pairs they sit at 0 to 2, _recno at 3, and the parameters run from 1 to 3.
    db::sql::Statement rows(db, QStringLiteral("SELECT ") + sourceColumns.join(u',') + QStringLiteral(", _recno") + rowsOf);
    db::sql::Statement insert(db, into + QStringLiteral(" VALUES(") + marks.join(u',') + u')');
    if (!rows.ok())
        return fail(rows.error());
    if (!insert.ok())
        return fail(insert.error());
    const int recnoColumn = int(pairs.size());
    qint64 count = 0;
    while (rows.next()) {
        for (size_t i = 0; i < pairs.size(); ++i) {
            const Pair& p = pairs[i];
            const int param = int(i) + 1;
            if (p.same) {
                insert.bindValueOf(param, rows, int(i));
                continue;
            }
            // Decoded by the source's definition, then fitted to the new one.
            const Value in = rows.value(int(i), p.from);
            Value out;
            QString why, changed;
            const bool taken = carryValue(in, p.to, &out, &why, &changed);
            // A refused value costs only itself: out already holds the column's blank, so the row
            // is still inserted and the loss is noted under its source record number.
            if (losses && (!taken || !changed.isEmpty()))
                losses->push_back({to->name, rows.int64(recnoColumn), p.to.name, in.debugText(), taken ? changed : why, !taken});
            insert.bind(param, out);
        }
        if (!insert.run())
            return fail(insert.error());
        // SQLite takes no new bindings on a statement that has been stepped until it is reset.
        insert.reset();
        ++count;
    }
    // The loop ends the same way on the last row and on a read error, so without this test a
    // partly read table would be returned as complete. Rows inserted before a failure are left for
    // the caller's transaction to undo.
    if (rows.failed())
        return fail(rows.error());
    return count;
}

} // namespace kv::schema
