// The second-screen start: the summary made when missing, the program of the working folder
// started once while the summary says it runs, again after it asked; unsafe names refused.
#include "posfixture.h"

#include "pos/display/screenstart.h"

#include <QFile>

using namespace kvtest;
using kv::pos::ScreenStart;
using kv::pos::startSecondScreen;

namespace {

// A stub second-screen program that logs each start in the working folder.
void stubProgram(PosFixture& f)
{
    // The program is a real shell script, so the first test goes through an actual process start
    // rather than a replaced starter.
    QFile p(f.path(QStringLiteral("scr2.sh")));
    QVERIFY(p.open(QIODevice::WriteOnly));
    // The log path is relative, so it lands in the fixture's folder only when the program is
    // started with that folder as its working directory; starts() depends on this.
    p.write("#!/bin/sh\necho started >> starts.log\n");
    p.close();
    // A newly written file is not executable, and the start would fail without the owner's execute
    // bit.
    p.setPermissions(p.permissions() | QFileDevice::ExeOwner);
}

// Each start adds one line, so the newline count is the number of starts. A log that does not
// exist yet counts as 0, which lets QTRY_COMPARE poll before the script has written.
int starts(PosFixture& f)
{
    QFile log(f.path(QStringLiteral("starts.log")));
    if (!log.open(QIODevice::ReadOnly))
        return 0;
    return int(log.readAll().count('\n'));
}

// Plays the second-screen program's part by writing its flag into the summary. The table is opened
// in a session local to this function, apart from the fixture's own.
void setAutoexit(PosFixture& f, qint64 value)
{
    kv::db::DataSession s;
    kv::db::Cursor* c = s.openTable(f.path(QStringLiteral("Scr2_data.dbf")));
    QVERIFY(c);
    QVERIFY(c->replace(QStringLiteral("Autoexit"), Value::integer(value)));
}

} // namespace

// Each test builds its own PosFixture, so summary table, stub and log start afresh. The first test
// runs the script itself, while the other two pass a starter that just counts calls.
class TestScreenStart : public QObject
{
    Q_OBJECT
private slots:
    void startsOnceUntilAsked()
    {
        PosFixture f;
        stubProgram(f);
        // The name differs in case from scr2.sh on disk, and the file is still found and started.
        QCOMPARE(startSecondScreen(*f.session, QStringLiteral("SCR2.sh")), ScreenStart::Started);
        // The process runs on its own after the call returns, so the count is polled instead of
        // read once.
        QTRY_COMPARE(starts(f), 1);
        {
            kv::db::DataSession s;
            kv::db::Cursor* c = s.openTable(f.path(QStringLiteral("Scr2_data.dbf")));
            QVERIFY(c);
            QCOMPARE(c->recCount(), qint64(1));
            QCOMPARE(c->field(u"Autoexit").toInt(), qint64(1));
            QCOMPARE(c->field(u"Tamount").toDouble(), 0.0);
            QVERIFY(!c->field(u"scr_line1").isNull());
        }
        // Autoexit is still 1 from the first start, so no second process is made.
        QCOMPARE(startSecondScreen(*f.session, QStringLiteral("scr2.sh")), ScreenStart::Running);
        setAutoexit(f, -1); // the program ended
        QCOMPARE(startSecondScreen(*f.session, QStringLiteral("scr2.sh")), ScreenStart::Started);
        QTRY_COMPARE(starts(f), 2);
        // QTRY_COMPARE returns as soon as the count reaches 2; the pause gives a surplus start
        // time to log itself before the count is checked again.
        QTest::qWait(100);
        QCOMPARE(starts(f), 2);
    }

    // An empty summary gets its row and starts the program; the lines are emptied.
    void emptySummary()
    {
        PosFixture f;
        f.screenTables();
        {
            kv::db::DataSession s;
            kv::db::Cursor* c = s.openTable(f.path(QStringLiteral("Scr2_data.dbf")));
            QVERIFY(c->deleteRow());
        }
        int calls = 0;
        QString started;
        const auto starter = [&](const QString& program, const QString&) {
            ++calls;
            started = program;
            return true;
        };
        // The starter runs nothing, but the file must exist, because a name without a file is
        // refused.
        stubProgram(f);
        QCOMPARE(startSecondScreen(*f.session, QStringLiteral("scr2.sh"), nullptr, starter), ScreenStart::Started);
        QCOMPARE(calls, 1);
        // The starter receives the full path in the working folder, not the bare name it was
        // called with.
        QCOMPARE(started, f.path(QStringLiteral("scr2.sh")));
    }

    void refusedNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent folder") << "../scr2.sh";
        QTest::newRow("a folder") << "sub/scr2.sh";
        QTest::newRow("backslash") << "sub\\scr2.sh";
        QTest::newRow("dots") << "..";
        QTest::newRow("missing") << "nothere";
        QTest::newRow("blank") << " ";
    }
    void refusedNames()
    {
        QFETCH(QString, name);
        PosFixture f;
        stubProgram(f);
        int calls = 0;
        QString e;
        // The starter would report success if called, so Refused cannot come from a failed start.
        QCOMPARE(startSecondScreen(*f.session, name, &e, [&](const QString&, const QString&) { return ++calls > 0; }),
                 ScreenStart::Refused);
        QCOMPARE(calls, 0);
        QVERIFY(!e.isEmpty());
        // The name is checked before the summary is made: a refusal leaves no table behind.
        QVERIFY(!QFile::exists(f.path(QStringLiteral("Scr2_data.dbf"))));
    }
};

QTEST_GUILESS_MAIN(TestScreenStart)
#include "tst_screenstart.moc"
