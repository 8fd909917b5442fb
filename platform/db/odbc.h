// platform/db/odbc.h
#pragma once
#include "platform/db/field.h"
#include "platform/db/value.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace kv::db {
class Cursor;
class DataSession;
} // namespace kv::db

// Connections to SQL servers through unixODBC. Text travels as UTF-16 (SQLWCHAR) both ways;
// every value a statement needs is a bound parameter. Results are read into result cursors of
// a data session, so that the program reads them as it reads any cursor.
namespace kv::db::odbc {

// A column of a server result as the driver describes it.
struct Column
{
    QString name;
    short sqlType = 0; // SQL_WVARCHAR, SQL_NUMERIC ...
    qint64 size = 0; // characters of a text column, digits of a number
    int decimals = 0;
};

// The kind of value a column is read as.
enum class ColumnKind
{
    Text,
    LongText,
    Number,
    Integer,
    Date,
    DateTime,
    Logical,
    Binary
};
ColumnKind kindOf(const Column& c);

// The server products whose SQL differs where the program builds queries.
enum class Dialect
{
    PostgreSql,
    Sqlite,
    SqlServer,
    Oracle,
    Other
};

class Connection;

// What a connection's open transaction tells those who wrote in it when it ends.
class TransactionWatcher
{
public:
    virtual ~TransactionWatcher() = default;
    virtual void committed() = 0;
    virtual void rolledBack() = 0;
};

// A prepared statement of a connection: bind values, run, read the rows of its result.
class Statement
{
public:
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    QString sql() const { return sql_; }
    // Binds the values in order (text as UTF-16, a blank date as null) and runs the statement;
    // an open result of an earlier run is closed first.
    bool execute(const std::vector<Value>& params, QString* error = nullptr);
    // Whether the last run gave a result (a set of columns, perhaps without rows).
    bool hasResult() const { return !columns_.empty(); }
    const std::vector<Column>& columns() const { return columns_; }
    int columnIndex(QStringView name) const; // without case; -1 when absent
    // The next row of the result; false at its end or on an error (error() is then set).
    bool fetch();
    // A column of the row fetched last: null for a null.
    const Value& value(int col) const { return row_[size_t(col)]; }
    const std::vector<Value>& row() const { return row_; }
    // Rows the last run changed.
    qint64 rowCount() const { return rowCount_; }
    // Ends the result; the statement stays prepared.
    void close();
    QString error() const { return error_; }
    // The driver's statement handle, for readers that fetch rows in blocks.
    void* handle() const { return stmt_; }
    Connection& connection() const { return conn_; }
    // Runs the statement again with the values of the last execute().
    bool reexecute();

private:
    friend class Connection;
    Statement(Connection& c, void* stmt, const QString& sql);
    bool describe();
    bool readColumn(int col, Value* out);

    Connection& conn_;
    void* stmt_ = nullptr;
    QString sql_;
    std::vector<Column> columns_;
    std::vector<ColumnKind> kinds_;
    std::vector<Value> row_;
    qint64 rowCount_ = 0;
    bool open_ = false;
    QString error_;
    struct Param;
    std::vector<std::unique_ptr<Param>> params_;
};

// One open connection, known by its handle.
class Connection
{
public:
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    int handle() const { return handle_; }
    QString dbmsName() const { return dbmsName_; } // as the driver reports the product
    Dialect dialect() const { return dialect_; }

    // --- transactions ------------------------------------------------------------------
    // Automatic (each statement commits) or manual (commit() or rollback() ends the work).
    // Switching to automatic commits the open transaction, as ODBC does; after a commit that
    // failed, the failed transaction is rolled back instead.
    bool autoCommit() const { return autoCommit_; }
    bool setAutoCommit(bool on, QString* error = nullptr);
    // Once a commit has failed, the server may have dropped the transaction already, so a
    // second commit would report work as saved that is lost: commits are refused until the
    // transaction is rolled back.
    bool commit(QString* error = nullptr);
    bool rollback(QString* error = nullptr);
    // Tells the watcher how the open manual transaction ends (once); forget() takes it back.
    void watch(TransactionWatcher* w);
    void forget(TransactionWatcher* w);

    // --- statements --------------------------------------------------------------------
    // The statement prepared for this text, prepared on first use and kept. It is the
    // connection's: use it at once, since it goes when the connection closes or when many
    // other texts have been prepared since.
    Statement* prepare(const QString& sql, QString* error = nullptr);
    // Runs a statement: rows changed (0 for one that changes none), or -1 with an error.
    qint64 exec(const QString& sql, const std::vector<Value>& params = {}, QString* error = nullptr);

    enum class Outcome
    {
        Refused,
        NoResult,
        Result
    };
    // Runs a statement and reads its result into a result cursor `alias` of the session,
    // opened in the lowest free slot, which is selected; a cursor of that alias is closed
    // first. Column types come from the server's columns, or from `fields` in column order;
    // text widths count Big5 bytes, wide enough for every value read. `result` receives the
    // cursor when the statement gave a result.
    Outcome run(const QString& sql, const std::vector<Value>& params, DataSession& s, const QString& alias,
        Cursor** result = nullptr, QString* error = nullptr, const FieldList* fields = nullptr);

    // The driver's diagnostics of a handle, for messages.
    static QString diagnostics(short handleType, void* handle);

private:
    friend class Statement;
    friend int connect(const QString&, QString*);
    Connection(int handle, void* dbc);
    void ended(bool committed);

    int handle_ = 0;
    void* dbc_ = nullptr;
    QString dbmsName_;
    Dialect dialect_ = Dialect::Other;
    bool autoCommit_ = true;
    bool commitFailed_ = false;
    QHash<QString, Statement*> prepared_;
    std::vector<TransactionWatcher*> watchers_;
};

// Opens a connection with an ODBC connection text: its handle (1, 2 ...), or -1 with the
// driver's message (the text itself, which holds the password, is never part of it).
int connect(const QString& connectionText, QString* error = nullptr);
// Closes a connection; an open manual transaction is rolled back. False for an unknown handle.
bool disconnect(int handle);
// The open connection of a handle, or null.
Connection* connection(int handle);

// A value of a connection text. A value holding a character that the text gives a meaning to
// (";", "=", "{", "}") or surrounding blanks goes in braces with "}" doubled, so that it can
// add no attribute; any other value is written as it is, since some drivers read braces only
// around the password.
QString connectionValue(const QString& v);

// The local field a server column is read into, before the values widen it.
FieldDef localField(const Column& c, const QString& name);

// Reads the rows of a result into a new result cursor (see Connection::run); the rows are
// read to the end.
Cursor* readResult(Statement& st, DataSession& s, const QString& alias, QString* error = nullptr,
    const FieldList* fields = nullptr);

// Replaces the rows of a result cursor by the rows of a statement that has just run, each
// value fitted to the cursor's fields (a null becomes the blank); on a failure the cursor keeps
// its rows.
bool refill(Statement& st, Cursor& c, QString* error = nullptr);

} // namespace kv::db::odbc
