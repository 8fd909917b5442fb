// pos/source/possource.cpp
#include "pos/source/possource.h"

#include "runtime/serverquery.h"
#include "runtime/tempfile.h"

#include "platform/db/cursor.h"
#include "platform/db/odbc.h"
#include "platform/db/session.h"
#include "platform/db/sqlutil.h"

#include <QDebug>
#include <QSet>

#include <algorithm>

using kv::db::Value;

namespace kv::pos {

namespace {

// The masters of the goods tiles, without their server prefix.
const QStringList& tileTables()
{
    // Names stand here in lower case and without a prefix, because knownTable lowers the asked
    // name and cuts its prefix before it looks; an entry with a capital letter would match
    // nothing.
    static const QStringList t{QStringLiteral("goods"),      QStringLiteral("goods2"),     QStringLiteral("ctm"),
                               QStringLiteral("endsales"),   QStringLiteral("cgitem"),     QStringLiteral("opitem"),
                               QStringLiteral("bom"),        QStringLiteral("bitem"),      QStringLiteral("promotion1"),
                               QStringLiteral("promotion2"), QStringLiteral("prbitem"),    QStringLiteral("makei"),
                               // the ordering screen's menus, choices, promotions and tastes
                               QStringLiteral("tsmenu"),     QStringLiteral("tsmmk"),      QStringLiteral("tsmmg"),
                               QStringLiteral("tsmmgs"),     QStringLiteral("tsmmgt"),     QStringLiteral("tsmmkt"),
                               QStringLiteral("tstst"),      QStringLiteral("tststm"),     QStringLiteral("tsmmgp"),
                               QStringLiteral("tststgi"),    QStringLiteral("tststg"),     QStringLiteral("promotion3"),
                               QStringLiteral("promotion4"), QStringLiteral("promotion5"), QStringLiteral("holitem"),
                               QStringLiteral("taste"),
                               // the light ordering screen's goods, flavour sets and companion promotions
                               QStringLiteral("tsmenui"),    QStringLiteral("tsfset"),     QStringLiteral("promo")};
    return t;
}

// The countdown behind failStatementAt, shared by every PosSource since it is a static of the
// function. 0 means off; run counts it down on server statements.
int& failAt()
{
    static int k = 0;
    return k;
}

// Puts the session's selection back where the caller had it once a read is done.
class SelectionKeeper
{
public:
    // Must be built before the read calls selectSlot(0), because the slot to go back to is taken
    // here.
    explicit SelectionKeeper(kv::db::DataSession& s) : s_(s), slot_(s.selectedSlot()) {}
    // A remembered slot of 0 is turned into 1: selectSlot(0) asks for a free slot, so it could not
    // bring the caller's selection back.
    ~SelectionKeeper() { s_.selectSlot(slot_ > 0 ? slot_ : 1); }

private:
    kv::db::DataSession& s_;
    int slot_;
};

// A text key "A1  " is bound as "A1"; numbers and dates go through unchanged. localFirst and
// whereOf both pass their key values through here, which keeps the cursor path and the statement
// path finding the same rows.
Value keyValue(const Value& v)
{
    return v.isTextual() ? Value::text(kv::db::rtrim(v.toText())) : v;
}

// The order of the tiles' sorted reads: a null or blank date sorts as blank, on both paths.
int sortOrder(const Value& a, const Value& b)
{
    // One numeric side is enough to compare both as numbers, so that 9 comes before 10; as texts
    // "10" would come first.
    if (a.isNumeric() || b.isNumeric()) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (a.kind() == kv::db::ValueKind::Date || b.kind() == kv::db::ValueKind::Date
        || a.kind() == kv::db::ValueKind::DateTime || b.kind() == kv::db::ValueKind::DateTime) {
        // Two blank dates count as equal, so a stable sort leaves their rows in the order they
        // were read.
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        if (!x.isValid() || !y.isValid())
            return x.isValid() ? 1 : y.isValid() ? -1 : 0; // blank first
        return x < y ? -1 : x > y ? 1 : 0;
    }
    // The comparison is case-sensitive and goes by character code: "B" sorts before "a".
    return QString::compare(kv::db::rtrim(a.toText()), kv::db::rtrim(b.toText()));
}

} // namespace

// --- SourceRow -------------------------------------------------------------------------------

Value SourceRow::value(const QString& column) const
{
    // The position found in names_ is used in values_, so the two lists must grow together. A
    // column added twice answers its first value, and an unknown one answers null; has() tells an
    // unknown column from a null value.
    const qsizetype i = names_.indexOf(column.toLower());
    return i < 0 ? Value() : values_[size_t(i)];
}

double SourceRow::number(const QString& column) const
{
    // A column held as text is converted by textToNumber, so callers get a number whichever kind
    // the table stores.
    const Value v = value(column);
    return v.isTextual() ? kv::db::textToNumber(v.toText()) : v.toDouble();
}

QString SourceRow::text(const QString& column) const
{
    return kv::db::rtrim(value(column).toText());
}

QDate SourceRow::date(const QString& column) const
{
    return value(column).toDate();
}

bool SourceRow::has(const QString& column) const
{
    return names_.contains(column.toLower());
}

void SourceRow::add(const QString& column, const Value& value)
{
    // Both lists are extended together, which keeps a name and its value at the same index for
    // value(). The name is lowered here because value() and has() lower the name they look for.
    names_ << column.toLower();
    values_.push_back(value);
}

// --- PosSource -------------------------------------------------------------------------------

PosSource::PosSource(kv::db::DataSession& session, bool server) : session_(session), server_(server) {}

void PosSource::failStatementAt(int k)
{
    // A negative count is taken as 0, which is off. With 2 the next server statement goes through
    // and the one after it is refused.
    failAt() = std::max(0, k);
}

bool PosSource::knownTable(const QString& table, bool server)
{
    QString t = table.trimmed().toLower();
    if (server) {
        // This name is accepted whole and only on the server: it is not in tileTables, and its own
        // prefix is none of the three below.
        if (t == u"me_meb")
            return true;
        bool prefixed = false;
        // One prefix at most is cut: "st_goods" becomes "goods" and is found, while "st_ts_goods"
        // becomes "ts_goods" and is refused.
        for (const char* p : {"st_", "ts_", "sa_"})
            if (t.startsWith(QLatin1String(p))) {
                t = t.mid(3);
                prefixed = true;
                break;
            }
        // A bare "goods" is refused on the server, just as "st_goods" is refused locally because
        // the list has no such entry.
        if (!prefixed)
            return false;
    }
    return tileTables().contains(t);
}

bool PosSource::check(const QString& table, const SourceKeys& keys, const QStringList& columns, const QString& orderBy)
{
    // Table and column names are put into the SQL text, where they cannot be bound as values, so
    // each public read calls this before it builds a statement. Clearing the error first makes
    // lastError() speak of the latest read and not of an earlier one.
    error_.clear();
    if (!knownTable(table, server_)) {
        error_ = QStringLiteral("The goods tiles read no table '%1'.").arg(table);
        return false;
    }
    auto plain = [](const QString& c) { return kv::db::sql::isPlainName(c); };
    for (const auto& k : keys)
        if (!plain(k.first)) {
            error_ = QStringLiteral("Bad key column '%1'.").arg(k.first);
            return false;
        }
    for (const QString& c : columns)
        if (!plain(c)) {
            error_ = QStringLiteral("Bad column '%1'.").arg(c);
            return false;
        }
    // An order may name several columns, separated by commas ("tindex, tsmno").
    if (!orderBy.isEmpty())
        for (const QString& c : orderBy.split(u','))
            if (!plain(c.trimmed())) {
                error_ = QStringLiteral("Bad order column '%1'.").arg(orderBy);
                return false;
            }
    return true;
}

bool PosSource::first(const QString& table, const SourceKeys& keys, const QStringList& columns, SourceRow* row)
{
    *row = SourceRow();
    if (!check(table, keys, columns, QString()))
        return false;
    // An open local cursor is searched directly. On the server, or with no cursor under that name,
    // the matching rows are queried and the front one taken; locally query() sorts by _recno, so
    // that is still the first in table order.
    if (!server_ && session_.cursor(table))
        return localFirst(table, keys, columns, row);
    std::vector<SourceRow> all;
    if (!query(table, keys, columns, &all))
        return false;
    // With no match the row stays as it was reset above, not found, and the read still succeeds.
    if (!all.empty())
        *row = all.front();
    return true;
}

bool PosSource::localFirst(const QString& table, const SourceKeys& keys, const QStringList& columns, SourceRow* row)
{
    // The cursor is dereferenced unchecked: `first` has just made sure that it is open, and any
    // other caller must do the same.
    kv::db::Cursor& c = *session_.cursor(table);
    std::vector<int> idx;
    std::vector<Value> values;
    for (const auto& k : keys) {
        const int i = c.fieldIndex(k.first);
        // An unknown key column fails the read, because the search would have no meaning without
        // it. An unknown wanted column further down merely gives a null value.
        if (i < 0) {
            error_ = QStringLiteral("Table %1 has no column %2.").arg(table, k.first);
            return false;
        }
        idx.push_back(i);
        values.push_back(keyValue(k.second));
    }
    // No match is a success: `row` remains not found and error_ stays empty.
    if (!c.locateValues(idx, values))
        return true;
    row->setFound(true);
    if (columns.isEmpty()) {
        for (int i = 0; i < c.fieldCount(); ++i)
            row->add(c.fieldDef(i).name, c.field(i));
    } else {
        for (const QString& name : columns) {
            const int i = c.fieldIndex(name);
            row->add(name, i < 0 ? Value() : c.field(i));
        }
    }
    return true;
}

bool PosSource::firstOfEach(const QString& table, const QString& keyColumn, const QStringList& values,
                            const QStringList& columns, QHash<QString, SourceRow>* out)
{
    out->clear();
    // The null value beside keyColumn is never bound; it is there so that check tests the column's
    // name. On the server and without columns the answer is false with error_ left as it was, so
    // lastError() says nothing new about it.
    if (server_ || columns.isEmpty() || !check(table, {{keyColumn, Value()}}, columns, QString()))
        return false;
    kv::db::Cursor* c = session_.cursor(table);
    // With no cursor open under the name the batch goes ahead, since `first` would then query the
    // stored table as well.
    if (c && (c->kind() != kv::db::Cursor::Kind::Table || c->tableName().compare(table, Qt::CaseInsensitive) != 0
              || !c->filter().trimmed().isEmpty() || c->hasChanges()))
        return false;
    // Ties go to the cursor's order, so a value matched twice is left to `first`.
    QStringList distinct;
    // Trailing blanks go before the duplicates do, so "A1" and "A1 " become one value. The keys of
    // `out` are these trimmed texts, and a caller must look them up in that form.
    for (const QString& v : values)
        distinct << kv::db::rtrim(v);
    distinct.removeDuplicates();
    // Limits the parameters of one statement: 1000 distinct values are read in three rounds of
    // 400, 400 and 200.
    constexpr int kChunk = 400;
    QSet<QString> twice;
    for (qsizetype from = 0; from < distinct.size(); from += kChunk) {
        const QStringList part = distinct.mid(from, kChunk);
        std::vector<Value> params;
        QStringList marks;
        for (const QString& v : part) {
            params.push_back(Value::text(v));
            marks << QStringLiteral("(?)");
        }
        QStringList cols;
        for (const QString& col : columns)
            cols << QStringLiteral("g.") + col;
        // The key is compared by the column's own rules, as `first` compares it; each match
        // comes back beside the value asked for. The values lead the join, so that each is
        // looked up by the table's tag rather than the table scanned in record order.
        const QString sql = QStringLiteral("WITH k(v) AS (VALUES %1) SELECT k.v, %2 FROM k CROSS JOIN %3 g ON g.%4 = k.v "
                                           "ORDER BY g._recno")
                                .arg(marks.join(u','), cols.join(u", "), table, keyColumn);
        SelectionKeeper keep(session_);
        // Slot 0 makes the result take a free slot; otherwise it would take the selected one and
        // close the table the caller has there.
        session_.selectSlot(0);
        const QString alias = kv::runtime::tempfile(QStringLiteral("C"));
        QString e;
        kv::db::Cursor* result = session_.query(sql, params, alias, &e);
        if (!result) {
            // The rows of earlier rounds are dropped too, so a false answer never comes with a
            // half-filled hash.
            error_ = e;
            out->clear();
            return false;
        }
        for (bool more = result->goTop() && !result->eof(); more; more = result->skip() && !result->eof()) {
            const QString v = kv::db::rtrim(result->field(0).toText());
            // A second row for a value is only noted here. Taking the value out at once would let
            // a third row pass as the first, or let the loop below enter it as not found.
            if (out->contains(v)) {
                twice.insert(v);
                continue;
            }
            SourceRow r;
            r.setFound(true);
            // Field 0 is the value asked for, so wanted column i stands in field i + 1.
            for (int i = 0; i < columns.size(); ++i)
                r.add(columns[i], result->field(i + 1));
            out->insert(v, r);
        }
        session_.close(alias);
        // A value without a match gets an entry that is not found. That differs from having no
        // entry, which tells the caller that several rows share the value.
        for (const QString& v : part)
            if (!out->contains(v))
                out->insert(v, SourceRow());
    }
    for (const QString& v : twice)
        out->remove(v);
    return true;
}

bool PosSource::firstOfEachOnServer(const QString& table, const QString& keyColumn, const QStringList& values,
                                    const QStringList& columns, QHash<QString, SourceRow>* out)
{
    out->clear();
    if (!server_ || columns.isEmpty() || !check(table, {{keyColumn, Value()}}, columns, QString()))
        return false;
    QStringList distinct;
    for (const QString& v : values)
        distinct << kv::db::rtrim(v);
    distinct.removeDuplicates();
    // The key column has to be in the result, since a row is matched to its value by it. Rows may
    // therefore carry one column more than was asked for.
    QStringList cols = columns;
    if (!cols.contains(keyColumn, Qt::CaseInsensitive))
        cols << keyColumn;
    constexpr int kChunk = 400;
    for (qsizetype from = 0; from < distinct.size(); from += kChunk) {
        const QStringList part = distinct.mid(from, kChunk);
        std::vector<Value> params;
        QStringList marks;
        for (const QString& v : part) {
            params.push_back(Value::text(v));
            marks << QStringLiteral("?");
        }
        std::vector<SourceRow> found;
        // Each round is one statement and counts as one for failStatementAt. If a later round
        // fails, what the earlier ones found is cleared as well.
        if (!run(QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (%4)").arg(cols.join(u", "), table, keyColumn, marks.join(u',')),
                 params, &found)) {
            out->clear();
            return false;
        }
        for (SourceRow& r : found) {
            const QString v = kv::db::rtrim(r.text(keyColumn));
            // Later rows with the same key are passed over, so the first one the server sends
            // stands.
            if (!out->contains(v))
                out->insert(v, std::move(r));
        }
        for (const QString& v : part)
            if (!out->contains(v))
                out->insert(v, SourceRow());
    }
    return true;
}

bool PosSource::rows(const QString& table, const SourceKeys& keys, const QStringList& columns,
                     std::vector<SourceRow>* out, const QString& orderBy, bool descending)
{
    out->clear();
    if (!check(table, keys, columns, orderBy))
        return false;
    // check accepts a list of columns for the sake of window, so the list has to be refused here
    // separately.
    if (orderBy.contains(u',')) {
        error_ = QStringLiteral("One order column only: '%1'.").arg(orderBy); // sorted here, by one value
        return false;
    }
    // Without the order column in the rows, value(orderBy) would be null for each and the sort
    // would change nothing. An empty column list already reads everything and is left empty.
    QStringList cols = columns;
    if (!cols.isEmpty() && !orderBy.isEmpty() && !cols.contains(orderBy, Qt::CaseInsensitive))
        cols << orderBy;
    if (!query(table, keys, cols, out))
        return false;
    // Sorting here and not in the statement gives both paths the one order of sortOrder.
    // Descending turns the test round and does not reverse the list, so ties keep the order read:
    // values 2, 1, 2 come out as first 2, second 2, 1.
    if (!orderBy.isEmpty())
        std::stable_sort(out->begin(), out->end(), [&](const SourceRow& a, const SourceRow& b) {
            const int c = sortOrder(a.value(orderBy), b.value(orderBy));
            return descending ? c > 0 : c < 0;
        });
    return true;
}

QString PosSource::whereOf(const SourceKeys& keys, std::vector<Value>* params)
{
    // Conditions and parameters are added in step, so the n-th question mark belongs to the n-th
    // value; a caller adding parameters of its own must do so after this call. Two keys a and b
    // give " WHERE a = ? AND b = ?", and no keys give an empty text, which selects every row.
    QStringList where;
    for (const auto& k : keys) {
        where << QStringLiteral("%1 = ?").arg(k.first);
        params->push_back(keyValue(k.second));
    }
    return where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
}

bool PosSource::count(const QString& table, const SourceKeys& keys, const QString& column, qint64* out)
{
    *out = 0;
    if (!check(table, keys, {column}, QString()))
        return false;
    std::vector<Value> params;
    // The alias lets the count be read back by the same column name on both paths.
    QString sql = QStringLiteral("SELECT COUNT(%1) AS cnt FROM %2").arg(column, table) + whereOf(keys, &params);
    std::vector<SourceRow> r;
    if (!run(sql, params, &r))
        return false;
    *out = r.empty() ? 0 : qint64(r.front().number(QStringLiteral("cnt")));
    return true;
}

bool PosSource::window(const QString& table, const SourceKeys& keys, const QStringList& columns,
                       const QString& orderBy, const QString& tieBreak, qint64 offset, qint64 limit,
                       std::vector<SourceRow>* out)
{
    out->clear();
    if (!check(table, keys, columns, orderBy) || (!tieBreak.isEmpty() && !check(table, {}, {tieBreak}, QString())))
        return false;
    std::vector<Value> params;
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(columns.isEmpty() ? QStringLiteral("*") : columns.join(u", "), table)
        + whereOf(keys, &params);
    // Without a last, unique column in the order, rows that tie could change places between two
    // pages and be shown twice or not at all. Locally _recno does this and tieBreak is ignored.
    QStringList order;
    if (!orderBy.isEmpty())
        order << orderBy;
    if (!server_)
        order << QStringLiteral("_recno");
    else if (!tieBreak.isEmpty())
        order << tieBreak;
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order.join(u", ");
    sql += QStringLiteral(" LIMIT ? OFFSET ?");
    // Limit goes in before offset, as the question marks stand, and both after the key values. A
    // limit of 20 with offset 40 reads rows 41 to 60; a negative limit reads none, and a negative
    // offset starts at the first row.
    params.push_back(Value::integer(std::max<qint64>(0, limit)));
    params.push_back(Value::integer(std::max<qint64>(0, offset)));
    return run(sql, params, out);
}

bool PosSource::query(const QString& table, const SourceKeys& keys, const QStringList& columns,
                      std::vector<SourceRow>* out)
{
    std::vector<Value> params;
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(columns.isEmpty() ? QStringLiteral("*") : columns.join(u", "), table)
        + whereOf(keys, &params);
    // _recno is a column of the local tables only, so the server's rows come in whatever order it
    // sends them.
    if (!server_)
        sql += QStringLiteral(" ORDER BY _recno"); // table order
    return run(sql, params, out);
}

// Rows are added to `out` without clearing it, so callers pass an empty list. Both paths end in a
// result cursor under a temporary alias, which is copied row by row and then closed.
bool PosSource::run(const QString& sql, const std::vector<Value>& params, std::vector<SourceRow>* out)
{
    SelectionKeeper keep(session_);
    const QString alias = kv::runtime::tempfile(QStringLiteral("C"));
    kv::db::Cursor* result = nullptr;
    QString e;
    if (server_) {
        // The test for > 0 keeps the switch off at 0: a count of 1 drops to 0, refuses this
        // statement, and later ones pass again.
        if (failAt() > 0 && --failAt() == 0) {
            error_ = QStringLiteral("Statement refused for the test: %1").arg(sql);
            return false;
        }
        kv::db::odbc::Connection* conn = kv::db::odbc::connection(kv::runtime::connectionHandle());
        if (!conn) {
            error_ = QStringLiteral("No server connection.");
            return false;
        }
        // Any outcome but a result set is a failure here, since there would be no cursor to read.
        if (conn->run(sql, params, session_, alias, &result, &e) != kv::db::odbc::Connection::Outcome::Result) {
            error_ = e.isEmpty() ? QStringLiteral("The server gave no rows for: %1").arg(sql) : e;
            qWarning().noquote() << "goods tile statement refused:" << error_;
            return false;
        }
    } else {
        session_.selectSlot(0);
        result = session_.query(sql, params, alias, &e);
        if (!result) {
            error_ = e;
            return false;
        }
    }
    for (bool more = result->goTop() && !result->eof(); more; more = result->skip() && !result->eof()) {
        SourceRow r;
        r.setFound(true);
        for (int i = 0; i < result->fieldCount(); ++i)
            r.add(result->fieldDef(i).name, result->field(i));
        out->push_back(std::move(r));
    }
    // The rows hold their own values by now, so closing the cursor takes nothing from them.
    session_.close(alias);
    return true;
}

} // namespace kv::pos
