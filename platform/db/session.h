// platform/db/session.h
#pragma once
#include "platform/db/schema.h"
#include "platform/db/value.h"

#include <QByteArrayList>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct sqlite3;

namespace kv::db {

class Cursor;
class LockFile;
class Query;

namespace sql {
class Statement;
class StatementLease;
struct WriteWatch;
} // namespace sql

// How the data session treats its tables; the runtime's start-up sets them.
struct SessionRules
{
    bool hideDeleted = true;       // rows deleted by the program are never shown (always so here)
    bool exclusiveByDefault = false;
    bool exactCompare = true;      // seek and equality compare whole texts, trailing blanks aside
    bool multipleLocks = true;     // several record locks held at once
    bool retryLocksForever = true; // a lock attempt that meets another's lock is retried
    bool confirmOverwrite = false;
    int decimals = 5;
    bool hour24 = true;
    bool century = true;
};

enum class OpenMode { Default, Shared, Exclusive };
enum class Buffering { None, Row, Table };

// Why the engine is waiting, for the hook that runs between attempts.
enum class WaitReason { FileLock, RecordLock, DatabaseBusy };

struct OpenOptions
{
    OpenMode mode = OpenMode::Default;
    QString alias;            // default: the table's name, or a free table's bare file name
    QString order;            // a tag name; empty for record order
    Buffering buffering = Buffering::None;
    bool inNewSlot = false;   // open in the lowest free slot and leave the selection alone
};

struct ViewOptions
{
    QString alias;            // default: the view's name
    Buffering buffering = Buffering::Row;
    bool noData = false;      // open without fetching rows
    bool inNewSlot = false;
};

// Values of view parameters that are not another cursor's field: the caller's variables and
// form properties by name. An empty result means "not known", which is an error.
using ParamLookup = std::function<std::optional<Value>(const QString& name)>;

// One SQLite connection with the data folder's containers attached, a temporary store, and the
// cursors of one window (or of the main program) in numbered slots with aliases.
class DataSession
{
public:
    // `dataFolder` holds the containers `si.db` and `sa.db` (those that exist are attached);
    // empty for a session that only works on free tables and temporary cursors. A folder that
    // does not exist leaves the session closed (isOpen() false, lastError() naming it).
    explicit DataSession(const QString& dataFolder = QString());
    ~DataSession();
    DataSession(const DataSession&) = delete;
    DataSession& operator=(const DataSession&) = delete;

    bool isOpen() const { return db_ != nullptr; }
    QString lastError() const { return lastError_; }
    QString dataFolder() const { return dataFolder_; }

    SessionRules& rules() { return rules_; }
    const SessionRules& rules() const { return rules_; }

    // Attaches the containers again after closeAll() or a rebuild.
    bool openDatabases(QString* error = nullptr);
    // Closes every cursor and database: the connection and the presence locks are released.
    void closeAll();
    QStringList containers() const; // attached container names

    // Bare names ("syskvlog") of free tables are found through this resolver: given "name.dbf"
    // it returns the path to use (the runtime looks along its search path).
    void setFileResolver(std::function<QString(const QString&)> resolver);
    // Runs between attempts while a lock or a busy database is waited for; keeps windows
    // painted and may tell the user.
    void setWaitHook(std::function<void(WaitReason, const QString& what)> hook);

    // --- slots and aliases ----------------------------------------------------------------
    int selectedSlot() const { return selected_; }
    void selectSlot(int slot);          // 0 chooses the lowest free slot
    bool select(const QString& alias);
    int freeSlot() const;
    Cursor* selected() const;
    Cursor* cursor(const QString& alias) const;
    Cursor* cursorInSlot(int slot) const;
    bool used(const QString& alias) const { return cursor(alias) != nullptr; }
    QString selectedAlias() const;
    QStringList aliases() const;
    void close(const QString& alias);
    void closeSlot(int slot);

    // --- opening ---------------------------------------------------------------------------
    // A table of an attached container by name ("sales", "sa!sales"), or a free table by path
    // or bare name. Opens in the selected slot (closing what it held) unless inNewSlot.
    Cursor* openTable(const QString& name, const OpenOptions& options = {}, QString* error = nullptr);
    // A stored view; its parameters are bound now and at each requery.
    Cursor* openView(const QString& name, const ParamLookup& lookup = {}, const ViewOptions& options = {},
                     QString* error = nullptr);
    // The rows of a query, with bound parameters, as a read-write result cursor in the
    // temporary store. Column types come from the source columns; `resultFields` may give them.
    Cursor* query(const QString& sql, const std::vector<Value>& params, const QString& alias,
                  QString* error = nullptr, const FieldList* resultFields = nullptr);
    // A work table in the temporary store (gone when closed).
    Cursor* createCursor(const QString& alias, const FieldList& fields, QString* error = nullptr);
    // A work table in a file of its own, opened exclusively in the lowest free slot, which is
    // selected; its alias is the file's bare name. With `eraseOnClose` the file and its
    // companions are erased when the cursor closes.
    Cursor* createTable(const QString& path, const FieldList& fields, QString* error = nullptr, bool eraseOnClose = false);

    // --- statements ------------------------------------------------------------------------
    // Runs a statement with bound parameters; the count of changed rows, or -1 with an error.
    qint64 exec(const QString& sql, const std::vector<Value>& params = {}, QString* error = nullptr);
    // The first column of the first row, or a null value.
    Value scalar(const QString& sql, const std::vector<Value>& params = {}, QString* error = nullptr);

    // --- transactions ----------------------------------------------------------------------
    // Nested: an inner begin() is a savepoint and only the outermost end() commits. A rollback
    // undoes the writes of its level: every row a cursor wrote at that level is pending again
    // as it was before (with the edits made since), so that nothing the user changed is lost
    // and nothing shows as stored that is not; an inner end() hands them to the level around.
    // `writes` names the containers ("si", "sa", or a free table's path) the transaction is
    // going to write; their write locks are taken at once, waited for without end as every
    // lock is. A transaction journals only the containers it writes, so one that writes a
    // single container never depends on the path the folder is opened by (see README). A
    // write into a container that was not named takes its lock at that moment: waited for
    // without end when this transaction has not read that container (and holds no write lock
    // that others take after it), otherwise tried for a short time and then refused with an
    // error saying the database is busy; the caller's rollback then frees the other station.
    bool begin(QString* error = nullptr, const QStringList& writes = {});
    bool end(QString* error = nullptr);
    void rollback();
    int transactionLevel() const { return txLevel_; }

    // Catalogue of the attached containers.
    std::optional<TableDef> tableDef(const QString& name) const;
    std::optional<ViewDef> viewDef(const QString& name) const;

    sqlite3* handle() const { return db_; }

    // --- engine internals shared with Cursor and Query ---------------------------------------
    struct TableRef
    {
        QString schema;     // attached schema name
        QString table;      // SQLite table name
        QString container;  // container name ("si", "sa") or the free table's path
        QString lockPath;   // lock file of the container
        int tableId = 0;    // the table's place in the lock file
    };
    std::optional<TableRef> resolveTable(const QString& name, QString* error) const;
    // A statement from the session's cache (prepared on a miss; the least recently used of the
    // unused ones go beyond a bound). A statement is lent to one user at a time (a second user
    // of the same text gets a fresh one) and is reset when the loan ends.
    sql::StatementLease prepareCached(const QString& sql, QString* error);
    // A statement of the caller's own, outside the cache, for a holder that keeps it (a bulk
    // writer, a result being filled); null with the engine's message when it does not prepare.
    std::unique_ptr<sql::Statement> prepare(const QString& sql, QString* error);
    // Rises whenever cached statements are dropped, so holders of one know to fetch it again.
    quint64 statementGeneration() const { return stmtGeneration_; }
    LockFile* lockFileFor(const QString& lockPath, QString* error);
    // Runs the wait hook, then (for attempt >= 0) pauses as the attempt's retry does. While the
    // hook runs, the session refuses statements (see inWaitHook()).
    void waitHook(WaitReason reason, const QString& what, int attempt);
    // A wait hook is running: statements are refused with an error rather than re-entering a
    // connection that waits inside SQLite.
    bool inWaitHook() const { return inWaitHook_ > 0; }
    void cursorClosing(Cursor* c);
    void noteWrite(Cursor* c); // a cursor wrote its buffer inside the current transaction
    static void registerFunctions(sqlite3* db);

private:
    bool openConnection(QString* error);
    bool attachFree(const QString& path, const QString& schema, QString* error);
    void detachFree(const QString& schema, bool erase = false);
    void detachLater(); // the free tables closed during the transaction that just ended
    void dropStatements();
    static int onBusy(void* session, int count);
    // Write locks: `schemas` are attached schema names.
    QString schemaOf(const QString& container) const; // empty when not attached
    QString containerOf(const QString& schema) const;
    QString lockOrder(const QString& schema) const;  // empty for the temporary store
    bool beforeWrite(const QByteArrayList& schemas, QString* error);
    bool takeWriteLocks(QStringList schemas, QString* error);
    bool takeWriteLock(const QString& schema, QString* error);

    Cursor* place(std::unique_ptr<Cursor> c, bool inNewSlot);
    // Records the message as the last error and hands it to the caller; null.
    Cursor* failed(const QString& message, QString* error);
    // Whether an alias names a cursor in another slot than the one an open would use.
    bool aliasTaken(const QString& alias, int targetSlot) const;
    QString uniqueTempName() const;

    QString dataFolder_;
    sqlite3* db_ = nullptr;
    SessionRules rules_;
    QString lastError_;
    std::vector<std::unique_ptr<Cursor>> slots_; // index 0 unused; slot numbers from 1
    int selected_ = 1;
    QStringList containers_;
    QHash<QString, QString> containerPaths_; // name -> file
    QHash<QString, QString> freeSchemas_;    // schema -> file path
    QHash<QString, int> freeUse_;            // schema -> open cursors
    std::function<QString(const QString&)> resolver_;
    std::function<void(WaitReason, const QString&)> waitHook_;
    int inWaitHook_ = 0;
    using CachedStatement = std::pair<QString, std::shared_ptr<sql::Statement>>;
    std::list<CachedStatement> stmtLru_; // most recently used first
    QHash<QString, std::list<CachedStatement>::iterator> stmtIndex_;
    quint64 stmtGeneration_ = 0;
    std::unique_ptr<sql::WriteWatch> watch_;
    bool boundedBusy_ = false; // the busy handler gives up at once; the caller retries
    std::vector<std::pair<QString, std::unique_ptr<LockFile>>> locks_;
    struct PendingDetach
    {
        QString schema;
        bool erase = false;
    };
    std::vector<PendingDetach> detachLater_;
    int txLevel_ = 0;
    std::vector<std::vector<Cursor*>> txCursors_; // the cursors that wrote at each level
    friend class Cursor;
    friend class Query;
};

// A transaction as an object: begins in its constructor, rolls back in its destructor unless
// commit() was called.
class Transaction
{
public:
    explicit Transaction(DataSession& s, const QStringList& writes = {}) : s_(s) { ok_ = s_.begin(&error_, writes); }
    ~Transaction()
    {
        if (ok_ && !done_)
            s_.rollback();
    }
    bool ok() const { return ok_; }
    QString error() const { return error_; }
    bool commit()
    {
        if (!ok_ || done_)
            return false;
        done_ = true;
        return s_.end(&error_);
    }
    void rollback()
    {
        if (ok_ && !done_) {
            done_ = true;
            s_.rollback();
        }
    }

private:
    DataSession& s_;
    bool ok_ = false;
    bool done_ = false;
    QString error_;
};

// A prepared statement for logic that streams rows (imports, reports): bind, step, read.
class Query
{
public:
    Query(DataSession& s, const QString& sql);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    bool ok() const;
    QString error() const { return error_; }
    void bind(int index, const Value& v); // from 1
    void bind(const QString& name, const Value& v); // ":name"
    bool next();                     // the next row; false at the end or on an error
    qint64 exec();                   // runs to the end; changed rows, or -1 with error()
    void reset();
    int columnCount() const;
    QString columnName(int col) const;
    Value value(int col) const;      // typed by the source column's declared type
    Value value(const QString& name) const;

private:
    DataSession& s_;
    std::unique_ptr<sql::Statement> stmt_;
    QString error_;
    std::vector<std::optional<FieldDef>> types_;
};

} // namespace kv::db
