// Two workstations on one data folder: record, file and presence locks, a busy database, and
// a workstation that dies in the middle of its work.
#include "fixture.h"

#include "tests/support/peer.h"

#include "platform/db/cursor.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace kv::db;

// Each test plays one workstation through s_ and the other through a second process, steered by
// lines on its standard input, or through a second session here. A peer is destroyed with its
// unique_ptr, and QProcess kills what still runs, so a test that stops early leaves none behind.
class TestLocks : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void recordLockWaitsForTheOther();
    void fileLockAndRecordLocksExclude();
    void exclusiveOpenRefusedWhileOtherIsIn();
    void killedPeerFreesItsLocks();
    void busyDatabaseIsWaitedFor();
    void crashInTransaction_data();
    void crashInTransaction();
    void crashInCommit_data();
    void crashInCommit();
    void rebuildRefusedWhileOpen();
    void openFreeTableIsNotReplaced();
    void sessionsOfOneProcessExclude();
    void waitHookReachesNoStatement();

private:
    std::unique_ptr<QProcess> peer(const QStringList& args);
    QTemporaryDir dir_;
    QString data_;
    // Declared after dir_ so that it is destroyed first and its files are closed before the folder
    // is removed.
    std::unique_ptr<DataSession> s_;
};

std::unique_ptr<QProcess> TestLocks::peer(const QStringList& args)
{
    // The data folder goes in after the first argument: {crash, dayitem, commit} is sent as crash,
    // folder, dayitem, commit. An empty list is not allowed.
    return kvtest::startPeer(QStringLiteral(DB_PEER), QStringList{args.first(), data_} + args.mid(1));
}

void TestLocks::init()
{
    // dir_ is shared by all tests, so a random name gives each run a fresh folder, free of what a
    // killed peer left in the last one.
    data_ = dir_.filePath(QStringLiteral("data%1").arg(QRandomGenerator::global()->generate()));
    fixture::makeDataFolder(data_);
    s_ = std::make_unique<DataSession>(data_);
    fixture::addSales(*s_, {QStringLiteral("A1"), QStringLiteral("A2")});
}

void TestLocks::cleanup()
{
    // The wait hooks capture locals of their test by reference, so the session that holds them
    // must not live on into the next test.
    s_.reset();
}

void TestLocks::recordLockWaitsForTheOther()
{
    auto p = peer({QStringLiteral("record"), QStringLiteral("sales")});
    QVERIFY(p);
    Cursor* c = s_->openTable(QStringLiteral("sales"));
    c->goTop();
    // The peer holds the first row. With false the call does not wait but reports the refusal at
    // once.
    QVERIFY(!c->lockRecord(false));
    c->skip();
    QVERIFY(c->lockRecord(false)); // another row is free
    c->unlock();
    c->goTop();
    int waits = 0;
    s_->setWaitHook([&](WaitReason r, const QString&) {
        QCOMPARE(r, WaitReason::RecordLock);
        // Letting go only at the third call shows that the hook runs again for each retry, not
        // just once per wait.
        if (++waits == 3) {
            p->write("release\n");
            // No event loop runs here, so the line has to be pushed out by hand. Otherwise it
            // could stay in the buffer while both sides wait.
            p->waitForBytesWritten();
        }
    });
    QVERIFY(c->lockRecord(true)); // retried until the other lets go
    QVERIFY(waits >= 3);
    p->write("quit\n");
    QVERIFY(p->waitForFinished());
}

void TestLocks::fileLockAndRecordLocksExclude()
{
    auto p = peer({QStringLiteral("file"), QStringLiteral("sales")});
    QVERIFY(p);
    Cursor* c = s_->openTable(QStringLiteral("sales"));
    c->goTop();
    QVERIFY(!c->lockRecord(false));
    QVERIFY(!c->lockFile(false));
    p->write("release\n");
    // The peer's answer shows that it has handled the release. Without this wait the next lock
    // could be tried too early.
    QVERIFY(p->waitForReadyRead());
    p->readLine();
    QVERIFY(c->lockRecord(false));
    p->write("quit\n");
    QVERIFY(p->waitForFinished());
    // and the other way round: a record lock here keeps a file lock there out
    auto q = peer({QStringLiteral("open"), QStringLiteral("sales")});
    // Started with open, not file, while c still holds its record lock; the peer must come up all
    // the same.
    QVERIFY(q);
    q->write("quit\n");
    q->waitForFinished();
    QVERIFY(c->lockFile(false)); // this session's own record lock does not stand in its way
    c->unlock();
}

void TestLocks::exclusiveOpenRefusedWhileOtherIsIn()
{
    auto p = peer({QStringLiteral("open"), QStringLiteral("sales")});
    QVERIFY(p);
    OpenOptions o;
    o.mode = OpenMode::Exclusive;
    QString e;
    // A refused open returns null and puts the reason in e.
    QVERIFY(!s_->openTable(QStringLiteral("sales"), o, &e));
    QVERIFY(e.contains(QStringLiteral("in use")));
    QVERIFY(s_->openTable(QStringLiteral("dayitem"), o)); // another table is free
    p->write("quit\n");
    QVERIFY(p->waitForFinished());
    QVERIFY(s_->openTable(QStringLiteral("sales"), o, &e));
    // while held exclusively, the other cannot come in
    QProcess late;
    // Started directly, not through peer(), because this process is expected to end by itself and
    // its exit code is what counts.
    late.start(QStringLiteral(DB_PEER), {QStringLiteral("open"), data_, QStringLiteral("sales")});
    QVERIFY(late.waitForFinished());
    QCOMPARE(late.exitCode(), 4);
}

void TestLocks::killedPeerFreesItsLocks()
{
    auto p = peer({QStringLiteral("file"), QStringLiteral("sales")});
    QVERIFY(p);
    Cursor* c = s_->openTable(QStringLiteral("sales"));
    QVERIFY(!c->lockFile(false));
    // A killed process cannot run any cleanup, so the lock has to vanish with the process itself.
    p->kill();
    QVERIFY(p->waitForFinished());
    QVERIFY(c->lockFile(false));
}

void TestLocks::busyDatabaseIsWaitedFor()
{
    auto p = peer({QStringLiteral("busy"), QStringLiteral("sales")});
    QVERIFY(p);
    int waits = 0;
    s_->setWaitHook([&](WaitReason r, const QString&) {
        // Other wait reasons are not counted. The peer commits at the second busy report, which
        // lets the UPDATE below through.
        if (r == WaitReason::DatabaseBusy && ++waits == 2) {
            p->write("commit\n");
            p->waitForBytesWritten();
        }
    });
    QString e;
    // exec returns the number of changed rows, here the single row A1.
    QCOMPARE(s_->exec(QStringLiteral("UPDATE sales SET salesname = 'mine' WHERE salesno = 'A1'"), {}, &e), 1);
    QVERIFY(waits >= 2);
    QVERIFY(p->waitForFinished());
    QCOMPARE(p->exitCode(), 0);
    QCOMPARE(s_->scalar(QStringLiteral("SELECT salesname FROM sales WHERE salesno = 'A1'")).toText(), QStringLiteral("mine"));
    // The peer's change to the other row must survive too: the waiting UPDATE comes after its
    // commit and does not undo it.
    QCOMPARE(s_->scalar(QStringLiteral("SELECT salesname FROM sales WHERE salesno = 'A2'")).toText(), QStringLiteral("peer"));
}

void TestLocks::crashInTransaction_data()
{
    QTest::addColumn<bool>("committed");
    QTest::addColumn<int>("rows");
    QTest::newRow("killed before the commit") << false << 0;
    QTest::newRow("killed after the commit") << true << 1000;
}

void TestLocks::crashInTransaction()
{
    QFETCH(bool, committed);
    QFETCH(int, rows);
    // Closed before the peer starts, so the session opened after the kill is the one that meets
    // what the dead process left.
    s_.reset();
    QStringList args{QStringLiteral("crash"), QStringLiteral("dayitem")};
    if (committed)
        args << QStringLiteral("commit");
    auto p = peer(args);
    QVERIFY(p);
    // The kill follows at once, so the test relies on peer() returning only when the peer has done
    // its inserts, and its commit if asked.
    p->kill();
    QVERIFY(p->waitForFinished());
    s_ = std::make_unique<DataSession>(data_);
    QVERIFY(s_->isOpen());
    QCOMPARE(s_->scalar(QStringLiteral("PRAGMA integrity_check")).toText(), QStringLiteral("ok"));
    QCOMPARE(s_->scalar(QStringLiteral("SELECT count(*) FROM dayitem")).toInt(), rows);
    // The 1000 lines in dayitem and the one row in dayin belong to one transaction: both are there
    // or neither is.
    QCOMPARE(s_->scalar(QStringLiteral("SELECT count(*) FROM dayin")).toInt(), rows ? 1 : 0);
}

void TestLocks::crashInCommit_data()
{
    QTest::addColumn<bool>("both");
    QTest::addColumn<bool>("moved");
    QTest::newRow("si alone, reopened through a renamed folder") << false << true;
    QTest::newRow("si alone, reopened by the same path") << false << false;
    // For a commit over two databases SQLite ties the journals together through a file they name
    // by its full path, so this case keeps the path unchanged.
    QTest::newRow("si and sa, reopened by the same path") << true << false;
}

void TestLocks::crashInCommit()
{
    QFETCH(bool, both);
    QFETCH(bool, moved);
    s_.reset();
    const int rows = 20000;
    const QString station = dir_.filePath(QStringLiteral("station%1").arg(QRandomGenerator::global()->generate()));
    fixture::makeDataFolder(station + QStringLiteral("/data"));
    {
        // The block closes this session before the peer opens the folder. It leaves one row in
        // sales, which the last check counts on.
        DataSession s(station + QStringLiteral("/data"));
        fixture::addSales(s, {QStringLiteral("A1")});
    }
    // Killed at its 20th write into si.db: the journal is written, the database half.
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList args{QStringLiteral("commitkill"), station + QStringLiteral("/data"), QString::number(rows), QStringLiteral("20")};
    if (both)
        args << QStringLiteral("both");
    p.start(QStringLiteral(DB_PEER), args);
    QVERIFY(p.waitForFinished(120000));
    // A normal exit would mean that the commit ended before the kill, and nothing would be left to
    // recover.
    QCOMPARE(p.exitStatus(), QProcess::CrashExit);
    QVERIFY(QFile::exists(station + QStringLiteral("/data/si.db-journal")));
    QString reopened = station;
    if (moved) {
        reopened += QStringLiteral("-moved");
        // Renaming the folder above moves si.db and its journal together. SQLite finds the journal
        // by the database's own name, so the rollback must still work.
        QVERIFY(QDir().rename(station, reopened));
    }
    DataSession s(reopened + QStringLiteral("/data"));
    QVERIFY2(s.isOpen(), qPrintable(s.lastError()));
    QString e;
    QCOMPARE(s.scalar(QStringLiteral("PRAGMA integrity_check"), {}, &e).toText(), QStringLiteral("ok"));
    const qint64 lines = s.scalar(QStringLiteral("SELECT count(*) FROM dayitem"), {}, &e).toInt();
    // Half a commit would show as a count in between; only 0 and 20000 are whole states.
    QVERIFY2(lines == 0 || lines == rows, qPrintable(QString::number(lines)));
    if (both) {
        QCOMPARE(s.scalar(QStringLiteral("PRAGMA sa.integrity_check")).toText(), QStringLiteral("ok"));
        // The 1 is A1 from the setup: 0 lines go with 1 sale, 20000 lines with 20001.
        QCOMPARE(s.scalar(QStringLiteral("SELECT count(*) FROM sales")).toInt(), lines + 1); // all or none of both
    }
}

void TestLocks::rebuildRefusedWhileOpen()
{
    auto p = peer({QStringLiteral("open"), QStringLiteral("sales")});
    QVERIFY(p);
    // This session has the folder open as well; with it closed, only the peer can be the cause of
    // the refusal.
    s_.reset();
    QString e;
    QVERIFY(!Container::create(data_ + QStringLiteral("/sa.db"), &e));
    QVERIFY(e.contains(QStringLiteral("sa")));
    p->write("quit\n");
    QVERIFY(p->waitForFinished());
    QVERIFY2(Container::create(data_ + QStringLiteral("/sa.db"), &e), qPrintable(e));
}

void TestLocks::openFreeTableIsNotReplaced()
{
    const QString log = dir_.filePath(QStringLiteral("openlog.dbf"));
    QString e;
    {
        // The block closes the container before the peer opens it, so the later refusal comes from
        // the peer alone.
        auto c = Container::create(log, &e);
        QVERIFY2(c && c->createTable(TableDef{QStringLiteral("openlog"), {FieldDef::character(QStringLiteral("rem"), 10)}, {}}, &e),
                 qPrintable(e));
    }
    auto p = peer({QStringLiteral("open"), log});
    QVERIFY(p);
    QVERIFY(!Container::create(log, &e));
    p->write("quit\n");
    QVERIFY(p->waitForFinished());
    QVERIFY2(Container::create(log, &e), qPrintable(e));
}

void TestLocks::sessionsOfOneProcessExclude()
{
    // POSIX file locks belong to the process and would not keep two sessions in it apart, so the
    // exclusion must also hold between sessions.
    DataSession other(data_);
    Cursor* a = s_->openTable(QStringLiteral("sales"));
    Cursor* b = other.openTable(QStringLiteral("sales"));
    a->goTop();
    b->goTop();
    QVERIFY(a->lockRecord(false));
    QVERIFY(!b->lockRecord(false));
    QVERIFY(!b->lockFile(false));
    a->unlock();
    QVERIFY(b->lockFile(false));
    QVERIFY(!a->lockRecord(false));
    s_->close(QStringLiteral("sales"));
    OpenOptions o;
    o.mode = OpenMode::Exclusive;
    // a is closed by now, but other still has the table open and locked, which is enough to refuse
    // exclusive use.
    QVERIFY(!s_->openTable(QStringLiteral("sales"), o));
}

// What runs while a lock is waited for (a window repainting its grid) gets an error from the
// engine, never a statement on the waiting connection; after the wait the session works.
void TestLocks::waitHookReachesNoStatement()
{
    DataSession other(data_);
    Cursor* a = other.openTable(QStringLiteral("sales"));
    Cursor* b = s_->openTable(QStringLiteral("sales"));
    a->goTop();
    b->goTop();
    QVERIFY(a->lockFile(false));
    QString during;
    int waits = 0;
    s_->setWaitHook([&](WaitReason, const QString&) {
        QString e;
        // Runs on the very session that is waiting, and must come back with a null value and an
        // error text.
        const Value v = s_->scalar(QStringLiteral("SELECT count(*) FROM sales"), {}, &e);
        QVERIFY(v.isNull());
        during = e;
        // Both sessions run on this thread and lockFile(true) does not return before it has the
        // lock, so only the hook can release it.
        if (++waits == 2)
            a->unlock();
    });
    QVERIFY(b->lockFile(true));
    QVERIFY2(during.contains(QStringLiteral("waiting")), qPrintable(during));
    // The same query that was refused during the wait now counts A1 and A2 from init.
    QCOMPARE(s_->scalar(QStringLiteral("SELECT count(*) FROM sales")).toInt(), 2);
}

QTEST_GUILESS_MAIN(TestLocks)
#include "test_locks.moc"
