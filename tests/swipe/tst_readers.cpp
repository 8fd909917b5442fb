// tests/swipe/tst_readers.cpp: the clock-file readers of the swipe import: the fixed-position
// parse and its time test, the encodings every reader takes, the special formats T1 to T7+,
// the composite, the cut-off, and the codes of the composite settings
#include "swipefixture.h"

#include "swipe/cardbook.h"
#include "swipe/clockformats.h"
#include "swipe/cutoff.h"
#include "swipe/fixedimport.h"
#include "swipe/getimpfile2.h"
#include "swipe/importcodes.h"
#include "swipe/swipesettings.h"
#include "swipe/swipetail.h"

using namespace kv::swipe;
using kvtest::SwipeFolder;

namespace {

// Writes each punch as employee, card, date, time and status. An invalid date prints as nothing,
// which shows as two bars together. Line number and brdate are not part of the text, so tests that
// care check them separately.
QStringList punches(const SwipeRows& rows)
{
    QStringList out;
    for (const SwipeRow& r : rows)
        out << QStringLiteral("%1|%2|%3|%4|%5")
                   .arg(r.salesno, r.incardno, r.datadate.toString(QStringLiteral("yyyyMMdd")), r.brtime, r.status);
    return out;
}

// Loads the cards from the database as they are at this moment, so a test has to store its
// employees before calling it.
CardBook cardBook(SwipeFolder& w)
{
    CardBook b;
    QString e;
    [&] { QVERIFY2(b.load(*w.session, &e), qPrintable(e)); }();
    return b;
}

// A tab-separated line of eleven values: card in 3, the date-time in `at` (from 1), status in 11.
QString tabLine(const QString& card, int at, const QString& dateTime, const QString& status = QString())
{
    QStringList v(11, QStringLiteral("x"));
    // The indexes count from 0 while `at` counts from 1, so 7 fills v[6]. The usual date places
    // are blanked first and the date-time written after that; the other way round it would be
    // wiped again.
    v[2] = card;
    v[3] = v[4] = v[5] = v[6] = v[9] = QString();
    v[at - 1] = dateTime;
    v[10] = status;
    return v.join(u'\t');
}

// Runs one file through the reader of one format and gives card, date, time and status as text. No
// card book is involved, so cards without an employee come back too.
QStringList formatRows(const QString& path, const QString& code, const CardRules& rules = {})
{
    QStringList out;
    QString e;
    const bool ok = readFormatFile(path, code, rules, [&](const FormatRow& r) {
        out << QStringLiteral("%1|%2|%3|%4").arg(r.card, r.date.toString(QStringLiteral("yyyyMMdd")), r.time(), r.status);
    }, &e);
    [&] { QVERIFY2(ok, qPrintable(e)); }();
    return out;
}

} // namespace

// Tests with a _data partner run once per row of it. The format tests go through formatRows, while
// those about employees, numbering and the cut-off take the whole import path.
class TestReaders : public QObject
{
    Q_OBJECT
private slots:
    void timeTest_data();
    void timeTest();
    void fixedMixedFile();
    void fixedReadingMode_data();
    void fixedReadingMode();
    void encodings_data();
    void encodings();
    void unreadableFile();
    void statusWords();
    void t5HashLinesAndFirstRow();
    void modeHeader();
    void cards_data();
    void cards();
    void t4_data();
    void t4();
    void compositeAndBlankCard();
    void cutOff();
    void formatCodes_data();
    void formatCodes();
};

// Hour and minute are judged separately: hours up to 24 and minutes up to 59, so 2459 passes
// although no such time exists. Blanks pass only when nothing follows; "    12" has blank hour and
// minute but more behind them.
void TestReaders::timeTest_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("24:59 is taken") << "2459" << true;
    QTest::newRow("all blank is taken") << "    " << true;
    QTest::newRow("hour 25") << "2500" << false;
    QTest::newRow("minute 60") << "0860" << false;
    QTest::newRow("blank hour and minute, more after") << "    12" << false;
    QTest::newRow("a one-digit hour by its digits") << "8:05" << true;
}

void TestReaders::timeTest()
{
    QFETCH(QString, time);
    QFETCH(bool, accepted);
    QCOMPARE(chktime(time), accepted);
}

void TestReaders::fixedMixedFile()
{
    SwipeFolder w;
    // The lines are ten characters of card, eight of date and four of time, with one case each.
    // The last has only 20 characters: the hour 07 is there, the minute is not, and it reads as
    // 0700.
    const QString path = w.big5File(QStringLiteral("in/clock.txt"),
                                    {QStringLiteral("卡號\t日期時間"),
                                     QStringLiteral("0000012345202403052500"),
                                     QStringLiteral("0000012345202403052400"),
                                     QStringLiteral("9999999999202403050800"),
                                     QStringLiteral("0000012345202402300800\tignored"),
                                     QStringLiteral("          202403050900"),
                                     QStringLiteral("00000123452024030507")});
    SwipeRows rows;
    QString e;
    QVERIFY2(readFixedFile(path, SwipeSettings::current().fixed, cardBook(w), QDate(2024, 3, 31), &rows, &e), qPrintable(e));
    // With false the rows keep the order of the file and only get their numbers: 2400 stays ahead
    // of 0700 in the list below.
    finishRows(rows, false, SwipeSettings::current().dates);
    // 25:00 and the blank card are skipped, the header and the unknown card find nobody; 30
    // February keeps its punch with an empty date; a minute missing where the line ends reads zeros.
    QCOMPARE(punches(rows), (QStringList{QStringLiteral("E01|0000012345|20240305|2400|"), QStringLiteral("E01|0000012345||0800|"),
                                         QStringLiteral("E01|0000012345|20240305|0700|")}));
    QCOMPARE(rows[1].line_no, 2.0);
    // The rows take the document date passed to the reader, 31 March, whatever the punch date is.
    QCOMPARE(rows[0].brdate, QDate(2024, 3, 31));
}

void TestReaders::fixedReadingMode_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("rows");
    // The ".txt" in the folder's name decides, not the extension, so both lines are read. The same
    // in.csv outside such a folder loses its first line as a heading.
    QTest::newRow("a .txt folder holding a .csv file reads tabs") << "d.txt/in.csv" << 2;
    QTest::newRow(".csv skips its heading") << "in.csv" << 1;
    QTest::newRow(".CM reads whole lines") << "in.CM" << 1; // the tab stays inside the card
    // The extension is compared with its case. An unmatched one is no error: the call succeeds and
    // leaves the rows empty.
    QTest::newRow(".Txt reads nothing") << "in.Txt" << 0;
}

void TestReaders::fixedReadingMode()
{
    QFETCH(QString, name);
    QFETCH(int, rows);
    SwipeFolder w;
    const QString path = w.big5File(name, {QStringLiteral("0000012345202403050800\tx"), QStringLiteral("0000012345202403051700\tx")});
    SwipeRows read;
    QString e;
    QVERIFY2(readFixedFile(path, SwipeSettings::current().fixed, cardBook(w), QDate(2024, 3, 31), &read, &e), qPrintable(e));
    finishRows(read, false, SwipeSettings::current().dates);
    QCOMPARE(int(read.size()), name.endsWith(u"CM") ? 2 : rows);
}

void TestReaders::encodings_data()
{
    // The same two punches behind a Chinese name: the card stands at column 7 in Big5 bytes,
    // whatever the file's encoding.
    const QString l1 = QStringLiteral("蘇小明0000012345202403050800"), l2 = QStringLiteral("簡志強0000012345202403051730");
    // Three Chinese characters take six bytes in Big5 but nine in UTF-8. Positions counted on the
    // raw bytes would hit the card in one encoding and miss it in the other, so the text has to be
    // measured in its Big5 form.
    const QByteArray b1 = kv::db::toBig5(l1), b2 = kv::db::toBig5(l2);
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("Big5, CR LF") << b1 + "\r\n" + b2 + "\r\n";
    QTest::newRow("Big5, LF, last line without an end") << b1 + "\n" + b2;
    QTest::newRow("Big5, CR alone") << b1 + "\r" + b2 + "\r";
    QTest::newRow("UTF-8") << (l1 + u'\n' + l2 + u'\n').toUtf8();
    QTest::newRow("UTF-8 with a mark") << "\xEF\xBB\xBF" + (l1 + u'\n' + l2 + u'\n').toUtf8();
    QByteArray utf16("\xFF\xFE");
    const QString both = l1 + QStringLiteral("\r\n") + l2 + QStringLiteral("\r\n");
    // utf16() gives the units in the machine's own byte order, which agrees with the FF FE mark on
    // a little-endian machine. Each unit is two bytes, so the length is doubled.
    utf16.append(reinterpret_cast<const char*>(both.utf16()), both.size() * 2);
    QTest::newRow("UTF-16 little endian") << utf16;
    // The Ctrl-Z is an old end-of-file sign. It must not turn into a third punch or an error.
    QTest::newRow("a trailing Ctrl-Z") << b1 + "\r\n" + b2 + "\r\n\x1A";
    QTest::newRow("empty lines") << "\r\n" + b1 + "\r\n\r\n\n" + b2 + "\r\n\r\n";
}

void TestReaders::encodings()
{
    QFETCH(QByteArray, bytes);
    SwipeFolder w;
    // Sets other positions than the default ones, because here the card stands behind a name. It
    // has to come before SwipeSettings::current(), which picks it up.
    SwipeFolder::mark(u"2", 48, " 7172123252710 4");
    const QString path = w.file(QStringLiteral("named.cm"), bytes);
    SwipeRows rows;
    QString e;
    QVERIFY2(readFixedFile(path, SwipeSettings::current().fixed, cardBook(w), QDate(2024, 3, 31), &rows, &e), qPrintable(e));
    QCOMPARE(punches(rows), (QStringList{QStringLiteral("E01|0000012345|20240305|0800|"), QStringLiteral("E01|0000012345|20240305|1730|")}));
    // The special reader takes the same file alike: a T3 file of the same punches in any encoding.
    const QString t3a = tabLine(QStringLiteral("33501"), 7, QStringLiteral("2024/03/05 08:00")) + QStringLiteral("\t蘇");
    const QString t3b = tabLine(QStringLiteral("33501"), 7, QStringLiteral("2024/03/05 17:30"));
    // Only the two UTF-8 rows are written as UTF-8 here; the remaining rows, UTF-16 among them,
    // repeat the check with Big5. The last Big5 line has no line end.
    QByteArray special = bytes.startsWith("\xEF\xBB\xBF") || QTest::currentDataTag() == QByteArray("UTF-8")
        ? (t3a + u'\n' + t3b + u'\n').toUtf8()
        : kv::db::toBig5(t3a) + "\r\n" + kv::db::toBig5(t3b);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        special.prepend("\xEF\xBB\xBF");
    QCOMPARE(formatRows(w.file(QStringLiteral("t3.txt"), special), QStringLiteral("T3")),
             (QStringList{QStringLiteral("33501|20240305|0800|"), QStringLiteral("33501|20240305|1730|")}));
}

// Both readers must return false for a missing file. The fixed reader explains itself in the error
// text, and getimpfile2 also names the file, which matters when several are read in one go.
void TestReaders::unreadableFile()
{
    SwipeFolder w;
    SwipeRows rows;
    QString e;
    QVERIFY(!readFixedFile(w.path(QStringLiteral("gone.txt")), SwipeSettings::current().fixed, cardBook(w), QDate(), &rows, &e));
    QVERIFY(!e.isEmpty());
    SpecialRead read;
    QString failed;
    SwipeFolder::mark(u"2", 66, "1");
    SwipeFolder::mark(u"2", 67, "T3");
    // A snapshot of the settings in force, so the marks for the T3 format have to be set before it
    // is taken.
    const SwipeSettings s = SwipeSettings::current();
    QVERIFY(!getimpfile2(*w.session, SpecialFiles::of({w.path(QStringLiteral("gone.txt"))}, s), s, cardBook(w), &read, &failed, &e));
    QCOMPARE(failed, w.path(QStringLiteral("gone.txt")));
}

void TestReaders::statusWords()
{
    SwipeFolder w;
    // A line without a status takes the one before it for the same card: 12:00 inherits the word
    // of 08:00. Blanks around " Time In " are ignored, but "job out" in lower case is unknown, so
    // 777 has nothing to carry on to 22:10.
    const QString path = w.big5File(QStringLiteral("t3p.txt"),
                                    {tabLine(QStringLiteral("33501"), 7, QStringLiteral("2024/03/05 08:00"), QStringLiteral(" Time In ")),
                                     tabLine(QStringLiteral("33501"), 7, QStringLiteral("2024/03/05 12:00")),
                                     tabLine(QStringLiteral("33501"), 7, QStringLiteral("2024/03/05 21:00"), QStringLiteral("Job Out")),
                                     tabLine(QStringLiteral("777"), 7, QStringLiteral("2024/03/05 22:00"), QStringLiteral("job out")),
                                     tabLine(QStringLiteral("777"), 7, QStringLiteral("2024/03/05 22:10"))});
    // The carry stops at a change of card; case counts in the clock's words.
    QCOMPARE(formatRows(path, QStringLiteral("13")),
             (QStringList{QStringLiteral("33501|20240305|0800|上班刷進"), QStringLiteral("33501|20240305|1200|上班刷進"),
                          QStringLiteral("33501|20240305|2100|加班刷退"), QStringLiteral("777|20240305|2200|"),
                          QStringLiteral("777|20240305|2210|")}));
    // T3 carries no status at all.
    QCOMPARE(formatRows(path, QStringLiteral("T3")).first(), QStringLiteral("33501|20240305|0800|"));
}

void TestReaders::t5HashLinesAndFirstRow()
{
    SwipeFolder w;
    const QString path = w.big5File(QStringLiteral("t5.txt"),
                                    {QStringLiteral("# clock export"), QStringLiteral("#2"),
                                     tabLine(QStringLiteral("No"), 10, QStringLiteral("DateTime")),
                                     tabLine(QStringLiteral("777"), 10, QStringLiteral("2024/03/05  08:01"), QStringLiteral("Time In")),
                                     tabLine(QStringLiteral("777"), 10, QStringLiteral("2024/03/05  17:02"), QStringLiteral("Time Out"))});
    CardRules rules;
    // Drops the heading. Of five lines the two with "#" go first, then the heading as the first
    // remaining row, which leaves two punches. In the other order a comment would be dropped and
    // the heading would stay.
    rules.dropFirst = true;
    // The "#" lines go before the first row is dropped; T5 fills cards with zeros to 8.
    QCOMPARE(formatRows(path, QStringLiteral("T5"), rules),
             (QStringList{QStringLiteral("00000777|20240305|0801|上班刷進"), QStringLiteral("00000777|20240305|1702|下班刷退")}));
}

void TestReaders::modeHeader()
{
    SwipeFolder w;
    // Heading and data row start out alike, so the row has a value in every column and only those
    // set below matter. The heading's seventh value has blanks around the word, which the match
    // must ignore.
    QStringList head(11, QStringLiteral("h"));
    head[6] = QStringLiteral(" Mode ");
    QStringList row = head;
    row[2] = QStringLiteral("33501");
    // T1 otherwise takes its date-time from the fifth value. With junk there, the punch can only
    // come from the seventh, the column named in the heading.
    row[4] = QStringLiteral("junk");
    row[6] = QStringLiteral("2024/03/06  09:15");
    const QString path = w.big5File(QStringLiteral("t1.txt"), {head.join(u'\t'), row.join(u'\t')});
    // The heading row names the columns: every date and time comes from the seventh value.
    QCOMPARE(formatRows(path, QStringLiteral("T1")).last(), QStringLiteral("33501|20240306|0915|"));
}

// The rules are packed into one text: "!" in the first place turns normalising on, "1" in the
// second turns zero filling on, and the rest is the card length. "!112" thus means on, zeros,
// length 12.
void TestReaders::cards_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("rules"); // 78, 77, 75-76
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("normalised");
    QTest::newRow("T7+ first 9") << "14" << "!0 0" << "123456789012" << "123456789";
    QTest::newRow("T7 first 10") << "T7" << "!0 0" << "123456789012" << "1234567890";
    QTest::newRow("T1 first 8") << "T1" << "!0 0" << "123456789012" << "12345678";
    QTest::newRow("T1 first 8 pads a short card") << "T1" << "!0 0" << "1234" << "1234    ";
    QTest::newRow("zeros to 8") << "T1" << "!1 8" << "1234" << "00001234";
    QTest::newRow("zeros to 8 leave nine digits") << "T1" << "!1 8" << "123456789" << "123456789";
    // The fill never goes beyond ten characters, so a length of 12 gives 1234 six zeros in front
    // and not eight.
    QTest::newRow("zeros to 12 stop at ten") << "T3" << "!112" << "1234" << "0000001234";
    QTest::newRow("card length 0 adds nothing") << "T3" << "!1 0" << "1234" << "1234";
    QTest::newRow("off: T1 unchanged") << "T1" << "01 8" << " 1234 " << " 1234 ";
    // Some formats have a rule of their own that the settings don't govern: T5 fills to 8 although
    // normalising is off, and T4 in the next row fills to 5 although the length says 8.
    QTest::newRow("off: T5 zeros to 8") << "T5" << "00 0" << "1234" << "00001234";
    QTest::newRow("T4 zeros to 5 always") << "T4" << "!1 8" << "12" << "00012";
}

void TestReaders::cards()
{
    QFETCH(QString, code);
    QFETCH(QString, rules);
    QFETCH(QString, card);
    QFETCH(QString, normalised);
    CardRules r;
    r.normalise = rules[0] == u'!';
    r.zeroFill = rules[1] == u'1';
    // The length may be written with a leading blank, so " 8" is trimmed before it is read as 8.
    r.cardLength = rules.mid(2).trimmed().toInt();
    QCOMPARE(normaliseCard(card, code, r), normalised);
}

// The clock writes twelve-hour times with a word for the half of the day. Afternoon adds 12 except
// to 12 itself, so 01:30 becomes 1330 and 12:15 stays 1215; morning turns 12 into 00. Date and
// time are read apart, so one can be missing while the other is kept.
void TestReaders::t4_data()
{
    QTest::addColumn<QString>("dateTime");
    QTest::addColumn<QString>("read"); // date|time
    QTest::newRow("afternoon 12:15 stays 12") << "2024/3/5 下午 12:15:00" << "20240305|1215";
    QTest::newRow("morning 12:15 is 00") << "2024/3/5 上午 12:15:00" << "20240305|0015";
    QTest::newRow("afternoon 01:30 is 13") << "2024/03/15 下午 01:30:00" << "20240315|1330";
    QTest::newRow("morning 09:05") << "2024/12/5 上午 09:05:00" << "20241205|0905";
    QTest::newRow("one-digit hour and minute") << "2024/3/5 下午 1:5:00" << "20240305|1305";
    QTest::newRow("no second slash, no date") << "2024/3 下午 01:30:00" << "|1330";
    QTest::newRow("no colon, no time") << "2024/3/5 下午" << "20240305|";
}

void TestReaders::t4()
{
    QFETCH(QString, dateTime);
    QFETCH(QString, read);
    SwipeFolder w;
    // T4 has its date-time in the fourth value, right behind the card. The card 45 comes back as
    // 00045, and the closing bar stands for the empty status.
    const QString path = w.big5File(QStringLiteral("t4.txt"), {QStringLiteral("1\t2\t45\t") + dateTime});
    QCOMPARE(formatRows(path, QStringLiteral("T4")), QStringList{QStringLiteral("00045|") + read + u'|'});
}

void TestReaders::compositeAndBlankCard()
{
    SwipeFolder w;
    w.employee(QStringLiteral("E09"), QString()); // a card-less employee takes no blank card
    SwipeFolder::mark(u"2", 66, "1");
    SwipeFolder::mark(u"2", 67, "CB");
    // Three codes of two characters, one for each file by its place: T3 for the first, 13 for the
    // second and T1 for the third.
    SwipeFolder::mark(u"2", 79, "T313T1");
    const QString f1 = w.big5File(QStringLiteral("one.txt"),
                                  {tabLine(QStringLiteral("33501"), 7, QStringLiteral("2024/03/05 17:00")),
                                   tabLine(QString(), 7, QStringLiteral("2024/03/05 08:00")),
                                   tabLine(QStringLiteral("33501"), 7, QStringLiteral("bad"))});
    // The date-time is in the fifth value, where T1 looks for it. The second path is blank and is
    // passed over, but it must still use up its code; otherwise this file would be read as 13 and
    // yield no date.
    const QString f3 = w.big5File(QStringLiteral("three.txt"), {tabLine(QStringLiteral("33501"), 5, QStringLiteral("2024/03/04  08:00"))});
    const SwipeSettings s = SwipeSettings::current();
    QVERIFY(s.composite());
    SpecialRead read;
    QString failed, e;
    QVERIFY2(getimpfile2(*w.session, SpecialFiles::of({f1, QStringLiteral("  "), f3}, s), s, cardBook(w), &read, &failed, &e), qPrintable(e));
    // The punch with a blank card is still in the list at this stage, without an employee. It is
    // finishRows that removes it.
    QCOMPARE(punches(read.rows), (QStringList{QStringLiteral("E02|33501|20240305|1700|"), QStringLiteral("||20240305|0800|"),
                                              QStringLiteral("E02|33501|20240304|0800|")}));
    QCOMPARE(read.rows[2].line_no, 3.0);     // the count runs on across the files
    QCOMPARE(read.rows[0].brdate, QDate(2024, 3, 5)); // the punch date, not the document's
    QCOMPARE(read.unreadable, 1);            // the employee's line without a date
    finishRows(read.rows, true, s.dates);
    QCOMPARE(punches(read.rows), (QStringList{QStringLiteral("E02|33501|20240304|0800|"), QStringLiteral("E02|33501|20240305|1700|")}));
    QCOMPARE(read.rows[1].line_no, 2.0);
}

void TestReaders::cutOff()
{
    SwipeFolder w;
    // The cut-off is the latest time on the latest attendance day, over all employees: E01's
    // outtime of 2000 on the 5th. It applies to E02's punches as well, although E02's own row for
    // that day ends at 1900.
    QCOMPARE(w.session->exec(QStringLiteral("INSERT INTO dayitem(tradeno, salesno, datadate, endtime, outtime) VALUES"
                                            "('A1', 'E01', '2024-03-05', '1800', '2000'), ('A1', 'E02', '2024-03-05', '1900', ''),"
                                            " ('A1', 'E02', '2024-03-04', '2300', '2330')")),
             3);
    SwipeFolder::mark(u"2", 66, "1");
    SwipeFolder::mark(u"2", 67, "T3");
    SwipeFolder::mark(u"2", 85, "1");
    const QString f = w.big5File(QStringLiteral("cut.txt"),
                                 {tabLine(QStringLiteral("33501"), 7, QStringLiteral("2024/03/04 23:59")),
                                  tabLine(QStringLiteral("33501"), 7, QStringLiteral("2024/03/05 20:00")),
                                  tabLine(QStringLiteral("33501"), 7, QStringLiteral("2024/03/05 20:01")),
                                  tabLine(QStringLiteral("33501"), 7, QStringLiteral("2024/03/06 07:00"))});
    const SwipeSettings s = SwipeSettings::current();
    SpecialRead read;
    QString failed, e;
    QVERIFY2(getimpfile2(*w.session, SpecialFiles::of({f}, s), s, cardBook(w), &read, &failed, &e), qPrintable(e));
    // A punch exactly at the cut-off counts as already taken, so 20:00 goes and 20:01 stays.
    QCOMPARE(punches(read.rows), (QStringList{QStringLiteral("E02|33501|20240305|2001|"), QStringLiteral("E02|33501|20240306|0700|")}));
    // The count starts behind the cut, so the two dropped punches leave no gap at the beginning.
    QCOMPARE(read.rows[0].line_no, 1.0);
    // Without attendance rows nothing is cut.
    QCOMPARE(w.session->exec(QStringLiteral("DELETE FROM dayitem")), 3);
    QVERIFY(getimpfile2(*w.session, SpecialFiles::of({f}, s), s, cardBook(w), &read, &failed, &e));
    // The same SpecialRead is used again and holds four rows, not six, so a new read replaces what
    // an earlier one left.
    QCOMPARE(read.rows.size(), size_t(4));
}

// Each box is stored as two characters: a plus format as 1 and its digit, so T1+ is 11, and an
// empty box as two blanks. Free text is trimmed and cut to two, XYZ to XY, with its case kept.
void TestReaders::formatCodes_data()
{
    QTest::addColumn<QString>("box1");
    QTest::addColumn<QString>("box2");
    QTest::addColumn<QString>("box3");
    QTest::addColumn<QString>("stored");
    QTest::newRow("T1+, T5 and empty") << "T1+" << "T5" << "" << "11T5  ";
    QTest::newRow("lower case kept") << " t1 " << "T7+" << "T3+" << "t11413";
    QTest::newRow("other text by its first two") << "T2+" << "XYZ" << "T7" << "12XYT7";
}

void TestReaders::formatCodes()
{
    QFETCH(QString, box1);
    QFETCH(QString, box2);
    QFETCH(QString, box3);
    QFETCH(QString, stored);
    // Marks the six places to be replaced with underscores, between 78 characters before and 20
    // behind. Different letters on the two sides would show up any shift of the neighbouring
    // settings.
    const QString before = QString(78, u'a') + QStringLiteral("______") + QString(20, u'z');
    const QString after = withFormatCodes(before, storedFormat(box1), storedFormat(box2), storedFormat(box3));
    QCOMPARE(after.mid(78, 6), stored);
    // The settings share one long text, so writing the codes must leave everything outside places
    // 79 to 84 as it was, the length included.
    QCOMPARE(after.left(78) + after.mid(84), before.left(78) + before.mid(84));
    // Every entry of the list comes back as it was chosen.
    for (const QString& entry : formatChoices())
        QCOMPARE(shownFormat(storedFormat(entry)), entry);
}

QTEST_GUILESS_MAIN(TestReaders)
#include "tst_readers.moc"
