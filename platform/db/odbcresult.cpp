// platform/db/odbcresult.cpp: server results read into result cursors of a data session
#include "platform/db/odbc.h"

#include "platform/db/big5.h"
#include "platform/db/cursor.h"
#include "platform/db/session.h"
#include "platform/db/sqlutil.h"

#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

#include <cmath>

namespace kv::db::odbc {

namespace {

// Widest character field an inferred column may get: a longest value of 254 still fits one, 255
// turns the column into a memo (see finalFields()).
constexpr int kMaxTextWidth = 254;
// Rows fetched at a time where the driver can hand out blocks of rows.
constexpr SQLULEN kBlockRows = 512;
// Text columns wider than this are read value by value instead.
constexpr qint64 kMaxBlockText = 2000;

// Returns a field name that no earlier column of the result has taken, compared without case, and
// records it in `taken`. A raw name that is not plain becomes exp_ plus its one-based position, so
// index 2 gives exp_3. A repeat gets a number from 2 upwards: after "id", a second column "ID"
// becomes "ID_2".
QString uniqueColumnName(const QString& raw, int index, QStringList& taken)
{
    QString n = sql::isPlainName(raw) ? raw : QStringLiteral("exp_%1").arg(index + 1);
    QString unique = n;
    for (int k = 2; taken.contains(unique, Qt::CaseInsensitive); ++k)
        unique = QStringLiteral("%1_%2").arg(n).arg(k);
    taken << unique;
    return unique;
}

// True for the exact number types, whose decimals the server declares. Other number columns have
// their decimals worked out from the values.
bool scaled(const Column& c)
{
    return c.sqlType == SQL_DECIMAL || c.sqlType == SQL_NUMERIC;
}

// Reads a result into the rows of a cursor's table as they come, several rows to a statement
// (a statement per row would cost twice the time). Fields the caller did not give take the
// widest text and the decimals the values need; what they were opened with is only a first
// guess, which finalFields() corrects.
class Loader
{
public:
    // Keeps references to `columns`, `fields` and `given`, so all three must outlive the loader.
    // The batch keeps one insert near 2000 parameters: 10 fields would allow 200 rows and are held
    // to 64, 100 fields give 20 rows, and more than 2000 fields still give one row at a time.
    Loader(DataSession& s, const std::vector<Column>& columns, const FieldList& fields,
        const std::vector<bool>& given)
        : s_(s)
        , columns_(columns)
        , fields_(fields)
        , given_(given)
        , widest_(fields.size(), 0)
        , decimals_(fields.size(), 0)
        , whole_(fields.size(), 1)
        , batch_(std::clamp(int(2000 / std::max<size_t>(1, fields.size())), 1, 64))
        , cells_(size_t(batch_) * fields.size())
    { }

    // Must succeed before the first row is stepped, as it sets the table the inserts go to.
    // Preparing the full-batch insert here makes a wrong table or field show up before any row is
    // read.
    bool prepare(const QString& table, QString* error)
    {
        table_ = table;
        return statement(batch_, error) != nullptr;
    }

    // One value of the current row, read value by value.
    bool bindValue(int k, const Value& v, QString* error)
    {
        const FieldDef& f = fields_[size_t(k)];
        if (v.isNull()) {
            bindNull(k);
            return true;
        }
        // The caller's field is binding, so the value is fitted to it and a misfit fails the load.
        // Values that are not text are turned into text first when the field is a character one.
        if (given_[size_t(k)]) {
            Value in = v, fitted;
            if (f.type == FieldType::Character && !v.isTextual())
                in = Value::text(v.toText());
            if (!f.fit(in, &fitted, error))
                return false;
            cell(k).setValue(fitted);
            return true;
        }
        // Fields taken from the server's column go through the typed binders, which also measure
        // the values for finalFields().
        switch (f.type) {
        case FieldType::Character:
        case FieldType::Memo: {
            const QString t = v.toText();
            bindText(k, reinterpret_cast<const char16_t*>(t.utf16()), t.size());
            return true;
        }
        case FieldType::Numeric:
            bindNumber(k, v.toDouble());
            return true;
        case FieldType::Integer:
            bindInt(k, v.toInt());
            return true;
        default: {
            Value fitted;
            if (!f.fit(v, &fitted, error))
                return false;
            cell(k).setValue(fitted);
            return true;
        }
        }
    }

    void bindText(int k, const char16_t* p, qsizetype n)
    {
        // Trailing blanks are dropped before measuring, so the padding of fixed-width server
        // columns does not widen the field.
        while (n > 0 && p[n - 1] == u' ')
            --n;
        const FieldDef& f = fields_[size_t(k)];
        if (f.type == FieldType::Character) {
            // Counts Big5 bytes: one for ASCII, two for any other character. A surrogate pair
            // counts two in all, since its low half adds nothing. One letter followed by two
            // Chinese characters gives 5.
            int w = 0;
            for (qsizetype i = 0; i < n; ++i)
                w += p[i] < 0x80 ? 1 : (QChar::isLowSurrogate(p[i]) ? 0 : 2);
            widest_[size_t(k)] = std::max(widest_[size_t(k)], w);
        }
        Cell& c = cell(k);
        c.kind = Cell::Text16;
        c.text.assign(p, size_t(n));
    }

    void bindNumber(int k, double d)
    {
        const FieldDef& f = fields_[size_t(k)];
        // For a column without a scale the value is kept as it is and only measured: -1234.56
        // needs 2 decimals and 5 places before the point, its sign included. Otherwise the field's
        // decimals hold, and a value is rounded only if it has more of them, so with 2 decimals
        // 1.239 becomes 1.24.
        if (inferred(k)) {
            decimals_[size_t(k)] = std::max(decimals_[size_t(k)], decimalsOf(d, s_.rules().decimals));
            whole_[size_t(k)] = std::max(whole_[size_t(k)],
                int(QString::number(std::floor(std::fabs(d)), 'f', 0).size()) + (d < 0 ? 1 : 0));
        } else if (decimalsOf(d, f.decimals + 1) > f.decimals) {
            d = roundHalfAway(d, f.decimals);
        }
        Cell& c = cell(k);
        c.kind = Cell::Double;
        c.number = d;
    }

    // A null is stored as the field's blank value and has no influence on the measured widths.
    void bindNull(int k) { cell(k).setValue(fields_[size_t(k)].blank()); }
    void bindUtf8(int k, const char* p, int n)
    {
        // The bytes are copied into the cell, so the caller may pass a buffer that is gone before
        // the batch is written.
        Cell& c = cell(k);
        c.kind = Cell::Utf8;
        c.utf8.assign(p, size_t(n));
    }
    void bindInt(int k, qint64 i)
    {
        Cell& c = cell(k);
        c.kind = Cell::Int;
        c.integer = i;
    }

    // The row is complete.
    bool step(QString* error)
    {
        // Moving `pending_` on makes cell() point at the next row of the batch. The row that fills
        // the batch writes it out, so an error reported here may belong to any row of that batch.
        ++rows_;
        return ++pending_ < batch_ || flush(error);
    }
    // Writes the rows still pending.
    bool finish(QString* error) { return pending_ == 0 || flush(error); }

    // The fields as the values want them.
    FieldList finalFields() const
    {
        // Call this after the last row, since the widths are only known then. Fields only grow in
        // width here: a character field opened at 50 whose longest value takes 120 becomes 120
        // wide, but one whose values are shorter stays at 50.
        FieldList out = fields_;
        for (size_t k = 0; k < out.size(); ++k) {
            if (given_[k])
                continue;
            FieldDef& f = out[k];
            if (f.type == FieldType::Character && widest_[k] > f.width) {
                if (widest_[k] > kMaxTextWidth)
                    f = FieldDef::of(f.name, FieldType::Memo);
                else
                    f.width = widest_[k];
            } else if (f.type == FieldType::Numeric && inferred(int(k))) {
                f.decimals = decimals_[k];
                // Whole places, the point and the decimals, held between 10 and 20. For
                // 123456789.125 that is 9 + 1 + 3 = 13; for -1234.56 it is 5 + 1 + 2 = 8, raised
                // to 10.
                f.width = std::min(20, std::max(10, whole_[k] + (decimals_[k] ? decimals_[k] + 1 : 0)));
            }
        }
        return out;
    }
    qint64 rows() const { return rows_; }

private:
    // One value waiting for its insert. Only the member that `kind` names counts; the others may
    // still hold values of an earlier batch, because cells are reused.
    struct Cell
    {
        enum Kind
        {
            Text16,
            Utf8,
            Int,
            Double,
            Other
        } kind
            = Other;
        std::u16string text;
        std::string utf8;
        qint64 integer = 0;
        double number = 0;
        Value value;
        void setValue(const Value& v)
        {
            kind = Other;
            value = v;
        }
    };

    // Cells lie row after row in parameter order. With 10 fields, field 3 of pending row 2 is cell
    // 23, which flush() binds as parameter 24.
    Cell& cell(int k) { return cells_[size_t(pending_) * fields_.size() + size_t(k)]; }

    // A number of a column without a scale: its decimals come from the values.
    bool inferred(int k) const
    {
        // The server's column decides this, not the type of the local field.
        const Column& c = columns_[size_t(k)];
        return kindOf(c) == ColumnKind::Number && !scaled(c);
    }

    // Returns the insert for this number of rows, prepared on first use and then kept. A load
    // normally needs two: 1000 rows in batches of 64 run the 64-row insert 15 times and a 40-row
    // one once.
    sql::Statement* statement(int rows, QString* error)
    {
        for (auto& st : statements_)
            if (st.first == rows)
                return st.second.get();
        QStringList names, marks;
        for (const FieldDef& f : fields_) {
            names << sql::quoteId(f.name);
            marks << QStringLiteral("?");
        }
        const QString one = u'(' + marks.join(u',') + u')';
        QStringList values;
        for (int r = 0; r < rows; ++r)
            values << one;
        const QString text = QStringLiteral("INSERT INTO temp.%1 (%2) VALUES %3")
                                 .arg(sql::quoteId(table_), names.join(u','), values.join(u','));
        std::unique_ptr<sql::Statement> st = s_.prepare(text, error);
        if (!st)
            return nullptr;
        statements_.emplace_back(rows, std::move(st));
        return statements_.back().second.get();
    }

    bool flush(QString* error)
    {
        // Uses `pending_` rather than the batch size, so a last partial batch has no unbound
        // parameters, which SQLite would store as nulls.
        sql::Statement* statement = this->statement(pending_, error);
        if (!statement)
            return false;
        sqlite3_stmt* st = statement->handle();
        const size_t n = size_t(pending_) * fields_.size();
        for (size_t i = 0; i < n; ++i) {
            const Cell& c = cells_[i];
            const int at = int(i) + 1;
            // The cells stay as they are until the statement has run.
            switch (c.kind) {
            case Cell::Text16:
                // SQLITE_STATIC makes SQLite read the text straight from the cell without a copy.
                // The length is in bytes, hence twice the number of UTF-16 units.
                sqlite3_bind_text16(st, at, c.text.data(), int(c.text.size() * 2), SQLITE_STATIC);
                break;
            case Cell::Utf8:
                sqlite3_bind_text(st, at, c.utf8.data(), int(c.utf8.size()), SQLITE_STATIC);
                break;
            case Cell::Int:
                sqlite3_bind_int64(st, at, c.integer);
                break;
            case Cell::Double:
                sqlite3_bind_double(st, at, c.number);
                break;
            case Cell::Other:
                sql::bind(st, at, c.value);
                break;
            }
        }
        // Cleared before the run so that the next row starts at the first cell. The cells
        // themselves are not touched until the insert is done.
        pending_ = 0;
        const bool ok = statement->run();
        // Ends the run so that the kept statement can be bound again for the next batch.
        statement->reset();
        if (!ok)
            *error = statement->error();
        return ok;
    }

    DataSession& s_;
    const std::vector<Column>& columns_;
    const FieldList& fields_;
    const std::vector<bool>& given_;
    std::vector<int> widest_, decimals_, whole_;
    const int batch_;
    std::vector<Cell> cells_;
    std::vector<std::pair<int, std::unique_ptr<sql::Statement>>> statements_;
    QString table_;
    int pending_ = 0;
    qint64 rows_ = 0;
};

// Rows value by value through SQLGetData.
bool loadRows(Statement& st, Loader& l, QString* error)
{
    while (st.fetch()) {
        for (size_t k = 0; k < st.row().size(); ++k)
            if (!l.bindValue(int(k), st.row()[k], error))
                return false;
        if (!l.step(error))
            return false;
    }
    // fetch() gives false both at the end and on an error, and only the error text tells them
    // apart. Without this check a broken read would pass for a shorter result.
    if (!st.error().isEmpty()) {
        *error = st.error();
        return false;
    }
    return l.finish(error);
}

// Whether every column can be bound for fetching blocks of rows.
bool blockable(const Statement& st)
{
    if (st.connection().dialect() == Dialect::Sqlite)
        return false; // its column sizes are no limits: a value may be longer than the buffer
    for (const Column& c : st.columns()) {
        // Long text and binary have no useful upper size to reserve, nor does a text column
        // without a stated size. At the limit of 2000 characters one column already takes 512 *
        // 2001 * 2 bytes, about 2 MB.
        const ColumnKind k = kindOf(c);
        if (k == ColumnKind::LongText || k == ColumnKind::Binary
            || (k == ColumnKind::Text && (c.size <= 0 || c.size > kMaxBlockText)))
            return false;
    }
    return true;
}

// Truncated means that a text did not fit its buffer. It sets no error text, since readResult()
// answers it by reading everything again; Failed ends the load.
enum class Block
{
    Done,
    Failed,
    Truncated
};

// Rows a block at a time, into buffers bound to the columns.
Block loadBlocks(Statement& st, Loader& l, QString* error)
{
    SQLHSTMT h = st.handle();
    const auto& cols = st.columns();
    // The driver writes to `data` and `ind` at the addresses given to SQLBindCol, so neither may
    // be resized while the columns are bound.
    struct Buffer
    {
        ColumnKind kind;
        SQLLEN width = 0; // bytes of one element
        std::vector<char> data;
        std::vector<SQLLEN> ind;
    };
    std::vector<Buffer> buffers(cols.size());
    SQLULEN fetched = 0;
    // Needed on every way out after the attributes are set: the driver would otherwise keep
    // pointers to locals of this function, and the value-by-value reader expects one row per
    // fetch.
    auto cleanup = [&] {
        SQLFreeStmt(h, SQL_UNBIND);
        SQLSetStmtAttr(h, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN(1)), 0);
        SQLSetStmtAttr(h, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
    };
    // The diagnostics are read before the cleanup, because further ODBC calls on the handle
    // discard them.
    auto failed = [&]() {
        *error = Connection::diagnostics(SQL_HANDLE_STMT, h);
        cleanup();
        return Block::Failed;
    };
    if (!SQL_SUCCEEDED(SQLSetStmtAttr(h, SQL_ATTR_ROW_BIND_TYPE, SQL_BIND_BY_COLUMN, 0))
        || !SQL_SUCCEEDED(
            SQLSetStmtAttr(h, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(kBlockRows), 0))
        || !SQL_SUCCEEDED(SQLSetStmtAttr(h, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0)))
        return failed();
    for (size_t k = 0; k < cols.size(); ++k) {
        Buffer& b = buffers[k];
        b.kind = kindOf(cols[k]);
        SQLSMALLINT ctype = SQL_C_WCHAR;
        switch (b.kind) {
        case ColumnKind::Text:
            // Room for the declared characters in UTF-16 and the terminating zero the driver adds:
            // a column of 10 takes 22 bytes.
            b.width = SQLLEN((cols[k].size + 1) * 2);
            break;
        case ColumnKind::Number:
            ctype = SQL_C_DOUBLE;
            b.width = sizeof(double);
            break;
        case ColumnKind::Integer:
            ctype = SQL_C_SBIGINT;
            b.width = sizeof(SQLBIGINT);
            break;
        case ColumnKind::Date:
            ctype = SQL_C_TYPE_DATE;
            b.width = sizeof(SQL_DATE_STRUCT);
            break;
        case ColumnKind::DateTime:
            ctype = SQL_C_TYPE_TIMESTAMP;
            b.width = sizeof(SQL_TIMESTAMP_STRUCT);
            break;
        case ColumnKind::Logical:
            ctype = SQL_C_BIT;
            b.width = 1;
            break;
        default:
            // Long text and binary do not get here, as blockable() turns such results away.
            break;
        }
        b.data.assign(size_t(b.width) * kBlockRows, 0);
        b.ind.assign(kBlockRows, 0);
        if (!SQL_SUCCEEDED(SQLBindCol(h, SQLUSMALLINT(k + 1), ctype, b.data.data(), b.width, b.ind.data())))
            return failed();
    }
    for (;;) {
        const SQLRETURN rc = SQLFetch(h);
        if (rc == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(rc))
            return failed();
        // Only the first `fetched` rows are current. With 1000 rows the second fetch fills 488,
        // and the rest of the buffers still holds rows of the first.
        for (SQLULEN r = 0; r < fetched; ++r) {
            for (size_t k = 0; k < cols.size(); ++k) {
                Buffer& b = buffers[k];
                const SQLLEN ind = b.ind[r];
                const char* p = b.data.data() + size_t(b.width) * r;
                // Must come before the buffer is looked at, since a null leaves no value there.
                if (ind == SQL_NULL_DATA) {
                    l.bindNull(int(k));
                    continue;
                }
                switch (b.kind) {
                case ColumnKind::Text:
                    // The indicator is the full length in bytes, or SQL_NO_TOTAL if the driver
                    // cannot tell it. In the 22-byte buffer up to 20 bytes fit; 24 means the text
                    // was cut. Rows of earlier batches may be in the table by then, and the caller
                    // has to remove them.
                    if (ind == SQL_NO_TOTAL || ind > b.width - 2) {
                        cleanup();
                        return Block::Truncated;
                    }
                    l.bindText(int(k), reinterpret_cast<const char16_t*>(p), qsizetype(ind / 2));
                    break;
                case ColumnKind::Number:
                    l.bindNumber(int(k), *reinterpret_cast<const double*>(p));
                    break;
                case ColumnKind::Integer:
                    l.bindInt(int(k), *reinterpret_cast<const SQLBIGINT*>(p));
                    break;
                case ColumnKind::Date: {
                    const auto* d = reinterpret_cast<const SQL_DATE_STRUCT*>(p);
                    char buf[16];
                    // Dates go in as text with fixed places, year first, such as 2024-03-05. Times
                    // below add hours, minutes and seconds; fractions of a second are dropped.
                    l.bindUtf8(int(k), buf,
                        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d->year, d->month, d->day));
                    break;
                }
                case ColumnKind::DateTime: {
                    const auto* t = reinterpret_cast<const SQL_TIMESTAMP_STRUCT*>(p);
                    char buf[32];
                    l.bindUtf8(int(k), buf,
                        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t->year, t->month,
                            t->day, t->hour, t->minute, t->second));
                    break;
                }
                case ColumnKind::Logical:
                    l.bindInt(int(k), *p ? 1 : 0);
                    break;
                default:
                    break;
                }
            }
            if (!l.step(error)) {
                cleanup();
                return Block::Failed;
            }
        }
    }
    cleanup();
    // Writes the last partial batch, for which step() has not yet called for a flush.
    return l.finish(error) ? Block::Done : Block::Failed;
}

} // namespace

// Opens the cursor with fields guessed from the server's columns, loads the rows into its table by
// blocks or value by value, and then compares the guess with what the values needed. If they
// differ, the rows are moved into a new cursor of the same alias with the final fields. The
// statement's result is closed on success and failure alike; on failure the alias is left without
// a cursor once the old one has been closed.
Cursor* readResult(
    Statement& st, DataSession& s, const QString& alias, QString* error, const FieldList* given)
{
    auto fail = [&](const QString& e) -> Cursor* {
        st.close();
        if (error)
            *error = e;
        return nullptr;
    };
    // A copy, because the loaders refer to it while the statement may be run again and closed.
    const std::vector<Column> columns = st.columns();
    if (columns.empty())
        return fail(QStringLiteral("The result has no columns."));
    FieldList fields;
    std::vector<bool> fixed;
    QStringList taken;
    for (size_t k = 0; k < columns.size(); ++k) {
        const QString name = uniqueColumnName(columns[k].name, int(k), taken);
        // `given` may be shorter than the result; the columns beyond it are inferred. A given
        // field supplies type and size, but its name is replaced by the one made from the server's
        // column.
        const bool g = given && k < given->size();
        FieldDef f = g ? (*given)[k] : localField(columns[k], name);
        f.name = name;
        fields.push_back(f);
        fixed.push_back(g);
    }
    if (!sql::isPlainName(alias))
        return fail(QStringLiteral("Bad cursor name '%1'.").arg(alias));
    // An earlier cursor of this alias goes only now, so a result without columns or a bad alias
    // leaves it open.
    if (s.used(alias))
        s.close(alias);
    s.selectSlot(0);
    QString e;
    Cursor* c = s.createCursor(alias, fields, &e);
    if (!c)
        return fail(e);
    sqlite3* db = s.handle();
    // Non-zero means that no transaction is open. The savepoint then starts one, which spares a
    // commit per batch and lets a failed load be undone. Inside a transaction that is already open
    // none is made, and its end stays with whoever began it.
    const bool ownTx = sqlite3_get_autocommit(db) != 0;
    if (ownTx)
        sql::execSimple(db, QStringLiteral("SAVEPOINT kv_odbc"), nullptr);
    bool good = false;
    FieldList final;
    {
        // The loaders and their prepared inserts live only in this block, so they are gone before
        // the table is renamed or dropped below.
        Loader l(s, columns, fields, fixed);
        if (l.prepare(c->baseTable(), &e)) {
            const Block b = blockable(st) ? loadBlocks(st, l, &e) : Block::Failed;
            if (!blockable(st)) {
                good = loadRows(st, l, &e);
            } else if (b == Block::Truncated) {
                // A value longer than its column said: read it all again, value by value.
                sql::execSimple(
                    db, QStringLiteral("DELETE FROM temp.%1").arg(sql::quoteId(c->baseTable())), nullptr);
                // A fresh loader, since the first one still holds pending rows and measurements of
                // the broken pass. The rows already written were deleted above, or they would
                // appear twice.
                Loader again(s, columns, fields, fixed);
                good = st.reexecute() && again.prepare(c->baseTable(), &e) && loadRows(st, again, &e);
                if (!good && e.isEmpty())
                    e = st.error();
                final = again.finalFields();
            } else {
                good = b == Block::Done;
            }
            // Still empty unless the second pass has set it.
            if (final.empty())
                final = l.finalFields();
        }
    }
    st.close();
    if (good && !(final == fields)) {
        // The values need wider fields than the server's columns said (or their decimals):
        // the rows move into a table made for the fields they need.
        const QString table = c->baseTable();
        // The rows are put under another name first, so that closing the cursor does not take them
        // along and the new one can use the table name again.
        const QString staged = table + QStringLiteral("__odbc");
        good = sql::execSimple(db,
            QStringLiteral("ALTER TABLE temp.%1 RENAME TO %2").arg(sql::quoteId(table), sql::quoteId(staged)),
            &e);
        // Closing ends the old cursor, so `c` has to be replaced at once; it is null if any step
        // failed.
        s.close(alias);
        c = good ? s.createCursor(alias, final, &e) : nullptr;
        good = c != nullptr;
        if (good) {
            // The insert goes to the table name saved above, so the new cursor of this alias must
            // have the same base table name. Numbers are rounded to the final decimals on the way,
            // and ordering by _recno keeps the rows in the server's order.
            QStringList names, values;
            for (const FieldDef& f : final) {
                names << sql::quoteId(f.name);
                values << (f.type == FieldType::Numeric
                        ? QStringLiteral("ROUND(%1, %2)").arg(sql::quoteId(f.name)).arg(f.decimals)
                        : sql::quoteId(f.name));
            }
            good = sql::execSimple(db,
                QStringLiteral("INSERT INTO temp.%1 (%2) SELECT %3 FROM temp.%4 ORDER BY _recno")
                    .arg(sql::quoteId(table), names.join(u','), values.join(u','), sql::quoteId(staged)),
                &e);
        }
        sql::execSimple(
            db, QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(sql::quoteId(staged)), nullptr);
    }
    // ROLLBACK TO undoes the work but leaves the savepoint standing, so RELEASE has to follow to
    // end the transaction. After a good load RELEASE alone commits.
    if (ownTx)
        sql::execSimple(db,
            good ? QStringLiteral("RELEASE kv_odbc") : QStringLiteral("ROLLBACK TO kv_odbc; RELEASE kv_odbc"),
            nullptr);
    // The order matters: `c` may be null when `good` is false, so requery() must not be reached
    // then.
    if (!good || !c->requery(&e)) {
        if (s.used(alias))
            s.close(alias);
        return fail(e);
    }
    return c;
}

bool refill(Statement& st, Cursor& c, QString* error)
{
    DataSession& s = c.session();
    sqlite3* db = s.handle();
    const FieldList& fields = c.fields();
    const std::vector<Column> columns = st.columns();
    // Every field counts as given, so values are fitted to the fields the cursor has and nothing
    // is widened.
    const std::vector<bool> given(fields.size(), true);
    QString e;
    // Checked before any row is deleted, since values are matched to fields by position alone.
    if (columns.size() != fields.size()) {
        st.close();
        if (error)
            *error = QStringLiteral("The result does not have the %1 columns of %2.")
                         .arg(fields.size())
                         .arg(c.alias());
        return false;
    }
    const bool ownTx = sqlite3_get_autocommit(db) != 0;
    if (ownTx)
        sql::execSimple(db, QStringLiteral("SAVEPOINT kv_odbc"), nullptr);
    Loader l(s, columns, fields, given);
    // Deleting and loading share the savepoint made above, so a failed load brings the old rows
    // back with the rollback. Rows are read value by value because that path fits each one to its
    // field.
    bool good
        = sql::execSimple(db, QStringLiteral("DELETE FROM temp.%1").arg(sql::quoteId(c.baseTable())), &e)
        && l.prepare(c.baseTable(), &e) && loadRows(st, l, &e);
    st.close();
    if (ownTx)
        sql::execSimple(db,
            good ? QStringLiteral("RELEASE kv_odbc") : QStringLiteral("ROLLBACK TO kv_odbc; RELEASE kv_odbc"),
            nullptr);
    if (!good) {
        if (error)
            *error = e;
        return false;
    }
    // The table has its new rows by now; the cursor shows them only after this, and a failure here
    // is reported without undoing the load.
    return c.requery(error);
}

} // namespace kv::db::odbc
