// platform/db/sqlutil.h
#pragma once
#include "platform/db/field.h"
#include "platform/db/value.h"

#include <QByteArrayList>
#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <functional>
#include <memory>

namespace kv::db::sql {

// "name" with inner quotes doubled; identifiers are checked against the catalogue before use.
QString quoteId(const QString& id);
// A name the engine will paste as an identifier: letters, digits and underscores only.
bool isPlainName(const QString& id);

// A column of a table as the engine creates it: the declared type carrying the field, not
// null, its blank as default, text in Big5 order.
QString columnDefinition(const FieldDef& f);
// The column list of a table: the record identity, then the fields.
QString columnDefinitions(const FieldList& fields);

void bind(sqlite3_stmt* st, int index, const Value& v);
// A column read as the field's type.
Value read(sqlite3_stmt* st, int col, const FieldDef& f);
// A column read by its storage class, for results without a declared type.
Value readLoose(sqlite3_stmt* st, int col);

QDate parseDate(const unsigned char* s, int n);
QDateTime parseDateTime(const unsigned char* s, int n);

// What a connection learns of the statements prepared on it: an authorizer notes the schemas
// each one writes, and `beforeWrite` runs before such a statement first steps after a reset (the
// data session takes the schemas' write locks there). Installed once per connection; outlives
// it.
struct WriteWatch
{
    std::function<bool(const QByteArrayList& schemas, QString* error)> beforeWrite;
    QByteArrayList* collecting = nullptr; // set while a statement is prepared
};
void installWriteWatch(sqlite3* db, WriteWatch* watch);

// A prepared statement that owns its handle: the prepare is checked (error() holds the engine's
// message), every step's result is checked (a step that is neither a row nor the end records
// the error), and the handle is finalized in the destructor.
class Statement
{
public:
    Statement() = default;
    Statement(sqlite3* db, const QString& text, WriteWatch* watch = nullptr);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return st_ != nullptr; }       // prepared
    QString error() const { return error_; }         // of the prepare or the last step
    bool failed() const { return failed_; }          // the last step was an error
    sqlite3_stmt* handle() const { return st_; }
    QByteArrayList writes() const { return writes_; } // schemas written, with a watch

    // Parameters count from 1.
    void bind(int index, const Value& v);
    void bindInt64(int index, qint64 v);
    void bindDouble(int index, double v);
    void bindText(int index, const QString& text);  // as it is, trailing blanks kept
    void bindNull(int index);
    void bindValueOf(int index, const Statement& other, int col); // a column of another, as it is
    int parameterCount() const;
    int parameterIndex(const QString& name) const;   // ":name"; 0 when absent
    bool parameterNamed(int index) const;

    // SQLITE_ROW, SQLITE_DONE or the error code (then error() tells why).
    int step();
    bool next() { return step() == SQLITE_ROW; } // a row; false at the end or on an error
    bool run();                                  // to the end; false with error()
    void reset();                                // ready to run again; bindings kept
    void clearBindings();
    qint64 changes() const;                      // rows changed by the last run

    int columnCount() const;
    QString columnName(int col) const;
    QString columnDeclType(int col) const;       // empty for an expression
    int columnType(int col) const;
    qint64 int64(int col) const;
    double real(int col) const;
    QString text(int col) const;
    Value value(int col, const FieldDef& f) const { return read(st_, col, f); }
    Value looseValue(int col) const { return readLoose(st_, col); }

private:
    void close();
    sqlite3* db_ = nullptr;
    sqlite3_stmt* st_ = nullptr;
    WriteWatch* watch_ = nullptr;
    QByteArrayList writes_;
    QString error_;
    bool started_ = false;
    bool failed_ = false;
};

// A statement lent from a cache: reset when the loan ends, so that no read lock outlives its
// use. Holding the shared statement keeps it valid however the cache changes meanwhile.
class StatementLease
{
public:
    StatementLease() = default;
    explicit StatementLease(std::shared_ptr<Statement> st) : st_(std::move(st)) {}
    ~StatementLease()
    {
        if (st_)
            st_->reset();
    }
    StatementLease(StatementLease&&) noexcept = default;
    StatementLease& operator=(StatementLease&& other) noexcept
    {
        if (st_)
            st_->reset();
        st_ = std::move(other.st_);
        return *this;
    }
    explicit operator bool() const { return bool(st_); }
    Statement* operator->() const { return st_.get(); }
    Statement& operator*() const { return *st_; }
    std::shared_ptr<Statement> shared() const { return st_; } // to hold it beyond the loan

private:
    std::shared_ptr<Statement> st_;
};

// Runs statements without parameters; false with the engine's message.
bool execSimple(sqlite3* db, const QString& sqlText, QString* error);
QString lastError(sqlite3* db);

// The collation and functions the program's queries rely on, registered on every connection.
void registerAll(sqlite3* db);

} // namespace kv::db::sql
