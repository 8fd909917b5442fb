// platform/db/cursor.h
#pragma once
#include "platform/db/schema.h"
#include "platform/db/session.h"
#include "platform/db/value.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace kv::db {

enum class RowState : quint8 { Unchanged, Modified, Appended, Deleted };

// What a failed tableupdate left behind: the row that could not be written and why.
struct UpdateFailure
{
    qint64 recno = 0;
    bool conflict = false; // another session changed or removed the row since it was read
    QString message;
};

// What a layer above the engine keeps with a cursor, gone when the cursor closes (the server
// side of a remote view).
struct CursorExtension
{
    virtual ~CursorExtension() = default;
};

// A work area: typed rows, a record pointer, an order and a buffer. Rows of a table or view are
// read from the database a page at a time as the pointer reaches them; the record numbers of
// the whole cursor (in its order) are known from the moment it opens.
class Cursor
{
public:
    enum class Kind { Table, View, Result, Temp };
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    QString alias() const { return alias_; }
    Kind kind() const { return kind_; }
    bool isView() const { return kind_ == Kind::View; }
    QString tableName() const { return tableName_; }      // the table or view as opened
    QString baseTable() const { return ref_.table; }      // the SQLite table behind it
    QString path() const;                                 // a free table's file; empty otherwise
    bool exclusive() const { return exclusive_; }
    DataSession& session() const { return session_; }
    QString lastError() const { return lastError_; }

    // --- fields -------------------------------------------------------------------------
    const FieldList& fields() const { return fields_; }
    int fieldCount() const { return int(fields_.size()); }
    int fieldIndex(QStringView name) const;               // -1 when absent
    const FieldDef& fieldDef(int i) const { return fields_[size_t(i)]; }

    // --- record pointer -----------------------------------------------------------------
    // With row buffering, a move first writes the changed row it leaves. When that write fails
    // (another session changed the row, a value was refused), the move does not happen: the
    // pointer stays on the row, the call returns false, and lastError() names the cursor and
    // the row. So do goTop, goBottom, skip, go, seek, locate, locateValues and append. A row
    // that cannot be read (the database busy past its wait, an I/O error) likewise leaves the
    // pointer where it was, with the reason in lastError().
    qint64 recCount() const;             // rows visible in the cursor
    qint64 recno() const;                // the current row's record number; 0 at eof or bof of
                                         // an empty cursor; negative for a buffered new row
    bool bof() const { return bof_; }
    bool eof() const { return pos_ >= qint64(slots_.size()); }
    bool goTop();
    bool goBottom();
    bool skip(qint64 rows = 1);          // false when it ran into bof or eof
    bool go(qint64 recno);               // false (and eof) when no such row is visible
    qint64 position() const { return pos_; } // 0-based place in the order; size at eof

    // --- fields of the current row ------------------------------------------------------
    Value field(int i) const;            // the blank value of its type at eof
    Value field(QStringView name) const;
    std::vector<Value> row() const;      // every field of the current row
    // Store a value; fitted to the field (see FieldDef::fit), refused with an error naming
    // table, field and value when it does not fit.
    bool replace(int i, const Value& v, QString* error = nullptr);
    bool replace(QStringView name, const Value& v, QString* error = nullptr);
    // A new row of blanks (or of the given values, in field order) becomes current.
    bool appendBlank(QString* error = nullptr);
    bool append(const std::vector<Value>& values, QString* error = nullptr);
    // The current row is deleted: never shown again. The pointer stays put, on the next row.
    bool deleteRow(QString* error = nullptr);
    // Deletes every row (of the cursor's rows) for which the condition holds.
    qint64 deleteWhere(const std::function<bool(const Cursor&)>& condition, QString* error = nullptr);

    // --- order, seek, locate, filter ------------------------------------------------------
    QStringList tags() const;
    QString order() const { return order_; }
    bool setOrder(const QString& tag, QString* error = nullptr); // empty: record order
    // Seeks the current tag: the first row whose leading key columns equal `key` (exact
    // comparison); with `near`, a miss leaves the pointer on the first row after the key
    // instead of at eof. Returns found().
    bool seek(const std::vector<Value>& key, bool nearMatch = false);
    bool found() const { return found_; }
    // The first row, in the cursor's current order and filter, whose fields equal the values
    // (exact comparison); found through the table's tags where the database has one. The
    // pointer stays on it, or at eof when none matches. Returns found().
    bool locateValues(const std::vector<int>& fieldIndexes, const std::vector<Value>& values);
    // Searches from the top (or from the next row) for a row where the condition holds.
    bool locate(const std::function<bool(const Cursor&)>& condition, bool fromCurrent = false);
    // A filter in SQLite over the cursor's columns; empty removes it. The pointer goes to top.
    bool setFilter(const QString& condition, const std::vector<Value>& params = {}, QString* error = nullptr);
    QString filter() const { return filter_; }
    // Reads the rows again (views bind their parameters again); buffered changes are lost.
    bool requery(QString* error = nullptr);
    // Creates a tag on a work table, a result or a temporary cursor.
    bool createTag(const TagDef& tag, QString* error = nullptr);

    // --- buffering ----------------------------------------------------------------------
    Buffering buffering() const { return buffering_; }
    bool setBuffering(Buffering b, QString* error = nullptr); // refused while changes are pending
    RowState rowState() const;            // of the current row
    bool fieldChanged(int i) const;       // the current row's field differs from its original
    Value oldValue(int i) const;          // the value as read, for a changed field
    bool hasChanges() const;
    std::vector<qint64> changedRows() const; // record numbers of rows with pending changes
    // Writes pending changes back in record order (a deleted old row before an appended copy
    // that may reuse its key). A row is found by its record identity; unless forced, its key
    // fields and its changed fields must still hold their original values, or the write is an
    // update conflict. Outside a transaction the write is all or nothing; inside one, a
    // rollback of the level makes the rows it wrote pending again (see DataSession::begin).
    bool tableUpdate(bool allRows = true, bool force = false, UpdateFailure* failure = nullptr);
    // Gives back the stored values: changes dropped, appended rows removed, deleted rows shown.
    void tableRevert(bool allRows = true);
    bool sendsUpdates() const { return sendUpdates_; }

    // --- locks --------------------------------------------------------------------------
    // Taken for this data session; `wait` retries without end (the session's wait hook runs
    // between attempts), otherwise one attempt.
    bool lockFile(bool wait = true);
    bool lockRecord(bool wait = true);    // the current row
    bool lockRecords(const std::vector<qint64>& recnos, bool wait = true);
    void unlock();                        // every record and file lock of this cursor
    bool isFileLocked() const { return fileLocked_; }
    bool isRecordLocked(qint64 recno) const;

    // --- copying ------------------------------------------------------------------------
    // Writes the visible rows (all fields, or those named) into a new free table at `path`.
    bool copyTo(const QString& path, const QStringList& fieldNames = {}, QString* error = nullptr);
    // Appends the rows of another cursor, field by field by name; the count appended or -1.
    // A value that does not fit its field refuses the whole copy (nothing is appended) with an
    // error naming the field and the value.
    qint64 appendFrom(Cursor& other, QString* error = nullptr);

    void setExtension(std::unique_ptr<CursorExtension> e) { extension_ = std::move(e); }
    CursorExtension* extension() const { return extension_.get(); }
    // Unchanged rows kept in memory; beyond it those far from the pointer are dropped and read
    // again when needed (50,000 unless set).
    void setRowCacheLimit(qint64 rows);

private:
    friend class DataSession;
    struct RowData
    {
        std::vector<Value> values;
        std::vector<std::pair<int, Value>> originals; // changed fields as they were read
    };
    struct Slot
    {
        qint64 recno = 0;
        RowState state = RowState::Unchanged;
        bool gone = false; // removed by someone else since the cursor was read
        std::unique_ptr<RowData> data;
    };
    // A row a transaction level wrote, as it was stored before that level first wrote it:
    // the fields the level's writes changed, with their values then.
    struct PreImage
    {
        bool existed = true; // stored before (not a row this buffer appended)
        std::vector<std::pair<int, Value>> stored;
    };
    // What a rollback of one transaction level gives back: the rows it wrote, by their record
    // number after the write, and whether rows were written through (read them again).
    struct LevelSnapshot
    {
        int level = 0;
        bool reload = false;
        std::unordered_map<qint64, PreImage> rows;
    };

    Cursor(DataSession& s, Kind kind, const QString& alias, const DataSession::TableRef& ref, FieldList fields);

    bool loadList(QString* error);
    // The one way to a row's values: reads its page if needed and pins it (it stays in memory
    // until another row is asked for); null when another session removed it or the read failed
    // (then lastError() says why and the row stays, to be read again).
    const RowData* rowAt(qint64 pos) const;
    enum class Shown { Yes, No, Unreadable };
    // Whether the row at pos is shown: not deleted here, not removed by someone else.
    Shown shownAt(qint64 pos) const;
    // The first row shown from `from` on in `direction`, or size / -1 when none; stops at a
    // row that could not be read, setting `unreadable`.
    qint64 firstShown(qint64 from, int direction, bool* unreadable) const;
    const RowData* currentRow(QString* error) const; // with "no current row" or the read error
    // Reads the page holding pos; false when the read did not run to its end.
    bool fetchPage(qint64 pos) const;
    void evictIfNeeded() const;
    void placeOn(qint64 recno); // that row if shown, else the top; never writes the buffer
    bool leaveRow();
    QStringList orderColumns() const; // of the current tag, or the view's order
    QString orderSql() const;
    QString whereSql() const;
    void bindWhere(sql::Statement& st) const;
    bool bindViewParams(QString* error);
    bool writeRow(Slot& slot, bool force, UpdateFailure* failure);
    qint64 insertRow(const std::vector<Value>& values, QString* error);
    qint64 slotOf(qint64 recno) const;
    void rebuildIndex() const;
    bool fitValue(int i, const Value& in, Value* out, QString* error) const;
    QStringList writeTargets() const; // the container a transaction of this cursor writes
    // Transaction levels, told by the session: this cursor writes at `level`, which then rolls
    // back, is released into the level around it, or commits with the outermost.
    void noteLevel(int level);
    void rollbackLevel(int level);
    void releaseLevel(int level);
    void commitLevels();
    void restoreLevel(LevelSnapshot& snap);
    bool heldByTransaction(qint64 recno) const; // a row a rollback would need as it is
    // Reads the list again keeping pending changes, the pointer on the same row; never writes.
    bool reloadList(QString* error);
    LockFile* lockFile_(QString* error);
    QString qualified() const; // the table as SQL names it
    // Records the message as the last error and hands it to the caller; false.
    bool failWith(QString* error, const QString& msg) const;

    DataSession& session_;
    Kind kind_;
    QString alias_;
    QString tableName_;
    DataSession::TableRef ref_;
    FieldList fields_;
    std::vector<TagDef> tags_;
    QString order_;
    QString filter_;
    std::vector<Value> filterParams_;
    // views
    std::optional<ViewDef> view_;
    ParamLookup lookup_;
    std::vector<Value> viewParams_;
    std::vector<int> keyFields_;
    std::vector<bool> updatable_;
    bool sendUpdates_ = true;
    bool exclusive_ = false;
    bool ownsTable_ = false; // temp cursors and results drop their table when closed
    bool eraseOnClose_ = false; // a work table file erased with its companions when closed
    mutable qint64 visible_ = -1; // rows visible, counted when asked after a change

    mutable std::vector<Slot> slots_;
    mutable QHash<qint64, qint64> index_; // recno -> slot, built when needed
    mutable bool indexValid_ = false;
    mutable qint64 loaded_ = 0;
    mutable qint64 pinned_ = -1;   // the row rowAt() handed out last
    qint64 maxLoaded_ = 50000;     // unchanged rows kept in memory (setRowCacheLimit)
    qint64 pos_ = 0;
    bool bof_ = false;
    bool found_ = false;
    qint64 nextNewRecno_ = -1;
    Buffering buffering_ = Buffering::None;
    mutable QString lastError_;

    bool fileLocked_ = false;
    std::vector<qint64> recordLocks_;
    bool presence_ = false;
    std::vector<LevelSnapshot> levels_; // innermost last
    QString insertSql_;
    std::shared_ptr<sql::Statement> insertStmt_; // held: the cache lends it to nobody else
    quint64 insertGen_ = 0;
    std::unique_ptr<CursorExtension> extension_; // last: it goes first, while the cursor is whole
};

} // namespace kv::db
