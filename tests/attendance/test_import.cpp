// The import end to end: checks, reading, selection, computation, numbering and save.
#include "importfixture.h"

#include "tests/support/stored.h"

#include "attendance/attendanceimport.h"
#include "attendance/clockfile.h"

#include "runtime/changelog.h"
#include "runtime/msgbox.h"

#include "platform/db/big5.h"
#include "platform/db/cursor.h"
#include "platform/db/session.h"

using namespace kv::attendance;
using kv::db::Value;
using kvtest::stored;

namespace {

// Without KV_SOURCE_DIR in the environment the path is relative to the current directory.
QString fixture(const QString& name)
{
    return QDir(qEnvironmentVariable("KV_SOURCE_DIR")).filePath(QStringLiteral("tests/fixtures/clock/") + name);
}

// Takes the settings and the day as they are at this moment, so a test must set its marks before
// it calls this. The path stays empty for imports from swipe records.
ImportRequest request(const QString& path = QString())
{
    ImportRequest r = ImportRequest::inForce();
    r.path1 = path;
    return r;
}

} // namespace

// Nearly every test builds its own ImportFolder, runs an AttendanceImport on a request and checks
// the ImportResult first, then the stored rows and the number counter. Failures and interruptions
// are brought about through the hooks of the import: the commit check, the call before the save,
// the progress listener and the special reader. The first tests work on the line and file readers
// alone, without a database.
class TestImport : public QObject
{
    Q_OBJECT
private slots:
    void parseLines_data();
    void parseLines();
    void lineEnds_data();
    void lineEnds();
    void unicodeFiles_data();
    void unicodeFiles();
    void fileKinds_data();
    void fileKinds();
    void csvFirstValue();
    void importsOneDocument();
    void requestCarriesSettingsAndDay();
    void oldStyleFiles_data();
    void oldStyleFiles();
    void refusals();
    void failedDuplicateTestStops();
    void failedSaveStoresNothing();
    void failedSaveSaysWhy();
    void sameFileFromAnotherStation();
    void specialFormatWithoutProgram();
    void cardMatch();
    void swipeRecords_data();
    void swipeRecords();
    void cancelled_data();
    void cancelled();
    void cancelledSpecialProgram();

private:
    // The message of a run as the user sees it, shown through msgbox as the window shows it;
    // the import itself shows nothing.
    QString shown(kvtest::ImportFolder& w, const ImportResult& r);
};

// Compares the message list before and after, and returns the text only if exactly one message was
// added; an empty result therefore means none or several. Each call adds to the list, which
// matters where a test counts the messages.
QString TestImport::shown(kvtest::ImportFolder& w, const ImportResult& r)
{
    const qsizetype before = w.ui().messages().size();
    kv::runtime::msgbox(r.message);
    const QStringList after = w.ui().messages();
    return after.size() == before + 1 ? after.last() : QString();
}

void TestImport::parseLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("twoDigit");
    QTest::addColumn<bool>("roc");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("card");
    // card 1-5, year from 6, then month, day, hour, minute two characters each
    QTest::newRow("AD four digits") << QByteArray("00047202403040812") << false << false << QDate(2024, 3, 4) << "0812" << "00047";
    // Two-digit years turn at 50: 51 becomes 1951 and 50, in the next row, 2050. The last 0 lies
    // behind the minute and is ignored.
    QTest::newRow("two digits 51 is 1951") << QByteArray("0004751030408120") << true << false << QDate(1951, 3, 4) << "0812" << "00047";
    QTest::newRow("two digits 50 is 2050") << QByteArray("0004750030408120") << true << false << QDate(2050, 3, 4) << "0812" << "00047";
    // An ROC year counts from 1911: 0113 is 113 + 1911 = 2024.
    QTest::newRow("ROC four digits 0113") << QByteArray("00047011303040812") << false << true << QDate(2024, 3, 4) << "0812" << "00047";
    // 99 + 1911 = 2010; the turn at 50 has no part in ROC years.
    QTest::newRow("ROC two digits") << QByteArray("000479903041203") << true << true << QDate(2010, 3, 4) << "1203" << "00047";
    // A bad date does not spoil the line: time and card are still read.
    QTest::newRow("month 13 is no date") << QByteArray("00047202413040812") << false << false << QDate() << "0812" << "00047";
    // Only the first character of the minute is there; "5" is read as 05, not as 50.
    QTest::newRow("ends inside the minute") << QByteArray("0004720240304085") << false << false << QDate(2024, 3, 4) << "0805" << "00047";
    // The five characters of the card field are " 47  "; the blanks on both sides go.
    QTest::newRow("card with blanks") << QByteArray(" 47  202403040812") << false << false << QDate(2024, 3, 4) << "0812" << "47";
    // An empty line is no error: it gives no date, the time 0000 and an empty card.
    QTest::newRow("shorter than the card") << QByteArray("") << false << false << QDate() << "0000" << "";
}

void TestImport::parseLines()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, twoDigit);
    QFETCH(bool, roc);
    QFETCH(QDate, date);
    QFETCH(QString, time);
    QFETCH(QString, card);
    LineLayout l;
    l.cardPos = 1;
    l.cardLen = 5;
    l.yearPos = 6;
    // Positions count from 1. The month starts at 8 after a two-digit year and at 10 after a
    // four-digit one, and the other fields follow in steps of two.
    const int after = 6 + (twoDigit ? 2 : 4);
    l.monthPos = after;
    l.dayPos = after + 2;
    l.hourPos = after + 4;
    l.minutePos = after + 6;
    l.twoDigitYear = twoDigit;
    l.rocYear = roc;
    const ClockLine c = parseClockLine(line, l);
    QCOMPARE(c.date, date);
    QCOMPARE(c.time, time);
    QCOMPARE(c.card, card);
    // The moment is there exactly when the date is valid, so month 13 gives a time text but no
    // moment.
    QCOMPARE(c.at.has_value(), date.isValid());
}

void TestImport::lineEnds_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<QByteArray>>("lines");
    const QList<QByteArray> abc{"a", "b", "c"};
    QTest::newRow("line feeds") << QByteArray("a\nb\nc\n") << abc;
    QTest::newRow("carriage returns and line feeds") << QByteArray("a\r\nb\r\nc\r\n") << abc;
    QTest::newRow("carriage returns alone") << QByteArray("a\rb\rc\r") << abc;
    // A carriage return with its line feed is one end, a carriage return alone is another; "c"
    // counts although nothing ends it.
    QTest::newRow("mixed, the last line without an end") << QByteArray("a\r\nb\rc") << abc;
    // The mark stands after the last line end and must not become a fourth line of its own.
    QTest::newRow("a Ctrl-Z after the last line") << QByteArray("a\rb\rc\r\x1A") << abc;
    QTest::newRow("a Ctrl-Z ends the last line") << QByteArray("a\nb\nc\x1A") << abc;
    // Two ends in a row enclose an empty line. This also shows that CR LF is not counted as two
    // ends, which would give more empty lines.
    QTest::newRow("blank lines stay lines") << QByteArray("a\r\n\r\nb\r\rc") << QList<QByteArray>{"a", "", "b", "", "c"};
    // A file holding only the end mark has no line at all, not one empty line.
    QTest::newRow("nothing") << QByteArray("\x1A") << QList<QByteArray>{};
}

void TestImport::lineEnds()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<QByteArray>, lines);
    QList<QByteArray> got;
    // A QByteArrayView owns no bytes, so each line is copied before it is kept.
    forEachTextLine(text, [&](QByteArrayView l) { got << l.toByteArray(); });
    QCOMPARE(got, lines);
}

void TestImport::unicodeFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("prefix"); // of every line, in Big5
    // The name before each punch is one character but two bytes in Big5, and the layout positions
    // count these bytes.
    QTest::newRow("UTF-16, little endian") << "unicode-le.txt" << kv::db::toBig5(QStringLiteral("張"));
    QTest::newRow("UTF-16, big endian") << "unicode-be.txt" << kv::db::toBig5(QStringLiteral("張"));
    // The prefix is empty: the byte order mark must be gone, or it would shift every position of
    // the first line.
    QTest::newRow("UTF-8 with its mark") << "utf8-bom.txt" << QByteArray();
}

void TestImport::unicodeFiles()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, prefix);
    QList<QByteArray> got;
    QString error;
    QVERIFY2(forEachFileLine(fixture(file), [&](QByteArrayView l) { got << l.toByteArray(); }, &error), qPrintable(error));
    const QList<QByteArray> punches{"00047202403040806", "00047202403041700", "00052202403040800", "00052202403041600"};
    QCOMPARE(got.size(), punches.size());
    // The UTF-16 files must give the same bytes as a Big5 file would: the name's bytes, then the
    // punch.
    for (qsizetype i = 0; i < got.size(); ++i)
        QCOMPARE(got[i], prefix + punches[i]);
}

void TestImport::fileKinds_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("kind");
    // The kinds travel as int, which QTest can store and print without a registration of the enum.
    QTest::newRow("text") << "/clock/a.txt" << int(ClockFileKind::Text);
    QTest::newRow("csv") << "/clock/a.CSV" << int(ClockFileKind::Csv);
    // The whole path is searched, not just the ending, and .txt is looked for before .csv.
    QTest::newRow("folder in.txt beats .csv") << "/data/in.txt/a.csv" << int(ClockFileKind::Text);
    // Upper case passes, as the .CSV row shows, but a mix of cases does not.
    QTest::newRow("mixed case reads nothing") << "/clock/a.Txt" << int(ClockFileKind::None);
    QTest::newRow("cm") << "/clock/a.cm" << int(ClockFileKind::Text);
}

void TestImport::fileKinds()
{
    QFETCH(QString, path);
    QFETCH(int, kind);
    QCOMPARE(int(clockFileKind(path)), kind);
}

void TestImport::csvFirstValue()
{
    QTemporaryDir d;
    QFile f(d.filePath(QStringLiteral("a.csv")));
    f.open(QIODevice::WriteOnly);
    // A heading, a quoted value with a comma inside, and a plain value; only the first value of
    // each line is of interest.
    f.write("heading,x\r\n\"000472024,0304\",rest\r\n00052202403040800,x\r\n");
    f.close();
    QList<QByteArray> lines;
    QVERIFY(forEachClockLine(f.fileName(), ClockFileKind::Csv, false, [&](QByteArrayView l) { lines << l.toByteArray(); }, nullptr));
    // The heading is left out, and the quoted value keeps its comma but loses its quotes.
    QCOMPARE(lines, (QList<QByteArray>{"000472024,0304", "00052202403040800"}));
    lines.clear();
    QVERIFY(forEachClockLine(f.fileName(), ClockFileKind::Csv, true, [&](QByteArrayView l) { lines << l.toByteArray(); }, nullptr));
    // With the flag set the second line is left out as well.
    QCOMPARE(lines, (QList<QByteArray>{"00052202403040800"}));
}

void TestImport::importsOneDocument()
{
    kvtest::ImportFolder w;
    // Eleven punches, not in order of employee. Cards 00047 and 00052 belong to E01 and E02; the
    // punches of 00060, 99999 and 00070 leave no row.
    const QString file = w.clockFile(QStringLiteral("in/clock0304.txt"),
                                     {"00047 20240304 0806", "00052 20240304 0800", "00047 20240304 1700",
                                      "00052 20240304 1600", "00060 20240304 0800", "00060 20240304 1700",
                                      "99999 20240304 0800", "00070 20240304 0800", "00047 20240305 0830",
                                      "00047 20240305 1701", "00052 20240305 0900"});
    // A row of another document that was stored without a number keeps it blank.
    QCOMPARE(w.session->exec(QStringLiteral("INSERT INTO dayitem(tradeno, salesno, line_no) VALUES('', 'E99', 1)")), 1);
    AttendanceImport imp(*w.session);
    const ImportResult res = imp.run(request(file));
    // Must stand before the call of shown(), which adds a message itself.
    QVERIFY(w.ui().messages().isEmpty());
    QCOMPARE(shown(w, res), QStringLiteral("S匯入存檔成功!"));
    // The rows of the new document get their number without touching this one, whose blank number
    // could be taken for a row still waiting for it.
    QCOMPARE(stored(*w.session, QStringLiteral("SELECT tradeno FROM dayitem WHERE salesno = 'E99'")), QStringList{QString()});
    QVERIFY(res.stored());
    QCOMPARE(res.reason, ImportReason::None);
    QCOMPARE(res.tradeno, QStringLiteral("A00001"));
    QCOMPARE(res.rows, 4);
    // The document keeps the bare file name, and its imaxno is one past its four lines.
    QCOMPARE(stored(*w.session, QStringLiteral("SELECT tradeno, tradedate, importfile, imaxno FROM dayin")),
             QStringList{QStringLiteral("A00001|2024-03-31|clock0304.txt|5")});
    // Lines are numbered by employee and then by day, whatever the order in the file. Six minutes
    // late take 0.1 off 8 hours, so 7.90; leaving 60 minutes early gives 7.00. Staying until 1701
    // adds nothing to the 7.50 of the second line. A day with a single punch keeps a blank end and
    // gets the remark.
    QCOMPARE(stored(*w.session, QStringLiteral("SELECT line_no, pkno, salesno, datadate, sttime, endtime, lateno, leftno, workno,"
                                               " rem, deptno, worktype FROM dayitem WHERE tradeno = 'A00001' ORDER BY line_no")),
             (QStringList{QStringLiteral("1.0|1|E01|2024-03-04|0806|1700|6|0|7.90||D1|S1"),
                          QStringLiteral("2.0|2|E01|2024-03-05|0830|1701|30|0|7.50||D1|S1"),
                          QStringLiteral("3.0|3|E02|2024-03-04|0800|1600|0|60|7.00||D1|S1"),
                          QStringLiteral("4.0|4|E02|2024-03-05|0900||30|0|7.50|刷卡異常|D1|S1")}));
    QCOMPARE(stored(*w.session, QStringLiteral("SELECT dayseqno FROM seqno")), QStringList{QStringLiteral("A00001")});
}

void TestImport::requestCarriesSettingsAndDay()
{
    // What the request says holds, whatever the settings strings and `_xToday` say meanwhile.
    kvtest::ImportFolder w;
    // The request is made first and the settings are changed after it; the order is the point of
    // the test.
    ImportRequest r = request(w.clockFile(QStringLiteral("in/a.txt"), {"00047 20240304 0800", "00047 20240304 1700"}));
    r.settings.prefix = QStringLiteral("B");
    r.today = QDate(2024, 4, 2);
    kvtest::ImportFolder::mark(u"2", 69, "1"); // typed numbers, were they read now
    // If the import read this day, the document would be dated 2030-01-01; if it read the mark
    // above, it would be refused for typed numbers.
    kv::runtime::globals().declare(QStringLiteral("_xToday"), Value::date(QDate(2030, 1, 1)));
    AttendanceImport imp(*w.session);
    const ImportResult res = imp.run(r);
    QVERIFY2(res.stored(), qPrintable(res.message));
    QCOMPARE(stored(*w.session, QStringLiteral("SELECT tradeno, tradedate FROM dayin")), QStringList{QStringLiteral("B00001|2024-04-02")});
}

void TestImport::oldStyleFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("layout"); // positions 48 to 64 of _xSysmark2
    // The first six numbers take two characters each: 1, 6, 10, 12, 14, 16 here and 3, 8, 12, 14,
    // 16, 18 in the next layout. Each is higher by the two Big5 bytes of the name.
    const char* plain = "1 6 101214165 4 1";
    const char* afterName = "3 8 121416185 4 1"; // a two-byte name before the card
    QTest::newRow("carriage returns alone, a Ctrl-Z at the end") << "cr-only.txt" << plain;
    QTest::newRow("UTF-16 little endian, positions in Big5 bytes") << "unicode-le.txt" << afterName;
    QTest::newRow("UTF-16 big endian") << "unicode-be.txt" << afterName;
}

void TestImport::oldStyleFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, layout);
    kvtest::ImportFolder w;
    // Must come before request(), which takes over the settings in force.
    kvtest::ImportFolder::mark(u"2", 48, layout.toLatin1().constData());
    AttendanceImport imp(*w.session);
    const ImportResult res = imp.run(request(fixture(file)));
    QVERIFY2(res.stored(), qPrintable(res.message));
    // Every punch is read: both days are complete.
    QCOMPARE(stored(*w.session, QStringLiteral("SELECT salesno, datadate, sttime, endtime, rem FROM dayitem ORDER BY line_no")),
             (QStringList{QStringLiteral("E01|2024-03-04|0806|1700|"), QStringLiteral("E02|2024-03-04|0800|1600|")}));
}

void TestImport::refusals()
{
    kvtest::ImportFolder w;
    const QString file = w.clockFile(QStringLiteral("in/clock.txt"), {"00047 20240304 0800", "00047 20240304 1700"});
    AttendanceImport imp(*w.session);
    ImportResult res = imp.run(request(w.path(QStringLiteral("in/missing.txt"))));
    QCOMPARE(res.outcome, ImportOutcome::Refused);
    QCOMPARE(res.reason, ImportReason::MissingFile);
    QCOMPARE(shown(w, res), QStringLiteral("S匯入路徑錯誤!!!請確認!!"));
    // The first import that goes through; its number A00001 is the one the refusals below name.
    QVERIFY(imp.run(request(file)).stored());
    // The same name again, also from another folder, is refused with its document and date.
    const QString copy = w.clockFile(QStringLiteral("other/clock.txt"), {"00047 20240305 0800", "00047 20240305 1700"});
    // The copy holds other punches, of 5 March, and is refused all the same: the name decides, not
    // the content.
    for (const QString& p : {file, copy}) {
        res = imp.run(request(p));
        QCOMPARE(res.reason, ImportReason::AlreadyImported);
        QCOMPARE(shown(w, res), QStringLiteral("S此檔案重複匯入,請確認後再行匯入<單號:A00001 日期:2024.03.31>"));
    }
    // A name that differs in case is another file.
    QVERIFY(imp.run(request(w.clockFile(QStringLiteral("in/CLOCK.txt"), {"00047 20240305 0800", "00047 20240305 1700"}))).stored());
    // Nothing to store, then typed numbering: the counter stays.
    res = imp.run(request(w.clockFile(QStringLiteral("in/empty.txt"), {"99999 20240305 0800"})));
    // The file is read, but its only card belongs to nobody, so no row is left.
    QCOMPARE(res.reason, ImportReason::NothingToStore);
    QCOMPARE(shown(w, res), QStringLiteral("S傳輸資料有誤或無資料，請再確認(無資料可匯入!)"));
    kvtest::ImportFolder::mark(u"2", 69, "1");
    res = imp.run(request(w.clockFile(QStringLiteral("in/typed.txt"), {"00047 20240306 0800"})));
    QCOMPARE(res.reason, ImportReason::TypedNumbers);
    QCOMPARE(shown(w, res), QStringLiteral("S請將出勤序號調整為流水號"));
    // Only clock.txt and CLOCK.txt took a number; none of the refused runs did.
    QCOMPARE(stored(*w.session, QStringLiteral("SELECT dayseqno FROM seqno")), QStringList{QStringLiteral("A00002")});
    // Every message above came from the results: the import showed none itself.
    QCOMPARE(w.ui().messages().size(), 5);
}

void TestImport::failedDuplicateTestStops()
{
    // A test for an earlier import that cannot be made is no proof that the file is new: the
    // import stops before it takes a number.
    kvtest::ImportFolder w;
    // Without the column importfile the query for an earlier import fails. A statement that
    // changes no rows returns 0, so success is tested with >= 0.
    QVERIFY(w.session->exec(QStringLiteral("ALTER TABLE dayin RENAME COLUMN importfile TO imported")) >= 0);
    AttendanceImport imp(*w.session);
    const ImportResult res = imp.run(request(w.clockFile(QStringLiteral("in/a.txt"), {"00047 20240304 0800", "00047 20240304 1700"})));
    QCOMPARE(res.outcome, ImportOutcome::Failed);
    QCOMPARE(res.reason, ImportReason::QueryFailed);
    QVERIFY2(res.detail.contains(QStringLiteral("importfile")), qPrintable(res.detail));
    // The engine's text goes to the user behind a W, where the import's own messages start with S.
    QCOMPARE(res.message, QStringLiteral("W") + res.detail);
    // The default of value() lets the check hold whether the counter table has no row or a row
    // with a blank number.
    QVERIFY(stored(*w.session, QStringLiteral("SELECT dayseqno FROM seqno")).value(0, QString()).isEmpty());
    QCOMPARE(stored(*w.session, QStringLiteral("SELECT count(*) FROM dayitem")), QStringList{QStringLiteral("0")});
}

void TestImport::failedSaveStoresNothing()
{
    kvtest::ImportFolder w;
    AttendanceImport imp(*w.session);
    // The check is asked as part of the save; answering false makes it fail after the number was
    // taken.
    imp.setCommitCheck([] { return false; });
    const ImportRequest r = request(w.clockFile(QStringLiteral("in/a.txt"), {"00047 20240304 0800", "00047 20240304 1700"}));
    // Has to be announced before the run. QTest then also fails the test if the warning does not
    // come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("A00001 was not stored")));
    const ImportResult res = imp.run(r);
    QVERIFY(!res.stored());
    QCOMPARE(res.reason, ImportReason::SaveFailed);
    QCOMPARE(shown(w, res), QStringLiteral("S存檔不成功,請重存!"));
    QCOMPARE(stored(*w.session, QStringLiteral("SELECT count(*) FROM dayitem")), QStringList{QStringLiteral("0")});
    QCOMPARE(stored(*w.session, QStringLiteral("SELECT count(*) FROM dayin")), QStringList{QStringLiteral("0")});
    // The number is used up; the same file imports under the next one.
    imp.setCommitCheck({});
    // The number is taken before the save and not given back. The file is no duplicate either,
    // because the failed save left no document with its name.
    QCOMPARE(imp.run(r).tradeno, QStringLiteral("A00002"));
}

void TestImport::failedSaveSaysWhy()
{
    // The engine refuses the rows: the user is asked to save again, and the engine's reason goes
    // to the change log and to the program's output.
    kvtest::ImportFolder w;
    // The current directory belongs to the whole process, so the old one is remembered and set
    // again at the end for the tests that follow.
    const QString oldDir = QDir::currentPath();
    QDir::setCurrent(w.path(QString()));
    kvtest::ImportFolder::mark(u"", 104, "1");
    QVERIFY(kv::runtime::Crtkvlog(*w.session));
    QString e;
    // With this trigger SQLite refuses any insert into dayitem, so the save fails in the engine
    // itself and with a text that can be recognised.
    QVERIFY2(w.session->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON dayitem BEGIN"
                                            " SELECT RAISE(ABORT, 'the disk is full'); END"),
                             {}, &e)
                 >= 0,
             qPrintable(e));
    AttendanceImport imp(*w.session);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("A00001 was not stored: .*the disk is full")));
    const ImportResult res = imp.run(request(w.clockFile(QStringLiteral("in/a.txt"), {"00047 20240304 0800", "00047 20240304 1700"})));
    QCOMPARE(res.reason, ImportReason::SaveFailed);
    // A failed run still reports the number it had taken, which ties the result to the log entry
    // checked below.
    QCOMPARE(res.tradeno, QStringLiteral("A00001"));
    // The reason is in the detail only; the message shown to the user is the same as for any
    // failed save.
    QVERIFY2(res.detail.contains(QStringLiteral("the disk is full")), qPrintable(res.detail));
    QCOMPARE(shown(w, res), QStringLiteral("S存檔不成功,請重存!"));
    QCOMPARE(stored(*w.session, QStringLiteral("SELECT count(*) FROM dayitem")), QStringList{QStringLiteral("0")});
    {
        // The log is read in a session of its own, and the block closes it before the directory is
        // switched back.
        kv::db::DataSession s;
        kv::db::Cursor* log = s.openTable(kv::runtime::changeLogFile());
        QVERIFY2(log, qPrintable(s.lastError()));
        QVERIFY(log->goTop());
        QCOMPARE(kv::db::rtrim(log->field(u"sysname").toText()), QStringLiteral("出勤匯入處理"));
        QCOMPARE(kv::db::rtrim(log->field(u"tradeno").toText()), QStringLiteral("A00001"));
        QVERIFY2(log->field(u"rem").toText().contains(QStringLiteral("the disk is full")), qPrintable(log->field(u"rem").toText()));
    }
    QDir::setCurrent(oldDir);
}

void TestImport::sameFileFromAnotherStation()
{
    kvtest::ImportFolder w;
    // A name longer than the 80 bytes a document keeps is compared as kept.
    const QString longName = QString(90, u'x') + QStringLiteral(".txt");
    // 90 times x and ".txt" make 94 characters; the first 80 are all x, the very name the other
    // station stores below.
    const QString file = w.clockFile(QStringLiteral("in/") + longName, {"00047 20240304 0800", "00047 20240304 1700"});
    AttendanceImport imp(*w.session);
    // Another station stores the same file while this one computes: this one stores nothing.
    imp.setBeforeSave([&] {
        // A second session on the same data folder stands for the other station. This runs after
        // the import's first test for duplicates has passed, so only a second test at the save can
        // find the document B00007.
        kv::db::DataSession other(w.path(QStringLiteral("data")));
        QCOMPARE(other.exec(QStringLiteral("INSERT INTO dayin(tradeno, tradedate, importfile) VALUES('B00007', '2024-03-30', ?)"),
                            {Value::text(QString(80, u'x'))}),
                 1);
    });
    ImportResult res = imp.run(request(file));
    QCOMPARE(res.reason, ImportReason::AlreadyImported);
    QCOMPARE(shown(w, res), QStringLiteral("S此檔案重複匯入,請確認後再行匯入<單號:B00007 日期:2024.03.30>"));
    // The computed rows must not stay behind without their document.
    QCOMPARE(stored(*w.session, QStringLiteral("SELECT count(*) FROM dayitem")), QStringList{QStringLiteral("0")});
    // Taken out, as the other station's document is already stored and must not be inserted once
    // more.
    imp.setBeforeSave({});
    res = imp.run(request(file)); // and is refused at once the next time
    QCOMPARE(shown(w, res), QStringLiteral("S此檔案重複匯入,請確認後再行匯入<單號:B00007 日期:2024.03.30>"));
}

void TestImport::specialFormatWithoutProgram()
{
    kvtest::ImportFolder w;
    // Marks the format as a special one, which the import cannot read without a reader set from
    // outside.
    kvtest::ImportFolder::mark(u"2", 66, "1");
    AttendanceImport imp(*w.session);
    const ImportRequest r = request(w.clockFile(QStringLiteral("in/t1.txt"), {"00047 20240304 0800"}));
    ImportResult res = imp.run(r);
    QVERIFY(!res.stored());
    // Setting no reader is a refusal with a reason of its own, distinct from a reader that fails.
    QCOMPARE(res.reason, ImportReason::NoSpecialReader);
    QVERIFY(shown(w, res).contains(QStringLiteral("getimpfile")));
    QCOMPARE(stored(*w.session, QStringLiteral("SELECT count(*) FROM dayin")), QStringList{QStringLiteral("0")});
    // The refusal comes before the numbering, so the counter is still blank.
    QVERIFY(stored(*w.session, QStringLiteral("SELECT dayseqno FROM seqno")).value(0, QString()).isEmpty());
    // A reader that fails says why.
    imp.setSpecialReader([](const SpecialInput&, const AddPunch&, QString* error) {
        *error = QStringLiteral("format 7 unknown");
        return false;
    });
    res = imp.run(r);
    // A reader reports failure by returning false; the text it put in the error becomes the detail
    // and, behind a W, the message.
    QCOMPARE(res.reason, ImportReason::ReadFailed);
    QCOMPARE(res.detail, QStringLiteral("format 7 unknown"));
    QCOMPARE(shown(w, res), QStringLiteral("Wformat 7 unknown"));
    // With a reader, its punches go the way of a file's.
    imp.setSpecialReader([](const SpecialInput& in, const AddPunch& add, QString*) {
        // Only path1 is filled in the request, so the reader must get one path and no empty
        // entries for the other two.
        if (in.paths.size() != 1)
            return false;
        // The reader hands over card numbers, not employees: 00047 still has to be matched to E01.
        add(QStringLiteral("00047"), QDate(2024, 3, 4), QStringLiteral("0800"));
        add(QStringLiteral("00047"), QDate(2024, 3, 4), QStringLiteral("1700"));
        return true;
    });
    // The same request is used for all three runs; the two before it stored nothing, so the file
    // is not refused as a duplicate.
    QVERIFY(imp.run(r).stored());
    QCOMPARE(stored(*w.session, QStringLiteral("SELECT salesno, sttime, endtime FROM dayitem")), QStringList{QStringLiteral("E01|0800|1700")});
}

void TestImport::cardMatch()
{
    kvtest::ImportFolder w;
    // Two employees share the card 4712 and a third has none, next to E01 of the fixture with
    // 00047.
    w.employee(QStringLiteral("E10"), QStringLiteral("4712"), QStringLiteral("S1"), true);
    w.employee(QStringLiteral("E11"), QStringLiteral("4712"), QStringLiteral("S1"), true);
    w.employee(QStringLiteral("E12"), QString(), QStringLiteral("S1"), true);
    EmployeeBook book;
    QVERIFY(book.load(*w.session, nullptr));
    QCOMPARE(book.matchCard(QStringLiteral("47")), QStringLiteral("E10")); // a shorter card matches the first that begins with it
    // Even with an exact match for both holders, the first employee wins.
    QCOMPARE(book.matchCard(QStringLiteral("4712")), QStringLiteral("E10"));
    // It works one way only: the stored card has to begin with the card read, so 47123 finds
    // nothing although it begins with 4712.
    QCOMPARE(book.matchCard(QStringLiteral("47123")), QString());
    QCOMPARE(book.matchCard(QStringLiteral("00047")), QStringLiteral("E01"));
    QCOMPARE(book.matchCard(QStringLiteral("9")), QString()); // a blank stored card matches nothing
    // Read again after a card changed, the book matches the new card, not the one it had.
    QCOMPARE(w.session->exec(QStringLiteral("UPDATE sales SET incardno = '00099' WHERE salesno = 'E01'")), 1);
    // A second load must replace what the first one read, not add to it; otherwise 00047 would
    // still lead to E01.
    QVERIFY(book.load(*w.session, nullptr));
    QCOMPARE(book.matchCard(QStringLiteral("00099")), QStringLiteral("E01"));
    QCOMPARE(book.matchCard(QStringLiteral("00047")), QString());
}

void TestImport::swipeRecords_data()
{
    // With a listener the rows are computed twice, once before the number is taken: the
    // second pass must start from unmarked punches, or the marks of the first would change
    // what is stored.
    QTest::addColumn<bool>("listened");
    QTest::newRow("alone") << false;
    QTest::newRow("with a progress listener") << true;
}

void TestImport::swipeRecords()
{
    QFETCH(bool, listened);
    kvtest::ImportFolder w;
    kvtest::ImportFolder::mark(u"2", 2, "1"); // the slot model
    // The mark is 0 unless given, that is, not yet transferred; an import marks the records it has
    // used with 1.
    auto punch = [&](const QString& sales, const QString& date, const QString& time, int mark = 0) {
        QCOMPARE(w.session->exec(QStringLiteral("INSERT INTO brcitem(brcno, salesno, datadate, brtime, chkmk) VALUES('B00001', ?, ?, ?, ?)"),
                                 {Value::text(sales), Value::date(QDate::fromString(date, u"yyyyMMdd")), Value::text(time),
                                  Value::integer(mark)}),
                 1);
    };
    AttendanceImport imp(*w.session);
    // Always answering true lets the run go on; the listener is there only to bring about the
    // second pass.
    if (listened)
        imp.setProgress([](ImportStep, qint64, qint64) { return true; });
    ImportRequest r = request();
    r.dataKind = 2;
    // The upper end E99 need not exist; it only has to sort after the employees used.
    r.salesFrom = QStringLiteral("E01");
    r.salesTo = QStringLiteral("E99");
    r.dateFrom = QDate(2024, 3, 1);
    r.dateTo = QDate(2024, 3, 31);
    ImportResult res = imp.run(r);
    // The table is still empty, and an empty range has its own reason and message.
    QCOMPARE(res.reason, ImportReason::NoRecords);
    QCOMPARE(shown(w, res), QStringLiteral("S查無資料"));
    // Stored first and already marked; its twin below has the same employee, day and time, so the
    // import has to mark by record and not by these values.
    punch(QStringLiteral("E01"), QStringLiteral("20240304"), QStringLiteral("1200"), 1); // transferred before
    punch(QStringLiteral("E01"), QStringLiteral("20240304"), QStringLiteral("0800"));
    punch(QStringLiteral("E01"), QStringLiteral("20240304"), QStringLiteral("1200")); // its twin, not yet transferred
    punch(QStringLiteral("E01"), QStringLiteral("20240304"), QStringLiteral("1300"));
    punch(QStringLiteral("E02"), QStringLiteral("20240305"), QStringLiteral("0800"));
    // A failed save marks nothing, so the same range is found again.
    imp.setCommitCheck([] { return false; });
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("was not stored")));
    QVERIFY(!imp.run(r).stored());
    // The 1 is the mark set at the start; a run that marked before its save was certain would give
    // more.
    QCOMPARE(stored(*w.session, QStringLiteral("SELECT sum(chkmk) FROM brcitem")), QStringList{QStringLiteral("1")});
    imp.setCommitCheck({});
    res = imp.run(r);
    QVERIFY(res.stored());
    // The punches fill the columns in order of time: 0800, 1200 and 1300 go to sttime, endtime and
    // noonout, and noonin stays blank. The marked twin does not add a second 1200.
    QCOMPARE(stored(*w.session, QStringLiteral("SELECT salesno, sttime, endtime, noonout, noonin FROM dayitem ORDER BY line_no")),
             (QStringList{QStringLiteral("E01|0800|1200|1300|"), QStringLiteral("E02|0800|||")}));
    // The number is A00002, as the failed save used up A00001; without a file there is no name to
    // keep.
    QCOMPARE(stored(*w.session, QStringLiteral("SELECT importfile FROM dayin WHERE tradeno = 'A00002'")), QStringList{QString()});
    // Exactly the records used are marked, the twin that was read among them, not the one
    // marked before; the next import of the range finds nothing.
    QCOMPARE(stored(*w.session, QStringLiteral("SELECT brtime, chkmk FROM brcitem ORDER BY _recno")),
             (QStringList{QStringLiteral("1200|1"), QStringLiteral("0800|1"), QStringLiteral("1200|1"), QStringLiteral("1300|1"),
                          QStringLiteral("0800|1")}));
    // All five records are marked by now, so the unchanged request comes back empty.
    res = imp.run(r);
    QCOMPARE(shown(w, res), QStringLiteral("S查無資料"));
}

void TestImport::cancelled_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("stops");
    QTest::newRow("reading") << int(ImportStep::Reading) << true;
    QTest::newRow("selecting") << int(ImportStep::Selecting) << true;
    QTest::newRow("computing") << int(ImportStep::Computing) << true;
    // The numbering and the save are one stretch that cannot be left halfway, so a stop asked for
    // here has no effect.
    QTest::newRow("saving goes on") << int(ImportStep::Saving) << false;
}

// A stop asked for before the numbering ends the run with nothing taken or stored; once the
// numbering has begun the run goes to its end.
void TestImport::cancelled()
{
    QFETCH(int, step);
    QFETCH(bool, stops);
    kvtest::ImportFolder w;
    QStringList punches;
    // Enough lines for the reading to report on its way.
    for (int d = 1; d <= 28; ++d)
        for (const char* e : {"00047", "00052"})
            for (int k = 0; k < 80; ++k)
                punches << QStringLiteral("%1 202402%2 %3").arg(QLatin1String(e)).arg(d, 2, 10, QLatin1Char('0')).arg(800 + k, 4, 10, QLatin1Char('0'));
    // 28 days, two cards and 80 punches each make 4480 lines.
    const QString file = w.clockFile(QStringLiteral("in/many.txt"), punches);
    AttendanceImport imp(*w.session);
    QList<int> seen;
    imp.setProgress([&](ImportStep s, qint64, qint64) {
        // A step may report many times; only a change of step is noted, so the list shows the
        // order of the steps.
        if (seen.isEmpty() || seen.last() != int(s))
            seen << int(s);
        // Returning false asks for the stop, here from the first report of the chosen step on.
        return int(s) != step;
    });
    const ImportResult res = imp.run(request(file));
    QCOMPARE(seen.contains(step), true);
    if (stops) {
        QCOMPARE(res.outcome, ImportOutcome::Cancelled);
        QCOMPARE(shown(w, res), QStringLiteral("S匯入已取消,未存任何資料"));
        QCOMPARE(seen.last(), step); // nothing after the stop
        QCOMPARE(stored(*w.session, QStringLiteral("SELECT count(*) FROM dayin")), QStringList{QStringLiteral("0")});
        QCOMPARE(stored(*w.session, QStringLiteral("SELECT count(*) FROM dayitem")), QStringList{QStringLiteral("0")});
        // The counter is still blank: a cancelled run takes no number.
        QVERIFY(stored(*w.session, QStringLiteral("SELECT dayseqno FROM seqno")).value(0, QString()).isEmpty());
    } else {
        QVERIFY2(res.stored(), qPrintable(res.message));
        // One row for each employee and day: 2 times 28.
        QCOMPARE(res.rows, 56);
        QCOMPARE(seen, (QList<int>{int(ImportStep::Reading), int(ImportStep::Selecting), int(ImportStep::Computing), int(ImportStep::Saving)}));
    }
}

// The stop reaches the program reading a special format: it is told and stops.
void TestImport::cancelledSpecialProgram()
{
    kvtest::ImportFolder w;
    kvtest::ImportFolder::mark(u"2", 66, "1");
    AttendanceImport imp(*w.session);
    int added = 0;
    // Asks in.cancelled() before each punch, so it ends soon after the stop instead of after
    // 100000 punches.
    imp.setSpecialReader([&](const SpecialInput& in, const AddPunch& add, QString* error) {
        for (int k = 0; k < 100000; ++k) {
            if (in.cancelled()) {
                *error = QStringLiteral("stopped");
                return false;
            }
            add(QStringLiteral("00047"), QDate(2024, 3, 4), QStringLiteral("0800"));
            ++added;
        }
        return true;
    });
    int calls = 0;
    // Only reports of the reading are counted, because && skips the count for other steps. The
    // first report goes on and the second asks for the stop, so it arrives while the reader is in
    // its loop.
    imp.setProgress([&](ImportStep s, qint64, qint64) { return !(s == ImportStep::Reading && ++calls == 2); });
    const ImportResult res = imp.run(request(w.clockFile(QStringLiteral("in/t1.txt"), {"00047 20240304 0800"})));
    // The reader returned false with an error, yet the outcome is a cancel and not a failed read:
    // the stop the user asked for comes first.
    QCOMPARE(res.outcome, ImportOutcome::Cancelled);
    // Shows that the loop was really left early and did not just run out.
    QVERIFY(added < 100000);
    QCOMPARE(stored(*w.session, QStringLiteral("SELECT count(*) FROM dayin")), QStringList{QStringLiteral("0")});
}

QTEST_MAIN(TestImport)
#include "test_import.moc"
