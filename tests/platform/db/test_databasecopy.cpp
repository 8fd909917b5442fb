// Whole database files copied as one consistent state and checked, and restored into an open
// database.
#include "platform/db/databasecopy.h"
#include "platform/db/sqlutil.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

namespace {

// Returns null when the file cannot be opened. BIG5 is not a collation built into SQLite, so the
// index in writeDatabase can be created only on a handle that went through the registration here.
sqlite3* openDb(const QString& file)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(file).constData(), &db) != SQLITE_OK)
        return nullptr;
    kv::db::sql::registerAll(db);
    return db;
}

// Runs the statements of the string in order and stops at the first that fails. Result rows are
// dropped.
bool exec(sqlite3* db, const QString& sql)
{
    return sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// A table of `rows` rows with a tag in the engine's own text order, which the check reads.
void writeDatabase(const QString& file, int rows, const QString& journalMode = QStringLiteral("delete"))
{
    // CREATE TABLE would fail on a file that already holds t, as when a test rewrites its source.
    QFile::remove(file);
    sqlite3* db = openDb(file);
    QVERIFY(db);
    QVERIFY(exec(db, QStringLiteral("PRAGMA journal_mode=%1").arg(journalMode)));
    // The recursion stops at i = rows, so 5 gives '列 1' to '列 5'. The first row comes before the
    // comparison, so a value below 1 would still insert one.
    QVERIFY(exec(db, QStringLiteral("CREATE TABLE t(a TEXT NOT NULL); CREATE INDEX ta ON t(a COLLATE BIG5);"
                                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                    "INSERT INTO t SELECT '列 ' || i FROM n;")
                         .arg(rows)));
    // Closing the last connection moves a write-ahead log into the main file, so these rows are
    // not left in the log.
    sqlite3_close(db);
}

// Counts through a connection of its own, which sees only committed rows. Read-only keeps a
// missing file from being created; any failure gives -1.
int rowsOf(const QString& file)
{
    sqlite3* db = nullptr;
    int n = -1;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, "SELECT count(*) FROM t", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

// Overwrites the second page (the table's root) with bytes no b-tree page holds.
void damage(const QString& file)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadWrite));
    // With 4096-byte pages the first page is bytes 0 to 4095. It holds the header and the schema
    // and stays whole.
    QVERIFY(f.seek(4096));
    f.write(QByteArray(4096, '\x7f'));
}

} // namespace

// The folder lives for the whole run and the tests reuse its file names, so copy.db from one test
// is still there when the next one starts.
class TestDatabaseCopy : public QObject
{
    Q_OBJECT
private slots:
    void init() { QVERIFY(dir_.isValid()); }
    void copiesCommittedState_data();
    void copiesCommittedState();
    void damagedSourceLeavesNoCopy();
    void busySourceFailsAfterItsWait();
    void restoreReplacesOrKeepsTarget();

private:
    QString path(const QString& name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
};

void TestDatabaseCopy::copiesCommittedState_data()
{
    QTest::addColumn<QString>("journalMode");
    QTest::addColumn<bool>("fromHandle");
    QTest::newRow("rollback journal, file") << "delete" << false;
    QTest::newRow("rollback journal, open handle with a reader") << "delete" << true;
    // Committed rows that are still only in the log must be in the copy.
    QTest::newRow("write-ahead log, file") << "wal" << false;
    QTest::newRow("write-ahead log, open handle") << "wal" << true;
}

void TestDatabaseCopy::copiesCommittedState()
{
    QFETCH(QString, journalMode);
    QFETCH(bool, fromHandle);
    const QString source = path(QStringLiteral("src.db")), target = path(QStringLiteral("copy.db"));
    writeDatabase(source, 3000, journalMode);
    sqlite3* db = openDb(source);
    // Without automatic checkpoints the row 'last' stays in the log in the wal cases. db must stay
    // open until the copy is made, since closing it would checkpoint.
    QVERIFY(exec(db, QStringLiteral("PRAGMA wal_autocheckpoint=0; INSERT INTO t VALUES('last')")));
    // An old copy in the way is replaced.
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(100000, 'x'));
    old.close();

    QString error;
    bool ok;
    if (fromHandle) {
        // Another reader is in; the copy waits for nobody.
        sqlite3* reader = openDb(source);
        // BEGIN alone takes no lock; the SELECT takes the read lock, which then lasts until the
        // COMMIT.
        QVERIFY(exec(reader, QStringLiteral("BEGIN; SELECT count(*) FROM t;")));
        ok = kv::db::copyDatabase(db, target, &error);
        exec(reader, QStringLiteral("COMMIT"));
        sqlite3_close(reader);
    } else {
        ok = kv::db::copyDatabaseFile(source, target, &error);
    }
    sqlite3_close(db);
    QVERIFY2(ok, qPrintable(error));
    // 3000 generated rows and 'last'.
    QCOMPARE(rowsOf(target), 3001);
    QVERIFY(!QFileInfo::exists(target + QStringLiteral("-journal")));
    sqlite3* copy = openDb(target);
    QVERIFY(kv::db::quickCheck(copy, &error));
    sqlite3_close(copy);
}

void TestDatabaseCopy::damagedSourceLeavesNoCopy()
{
    const QString source = path(QStringLiteral("src.db")), target = path(QStringLiteral("copy.db"));
    writeDatabase(source, 3000);
    damage(source);
    QString error;
    QVERIFY(!kv::db::copyDatabaseFile(source, target, &error));
    QVERIFY2(error.contains(QStringLiteral("page")) || error.contains(QStringLiteral("malformed")), qPrintable(error));
    // In a full run the copy of the test before is in the way at the start, so a failed copy must
    // remove that too.
    QVERIFY(!QFileInfo::exists(target));
}

void TestDatabaseCopy::busySourceFailsAfterItsWait()
{
    const QString source = path(QStringLiteral("src.db")), target = path(QStringLiteral("copy.db"));
    writeDatabase(source, 10);
    sqlite3* writer = openDb(source);
    // In rollback journal mode an exclusive transaction also keeps readers out. In write-ahead
    // mode the source could still be read, so this needs the default mode of writeDatabase.
    QVERIFY(exec(writer, QStringLiteral("BEGIN EXCLUSIVE; INSERT INTO t VALUES('uncommitted')")));
    QString error;
    QVERIFY(!kv::db::copyDatabaseFile(source, target, &error, {200}));
    QVERIFY2(error.contains(QStringLiteral("locked")), qPrintable(error));
    QVERIFY(!QFileInfo::exists(target));
    exec(writer, QStringLiteral("ROLLBACK"));
    sqlite3_close(writer);
}

void TestDatabaseCopy::restoreReplacesOrKeepsTarget()
{
    const QString source = path(QStringLiteral("src.db")), target = path(QStringLiteral("target.db"));
    writeDatabase(target, 5);
    writeDatabase(source, 7);
    sqlite3* db = openDb(target);
    QString error;
    QVERIFY2(kv::db::restoreDatabase(source, db, &error), qPrintable(error));
    // Read past db, which is still open, so the restored rows must already be committed to the
    // file.
    QCOMPARE(rowsOf(target), 7);

    writeDatabase(source, 3000);
    damage(source);
    QVERIFY(!kv::db::restoreDatabase(source, db, &error));
    QVERIFY(!error.isEmpty());
    sqlite3_close(db);
    QCOMPARE(rowsOf(target), 7);
}

QTEST_GUILESS_MAIN(TestDatabaseCopy)
#include "test_databasecopy.moc"
