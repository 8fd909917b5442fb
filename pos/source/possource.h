// pos/source/possource.h: where the goods tiles read their goods, customers and promotions
#pragma once
#include "platform/db/value.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace kv::db {
class DataSession;
}

namespace kv::pos {

// One row read from a master: values by column name (without case). A row that was not found
// answers blank values of no kind (null).
class SourceRow
{
public:
    bool found() const { return found_; }
    kv::db::Value value(const QString& column) const;
    double number(const QString& column) const;
    QString text(const QString& column) const; // without trailing blanks
    QDate date(const QString& column) const;   // invalid for a blank or missing date
    bool has(const QString& column) const;

    void setFound(bool found) { found_ = found; }
    void add(const QString& column, const kv::db::Value& value);

private:
    bool found_ = false;
    QStringList names_; // lower case
    std::vector<kv::db::Value> values_;
};

// Key columns and the values they must equal.
using SourceKeys = std::vector<std::pair<QString, kv::db::Value>>;

// The one way the tiles read masters, from the host's own tables or from the database server.
//
// Local: the host has each master open under its name in its data session; a row is found on
// that cursor through its tags (which moves that table's record pointer), several rows are read
// by a query of the session. Server: statements on the connection `_xConnectionid`, each value
// a bound parameter, each result in a temporary result cursor named by `tempfile` and closed
// once read. Table names come from the tiles' fixed list, on the server with the prefix "st_",
// "ts_" or "sa_"; column names are the callers' constants; anything else is refused before a
// statement is made. Texts are compared without trailing blanks on both paths.
class PosSource
{
public:
    PosSource(kv::db::DataSession& session, bool server);

    bool server() const { return server_; }
    // What the last refused read was about (for the log; callers show their own message).
    QString lastError() const { return error_; }

    // The first row (in table order) whose key columns equal the values; `columns` empty reads
    // every column. False when the read failed (a server statement refused); a read that finds
    // nothing succeeds with a row that is not found.
    bool first(const QString& table, const SourceKeys& keys, const QStringList& columns, SourceRow* row);
    // Locally, for each key value, what `first` on that one key would read, by one statement
    // for them all: the value's first row in the host cursor's order, or a row not found. Only
    // where `first` reads the table as stored (a plain table cursor, no filter, no pending
    // changes); a value two rows share is left out, for `first` to read. False when the batch
    // cannot stand for `first` (the caller reads one by one) or on the server.
    bool firstOfEach(const QString& table, const QString& keyColumn, const QStringList& values,
                     const QStringList& columns, QHash<QString, SourceRow>* out);

    // On the server, for each key value, what `first` on that one key would read (the first
    // row the server gives for it, or a row not found), by one statement for them all with
    // the values bound. False when the statement is refused, and locally (see firstOfEach).
    bool firstOfEachOnServer(const QString& table, const QString& keyColumn, const QStringList& values,
                             const QStringList& columns, QHash<QString, SourceRow>* out);

    // Every row whose key columns equal the values, in table order, or ascending (descending)
    // by `orderBy` with blanks first (last), ties in table order.
    bool rows(const QString& table, const SourceKeys& keys, const QStringList& columns, std::vector<SourceRow>* out,
              const QString& orderBy = QString(), bool descending = false);

    // The rows whose key columns equal the values and whose `column` is not null (a count over
    // a name column, as the button pages count their lists).
    bool count(const QString& table, const SourceKeys& keys, const QString& column, qint64* out);
    // One window of the rows whose key columns equal the values, ascending by `orderBy` (one
    // column, or several separated by commas), then
    // by `tieBreak` (locally: table order; a server keeps no table order, so the caller names a
    // column), skipping `offset` rows and reading at most `limit`. The page reads of the button
    // pages; one statement on the server.
    bool window(const QString& table, const SourceKeys& keys, const QStringList& columns, const QString& orderBy,
                const QString& tieBreak, qint64 offset, qint64 limit, std::vector<SourceRow>* out);

    // A test seam: the k-th server statement from now on is refused, as a server that has
    // lost a table refuses it; 0 switches it off.
    static void failStatementAt(int k);

    // Whether a table name is one the tiles may read (with a server prefix on the server).
    static bool knownTable(const QString& table, bool server);

private:
    bool check(const QString& table, const SourceKeys& keys, const QStringList& columns, const QString& orderBy);
    bool localFirst(const QString& table, const SourceKeys& keys, const QStringList& columns, SourceRow* row);
    bool query(const QString& table, const SourceKeys& keys, const QStringList& columns, std::vector<SourceRow>* out);
    bool run(const QString& sql, const std::vector<kv::db::Value>& params, std::vector<SourceRow>* out);
    static QString whereOf(const SourceKeys& keys, std::vector<kv::db::Value>* params);

    kv::db::DataSession& session_;
    bool server_;
    QString error_;
};

} // namespace kv::pos
