// The import window through its widgets.
#include "windowfixture.h"

#include "attendance/impfile.h"

#include "framework/entrycontrols.h"
#include "framework/pchoice.h"
#include "framework/stextbox.h"

#include "runtime/msgbox.h"

#include <QApplication>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>

using namespace kv::attendance;
using kv::db::Value;
using kvtest::AttendanceFolder;

namespace {

// The window as the modal run leaves it, shown but not waited in.
class TestImpfile : public impfile
{
public:
    // Runs the start-up steps one by one, the session and tables before the controls, and returns
    // once the form is on screen. Init gets an empty argument list. The tests touch widgets and
    // ask isVisible only after this call, because a child widget counts as visible only when its
    // window is shown.
    void open()
    {
        session();
        OpenTables();
        Load();
        initControls();
        Form1Init();
        Init({});
        form1()->show();
        QVERIFY(QTest::qWaitForWindowExposed(form1()));
    }
};

// Each row comes back as one string with its columns joined by "|", such as
// "A00001|clock0304.txt|5"; the fixed order makes whole lists comparable.
QStringList documents(AttendanceFolder& f)
{
    return f.rows(QStringLiteral("SELECT tradeno, importfile, imaxno FROM dayin ORDER BY tradeno"));
}

// The document number stands first in each string, so a caller can pick the rows of one document
// by their beginning.
QStringList documentRows(AttendanceFolder& f)
{
    return f.rows(QStringLiteral("SELECT tradeno, line_no, pkno, salesno, datadate, sttime, endtime, lateno, leftno, workno, rem"
                                 " FROM dayitem ORDER BY tradeno, line_no"));
}

} // namespace

// Each test builds its own AttendanceFolder, sets marks in the settings strings, opens the window
// and works it by clicks and setValue. What the user would have seen, messages, dialogs and
// progress texts, is read back from the folder's ui(), and what was stored is read with SQL.
class TestImpfileWindow : public QObject
{
    Q_OBJECT
private slots:
    void fileBoxes_data();
    void fileBoxes();
    void dataKind();
    void fileDialog();
    void importsAsTheImportDoes();
    void cancelledImport_data();
    void cancelledImport();
};

void TestImpfileWindow::fileBoxes_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("three");
    QTest::newRow("composite") << "CB" << true;
    QTest::newRow("a clock format") << "T1" << false;
}

// "CB" at positions 67-68 shows the three file boxes with their pictures and format labels.
void TestImpfileWindow::fileBoxes()
{
    QFETCH(QString, format);
    QFETCH(bool, three);
    AttendanceFolder f;
    // Set before the window opens: the visibility checks follow straight after open(), with no
    // refresh between.
    AttendanceFolder::mark(u"2", 67, format.toLatin1().constData());
    TestImpfile w;
    w.open();
    QCOMPARE(w.form1()->windowTitle(), QStringLiteral("出勤匯入處理"));
    QVERIFY(w.fileBox(1)->isVisible() && w.browsePicture(1)->isVisible());
    // An untouched box holds 50 blanks, not an empty string; a cancelled file dialog leaves it
    // really empty, as fileDialog checks.
    QCOMPARE(w.fileBox(1)->value().toText(), QString(50, u' '));
    for (int n = 2; n <= 3; ++n) {
        QCOMPARE(w.fileBox(n)->isVisible(), three);
        QCOMPARE(w.browsePicture(n)->isVisible(), three);
    }
    // Starts at 1, unlike the loop above: the first box is shown for either format, but its label
    // only for the composite one.
    for (int n = 1; n <= 3; ++n)
        QCOMPARE(w.formatLabel(n)->isVisible(), three);
    // Checked for both formats, so the text has to be set even while the label is hidden.
    QCOMPARE(w.formatLabel(2)->text(), QStringLiteral("(格式2)"));
}

// The kind option shows only under position 2 of `_xSysmark5`; kind 2 shows both ranges.
void TestImpfileWindow::dataKind()
{
    AttendanceFolder f;
    {
        TestImpfile w;
        w.open();
        QVERIFY(!w.Opkey1()->isVisible());
        // A hidden option still has a value, and it must be 1, the file import.
        QCOMPARE(w.Opkey1()->value(), 1);
        QVERIFY(!w.employeeRange()->isVisible() && !w.dateRange()->isVisible());
    }
    AttendanceFolder::mark(u"5", 2, "1");
    TestImpfile w;
    w.open();
    QVERIFY(w.Opkey1()->isVisible());
    QCOMPARE(w.Opkey1()->option(2)->text(), QStringLiteral("依刷卡資料匯入系統"));
    w.Opkey1()->option(2)->click();
    QCOMPARE(w.Opkey1()->value(), 2);
    QVERIFY(w.employeeRange()->isVisible() && w.dateRange()->isVisible());
    QCOMPARE(w.employeeRange()->xbeginno()->value().toText().trimmed(), QString());
    QCOMPARE(w.employeeRange()->xendno()->value().toText().trimmed(), QStringLiteral("E02"));
    // The dates start as the whole of March 2024, the month of the date (2024-03-31) that
    // documents get in this folder.
    QCOMPARE(w.dateRange()->xbeginno()->value().toDate(), QDate(2024, 3, 1));
    QCOMPARE(w.dateRange()->xendno()->value().toDate(), QDate(2024, 3, 31));
    QVERIFY(w.calendarPicture(1)->isVisible() && !w.calendarPicture(1)->isEnabled());
    // The search picture opens the employee picker from a blank start; its answer goes in.
    f.ui().onForm(QStringLiteral("seeksales"), [](const QVariantList& args) {
        // Only a blank start value gets an answer. Were the picker opened with the E02 in the box,
        // it would return nothing and the check for E01 below would fail.
        return args.value(0).toString().trimmed().isEmpty() ? QVariant(QStringLiteral("E01       ")) : QVariant();
    });
    w.searchPicture(2)->click();
    QCOMPARE(w.employeeRange()->xendno()->value().toText().trimmed(), QStringLiteral("E01"));
    // The request is built from the widgets as they stand, so it carries both the picked employee
    // and the chosen kind.
    QCOMPARE(w.request().salesTo.trimmed(), QStringLiteral("E01"));
    QCOMPARE(w.request().dataKind, 2);
    w.Opkey1()->option(1)->click();
    QVERIFY(!w.employeeRange()->isVisible() && !w.dateRange()->isVisible());
}

// The dialog asks for any file; the path it gives replaces the box, a cancel empties it.
void TestImpfileWindow::fileDialog()
{
    AttendanceFolder f;
    TestImpfile w;
    w.open();
    // One answer is given for two clicks; the second click finds none and counts as a cancel.
    f.ui().answerFile(QStringLiteral("/data/clock0304.txt"));
    w.browsePicture(1)->click();
    QCOMPARE(w.fileBox(1)->value().toText(), QStringLiteral("/data/clock0304.txt"));
    const kv::runtime::Shown asked = f.ui().shown.last();
    QCOMPARE(asked.file.prompt, QStringLiteral("請選擇欲匯出之資料檔"));
    QCOMPARE(asked.file.buttonText, QStringLiteral("開啟"));
    QVERIFY(asked.file.extensions.isEmpty());
    w.browsePicture(1)->click(); // cancelled
    QCOMPARE(w.fileBox(1)->value().toText(), QString());
}

// The window's import stores what the import stores for the same file, with the same message,
// and shows its steps; the window stays open and keeps its values.
void TestImpfileWindow::importsAsTheImportDoes()
{
    AttendanceFolder f;
    // Two employees on two days. On 5 March each has a single punch, which still makes a row.
    const QStringList punches{"00047 20240304 0806", "00052 20240304 0800", "00047 20240304 1700", "00052 20240304 1600",
                              "00047 20240305 0830", "00052 20240305 0900"};
    const QString file = f.clockFile(QStringLiteral("clock0304.txt"), punches);
    TestImpfile w;
    w.open();
    w.fileBox(1)->setValue(Value::text(file));
    w.Image4()->click();
    QCOMPARE(f.ui().messages(), QStringList{QStringLiteral("S匯入存檔成功!")});
    // No reading step is expected here: six lines are too few for the reading to report. The first
    // text is the window's title.
    QCOMPARE(f.ui().progressTexts(),
             (QStringList{QStringLiteral("出勤匯入處理"), importStepText(ImportStep::Selecting), importStepText(ImportStep::Computing),
                          importStepText(ImportStep::Saving)}));
    QVERIFY(!f.ui().progressOpen());
    const QStringList byWindow = documentRows(f);
    // Two employees times two days.
    QCOMPARE(byWindow.size(), 4);
    // The file name is kept without its folder, and imaxno is one past the last of the four lines.
    QCOMPARE(documents(f), QStringList{QStringLiteral("A00001|clock0304.txt|5")});
    QVERIFY(w.form1()->isVisible());
    // The kept path is what makes the second click below import the same file again.
    QCOMPARE(w.fileBox(1)->value().toText(), file);
    // Again from the window: refused as the import refuses it.
    w.Image4()->click();
    QCOMPARE(f.ui().messages().last(), QStringLiteral("S此檔案重複匯入,請確認後再行匯入<單號:A00001 日期:2024.03.31>"));

    // The import itself, on the same file under another name, numbered after the window's.
    const QString again = f.clockFile(QStringLiteral("again.txt"), punches);
    // The duplicate test goes by name, so the same punches under another name are accepted and
    // become A00002.
    AttendanceImport imp(*f.session);
    ImportRequest r = ImportRequest::inForce();
    r.path1 = again;
    const ImportResult res = imp.run(r);
    QCOMPARE(res.message, QStringLiteral("S匯入存檔成功!"));
    QStringList byImport;
    // Only the new document's rows are taken, and their number is rewritten to A00001, so that the
    // comparison covers all the other columns.
    for (const QString& row : documentRows(f))
        if (row.startsWith(u"A00002"))
            byImport << QString(row).replace(QStringLiteral("A00002"), QStringLiteral("A00001"));
    QCOMPARE(byImport, byWindow.mid(0, 4));
}

// There is no reading case for kind 2, which takes its punches from the swipe records and not from
// a file.
void TestImpfileWindow::cancelledImport_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("step");
    QTest::newRow("clock file, computing") << 1 << int(ImportStep::Computing);
    QTest::newRow("clock file, reading") << 1 << int(ImportStep::Reading);
    QTest::newRow("swipe records, computing") << 2 << int(ImportStep::Computing);
}

// A cancel in the progress dialog before the numbering stores nothing: no document, no row,
// no mark, the counter as it was.
void TestImpfileWindow::cancelledImport()
{
    QFETCH(int, kind);
    QFETCH(int, step);
    AttendanceFolder f;
    AttendanceFolder::mark(u"2", 2, "1"); // the slot model, whose fixed positions mark swipe records
    AttendanceFolder::mark(u"5", 2, "1");
    // The update covers a counter row that exists and the insert below one that does not; both
    // ways the counter stands at A00041, and a number taken by mistake would show.
    f.exec(QStringLiteral("UPDATE seqno SET dayseqno = 'A00041'"));
    f.exec(QStringLiteral("INSERT INTO seqno(dayseqno) SELECT 'A00041' WHERE NOT EXISTS (SELECT 1 FROM seqno)"));
    QStringList punches;
    // 29 days with 150 lines each, 4350 lines, are enough for the reading to report its progress
    // and so to be cancelled there.
    for (int d = 1; d <= 29; ++d)
        for (int k = 0; k < 150; ++k)
            punches << QStringLiteral("00047 202402%1 %2").arg(d, 2, 10, QLatin1Char('0')).arg(800 + k, 4, 10, QLatin1Char('0'));
    const QString file = f.clockFile(QStringLiteral("feb.txt"), punches);
    // These four records lie inside the range the window offers by itself, so the kind 2 case
    // needs no typing in the range boxes.
    for (const QString& t : {QStringLiteral("0800"), QStringLiteral("1200"), QStringLiteral("1300"), QStringLiteral("1700")})
        f.exec(QStringLiteral("INSERT INTO brcitem(brcno, salesno, datadate, brtime) VALUES('B00001', 'E01', '2024-03-04', ?)"), {Value::text(t)});
    // Four values that a half-done import would disturb: the count of documents, the count of
    // rows, the marks on the swipe records and the counter.
    const QStringList before{f.rows(QStringLiteral("SELECT count(*) FROM dayin")).join(u','), f.rows(QStringLiteral("SELECT count(*) FROM dayitem")).join(u','),
                             f.rows(QStringLiteral("SELECT brtime, chkmk FROM brcitem ORDER BY _recno")).join(u','),
                             f.rows(QStringLiteral("SELECT dayseqno FROM seqno")).join(u',')};
    TestImpfile w;
    w.open();
    if (kind == 2)
        w.Opkey1()->option(2)->click();
    // Filled for both kinds; with kind 2 chosen the import goes by the swipe records.
    w.fileBox(1)->setValue(Value::text(file));
    f.ui().cancelProgressAt(importStepText(ImportStep(step)));
    w.Image4()->click();
    QCOMPARE(f.ui().messages(), QStringList{QStringLiteral("S匯入已取消,未存任何資料")});
    // The suffix is recorded where the cancel was given; in an import that runs through, the same
    // texts come without it.
    QVERIFY(f.ui().progressTexts().contains(importStepText(ImportStep(step)) + QStringLiteral("|cancel")));
    // The cancel has to take hold before the numbering, so the saving step may not appear at all.
    QVERIFY(!f.ui().progressTexts().contains(importStepText(ImportStep::Saving)));
    const QStringList after{f.rows(QStringLiteral("SELECT count(*) FROM dayin")).join(u','), f.rows(QStringLiteral("SELECT count(*) FROM dayitem")).join(u','),
                            f.rows(QStringLiteral("SELECT brtime, chkmk FROM brcitem ORDER BY _recno")).join(u','),
                            f.rows(QStringLiteral("SELECT dayseqno FROM seqno")).join(u',')};
    QCOMPARE(after, before);
    // Nothing held back: the next import stores the document under the next number.
    w.Image4()->click();
    QCOMPARE(f.ui().messages().last(), QStringLiteral("S匯入存檔成功!"));
    // A00041 plus one: the cancelled run took no number, and only the second run left a document.
    QCOMPARE(f.rows(QStringLiteral("SELECT tradeno FROM dayin")), QStringList{QStringLiteral("A00042")});
}

// The test class is declared in this source file with Q_OBJECT, so its moc output has to be
// included at the end of it.
QTEST_MAIN(TestImpfileWindow)
#include "test_impfile.moc"
