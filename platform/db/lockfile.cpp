// platform/db/lockfile.cpp
#include "platform/db/lockfile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kv::db {

// Keeps a session's locks as one-byte ranges in a file, combining the kernel's locks with counts
// of its own. The public calls turn a table or record into a byte offset and go through acquire
// and release, which ask the kernel only when the counts in held_ change what the handle needs.
// Each successful acquire needs one matching release, and closing the file drops whatever is left.
LockFile::~LockFile()
{
    if (fd_ >= 0)
        ::close(fd_); // every lock of this open file goes with it
}

std::unique_ptr<LockFile> LockFile::open(const QString& path, QString* error)
{
    std::unique_ptr<LockFile> lf(new LockFile);
    lf->path_ = path;
    // Reading and writing are both needed, since shared locks require a readable file and
    // exclusive ones a writable file. O_CLOEXEC keeps a started program from inheriting the open
    // file and holding its locks on.
    lf->fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0664);
    if (lf->fd_ < 0) {
        if (error)
            *error = QStringLiteral("Cannot open the lock file %1: %2").arg(path, QString::fromLocal8Bit(strerror(errno)));
        return nullptr;
    }
    // Probe that the file system supports the locks at all.
    struct flock fl {};
    // The probed byte lies below 1 << 40, where table 0 begins, so it meets no real lock. A
    // refusal because another holder is there still proves that locks work.
    fl.l_type = F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0x7FFFFFFF00LL;
    fl.l_len = 1;
    if (fcntl(lf->fd_, F_OFD_SETLK, &fl) != 0 && errno != EAGAIN && errno != EACCES) {
        if (error)
            *error = QStringLiteral("The data folder does not support file locks (%1): %2")
                         .arg(path, QString::fromLocal8Bit(strerror(errno)));
        return nullptr;
    }
    fl.l_type = F_UNLCK;
    fcntl(lf->fd_, F_OFD_SETLK, &fl);
    return lf;
}

// Never waits: a conflict returns false at once. A lock this handle already has on the byte is
// replaced by the new mode.
bool LockFile::lock(qint64 offset, Mode mode)
{
    // The zeroed l_pid is required by the open-file-description commands.
    struct flock fl {};
    fl.l_type = mode == Mode::Write ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = 1;
    return fcntl(fd_, F_OFD_SETLK, &fl) == 0;
}

void LockFile::unlock(qint64 offset)
{
    struct flock fl {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = 1;
    fcntl(fd_, F_OFD_SETLK, &fl);
}

bool LockFile::acquire(qint64 offset, Mode mode)
{
    // Indexing creates a zero entry, which must be removed again when the lock is refused, so that
    // held_ lists only held bytes.
    Held& h = held_[offset];
    if (mode == Mode::Read) {
        if (h.write == 0 && h.read == 0 && !lock(offset, Mode::Read)) {
            if (h.read == 0 && h.write == 0)
                held_.remove(offset);
            return false;
        }
        ++h.read;
        return true;
    }
    // With a shared hold already counted this is an upgrade; if refused, the shared hold stays.
    if (h.write == 0 && !lock(offset, Mode::Write)) {
        if (h.read == 0 && h.write == 0)
            held_.remove(offset);
        return false;
    }
    ++h.write;
    return true;
}

void LockFile::release(qint64 offset, Mode mode)
{
    auto it = held_.find(offset);
    if (it == held_.end())
        return;
    Held& h = *it;
    if (mode == Mode::Write && h.write > 0)
        --h.write;
    else if (mode == Mode::Read && h.read > 0)
        --h.read;
    else
        return;
    if (h.write == 0 && h.read == 0) {
        unlock(offset);
        held_.erase(it);
    } else if (h.write == 0 && mode == Mode::Write) {
        lock(offset, Mode::Read); // still held shared by this handle: downgrade, never drop
    }
}

bool LockFile::shareDatabase() { return acquire(0, Mode::Read); }
bool LockFile::exclusiveDatabase() { return acquire(0, Mode::Write); }
void LockFile::releaseDatabase()
{
    auto it = held_.find(0);
    if (it == held_.end())
        return;
    release(0, it->write > 0 ? Mode::Write : Mode::Read);
}

bool LockFile::shareTable(int table) { return acquire(base(table), Mode::Read); }
bool LockFile::exclusiveTable(int table) { return acquire(base(table), Mode::Write); }
void LockFile::releaseTable(int table)
{
    auto it = held_.find(base(table));
    if (it == held_.end())
        return;
    release(base(table), it->write > 0 ? Mode::Write : Mode::Read);
}

bool LockFile::tryFileLock(int table) { return acquire(base(table) + 1, Mode::Write); }
void LockFile::releaseFileLock(int table) { release(base(table) + 1, Mode::Write); }

// Record 5 of table 0 takes (1 << 40) + 1 shared and (1 << 40) + 21 exclusive.
bool LockFile::tryRecordLock(int table, qint64 recno)
{
    if (!acquire(base(table) + 1, Mode::Read))
        return false;
    if (!acquire(base(table) + 16 + recno, Mode::Write)) {
        // Without this undo the leftover shared hold would keep other sessions from the file lock.
        release(base(table) + 1, Mode::Read);
        return false;
    }
    return true;
}

void LockFile::releaseRecordLock(int table, qint64 recno)
{
    // The record byte goes first, so a record lock is never held without the shared byte.
    release(base(table) + 16 + recno, Mode::Write);
    release(base(table) + 1, Mode::Read);
}

} // namespace kv::db
