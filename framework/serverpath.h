// framework/serverpath.h: what the framework's server paths share: statements on the
// connection, the key queries with the company condition, and the manual transaction of a save
#pragma once
#include "framework/recordsteps.h"

#include "platform/db/value.h"

#include <QString>

#include <optional>
#include <vector>

namespace kv::framework {

// Whether a name of a window's settings may stand in a server statement as it is: a plain
// name, or a schema and a plain name ("dbo.outp").
bool isServerTableName(const QString& name);

// The company condition of the server paths: on when `_xCpymk` is 1, comparing `titleno` with
// the company number `_xStitleno` (a setting of the settings file, which nothing else in the
// program gives a value), always as a bound value.
bool companyFilterOn();
kv::db::Value companyNumber();

// What a statement on the server answered: refused (with the reason), or the first column of
// its first row (of its last row with `lastRow`); no row, or a null there, is no value.
struct ServerAnswer
{
    bool failed = false;
    std::optional<kv::db::Value> value; // text without its trailing blanks
    QString error;
};
ServerAnswer serverValue(int handle, const QString& sql, const std::vector<kv::db::Value>& params,
                         bool lastRow = false);

// A key query of the server paths on table `table` (checked as a name), key field `key`:
// the smallest or largest key, or the nearest key below or above a shown one, among the rows
// that meet the window's where clause (`where`, blank for none) and, with `company`, the
// company condition. The nearest key is the first row of the keys below in descending order
// (above: ascending) as a one-row query in the server's dialect (LIMIT 1 for PostgreSQL and
// SQLite, TOP 1 for SQL Server, FETCH FIRST 1 ROWS ONLY for any other), or with `oracleForm`
// the largest key below or the smallest above. Every value is bound.
struct ServerKeyQuery
{
    QString table;
    QString key;
    QString where;
    bool company = false;
    bool oracleForm = false;
};
ServerAnswer serverKey(int handle, const ServerKeyQuery& query, KeyPick pick,
                       const kv::db::Value& shown = kv::db::Value());

// The manual transaction of a server save or delete on a connection, switched on by
// `sqlsettrans` (its retries and messages). For a save (`swapHandle`) `_xConnectionid` is
// kept in `_xConnectionid0` and the view's own handle takes its place. Whatever happens, the
// end (finish(), or the destructor) rolls back work neither committed nor rolled back, switches
// the connection back to automatic transactions and puts the kept handle back.
class ServerTransaction
{
public:
    ServerTransaction(int handle, bool swapHandle);
    ~ServerTransaction();
    ServerTransaction(const ServerTransaction&) = delete;
    ServerTransaction& operator=(const ServerTransaction&) = delete;

    // Whether the connection took manual transactions; when not, finish() still switches it
    // back and the save stops.
    bool started() const { return started_; }
    int handle() const { return handle_; }
    // Commits through `sqlsetcomi` (with its retries and messages) or, `direct`, on the
    // connection alone. False when the commit failed; the work then waits for rollback().
    bool commit(bool direct = false);
    void rollback();
    void finish();

private:
    int handle_;
    bool swapped_ = false;
    bool started_ = false;
    bool open_ = false;
    bool finished_ = false;
};

} // namespace kv::framework
