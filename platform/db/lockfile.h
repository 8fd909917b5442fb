// platform/db/lockfile.h
#pragma once
#include <QHash>
#include <QString>

#include <memory>

namespace kv::db {

// The locks SQLite does not know, kept as open-file-description byte-range locks in a lock
// file beside each database: they belong to the open file (one per data session, so sessions
// of one process exclude each other) and vanish with a crashed process.
//
// Layout: byte 0 is the container's presence (shared while a session has it open, exclusive
// for a rebuild). Table n (its catalogue id, 0 for a free table's one table) owns the bytes
// from (n + 1) << 40: +0 its presence, +1 its file lock, +16 + recno its record locks.
// A record lock also holds +1 shared, so a file lock and another session's record locks
// exclude each other.
class LockFile
{
public:
    ~LockFile();
    // Opens (creating) the lock file; refuses when the file system cannot lock it.
    static std::unique_ptr<LockFile> open(const QString& path, QString* error);
    QString path() const { return path_; }

    bool shareDatabase();
    bool exclusiveDatabase();
    void releaseDatabase();

    bool shareTable(int table);      // presence while a table is open
    bool exclusiveTable(int table);  // an exclusive open: refused while anyone else is in
    void releaseTable(int table);    // one presence (shared or exclusive) given back

    bool tryFileLock(int table);
    void releaseFileLock(int table);
    bool tryRecordLock(int table, qint64 recno);
    void releaseRecordLock(int table, qint64 recno);

private:
    LockFile() = default;
    enum class Mode { Read, Write };
    bool lock(qint64 offset, Mode mode);
    void unlock(qint64 offset);
    static qint64 base(int table) { return qint64(table + 1) << 40; }
    // Counts of what this handle holds per byte, so that nested holds never downgrade or drop
    // a lock another holder of the same session still needs.
    struct Held { int read = 0; int write = 0; };
    bool acquire(qint64 offset, Mode mode);
    void release(qint64 offset, Mode mode);
    QString path_;
    int fd_ = -1;
    QHash<qint64, Held> held_;
};

} // namespace kv::db
