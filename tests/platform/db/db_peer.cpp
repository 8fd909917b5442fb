// A second workstation for the lock tests: takes what it is told, says "ready", and waits for
// a line on stdin (or for being killed).
#include "tests/support/peer.h"

#include "platform/db/cursor.h"
#include "platform/db/session.h"

#include <QCoreApplication>

#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include <unistd.h>

using namespace kv::db;
using kvtest::waitLine;

namespace {

// A file layer over SQLite's own that kills this process at a given write into si.db: a
// station that dies inside its commit, whose database pages are written only then.
sqlite3_vfs* realVfs = nullptr;
sqlite3_vfs killVfs;
int writesLeft = -1;

struct KillFile
{
    sqlite3_file base;
    sqlite3_file* real;
    bool watched;
};

sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<KillFile*>(f)->real; }

int kWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 off)
{
    if (reinterpret_cast<KillFile*>(f)->watched && writesLeft >= 0 && writesLeft-- == 0)
        ::kill(::getpid(), SIGKILL);
    return real(f)->pMethods->xWrite(real(f), p, n, off);
}

const sqlite3_io_methods killMethods = {
    1,
    [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); },
    [](sqlite3_file* f, void* p, int n, sqlite3_int64 off) { return real(f)->pMethods->xRead(real(f), p, n, off); },
    kWrite,
    [](sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); },
    [](sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); },
    [](sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); },
    [](sqlite3_file* f, int lock) { return real(f)->pMethods->xLock(real(f), lock); },
    [](sqlite3_file* f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); },
    [](sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); },
    [](sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); },
    [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); },
    [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); },
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

int kOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    auto* k = reinterpret_cast<KillFile*>(f);
    k->real = reinterpret_cast<sqlite3_file*>(k + 1);
    const size_t n = name ? std::strlen(name) : 0;
    k->watched = n >= 6 && std::strcmp(name + n - 6, "/si.db") == 0;
    const int rc = realVfs->xOpen(realVfs, name, k->real, flags, outFlags);
    f->pMethods = rc == SQLITE_OK ? &killMethods : nullptr;
    return rc;
}

void installKillVfs()
{
    realVfs = sqlite3_vfs_find(nullptr);
    killVfs = *realVfs;
    killVfs.iVersion = 1; // no shared memory: rollback journals only
    killVfs.zName = "kvkill";
    killVfs.szOsFile = int(sizeof(KillFile)) + realVfs->szOsFile;
    killVfs.xOpen = kOpen;
    sqlite3_vfs_register(&killVfs, 1);
}

} // namespace

static void ready()
{
    kvtest::say(QStringLiteral("ready"));
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 4)
        return 2;
    const QString cmd = QString::fromLocal8Bit(argv[1]);
    if (cmd == u"commitkill")
        installKillVfs();
    DataSession s(QString::fromLocal8Bit(argv[2]));
    const QString table = QString::fromLocal8Bit(argv[3]);
    if (!s.isOpen())
        return 3;
    if (cmd == u"open") {
        if (!s.openTable(table))
            return 4;
        ready();
        waitLine();
        return 0;
    }
    if (cmd == u"record" || cmd == u"file") {
        Cursor* c = s.openTable(table);
        if (!c || !c->goTop())
            return 4;
        if (!(cmd == u"record" ? c->lockRecord(false) : c->lockFile(false)))
            return 5;
        ready();
        waitLine();
        c->unlock();
        ready(); // released
        waitLine();
        return 0;
    }
    if (cmd == u"busy") {
        if (!s.begin() || s.exec(QStringLiteral("UPDATE sales SET salesname = 'peer'")) < 0)
            return 4;
        ready();
        waitLine();
        return s.end() ? 0 : 6;
    }
    if (cmd == u"crash") {
        // A header and 1,000 rows in one transaction, then stop before the commit: the test
        // kills this process here. With "commit", commit first and then wait.
        const bool commit = argc > 4 && QString::fromLocal8Bit(argv[4]) == u"commit";
        if (!s.begin())
            return 4;
        s.exec(QStringLiteral("INSERT INTO dayin(tradeno) VALUES('A00001')"));
        Cursor* c = s.openTable(table);
        for (int i = 1; i <= 1000; ++i)
            if (!c->append({Value::text(QStringLiteral("A00001")), Value::date(QDate(2024, 1, 1)), Value::text(QStringLiteral("E1")),
                            Value::number(i)}))
                return 5;
        if (commit && !s.end())
            return 6;
        ready();
        waitLine();
        return 0;
    }
    if (cmd == u"commitkill") {
        // commitkill <data> <rows> <write> [both]: a transaction adding that many rows to
        // dayitem (and to sales with "both"), killed at that write into si.db while it commits.
        const int rows = QString::fromLocal8Bit(argv[3]).toInt();
        const int killAt = argc > 4 ? QString::fromLocal8Bit(argv[4]).toInt() : 0;
        const bool both = argc > 5 && QString::fromLocal8Bit(argv[5]) == u"both";
        QString e;
        if (!s.begin(&e, both ? QStringList{QStringLiteral("si"), QStringLiteral("sa")} : QStringList{QStringLiteral("si")}))
            return 4;
        for (int i = 1; i <= rows; ++i) {
            if (s.exec(QStringLiteral("INSERT INTO dayitem(tradeno, line_no, pkno, rem) VALUES('A00001', ?, ?, ?)"),
                       {Value::number(i), Value::integer(i), Value::text(QStringLiteral("row %1 of a long save").arg(i))}, &e)
                != 1)
                return 5;
            if (both && s.exec(QStringLiteral("INSERT INTO sales(salesno) VALUES(?)"), {Value::text(QStringLiteral("P%1").arg(i))}, &e) != 1)
                return 5;
        }
        writesLeft = killAt;
        if (!s.end(&e))
            return 6;
        std::printf("committed\n"); // the kill came too late
        return 0;
    }
    return 2;
}
