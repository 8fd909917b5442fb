// tests/swipe/tst_importprogram.cpp: the attendance import's reader of the special formats,
// the shipped program prg/getimpfile.js on the script host
#include "swipefixture.h"

#include "swipe/getimpfile2.h"
#include "swipe/importprogram.h"
#include "swipe/swipesettings.h"

#include "attendance/attendanceimport.h"

using namespace kv::swipe;
using kvtest::SwipeFolder;

namespace {

// Puts a program where the script host looks for it: the given text, or with no text the shipped
// one from the source tree named by KV_SOURCE_DIR.
void installProgram(SwipeFolder& w, const QByteArray& text = QByteArray())
{
    const QString to = w.path(QStringLiteral("prg/getimpfile.js"));
    // QFile::copy refuses to overwrite, so a program already in the folder has to go first.
    QFile::remove(to);
    if (text.isEmpty())
        QVERIFY(QFile::copy(qEnvironmentVariable("KV_SOURCE_DIR") + QStringLiteral("/install/prg/getimpfile.js"), to));
    else
        w.file(QStringLiteral("prg/getimpfile.js"), text);
}

} // namespace

class TestImportProgram : public QObject
{
    Q_OBJECT
private slots:
    void shippedProgramReadsAsTheSwipeImport();
    void stoppedRuns_data();
    void stoppedRuns();
};

// Reads one file twice, through the script and through the built-in reader, and wants the same
// punches from both. The two must be changed together, or the attendance import and the swipe
// import drift apart.
void TestImportProgram::shippedProgramReadsAsTheSwipeImport()
{
    SwipeFolder w;
    SwipeFolder::mark(u"2", 66, "1");
    SwipeFolder::mark(u"2", 67, "13");
    SwipeFolder::mark(u"2", 85, "1"); // the cut-off is the swipe import's alone
    // The attendance row is dated 9 March, after every punch in the file. Had either side applied
    // the cut-off, its list would be empty.
    QCOMPARE(w.session->exec(QStringLiteral("INSERT INTO dayitem(tradeno, salesno, datadate, endtime) VALUES('A1', 'E01', '2024-03-09', '1800')")), 1);
    installProgram(w);
    const QString path = w.big5File(QStringLiteral("t3p.txt"),
                                    {QStringLiteral("No\tx\tCard\tx\tx\tx\tDateTime\tx\tx\tx\tStatus"),
                                     QStringLiteral("1\t2\t33501\t4\t5\t6\t2024/03/05 08:00\t8\t9\t10\tTime In"),
                                     QStringLiteral("1\t2\t\t4\t5\t6\t2024/03/05 09:00"),
                                     QStringLiteral("1\t2\t777\t4\t5\t6\t2024/03/05 17:30\t8\t9\t10\tTime Out")});
    // Taken after the marks are set, so the request carries the T3+ format chosen above.
    const kv::attendance::ImportRequest request = kv::attendance::ImportRequest::inForce();
    kv::attendance::SpecialInput in{{path}, request.settings};
    QStringList program, reader;
    ImportProgramOptions o;
    o.workFolder = w.path(QString());
    QString e;
    QVERIFY2(importProgramReader(o)(in, [&](const QString& card, const QDate& date, const QString& time) {
        program << card + u'|' + date.toString(Qt::ISODate) + u'|' + time;
    }, &e), qPrintable(e));
    const SwipeSettings s = SwipeSettings::current();
    QVERIFY(readSpecialFiles(SpecialFiles::of({path}, s), s.cards, [&](const FormatRow& r) {
        reader << r.card + u'|' + r.date.toString(Qt::ISODate) + u'|' + r.time();
    }, nullptr, nullptr, &e));
    QCOMPARE(program, reader);
    // Comparing the two lists alone would pass if both were empty, so the expected rows are
    // spelled out. The heading gives none, and the line with a blank card is handed on: matching
    // cards to employees is not the readers' task.
    QCOMPARE(program, (QStringList{QStringLiteral("33501|2024-03-05|0800"), QStringLiteral("|2024-03-05|0900"),
                                   QStringLiteral("777|2024-03-05|1730")}));
}

// Each program adds a punch before it hangs or fails, so there is something to withhold. Months
// count from 0 in JavaScript, so Date(2024, 2, 5) is 5 March.
void TestImportProgram::stoppedRuns_data()
{
    QTest::addColumn<QByteArray>("program");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("says");
    QTest::newRow("endless, past the time limit") << QByteArray("addPunch('33501', new Date(2024, 2, 5), '0800'); while (true) {}")
                                                 << false << "秒";
    QTest::newRow("cancelled from the window") << QByteArray("addPunch('33501', new Date(2024, 2, 5), '0800'); while (true) {}")
                                              << true << "取消";
    QTest::newRow("a program error") << QByteArray("addPunch('33501', new Date(2024, 2, 5), '0800'); nosuch();") << false
                                     << "nosuch";
}

void TestImportProgram::stoppedRuns()
{
    QFETCH(QByteArray, program);
    QFETCH(bool, cancel);
    QFETCH(QString, says);
    SwipeFolder w;
    SwipeFolder::mark(u"2", 66, "1");
    SwipeFolder::mark(u"2", 67, "T3");
    installProgram(w, program);
    ImportProgramOptions o;
    o.workFolder = w.path(QString());
    // Ends the endless loop after 0.4 seconds. In the cancelled row this limit is set too, and the
    // message must still speak of the cancel, so the cancel has to be noticed before the time is
    // up.
    o.timeLimitMs = 400;
    if (cancel)
        o.cancelled = [] { return true; };
    int added = 0;
    QString e;
    // The input file has no lines; whatever is added comes from the program text alone.
    kv::attendance::SpecialInput in{{w.big5File(QStringLiteral("a.txt"), {})}, kv::attendance::ImportRequest::inForce().settings};
    QVERIFY(!importProgramReader(o)(in, [&](const QString&, const QDate&, const QString&) { ++added; }, &e));
    QCOMPARE(added, 0); // the punches of a stopped run are never handed on
    QVERIFY2(e.contains(says), qPrintable(e));
}

QTEST_GUILESS_MAIN(TestImportProgram)
#include "tst_importprogram.moc"
