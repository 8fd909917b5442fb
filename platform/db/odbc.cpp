// platform/db/odbc.cpp
#include "platform/db/odbc.h"

#include "platform/db/cursor.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace kv::db::odbc {

namespace {

// Runs SQL on database servers through ODBC and brings the results back as the program's values.
// connect opens a connection and files it in the Registry under a number; the Connection prepares
// statements, keeps them by their SQL text, and runs them through exec or run. A Statement binds
// the values, executes, describes the columns and then reads one row per fetch. Manual
// transactions end through commit, rollback, a switch to auto-commit or the closing of the
// connection, and each of these tells the registered watchers once. Statements belong to their
// Connection and must not be used after it is gone.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the driver manager must use UTF-16 wide characters");

// Text fields wider than this become memo fields, as the engine's result cursors do.
constexpr int kMaxTextWidth = 254;
// Statements kept prepared per connection before the oldest are dropped.
constexpr int kMaxPrepared = 128;

// The pointer leads into the string's own buffer, so s must outlive the ODBC call and stay
// unchanged during it.
const SQLWCHAR* wide(const QString& s)
{
    return reinterpret_cast<const SQLWCHAR*>(s.utf16());
}

// SQL_SUCCESS_WITH_INFO counts as success, as a long value read in pieces returns it for every
// piece but the last. SQL_NO_DATA does not count, so callers that accept it test for it
// themselves.
bool ok(SQLRETURN rc)
{
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

// The process's one ODBC environment and its open connections by handle.
class Registry
{
public:
    ~Registry()
    {
        // ODBC frees an environment only after its connections are gone. Each disconnect erases
        // its entry, so the loop takes the first one anew every time.
        while (!connections.empty())
            disconnect(connections.begin()->first);
        if (env)
            SQLFreeHandle(SQL_HANDLE_ENV, env);
    }
    bool ensureEnv(QString* error)
    {
        if (env)
            return true;
        if (!ok(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) {
            env = nullptr;
            if (error)
                *error = QStringLiteral("The ODBC environment could not be created.");
            return false;
        }
        // The version has to be set before the first connection handle is allocated; the driver
        // manager refuses the allocation otherwise.
        SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        return true;
    }
    SQLHENV env = nullptr;
    std::map<int, std::unique_ptr<Connection>> connections;
    // Handles count up from 1 and are not reused, so an old handle cannot reach a newer
    // connection, and none equals the negative results of connect.
    int next = 1;
};

Registry& registry()
{
    static Registry r;
    return r;
}

// Looks for a part of the reported product name, without case: "Microsoft SQL Server" gives
// SqlServer. A name that matches nothing gives Other.
Dialect dialectOf(const QString& product)
{
    const QString p = product.toLower();
    if (p.contains(u"postgres"))
        return Dialect::PostgreSql;
    if (p.contains(u"sqlite"))
        return Dialect::Sqlite;
    if (p.contains(u"sql server"))
        return Dialect::SqlServer;
    if (p.contains(u"oracle"))
        return Dialect::Oracle;
    return Dialect::Other;
}

// The shortest fixed-point text that reads back as the same double.
QString decimalText(double v)
{
    if (!std::isfinite(v))
        return QStringLiteral("0");
    // 12.55 is tried as 13, then 12.6, then 12.55, which reads back equal and is returned. A value
    // that needs more than 16 decimals falls through to the 17-decimal text below.
    for (int d = 0; d < 17; ++d) {
        const QString t = QString::number(v, 'f', d);
        if (t.toDouble() == v)
            return t;
    }
    return QString::number(v, 'f', 17);
}

} // namespace

// Dates and timestamps are listed under both their ODBC 3 and ODBC 2 codes, as a driver may report
// either. A type not listed, such as a GUID, is read as text.
ColumnKind kindOf(const Column& c)
{
    switch (c.sqlType) {
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
        return ColumnKind::LongText;
    case SQL_DECIMAL:
    case SQL_NUMERIC:
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return ColumnKind::Number;
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_TINYINT:
    case SQL_BIGINT:
        return ColumnKind::Integer;
    case SQL_TYPE_DATE:
    case SQL_DATE:
        return ColumnKind::Date;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
        return ColumnKind::DateTime;
    case SQL_BIT:
        return ColumnKind::Logical;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        return ColumnKind::Binary;
    default:
        return ColumnKind::Text;
    }
}

// Chooses the local column that can hold what readColumn delivers for the same kind, so the two
// must be changed together.
FieldDef localField(const Column& c, const QString& name)
{
    switch (kindOf(c)) {
    case ColumnKind::Text: {
        // A wide column counts characters, a narrow one bytes of the server's code page; the
        // field counts Big5 bytes, two for a Chinese character.
        const bool wideText = c.sqlType == SQL_WCHAR || c.sqlType == SQL_WVARCHAR;
        const qint64 width = std::max<qint64>(1, wideText ? 2 * c.size : c.size);
        // NVARCHAR(100) becomes C(200), but NVARCHAR(200) would need 400 bytes and becomes a memo.
        // A size of 0 means the driver gave no usable limit, which also calls for a memo.
        if (c.size <= 0 || width > kMaxTextWidth)
            return FieldDef::of(name, FieldType::Memo);
        return FieldDef::character(name, int(width));
    }
    case ColumnKind::LongText:
        return FieldDef::of(name, FieldType::Memo);
    case ColumnKind::Number: {
        const bool scaled = c.sqlType == SQL_DECIMAL || c.sqlType == SQL_NUMERIC;
        if (!scaled)
            return FieldDef::numeric(name, 20, 0); // decimals from the values read
        // The limit of 18 keeps dec + 2 at 20 or less, so the lower bound of the next clamp never
        // passes its upper one.
        const int dec = std::clamp(c.decimals, 0, 18);
        // Room for the sign and the point is added to the precision: DECIMAL(10,2) becomes
        // N(12,2). DECIMAL(38,10) would need 40 characters and is held at N(20,10).
        const int width = std::clamp(int(c.size) + (dec > 0 ? 1 : 0) + 1, dec + 2, 20);
        return FieldDef::numeric(name, width, dec);
    }
    case ColumnKind::Integer:
        // A 64-bit value can exceed the local integer's 32 bits; 20 characters hold its 19 digits
        // and a sign.
        if (c.sqlType == SQL_BIGINT)
            return FieldDef::numeric(name, 20, 0);
        return FieldDef::of(name, FieldType::Integer);
    case ColumnKind::Date:
        return FieldDef::of(name, FieldType::Date);
    case ColumnKind::DateTime:
        return FieldDef::of(name, FieldType::DateTime);
    case ColumnKind::Logical:
        return FieldDef::of(name, FieldType::Logical);
    case ColumnKind::Binary:
        return FieldDef::of(name, FieldType::General);
    }
    return FieldDef::of(name, FieldType::Memo);
}

// Quotes a value for a connection string. Separators, braces or outer spaces make it go into
// braces, with each closing brace doubled: a;b} becomes {a;b}}}.
QString connectionValue(const QString& v)
{
    const bool plain = !v.contains(u';') && !v.contains(u'=') && !v.contains(u'{') && !v.contains(u'}')
        && v.trimmed() == v;
    if (plain)
        return v;
    QString q = v;
    q.replace(u'}', QStringLiteral("}}"));
    return u'{' + q + u'}';
}

// --- statements ------------------------------------------------------------------------------

struct Statement::Param
{
    // SQLBindParameter keeps pointers to these members and reads them only at SQLExecute, again at
    // each reexecute. The parameter must therefore stay at its address, with its buffers
    // untouched, until the next execute resets the binding.
    std::u16string text;
    double number = 0;
    SQLBIGINT integer = 0;
    unsigned char bit = 0;
    SQL_DATE_STRUCT date {};
    SQL_TIMESTAMP_STRUCT stamp {};
    QByteArray blob;
    // Holds SQL_NULL_DATA for a null and the length in bytes for text and binary data; the
    // fixed-size kinds leave it at 0.
    SQLLEN indicator = 0;
};

Statement::Statement(Connection& c, void* stmt, const QString& sql)
    : conn_(c)
    , stmt_(stmt)
    , sql_(sql)
{ }

Statement::~Statement()
{
    if (stmt_)
        SQLFreeHandle(SQL_HANDLE_STMT, stmt_);
}

// When a result has two columns of the same name, the first one is found.
int Statement::columnIndex(QStringView name) const
{
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// Binds every value by its kind, runs the statement, and describes the result, leaving it before
// its first row. Values match the parameter markers by position. False leaves the reason in error_
// as well as in *error.
bool Statement::execute(const std::vector<Value>& values, QString* error)
{
    // A statement with an open cursor cannot be executed again, so unread rows of the last run are
    // dropped here.
    close();
    error_.clear();
    // The driver has to forget the old buffers before the next line frees them.
    SQLFreeStmt(stmt_, SQL_RESET_PARAMS);
    params_.clear();
    params_.reserve(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        const Value& v = values[i];
        auto p = std::make_unique<Param>();
        // These defaults serve a null, which has no type of its own: it goes as text with no data,
        // and the indicator marks it.
        SQLSMALLINT ctype = SQL_C_WCHAR, stype = SQL_WVARCHAR;
        SQLULEN size = 1;
        SQLSMALLINT digits = 0;
        SQLPOINTER data = nullptr;
        SQLLEN length = 0;
        switch (v.kind()) {
        case ValueKind::Null:
            p->indicator = SQL_NULL_DATA;
            break;
        case ValueKind::Text:
        case ValueKind::Memo: {
            const QString t = v.toText();
            p->text.assign(reinterpret_cast<const char16_t*>(t.utf16()), size_t(t.size()));
            // The column size must not be 0, which drivers may refuse, so an empty text is
            // declared with size 1 while its length stays 0.
            size = std::max<SQLULEN>(1, SQLULEN(t.size()));
            if (v.kind() == ValueKind::Memo || t.size() > 4000)
                stype = SQL_WLONGVARCHAR;
            data = p->text.data();
            length = SQLLEN(p->text.size() * sizeof(char16_t));
            p->indicator = length;
            break;
        }
        case ValueKind::Number:
            if (conn_.dialect() == Dialect::Sqlite) {
                ctype = SQL_C_DOUBLE; // SQLite keeps numbers as doubles anyway
                stype = SQL_DOUBLE;
                size = 15;
                p->number = v.toDouble();
                data = &p->number;
            } else {
                // As the decimal the program means: a server compares its exact numbers with
                // it, and 12.55 sent as a double would be 12.550000000000001.
                const QString t = decimalText(v.toDouble());
                p->text.assign(reinterpret_cast<const char16_t*>(t.utf16()), size_t(t.size()));
                stype = SQL_NUMERIC;
                const qsizetype point = t.indexOf(u'.');
                // For 12.55 the point is at index 2 of 5 characters, giving 2 decimals, and size
                // below becomes 4. Sign and point do not count as digits: -0.5 gives 1 decimal and
                // size 2.
                digits = SQLSMALLINT(point < 0 ? 0 : t.size() - point - 1);
                size = SQLULEN(
                    std::max<qsizetype>(1, t.size() - (point < 0 ? 0 : 1) - (t.startsWith(u'-') ? 1 : 0)));
                data = p->text.data();
                length = SQLLEN(p->text.size() * sizeof(char16_t));
                p->indicator = length;
            }
            break;
        case ValueKind::Integer:
            ctype = SQL_C_SBIGINT;
            stype = SQL_BIGINT;
            size = 19;
            p->integer = v.toInt();
            data = &p->integer;
            break;
        case ValueKind::Logical:
            ctype = SQL_C_BIT;
            stype = SQL_BIT;
            p->bit = v.toBool() ? 1 : 0;
            data = &p->bit;
            break;
        case ValueKind::Date: {
            ctype = SQL_C_TYPE_DATE;
            stype = SQL_TYPE_DATE;
            size = 10;
            const QDate d = v.toDate();
            if (!d.isValid()) {
                p->indicator = SQL_NULL_DATA; // a blank date is no date on a server
            } else {
                p->date = { SQLSMALLINT(d.year()), SQLUSMALLINT(d.month()), SQLUSMALLINT(d.day()) };
                data = &p->date;
            }
            break;
        }
        case ValueKind::DateTime: {
            ctype = SQL_C_TYPE_TIMESTAMP;
            stype = SQL_TYPE_TIMESTAMP;
            size = 19;
            const QDateTime dt = v.toDateTime();
            // A blank date-time is sent as a null, like a blank date.
            if (!dt.isValid()) {
                p->indicator = SQL_NULL_DATA;
            } else {
                const QDate d = dt.date();
                const QTime t = dt.time();
                // The last member is the fraction of a second; it is sent as 0, so milliseconds do
                // not reach the server.
                p->stamp = { SQLSMALLINT(d.year()), SQLUSMALLINT(d.month()), SQLUSMALLINT(d.day()),
                    SQLUSMALLINT(t.hour()), SQLUSMALLINT(t.minute()), SQLUSMALLINT(t.second()), 0 };
                data = &p->stamp;
            }
            break;
        }
        case ValueKind::Blob:
            ctype = SQL_C_BINARY;
            stype = SQL_LONGVARBINARY;
            p->blob = v.toBlob();
            size = std::max<SQLULEN>(1, SQLULEN(p->blob.size()));
            data = p->blob.data();
            length = p->blob.size();
            p->indicator = length;
            break;
        }
        // ODBC numbers parameters from 1. The addresses given here stay good when p moves into
        // params_, since only the owning pointer moves and not the Param.
        const SQLRETURN rc = SQLBindParameter(stmt_, SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, ctype, stype, size,
            digits, data, length, &p->indicator);
        if (!ok(rc)) {
            error_ = Connection::diagnostics(SQL_HANDLE_STMT, stmt_);
            if (error)
                *error = error_;
            return false;
        }
        params_.push_back(std::move(p));
    }
    SQLRETURN rc = SQLExecute(stmt_);
    // An update or delete that touches no row may answer SQL_NO_DATA; that is a success with no
    // rows.
    if (!ok(rc) && rc != SQL_NO_DATA) {
        error_ = Connection::diagnostics(SQL_HANDLE_STMT, stmt_);
        if (error_.isEmpty())
            error_ = QStringLiteral("The server did not run the statement.");
        if (error)
            *error = error_;
        // open_ is still false here, so close() would do nothing and the cursor has to be closed
        // directly.
        SQLFreeStmt(stmt_, SQL_CLOSE);
        return false;
    }
    SQLLEN changed = 0;
    rowCount_ = ok(SQLRowCount(stmt_, &changed)) ? qint64(changed) : 0;
    if (!describe()) {
        if (error)
            *error = error_;
        SQLFreeStmt(stmt_, SQL_CLOSE);
        return false;
    }
    // An insert or update has no columns, so it never counts as open and fetch returns false at
    // once.
    open_ = !columns_.empty();
    return true;
}

// Runs the statement again with the values bound by the last execute, whose buffers are still in
// params_. It therefore needs an earlier successful execute.
bool Statement::reexecute()
{
    close();
    error_.clear();
    const SQLRETURN rc = SQLExecute(stmt_);
    if (!ok(rc) && rc != SQL_NO_DATA) {
        error_ = Connection::diagnostics(SQL_HANDLE_STMT, stmt_);
        SQLFreeStmt(stmt_, SQL_CLOSE);
        return false;
    }
    if (!describe())
        return false;
    open_ = !columns_.empty();
    return true;
}

// Rebuilds the column list after each run and chooses once per column how readColumn will read it.
// Zero columns is a valid answer and means the statement gave no result set.
bool Statement::describe()
{
    columns_.clear();
    kinds_.clear();
    SQLSMALLINT n = 0;
    if (!ok(SQLNumResultCols(stmt_, &n))) {
        error_ = Connection::diagnostics(SQL_HANDLE_STMT, stmt_);
        return false;
    }
    for (SQLSMALLINT i = 1; i <= n; ++i) {
        SQLWCHAR name[256];
        SQLSMALLINT nameLen = 0, type = 0, dec = 0, nullable = 0;
        SQLULEN size = 0;
        if (!ok(SQLDescribeColW(stmt_, SQLUSMALLINT(i), name, SQLSMALLINT(std::size(name)), &nameLen, &type,
                &size, &dec, &nullable))) {
            error_ = Connection::diagnostics(SQL_HANDLE_STMT, stmt_);
            return false;
        }
        Column c;
        // nameLen is the full length of the name even when it was cut to fit the buffer, so it is
        // limited to the 255 characters really there.
        c.name = QString::fromUtf16(
            reinterpret_cast<const char16_t*>(name), std::min<int>(nameLen, int(std::size(name)) - 1));
        c.sqlType = type;
        c.size = qint64(size);
        c.decimals = dec;
        columns_.push_back(c);
        kinds_.push_back(kindOf(c));
    }
    row_.assign(columns_.size(), Value());
    return true;
}

// Reads one column of the current row with SQLGetData, asking for the C type that suits its kind.
// A database null becomes an empty Value whatever the kind. False means the driver failed, and
// fetch then collects the reason.
bool Statement::readColumn(int col, Value* out)
{
    const SQLUSMALLINT n = SQLUSMALLINT(col + 1);
    SQLLEN ind = 0;
    SQLRETURN rc;
    switch (kinds_[size_t(col)]) {
    case ColumnKind::Text:
    case ColumnKind::LongText: {
        SQLWCHAR buf[512];
        QString text;
        for (;;) {
            rc = SQLGetData(stmt_, n, SQL_C_WCHAR, buf, sizeof buf, &ind);
            if (rc == SQL_NO_DATA)
                break;
            if (!ok(rc))
                return false;
            if (ind == SQL_NULL_DATA) {
                *out = Value();
                return true;
            }
            // A piece fills the buffer less its terminator when more is to come.
            const qsizetype room = qsizetype(std::size(buf)) - 1;
            // ind gives the bytes still left before this call, or SQL_NO_TOTAL when unknown. A
            // text of 1200 characters arrives as 511, 511 and 178: the first two report more than
            // the room and count as full, the last reports its own length.
            const qsizetype got = (ind == SQL_NO_TOTAL || ind / qsizetype(sizeof(SQLWCHAR)) > room)
                ? room
                : qsizetype(ind / qsizetype(sizeof(SQLWCHAR)));
            text.append(QStringView(reinterpret_cast<const char16_t*>(buf), got));
            if (rc == SQL_SUCCESS)
                break;
        }
        *out = kinds_[size_t(col)] == ColumnKind::LongText ? Value::memo(text) : Value::text(text);
        return true;
    }
    case ColumnKind::Number: {
        double d = 0;
        rc = SQLGetData(stmt_, n, SQL_C_DOUBLE, &d, 0, &ind);
        if (!ok(rc))
            return false;
        const Column& c = columns_[size_t(col)];
        // Exact types use the decimals the server declares. Floating types declare none that help,
        // so decimalsOf works them out from the value.
        const bool scaled = c.sqlType == SQL_DECIMAL || c.sqlType == SQL_NUMERIC;
        *out = ind == SQL_NULL_DATA ? Value() : Value::number(d, scaled ? c.decimals : decimalsOf(d, 5));
        return true;
    }
    case ColumnKind::Integer: {
        SQLBIGINT i = 0;
        rc = SQLGetData(stmt_, n, SQL_C_SBIGINT, &i, 0, &ind);
        if (!ok(rc))
            return false;
        *out = ind == SQL_NULL_DATA ? Value() : Value::integer(qint64(i));
        return true;
    }
    case ColumnKind::Date: {
        SQL_DATE_STRUCT d {};
        rc = SQLGetData(stmt_, n, SQL_C_TYPE_DATE, &d, 0, &ind);
        if (!ok(rc))
            return false;
        *out = ind == SQL_NULL_DATA ? Value() : Value::date(QDate(d.year, d.month, d.day));
        return true;
    }
    case ColumnKind::DateTime: {
        // Only whole seconds are taken over; the fraction the driver delivers is dropped.
        SQL_TIMESTAMP_STRUCT t {};
        rc = SQLGetData(stmt_, n, SQL_C_TYPE_TIMESTAMP, &t, 0, &ind);
        if (!ok(rc))
            return false;
        *out = ind == SQL_NULL_DATA
            ? Value()
            : Value::dateTime(QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second)));
        return true;
    }
    case ColumnKind::Logical: {
        unsigned char b = 0;
        rc = SQLGetData(stmt_, n, SQL_C_BIT, &b, 0, &ind);
        if (!ok(rc))
            return false;
        *out = ind == SQL_NULL_DATA ? Value() : Value::logical(b != 0);
        return true;
    }
    case ColumnKind::Binary: {
        QByteArray data;
        char buf[4096];
        for (;;) {
            rc = SQLGetData(stmt_, n, SQL_C_BINARY, buf, sizeof buf, &ind);
            if (rc == SQL_NO_DATA)
                break;
            if (!ok(rc))
                return false;
            if (ind == SQL_NULL_DATA) {
                *out = Value();
                return true;
            }
            // Binary pieces have no terminator, so the whole buffer is data: 10000 bytes arrive as
            // 4096, 4096 and 1808.
            const qsizetype got = (ind == SQL_NO_TOTAL || ind > qsizetype(sizeof buf)) ? qsizetype(sizeof buf)
                                                                                       : qsizetype(ind);
            data.append(buf, got);
            if (rc == SQL_SUCCESS)
                break;
        }
        *out = Value::blob(data);
        return true;
    }
    }
    return false;
}

// Moves to the next row and fills row_, overwriting the row before. False means either the end or
// a failure; error_, cleared by each run, is filled only for a failure. In both cases the cursor
// is closed.
bool Statement::fetch()
{
    if (!open_)
        return false;
    const SQLRETURN rc = SQLFetch(stmt_);
    if (rc == SQL_NO_DATA) {
        close();
        return false;
    }
    if (!ok(rc)) {
        // The diagnostics must be read before close(), because the next ODBC call on the handle
        // discards them.
        error_ = Connection::diagnostics(SQL_HANDLE_STMT, stmt_);
        close();
        return false;
    }
    // Columns are read from left to right, since many drivers let SQLGetData go only forward
    // within a row.
    for (size_t i = 0; i < columns_.size(); ++i) {
        if (!readColumn(int(i), &row_[i])) {
            error_ = Connection::diagnostics(SQL_HANDLE_STMT, stmt_);
            close();
            return false;
        }
    }
    return true;
}

// Drops the unread rows but keeps the prepared statement and its bound values, so it can be run
// again. A second call does nothing.
void Statement::close()
{
    if (open_)
        SQLFreeStmt(stmt_, SQL_CLOSE);
    open_ = false;
}

// --- connections -----------------------------------------------------------------------------

Connection::Connection(int handle, void* dbc)
    : handle_(handle)
    , dbc_(dbc)
{
    SQLWCHAR name[128];
    SQLSMALLINT len = 0;
    // This call counts the buffer and the returned length in bytes, unlike SQLDescribeColW, which
    // counts characters; hence the division below. Without a name the dialect becomes Other.
    if (ok(SQLGetInfoW(dbc_, SQL_DBMS_NAME, name, sizeof name, &len)))
        dbmsName_ = QString::fromUtf16(reinterpret_cast<const char16_t*>(name),
            std::min<qsizetype>(len / qsizetype(sizeof(SQLWCHAR)), qsizetype(std::size(name)) - 1));
    dialect_ = dialectOf(dbmsName_);
}

// The order matters: statements are freed while the connection still exists, and an open
// transaction is rolled back because SQLDisconnect refuses to work during one. Watchers hear of
// that rollback before the handle goes.
Connection::~Connection()
{
    for (Statement* s : std::as_const(prepared_))
        delete s;
    prepared_.clear();
    if (!autoCommit_) {
        SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
        ended(false);
    }
    SQLDisconnect(dbc_);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
}

// Joins up to eight records of the last failed call, each as its five-character state in brackets
// and its message. It has to be called before any other ODBC call on the same handle. With no
// records the text is empty.
QString Connection::diagnostics(short handleType, void* handle)
{
    QStringList parts;
    for (SQLSMALLINT i = 1; i <= 8; ++i) {
        SQLWCHAR state[6];
        SQLINTEGER native = 0;
        SQLWCHAR text[1024];
        SQLSMALLINT len = 0;
        if (!ok(SQLGetDiagRecW(
                handleType, handle, i, state, &native, text, SQLSMALLINT(std::size(text)), &len)))
            break;
        const QString message = QString::fromUtf16(
            reinterpret_cast<const char16_t*>(text), std::min<int>(len, int(std::size(text)) - 1))
                                    .trimmed();
        parts << QStringLiteral("[%1] %2").arg(
            QString::fromUtf16(reinterpret_cast<const char16_t*>(state), 5), message);
    }
    return parts.join(u' ');
}

// A watcher is registered once however often it asks, and only for the current transaction, as
// ended empties the list. The pointer is not owned, so a watcher that dies earlier must call
// forget first.
void Connection::watch(TransactionWatcher* w)
{
    if (std::find(watchers_.begin(), watchers_.end(), w) == watchers_.end())
        watchers_.push_back(w);
}

void Connection::forget(TransactionWatcher* w)
{
    watchers_.erase(std::remove(watchers_.begin(), watchers_.end(), w), watchers_.end());
}

void Connection::ended(bool committed)
{
    // The list is taken away before the calls, so a watcher may call watch or forget from its
    // callback without upsetting the loop. One that registers then is waiting for the next
    // transaction.
    const auto watchers = std::move(watchers_);
    watchers_.clear();
    for (TransactionWatcher* w : watchers) {
        if (committed)
            w->committed();
        else
            w->rolledBack();
    }
}

bool Connection::setAutoCommit(bool on, QString* error)
{
    // Switching auto-commit on commits whatever is open. After a failed commit that would make a
    // refused transaction count after all, so it is rolled back first, and the mode stays as it
    // was if even that fails.
    if (on && !autoCommit_ && commitFailed_ && !rollback(error))
        return false;
    const SQLRETURN rc = SQLSetConnectAttrW(dbc_, SQL_ATTR_AUTOCOMMIT,
        reinterpret_cast<SQLPOINTER>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF), 0);
    if (!ok(rc)) {
        if (error)
            *error = diagnostics(SQL_HANDLE_DBC, dbc_);
        return false;
    }
    // Only a change from manual to automatic ends a transaction; setting the mode already in force
    // tells nobody.
    if (on && !autoCommit_)
        ended(true); // the switch committed the open transaction
    autoCommit_ = on;
    commitFailed_ = false;
    return true;
}

// After a failure in manual mode every further commit is refused until rollback succeeds, so part
// of a transaction cannot be committed by a second try. Watchers hear nothing of the failed
// attempt, as the transaction has not ended yet.
bool Connection::commit(QString* error)
{
    if (commitFailed_) {
        if (error)
            *error = QStringLiteral("The transaction could not be committed and must be rolled back.");
        return false;
    }
    if (!ok(SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_COMMIT))) {
        if (error)
            *error = diagnostics(SQL_HANDLE_DBC, dbc_);
        if (!autoCommit_)
            commitFailed_ = true;
        return false;
    }
    if (!autoCommit_)
        ended(true);
    return true;
}

// Success clears the mark left by a failed commit and tells the watchers. A failed rollback leaves
// both as they were, so it can be tried again.
bool Connection::rollback(QString* error)
{
    if (!ok(SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK))) {
        if (error)
            *error = diagnostics(SQL_HANDLE_DBC, dbc_);
        return false;
    }
    commitFailed_ = false;
    if (!autoCommit_)
        ended(false);
    return true;
}

// The connection owns the returned statement. The same SQL text gives the same object, so two
// users of one text share its cursor, and the second execute closes the first one's result.
Statement* Connection::prepare(const QString& sql, QString* error)
{
    if (Statement* s = prepared_.value(sql))
        return s;
    SQLHSTMT stmt = nullptr;
    if (!ok(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &stmt))) {
        if (error)
            *error = diagnostics(SQL_HANDLE_DBC, dbc_);
        return nullptr;
    }
    if (!ok(SQLPrepareW(stmt, const_cast<SQLWCHAR*>(wide(sql)), SQLINTEGER(sql.size())))) {
        // The message is taken before the handle is freed, as it is stored with the handle.
        if (error)
            *error = diagnostics(SQL_HANDLE_STMT, stmt);
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        return nullptr;
    }
    // A full cache is emptied as a whole, which ends every statement handed out before. A caller
    // must not keep a Statement pointer across a prepare of other SQL.
    if (prepared_.size() >= kMaxPrepared) {
        for (Statement* s : std::as_const(prepared_))
            delete s;
        prepared_.clear();
    }
    auto* s = new Statement(*this, stmt, sql);
    prepared_.insert(sql, s);
    return s;
}

// Returns the number of changed rows, or -1 when preparing or running failed. A driver that does
// not know the count may report -1 itself; that becomes 0 so it is not taken for a failure.
qint64 Connection::exec(const QString& sql, const std::vector<Value>& params, QString* error)
{
    Statement* st = prepare(sql, error);
    if (!st || !st->execute(params, error))
        return -1;
    const qint64 changed = st->rowCount();
    st->close();
    return std::max<qint64>(0, changed);
}

// Runs any statement and turns a result set into a cursor through readResult. Refused covers
// preparing, running and reading alike, with the reason in *error, and *result is then null, as it
// is for a statement without a result set.
Connection::Outcome Connection::run(const QString& sql, const std::vector<Value>& params, DataSession& s,
    const QString& alias, Cursor** result, QString* error, const FieldList* fields)
{
    if (result)
        *result = nullptr;
    Statement* st = prepare(sql, error);
    if (!st || !st->execute(params, error))
        return Outcome::Refused;
    if (!st->hasResult())
        return Outcome::NoResult;
    Cursor* c = readResult(*st, s, alias, error, fields);
    if (!c)
        return Outcome::Refused;
    if (result)
        *result = c;
    return Outcome::Result;
}

// Returns a positive handle, -1 when the connection fails, or -2 when ODBC itself could not be
// started.
int connect(const QString& connectionText, QString* error)
{
    Registry& r = registry();
    if (!r.ensureEnv(error))
        return -2;
    SQLHDBC dbc = nullptr;
    if (!ok(SQLAllocHandle(SQL_HANDLE_DBC, r.env, &dbc))) {
        if (error)
            *error = Connection::diagnostics(SQL_HANDLE_ENV, r.env);
        return -1;
    }
    // The login timeout, in seconds, has effect only when set before connecting.
    SQLSetConnectAttrW(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(15)), 0);
    // SQL_DRIVER_NOPROMPT stops the driver from opening a dialog, so an incomplete connection text
    // fails instead of waiting for a user.
    const SQLRETURN rc = SQLDriverConnectW(dbc, nullptr, const_cast<SQLWCHAR*>(wide(connectionText)),
        SQLSMALLINT(connectionText.size()), nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    if (!ok(rc)) {
        if (error) {
            *error = Connection::diagnostics(SQL_HANDLE_DBC, dbc);
            if (error->isEmpty())
                *error = QStringLiteral("The connection could not be opened.");
        }
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        return -1;
    }
    const int handle = r.next++;
    // From here the Connection owns dbc and frees it in its destructor; the failure path above has
    // to free it by hand.
    r.connections.emplace(handle, std::unique_ptr<Connection>(new Connection(handle, dbc)));
    return handle;
}

bool disconnect(int handle)
{
    Registry& r = registry();
    auto it = r.connections.find(handle);
    if (it == r.connections.end())
        return false;
    // The entry leaves the map before the connection is destroyed, so a watcher told of the final
    // rollback no longer finds this handle.
    std::unique_ptr<Connection> c = std::move(it->second);
    r.connections.erase(it);
    c.reset();
    return true;
}

// The pointer stays owned by the registry and is good only until disconnect. Null means an unknown
// or closed handle.
Connection* connection(int handle)
{
    Registry& r = registry();
    auto it = r.connections.find(handle);
    return it == r.connections.end() ? nullptr : it->second.get();
}

} // namespace kv::db::odbc
