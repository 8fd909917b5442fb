// platform/db/sqlutil.cpp
#include "platform/db/sqlutil.h"

#include "platform/db/big5.h"

#include <cstring>

namespace kv::db::sql {

// Carries field definitions and values between the engine and SQLite: builds column SQL, binds and
// reads values, and wraps prepared statements. While a Statement is prepared, the authorizer
// callback gathers the schemas it would write, and its first step hands that list to the watch's
// beforeWrite before SQLite runs it. This needs installWriteWatch on the connection before the
// statement is prepared. The BIG5 collation and the kv_ functions belong to one connection, so
// registerAll must run on it before SQL that uses them.
QString quoteId(const QString& id)
{
    QString s = id;
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

// True for a non-empty name of ASCII letters, digits and underscores. The 0x7F test is needed
// because isLetterOrNumber also accepts accented letters and Chinese characters.
bool isPlainName(const QString& id)
{
    if (id.isEmpty())
        return false;
    for (QChar c : id)
        if (!(c.isLetterOrNumber() || c == u'_') || c.unicode() > 0x7F)
            return false;
    return true;
}

// Columns are NOT NULL with a blank default of their own kind, so an insert that leaves a column
// out stores 0, an empty blob or an empty text rather than NULL.
QString columnDefinition(const FieldDef& f)
{
    QString blank;
    switch (f.type) {
    case FieldType::Numeric:
    case FieldType::Integer:
    case FieldType::Logical: blank = QStringLiteral("0"); break;
    case FieldType::General: blank = QStringLiteral("X''"); break;
    default: blank = QStringLiteral("''"); break;
    }
    QString s = quoteId(f.name) + u' ' + f.declType() + QStringLiteral(" NOT NULL DEFAULT ") + blank;
    // Only Character columns get the collation, so comparisons, sorting and indexes on them go
    // through collateBig5 unless the SQL names another; Memo columns keep SQLite's byte order.
    if (f.type == FieldType::Character)
        s += QStringLiteral(" COLLATE BIG5");
    return s;
}

QString columnDefinitions(const FieldList& fields)
{
    // _recno is SQLite's rowid under another name. AUTOINCREMENT keeps the number of a deleted row
    // from being given to a later one. An empty field list still yields a valid table.
    QStringList cols{QStringLiteral("_recno INTEGER PRIMARY KEY AUTOINCREMENT")};
    for (const FieldDef& f : fields)
        cols << columnDefinition(f);
    return cols.join(u", ");
}

// Binds by the value's kind, with index counted from 1. SQLITE_TRANSIENT makes SQLite copy the
// bytes during the call; the buffers here are locals that are gone before the statement steps.
void bind(sqlite3_stmt* st, int index, const Value& v)
{
    switch (v.kind()) {
    case ValueKind::Null: sqlite3_bind_null(st, index); break;
    case ValueKind::Text: {
        const QString t = v.toText();
        // Trailing blanks are not stored: "AB  " is bound as "AB", and an all-blank text as an
        // empty one. Memo text below keeps its blanks.
        qsizetype n = t.size();
        while (n > 0 && t[n - 1] == u' ')
            --n;
        // Short ASCII text (codes, times) goes through a buffer on the stack.
        if (n <= 64) {
            // 64 bytes suffice because only ASCII, one byte per character, is used from here. The
            // first other character ends the loop and the whole text is converted to UTF-8 below.
            // With n at 0 the pointer is still not null, so an empty text is bound, not NULL.
            char buf[64];
            bool ascii = true;
            for (qsizetype i = 0; i < n && ascii; ++i) {
                const char16_t c = t[i].unicode();
                ascii = c < 0x80;
                buf[i] = char(c);
            }
            if (ascii) {
                sqlite3_bind_text(st, index, buf, int(n), SQLITE_TRANSIENT);
                break;
            }
        }
        const QByteArray u = QStringView(t).left(n).toUtf8();
        sqlite3_bind_text(st, index, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        break;
    }
    case ValueKind::Memo: {
        const QByteArray u = v.toText().toUtf8();
        sqlite3_bind_text(st, index, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        break;
    }
    case ValueKind::Number: sqlite3_bind_double(st, index, v.toDouble()); break;
    case ValueKind::Integer: sqlite3_bind_int64(st, index, v.toInt()); break;
    case ValueKind::Logical: sqlite3_bind_int(st, index, v.toBool() ? 1 : 0); break;
    case ValueKind::Date:
    case ValueKind::DateTime: {
        const QByteArray u = v.toText().toLatin1();
        sqlite3_bind_text(st, index, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        break;
    }
    case ValueKind::Blob: {
        const QByteArray b = v.toBlob();
        sqlite3_bind_blob(st, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

namespace {

// Reads exactly n digits, or returns -1 at the first other character; signs and blanks count as
// such. "07" gives 7, "7 " gives -1.
inline int digits(const unsigned char* s, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return -1;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

inline QString text(sqlite3_stmt* st, int col)
{
    // The text is fetched before its length, since fetching may convert the value and
    // sqlite3_column_bytes then counts the converted bytes. The pointer lasts only until the next
    // step, reset or conversion, so the result is a copy.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    const int n = sqlite3_column_bytes(st, col);
    if (!p || n == 0)
        return QString();
    // Plain ASCII is common (codes, times): skip the UTF-8 decoder for it.
    bool ascii = true;
    for (int i = 0; i < n && ascii; ++i)
        ascii = quint8(p[i]) < 0x80;
    return ascii ? QString::fromLatin1(p, n) : QString::fromUtf8(p, n);
}

} // namespace

// Expects YYYY-MM-DD and ignores whatever follows the tenth byte, which lets parseDateTime pass
// its whole text. The length is tested first, so a null pointer with length 0 is never read.
QDate parseDate(const unsigned char* s, int n)
{
    if (n < 10 || s[4] != '-' || s[7] != '-')
        return {};
    const int y = digits(s, 4), m = digits(s + 5, 2), d = digits(s + 8, 2);
    if (y < 0 || m < 0 || d < 0)
        return {};
    return QDate(y, m, d); // invalid stays invalid: a blank date
}

QDateTime parseDateTime(const unsigned char* s, int n)
{
    const QDate d = parseDate(s, n);
    if (!d.isValid())
        return {};
    int hh = 0, mm = 0, ss = 0;
    // A text of 10 to 18 bytes is taken as midnight of its date. From 19 on, the hour, minute and
    // second are read at offsets 11, 14 and 17; the separators between them are not checked.
    if (n >= 19) {
        hh = digits(s + 11, 2);
        mm = digits(s + 14, 2);
        ss = digits(s + 17, 2);
    }
    const QTime t(hh, mm, ss);
    // A non-digit gives -1 and so an invalid time, which blanks the whole value: "2024-03-05
    // 1x:00:00" loses its date too.
    if (!t.isValid())
        return {};
    return QDateTime(d, t);
}

// The field's type, not the stored one, decides the kind of the result, so a NULL comes back as
// the blank of that type: empty text, 0, false or an invalid date.
Value read(sqlite3_stmt* st, int col, const FieldDef& f)
{
    const int t = sqlite3_column_type(st, col);
    switch (f.type) {
    case FieldType::Character: return Value::text(t == SQLITE_NULL ? QString() : text(st, col));
    case FieldType::Memo: return Value::memo(t == SQLITE_NULL ? QString() : text(st, col));
    case FieldType::Numeric: {
        // SQLite lets a numeric column hold text, and such a value goes through textToNumber
        // instead of SQLite's own conversion.
        double d = t == SQLITE_TEXT ? textToNumber(text(st, col)) : sqlite3_column_double(st, col);
        return Value::number(d, f.decimals);
    }
    case FieldType::Integer:
        // Stored text is converted as a number first and the cast then drops any fraction.
        return Value::integer(t == SQLITE_TEXT ? qint64(textToNumber(text(st, col))) : sqlite3_column_int64(st, col));
    case FieldType::Logical: return Value::logical(sqlite3_column_int64(st, col) != 0);
    case FieldType::Date:
        return Value::date(t == SQLITE_TEXT ? parseDate(sqlite3_column_text(st, col), sqlite3_column_bytes(st, col))
                                            : QDate());
    case FieldType::DateTime:
        return Value::dateTime(
            t == SQLITE_TEXT ? parseDateTime(sqlite3_column_text(st, col), sqlite3_column_bytes(st, col)) : QDateTime());
    case FieldType::General: {
        const void* p = sqlite3_column_blob(st, col);
        // SQLite returns a null pointer for a zero-length blob as well as for NULL; both become an
        // empty array.
        return Value::blob(p ? QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(st, col)) : QByteArray());
    }
    }
    return {};
}

// Takes the kind from the stored value, for use without a FieldDef. Dates therefore come back as
// plain text, logicals as integers, and floating numbers with five decimals.
Value readLoose(sqlite3_stmt* st, int col)
{
    switch (sqlite3_column_type(st, col)) {
    case SQLITE_INTEGER: return Value::integer(sqlite3_column_int64(st, col));
    case SQLITE_FLOAT: return Value::number(sqlite3_column_double(st, col), 5);
    case SQLITE_TEXT: return Value::text(text(st, col));
    case SQLITE_BLOB: {
        const void* p = sqlite3_column_blob(st, col);
        return Value::blob(QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(st, col)));
    }
    default: return {};
    }
}

// SQLite keeps only the latest message of a connection, so call this before any other call on it.
QString lastError(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// Runs every statement in the text until one fails. This path does not go through Statement::step,
// so beforeWrite is not asked for what it writes.
bool execSimple(sqlite3* db, const QString& sqlText, QString* error)
{
    char* msg = nullptr;
    if (sqlite3_exec(db, sqlText.toUtf8().constData(), nullptr, nullptr, &msg) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(msg ? msg : "SQL error");
        // sqlite3_exec allocates the message and the caller must release it; a null pointer is
        // allowed.
        sqlite3_free(msg);
        return false;
    }
    return true;
}

namespace {

// SQLite calls this while it compiles SQL, once per action. It only takes notes and returns
// SQLITE_OK throughout, so it refuses nothing.
int watchAuthorizer(void* p, int action, const char* a1, const char*, const char* schema, const char*)
{
    auto* w = static_cast<WriteWatch*>(p);
    // Null when SQL is compiled outside a Statement constructor, for example by sqlite3_exec or
    // when SQLite compiles a statement again during a step.
    if (!w->collecting)
        return SQLITE_OK;
    // The actions listed here are not noted as writes. Any other, such as an insert, update,
    // delete or create, counts as a write to its schema.
    switch (action) {
    case SQLITE_READ:
    case SQLITE_SELECT:
    case SQLITE_FUNCTION:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
    case SQLITE_RECURSIVE:
    case SQLITE_PRAGMA:
    case SQLITE_ATTACH:
    case SQLITE_DETACH: return SQLITE_OK;
    case SQLITE_ALTER_TABLE: schema = a1; break; // the schema comes first here
    default: break;
    }
    if (schema && *schema) {
        const QByteArray name(schema);
        // Each schema is noted once, however many of its tables the statement touches.
        if (!w->collecting->contains(name))
            *w->collecting << name;
    }
    return SQLITE_OK;
}

} // namespace

// SQLite keeps the bare pointer and holds one authorizer per connection, so the watch must live as
// long as the connection uses it, and a second call replaces the first.
void installWriteWatch(sqlite3* db, WriteWatch* watch)
{
    sqlite3_set_authorizer(db, watchAuthorizer, watch);
}

Statement::Statement(sqlite3* db, const QString& text, WriteWatch* watch) : db_(db), watch_(watch)
{
    if (!db) {
        error_ = QStringLiteral("The database is not open.");
        return;
    }
    // The previous collector is put back afterwards, so a statement prepared while another is
    // being prepared does not cut short the outer list.
    QByteArrayList* outer = watch ? watch->collecting : nullptr;
    if (watch)
        watch->collecting = &writes_;
    const int rc = sqlite3_prepare_v2(db, text.toUtf8().constData(), -1, &st_, nullptr);
    // Restored before the result is looked at, so a failed prepare leaves no pointer to this
    // object's writes_ behind.
    if (watch)
        watch->collecting = outer;
    if (rc != SQLITE_OK) {
        error_ = lastError(db);
        close();
    } else if (!st_) {
        // Blank text or a lone comment compiles without an error but yields no statement, so it is
        // reported here.
        error_ = QStringLiteral("No SQL statement in: %1").arg(text);
    }
}

Statement::~Statement()
{
    close();
}

// May be called repeatedly. Statements have to be finalized before sqlite3_close can close their
// connection.
void Statement::close()
{
    if (st_)
        sqlite3_finalize(st_);
    st_ = nullptr;
}

Statement::Statement(Statement&& o) noexcept
    : db_(o.db_), st_(o.st_), watch_(o.watch_), writes_(std::move(o.writes_)), error_(std::move(o.error_)),
      started_(o.started_), failed_(o.failed_)
{
    // Leaves one owner of the handle; otherwise both destructors would finalize it. started_ moves
    // along, so a statement moved in mid-run does not ask beforeWrite again.
    o.st_ = nullptr;
}

Statement& Statement::operator=(Statement&& o) noexcept
{
    // Without this test a self-assignment would finalize the handle it is about to keep.
    if (this != &o) {
        close();
        db_ = o.db_;
        st_ = o.st_;
        watch_ = o.watch_;
        writes_ = std::move(o.writes_);
        error_ = std::move(o.error_);
        started_ = o.started_;
        failed_ = o.failed_;
        o.st_ = nullptr;
    }
    return *this;
}

// SQLite refuses new bindings on a statement that has been stepped, so reset() comes first.
// Without a handle the call does nothing.
void Statement::bind(int index, const Value& v)
{
    if (st_)
        sql::bind(st_, index, v);
}

void Statement::bindInt64(int index, qint64 v)
{
    if (st_)
        sqlite3_bind_int64(st_, index, v);
}

void Statement::bindDouble(int index, double v)
{
    if (st_)
        sqlite3_bind_double(st_, index, v);
}

// Binds the text as it is: unlike a Text value given to bind(), it keeps trailing blanks.
void Statement::bindText(int index, const QString& t)
{
    if (!st_)
        return;
    const QByteArray u = t.toUtf8();
    sqlite3_bind_text(st_, index, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

void Statement::bindNull(int index)
{
    if (st_)
        sqlite3_bind_null(st_, index);
}

// Copies the column with its stored type, with no detour through Value, so nothing is trimmed or
// rounded. The other statement must be standing on a row.
void Statement::bindValueOf(int index, const Statement& other, int col)
{
    if (st_ && other.st_)
        sqlite3_bind_value(st_, index, sqlite3_column_value(other.st_, col));
}

int Statement::parameterCount() const
{
    return st_ ? sqlite3_bind_parameter_count(st_) : 0;
}

// The name includes its prefix, as in ":name"; 0 means there is no such parameter, as indexes
// start at 1.
int Statement::parameterIndex(const QString& name) const
{
    return st_ ? sqlite3_bind_parameter_index(st_, name.toUtf8().constData()) : 0;
}

bool Statement::parameterNamed(int index) const
{
    return st_ && sqlite3_bind_parameter_name(st_, index) != nullptr;
}

int Statement::step()
{
    if (!st_) {
        failed_ = true;
        return SQLITE_MISUSE;
    }
    // Asked once per run, before the first step, and only for statements that write. started_
    // stays false on refusal, so a further step asks again.
    if (!started_ && watch_ && watch_->beforeWrite && !writes_.isEmpty()) {
        QString e;
        if (!watch_->beforeWrite(writes_, &e)) {
            error_ = e;
            failed_ = true;
            // SQLite has not been called at this point; the code only tells the caller what kind
            // of failure it is, and error_ holds the watch's message.
            return SQLITE_BUSY;
        }
    }
    started_ = true;
    const int rc = sqlite3_step(st_);
    failed_ = rc != SQLITE_ROW && rc != SQLITE_DONE;
    if (failed_)
        error_ = lastError(db_);
    return rc;
}

// Steps to the end and throws away any rows. It does not reset, so the caller does that before
// binding again.
bool Statement::run()
{
    int rc;
    while ((rc = step()) == SQLITE_ROW) {
    }
    return rc == SQLITE_DONE;
}

// Bindings and the error text stay. Clearing started_ makes the next run ask beforeWrite again,
// which matters because the locks may have been released since.
void Statement::reset()
{
    if (st_)
        sqlite3_reset(st_);
    started_ = false;
    failed_ = false;
}

void Statement::clearBindings()
{
    if (st_)
        sqlite3_clear_bindings(st_);
}

// The count belongs to the connection, not to this statement: it is that of the latest completed
// insert, update or delete. Read it straight after run(); a select leaves the older count
// standing.
qint64 Statement::changes() const
{
    return db_ ? sqlite3_changes64(db_) : 0;
}

int Statement::columnCount() const
{
    return st_ ? sqlite3_column_count(st_) : 0;
}

QString Statement::columnName(int col) const
{
    const char* n = st_ ? sqlite3_column_name(st_, col) : nullptr;
    return n ? QString::fromUtf8(n) : QString();
}

// Empty for an expression such as a sum, since SQLite knows a declared type only for a column
// taken directly from a table.
QString Statement::columnDeclType(int col) const
{
    const char* d = st_ ? sqlite3_column_decltype(st_, col) : nullptr;
    return d ? QString::fromUtf8(d) : QString();
}

// Ask before reading the value in another form; after a conversion SQLite leaves the reported type
// undefined.
int Statement::columnType(int col) const
{
    return st_ ? sqlite3_column_type(st_, col) : SQLITE_NULL;
}

qint64 Statement::int64(int col) const
{
    return st_ ? sqlite3_column_int64(st_, col) : 0;
}

double Statement::real(int col) const
{
    return st_ ? sqlite3_column_double(st_, col) : 0.0;
}

QString Statement::text(int col) const
{
    return st_ ? sql::text(st_, col) : QString();
}

namespace {

// NULL becomes an empty text, so the functions built on this treat it as blank.
QString argText(sqlite3_value* v)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

void resultText(sqlite3_context* ctx, const QString& s)
{
    const QByteArray u = s.toUtf8();
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

// Lengths are in bytes and the texts need not end in a zero. Indexes are stored in this order, so
// a change to big5CompareUtf8 requires rebuilding those that exist.
int collateBig5(void*, int na, const void* a, int nb, const void* b)
{
    return big5CompareUtf8(static_cast<const char*>(a), na, static_cast<const char*>(b), nb);
}

// kv_str(number, width, decimals): the number right-aligned in width characters.
void fnStr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const double v = sqlite3_value_double(argv[0]);
    const int width = argc > 1 ? sqlite3_value_int(argv[1]) : 10;
    const int dec = argc > 2 ? sqlite3_value_int(argv[2]) : 0;
    resultText(ctx, numberToText(v, width, dec));
}

// kv_dtos(date): YYYYMMDD, eight blanks for a blank date.
void fnDtos(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const auto* p = sqlite3_value_text(argv[0]);
    const int n = sqlite3_value_bytes(argv[0]);
    // Anything shorter than a full date, NULL included, yields the blanks, so blank dates sort
    // ahead of real ones in a text key.
    if (!p || n < 10) {
        sqlite3_result_text(ctx, "        ", 8, SQLITE_STATIC);
        return;
    }
    // Skips the dashes at offsets 4 and 7: "2024-03-05" gives "20240305". The array has no closing
    // zero, hence the explicit length of 8.
    char out[8] = {char(p[0]), char(p[1]), char(p[2]), char(p[3]), char(p[5]), char(p[6]), char(p[8]), char(p[9])};
    sqlite3_result_text(ctx, out, 8, SQLITE_TRANSIENT);
}

// kv_substrb(text, start, length): characters lying in those Big5 bytes.
void fnSubstrb(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const QString s = argText(argv[0]);
    const int start = sqlite3_value_int(argv[1]);
    // Without a length, the width of the whole text is used, which reaches its end from any start.
    const int len = argc > 2 ? sqlite3_value_int(argv[2]) : big5Width(s);
    resultText(ctx, big5Mid(s, start, len));
}

// kv_padr(text, width): cut and padded to width bytes.
void fnPadr(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    resultText(ctx, padToWidth(argText(argv[0]), sqlite3_value_int(argv[1])));
}

// kv_eqshort(a, b): 1 when the texts agree over the length of the shorter one (trailing blanks
// of both removed first), the comparison of queries over text columns.
void fnEqShort(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const QString a = rtrim(argText(argv[0])), b = rtrim(argText(argv[1]));
    // "AB" and "ABC" agree over two characters and give 1; an empty text agrees with everything.
    const qsizetype n = std::min(a.size(), b.size());
    sqlite3_result_int(ctx, QStringView(a).left(n) == QStringView(b).left(n) ? 1 : 0);
}

void fnVal(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // Numbers pass through unparsed; other values, NULL included, are read as text.
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER || sqlite3_value_type(argv[0]) == SQLITE_FLOAT) {
        sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
        return;
    }
    sqlite3_result_double(ctx, textToNumber(argText(argv[0])));
}

void fnWidth(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_result_int(ctx, big5Width(argText(argv[0])));
}

void fnRound(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const int dec = argc > 1 ? sqlite3_value_int(argv[1]) : 0;
    // A NULL number is read as 0, so the result is a number and not NULL.
    sqlite3_result_double(ctx, roundHalfAway(sqlite3_value_double(argv[0]), dec));
}

void fnEqPadded(sqlite3_context* ctx, int argc, sqlite3_value** argv); // at the end of the file

} // namespace

void registerAll(sqlite3* db)
{
    // SQLITE_DETERMINISTIC promises the same result for the same arguments, which lets SQLite
    // reuse results and accept the functions in indexes. A function that reads settings or the
    // clock must not be registered with it.
    const int det = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_collation(db, "BIG5", SQLITE_UTF8, nullptr, collateBig5);
    // An argument count of -1 accepts any number, which is how the optional width and decimals
    // work.
    sqlite3_create_function(db, "kv_str", -1, det, nullptr, fnStr, nullptr, nullptr);
    sqlite3_create_function(db, "kv_dtos", 1, det, nullptr, fnDtos, nullptr, nullptr);
    sqlite3_create_function(db, "kv_substrb", -1, det, nullptr, fnSubstrb, nullptr, nullptr);
    sqlite3_create_function(db, "kv_padr", 2, det, nullptr, fnPadr, nullptr, nullptr);
    sqlite3_create_function(db, "kv_eqshort", 2, det, nullptr, fnEqShort, nullptr, nullptr);
    sqlite3_create_function(db, "kv_val", 1, det, nullptr, fnVal, nullptr, nullptr);
    sqlite3_create_function(db, "kv_width", 1, det, nullptr, fnWidth, nullptr, nullptr);
    sqlite3_create_function(db, "kv_round", -1, det, nullptr, fnRound, nullptr, nullptr);
    sqlite3_create_function(db, "kv_eqpadded", 3, det, nullptr, fnEqPadded, nullptr, nullptr);
}

namespace {

// kv_eqpadded(stored, key, width): 1 when the key agrees with the stored fixed-width code, the
// stored text padded to the column's width (eqPadded); the comparison of a key with a code.
void fnEqPadded(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // The SQL order is stored text, then key, while eqPadded takes the key first, so the two are
    // swapped here.
    sqlite3_result_int(ctx, eqPadded(argText(argv[1]), argText(argv[0]), sqlite3_value_int(argv[2])) ? 1 : 0);
}

} // namespace

} // namespace kv::db::sql
