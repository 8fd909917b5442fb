// platform/db/databasecopy.cpp
#include "platform/db/databasecopy.h"

#include "platform/db/sqlutil.h"
#include "platform/os/retry.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kv::db {

namespace {

bool failWith(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

QString engineError(sqlite3* db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A connection of our own on a file, with the program's collation and functions, which its
// indexes need to be checked.
sqlite3* openFile(const QString& path, int flags, QString* error)
{
    sqlite3* db = nullptr;
    const QByteArray name = QFile::encodeName(path);
    if (sqlite3_open_v2(name.constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        failWith(error, QStringLiteral("%1: %2").arg(path, db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString()));
        sqlite3_close_v2(db);
        return nullptr;
    }
    kv::db::sql::registerAll(db);
    sqlite3_busy_timeout(db, 1000);
    return db;
}

// Runs `attempt` until it is no longer refused as busy or locked, or the wait is over.
template <typename Attempt>
int untilNotBusy(int busyWaitMs, Attempt attempt)
{
    QElapsedTimer waited;
    waited.start();
    for (int n = 0;; ++n) {
        const int rc = attempt();
        if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || (busyWaitMs >= 0 && waited.elapsed() >= busyWaitMs))
            return rc;
        kv::os::pauseBeforeRetry(n, true);
    }
}

// All pages through SQLite's online backup, in one step.
bool copyPages(sqlite3* from, sqlite3* to, int busyWaitMs, QString* error)
{
    sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main");
    if (!b)
        return failWith(error, engineError(to));
    const int rc = untilNotBusy(busyWaitMs, [&] { return sqlite3_backup_step(b, -1); });
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE)
        return failWith(error, QString::fromUtf8(sqlite3_errstr(rc)));
    return true;
}

// The copy checked on a connection of its own, mapped into memory: its pages were just written
// and are read back from the system's cache, not the disk. The flush to the disk runs beside
// the check.
bool checkAndFlush(const QString& target, int fd, QString* error)
{
    bool flushed = false;
    int flushErrno = 0;
    std::thread flush([&] {
        flushed = ::fsync(fd) == 0;
        flushErrno = errno;
    });
    QString verdict;
    bool sound = false;
    if (sqlite3* db = openFile(target, SQLITE_OPEN_READONLY, &verdict)) {
        sqlite3_exec(db, "PRAGMA mmap_size=4294967296", nullptr, nullptr, nullptr);
        sound = quickCheck(db, &verdict);
        sqlite3_close_v2(db);
    }
    flush.join();
    if (!sound)
        return failWith(error, verdict);
    if (!flushed)
        return failWith(error, QString::fromLocal8Bit(std::strerror(flushErrno)));
    return true;
}

} // namespace

bool quickCheck(sqlite3* db, QString* error)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) != SQLITE_OK)
        return failWith(error, QString::fromUtf8(sqlite3_errmsg(db)));
    QStringList findings;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        findings << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        return failWith(error, QString::fromUtf8(sqlite3_errmsg(db)));
    if (findings != QStringList{QStringLiteral("ok")})
        return failWith(error, findings.join(u'\n'));
    return true;
}

bool copyDatabase(sqlite3* source, const QString& target, QString* error, const DatabaseCopyOptions& options)
{
    QFile::remove(target);
    const QByteArray name = QFile::encodeName(target);
    bool ok = false;
    if (sqlite3* to = openFile(target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error)) {
        // No journal of its own: a copy cut short is thrown away; it is flushed once, at the end.
        sqlite3_exec(to, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        ok = copyPages(source, to, options.busyWaitMs, error);
        sqlite3_close_v2(to);
        if (ok) {
            const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
            ok = fd >= 0 ? checkAndFlush(target, fd, error) : failWith(error, QStringLiteral("%1: %2").arg(target, systemError()));
            if (fd >= 0)
                ::close(fd);
        }
    }
    if (!ok)
        QFile::remove(target);
    return ok;
}

bool copyDatabaseFile(const QString& source, const QString& target, QString* error, const DatabaseCopyOptions& options)
{
    sqlite3* from = openFile(source, SQLITE_OPEN_READONLY, error);
    if (!from)
        return false;
    const bool ok = copyDatabase(from, target, error, options);
    sqlite3_close_v2(from);
    return ok;
}

bool restoreDatabase(const QString& source, sqlite3* target, QString* error)
{
    sqlite3* from = openFile(source, SQLITE_OPEN_READONLY, error);
    if (!from)
        return false;
    const bool ok = quickCheck(from, error) && copyPages(from, target, -1, error) && quickCheck(target, error);
    sqlite3_close_v2(from);
    return ok;
}

} // namespace kv::db
