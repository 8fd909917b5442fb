// tests/swipe/tst_windows.cpp: the swipe windows as a user meets them: the swipe document
// window's numbering, save, undo, row tools, clear marks, import and search; the import's
// file dialog; the composite format settings; the module menu
#include "swipefixture.h"

#include "swipe/brcard.h"
#include "swipe/brcardfl.h"
#include "swipe/brcardmodule.h"
#include "swipe/brcfmt.h"
#include "swipe/clockack.h"
#include "swipe/pdbrcard.h"
#include "swipe/setimport.h"
#include "swipe/swipeforms.h"
#include "swipe/swipepick.h"

#include "framework/fgetkey.h"
#include "framework/getkey.h"
#include "framework/pchoice.h"
#include "framework/touchbar.h"

#include "runtime/settingsfile.h"

#include "swipe/brcardlines.h"

#include "platform/db/container.h"
#include "platform/db/cursor.h"
#include "platform/db/sqlutil.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace kv::swipe;
using kv::db::Value;
using kv::framework::TouchButton;
using kvtest::SwipeFolder;

namespace {

// The window's steps up to its modal loop, shown.
class openbrcard : public brcard
{
public:
    // Runs the set-up steps in this order and then shows the form, without entering the modal
    // loop, so a test can go on clicking and reading it. The result of session() is dropped: the
    // call is made only for its effect. Unlike the template below, it also runs Load() between
    // opening the tables and building the controls.
    void open()
    {
        session();
        OpenTables();
        setDecimalPublicsForTest();
        initControls();
        Form1Init();
        Init({});
        form1()->show();
    }
    // The cursor is looked up by its alias on every call, so no pointer is kept here. It holds the
    // lines being edited; rows changed in it reach the table brcitem only at Save.
    kv::db::Cursor* linesCursor() { return session().cursor(QStringLiteral("brcitem_v")); }
    kv::db::Cursor* header() { return session().cursor(QStringLiteral("brcard_v")); }

private:
    void setDecimalPublicsForTest() { Load(); }
};

// Any window's steps up to its modal loop.
template<class W>
class opened : public W
{
public:
    // The same order as openbrcard, but without Load() and without showing the form. The this-> is
    // required: the base depends on W, so unqualified names would not be looked up in it.
    void open()
    {
        this->session();
        this->OpenTables();
        this->initControls();
        this->Form1Init();
        this->Init({});
    }
};

// Starts from the blank value of each field, in field order, and then overwrites three of them by
// index. The document number stays blank here, and the save supplies it. A failing QVERIFY leaves
// only this helper, so the calling test still runs on.
void addLine(kv::db::Cursor& c, double lineNo, const QString& salesno, int chkmk = 0)
{
    std::vector<Value> v;
    for (const kv::db::FieldDef& f : c.fields())
        v.push_back(f.blank());
    v[size_t(c.fieldIndex(u"line_no"))] = Value::number(lineNo, 1);
    v[size_t(c.fieldIndex(u"salesno"))] = Value::text(salesno);
    v[size_t(c.fieldIndex(u"chkmk"))] = Value::integer(chkmk);
    QVERIFY(c.append(v));
}

// Lends the folder's session to the windows as their default for one test. Declare it after the
// SwipeFolder and before any window: locals are destroyed in reverse, so the windows go first,
// then the default is cleared, and only then does the session's owner go.
struct Shared
{
    explicit Shared(SwipeFolder& w) { kv::framework::FormSet::setDefaultSession(w.session.get()); }
    ~Shared() { kv::framework::FormSet::setDefaultSession(nullptr); }
};

} // namespace

// Qt Test runs each private slot as a test of its own, except fileDialog_data, which only supplies
// the rows for fileDialog. Each test builds its own SwipeFolder, so table rows do not carry over
// from one to the next.
class TestWindows : public QObject
{
    Q_OBJECT
private slots:
    void newAndSaveSerial();
    void failedSaveConsumesTheNumber();
    void typedNumbers();
    void rowToolsAndMarks();
    void importAndSearch();
    void fileDialog_data();
    void fileDialog();
    void compositeSettings();
    void moduleMenu();
    void periodReport();
    void searchDialog();
    void clocksToldAfterTheSave();
    void pickers();
};

void TestWindows::newAndSaveSerial()
{
    SwipeFolder w;
    Shared shared(w);
    openbrcard win;
    win.open();
    // pcondflag gives the window's state: 2 while browsing, 1 while a new document is entered, 3
    // while a stored one is edited. The row tools and the import depend on it.
    QCOMPARE(win.pcondflag, 2);
    QVERIFY(!win.numberBox()->isEnabled()); // serial numbers: never typed
    QCOMPARE(win.bars()->shownPicture(TouchButton::Save), QStringLiteral("savebtnf.jpg"));
    QVERIFY(!win.picture(QStringLiteral("impbtn"))->isEnabled());
    QVERIFY(win.picture(QStringLiteral("idelbtn"))->isHidden());

    win.bars()->click(TouchButton::New);
    QCOMPARE(win.pcondflag, 1);
    // The number shown after New is only a forecast. Nothing is written to seqno yet, which is why
    // the undo below can leave no gap.
    QCOMPARE(win.numberBox()->Text1()->value().toText().trimmed(), QStringLiteral("B00001"));
    QCOMPARE(win.dateBox()->Text1()->value().toDate(), QDate(2024, 3, 31));
    QVERIFY(win.picture(QStringLiteral("impbtn"))->isEnabled());
    QVERIFY(!win.picture(QStringLiteral("idelbtn"))->isHidden());
    QCOMPARE(win.bars()->shownPicture(TouchButton::Top), QStringLiteral("topbtnf.jpg"));
    // Undo after new takes no number.
    win.bars()->click(TouchButton::Undo);
    QCOMPARE(win.pcondflag, 2);
    // value(0) gives an empty string for an empty list too, so this holds both for no row in seqno
    // and for a row with a blank number.
    QCOMPARE(w.rows(QStringLiteral("SELECT bcrseqno FROM seqno")).value(0), QString());
    QVERIFY(win.picture(QStringLiteral("idelbtn"))->isHidden());

    win.bars()->click(TouchButton::New);
    // Another station saves first: this one gets the next number at save.
    {
        // A second session on the same data folder takes B00001 while the window is still in its
        // new document. The save must therefore draw a number again instead of storing the one
        // forecast at New. The block ends this session before the save.
        kv::db::DataSession other(w.data());
        QCOMPARE(takeDocumentNumber(other, QStringLiteral("B")).value_or(QString()), QStringLiteral("B00001"));
    }
    // Only the first of these lines is stored. The second has line number 0 and the third a blank
    // employee code, and the save leaves both out without a message.
    addLine(*win.linesCursor(), 1, QStringLiteral("E01"));
    addLine(*win.linesCursor(), 0, QStringLiteral("E02"));
    addLine(*win.linesCursor(), 3, QStringLiteral(" "));
    win.bars()->click(TouchButton::Save);
    QCOMPARE(win.pcondflag, 2);
    QCOMPARE(w.ui().messages(), QStringList{});
    // rows() gives one string per row with the columns joined by a bar. The date is the one New
    // filled in, and the number is B00002 because the other session used up B00001.
    QCOMPARE(w.rows(QStringLiteral("SELECT brcno, brdate FROM brcard")), QStringList{QStringLiteral("B00002|2024-03-31")});
    QCOMPARE(w.rows(QStringLiteral("SELECT brcno, line_no, salesno FROM brcitem")), QStringList{QStringLiteral("B00002|1.0|E01")});
    QCOMPARE(win.numberBox()->Text1()->value().toText().trimmed(), QStringLiteral("B00002"));
    QVERIFY(win.picture(QStringLiteral("idelbtn"))->isHidden());
}

// The number is taken apart from the document's own insert, so it stays used when that insert
// fails. B00001 remains in seqno with no document, and the next New offers B00002.
void TestWindows::failedSaveConsumesTheNumber()
{
    SwipeFolder w;
    Shared shared(w);
    {
        QString e;
        auto c = kv::db::Container::open(QDir(w.data()).filePath(QStringLiteral("si.db")), false, &e);
        QVERIFY2(c, qPrintable(e));
        // The trigger makes each insert into brcard fail with an error, while seqno can still be
        // written. That separates taking the number from storing the document.
        QVERIFY2(kv::db::sql::execSimple(c->handle(), QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON brcard"
                                                                     " BEGIN SELECT RAISE(ABORT, 'refused'); END"), &e),
                 qPrintable(e));
    }
    openbrcard win;
    win.open();
    win.bars()->click(TouchButton::New);
    addLine(*win.linesCursor(), 1, QStringLiteral("E01"));
    win.bars()->click(TouchButton::Save);
    // A save that fails in the database ends in browse, unlike a save refused for a blank number,
    // which stays in the new document.
    QCOMPARE(win.pcondflag, 2);
    // Only the start is compared, because the text after the bracket depends on the error.
    QVERIFY(w.ui().messages().value(0).startsWith(QStringLiteral("S存檔不成功!請檢查及重新輸入!(")));
    QCOMPARE(w.rows(QStringLiteral("SELECT count(*) FROM brcitem")), QStringList{QStringLiteral("0")});
    QCOMPARE(w.rows(QStringLiteral("SELECT bcrseqno FROM seqno")), QStringList{QStringLiteral("B00001")});
    win.bars()->click(TouchButton::New);
    QCOMPARE(win.numberBox()->Text1()->value().toText().trimmed(), QStringLiteral("B00002"));
}

void TestWindows::typedNumbers()
{
    SwipeFolder w;
    Shared shared(w);
    // This mark switches from serial to typed document numbers. It is set before the window opens,
    // since the number box must already be enabled once the set-up steps are done.
    SwipeFolder::mark(u"5", 3, "1");
    openbrcard win;
    win.open();
    QVERIFY(win.numberBox()->isEnabled());
    win.bars()->click(TouchButton::New);
    QVERIFY(win.numberBox()->Text1()->value().toText().trimmed().isEmpty());
    addLine(*win.linesCursor(), 1, QStringLiteral("E01"));
    win.bars()->click(TouchButton::Save);
    // A blank number is refused: lines go by their document's number.
    QCOMPARE(w.ui().messages(), QStringList{QStringLiteral("S出勤單號未輸入")});
    // The refusal keeps the window in its new document with the line still in the cursor. That is
    // why the second save can store the line without adding it again.
    QCOMPARE(win.pcondflag, 1);
    win.numberBox()->Text1()->setValue(Value::text(QStringLiteral("X1")));
    win.bars()->click(TouchButton::Save);
    QCOMPARE(w.rows(QStringLiteral("SELECT brcno FROM brcitem")), QStringList{QStringLiteral("X1")});
    // Typed numbers leave the serial counter alone, so seqno does not even get a row.
    QCOMPARE(w.rows(QStringLiteral("SELECT count(*) FROM seqno")), QStringList{QStringLiteral("0")});
}

void TestWindows::rowToolsAndMarks()
{
    SwipeFolder w;
    Shared shared(w);
    QCOMPARE(w.session->exec(QStringLiteral("INSERT INTO brcard(brcno, brdate) VALUES('B00001', '2024-03-01')")), 1);
    // The line numbers have a gap, 1, 2, 7, so that renumbering can be seen, and all three lines
    // are marked, so that the sum of the marks is 3 as long as nothing has cleared them in the
    // table.
    QCOMPARE(w.session->exec(QStringLiteral("INSERT INTO brcitem(brcno, line_no, salesno, chkmk) VALUES"
                                            "('B00001', 1, 'E01', 1), ('B00001', 2, 'E02', 1), ('B00001', 7, 'E03', 1)")),
             3);
    openbrcard win;
    win.open();
    // Browse: the tools do nothing.
    win.clearMarksClick();
    QCOMPARE(win.linesCursor()->recCount(), 3);
    win.bars()->click(TouchButton::Edit);
    QCOMPARE(win.pcondflag, 3);
    // Clearing marks changes the cursor only. After the undo the table must still add up to 3,
    // which also shows that the click made while browsing wrote nothing.
    win.clearMarksClick();
    win.bars()->click(TouchButton::Undo);
    QCOMPARE(w.rows(QStringLiteral("SELECT sum(chkmk) FROM brcitem")), QStringList{QStringLiteral("3")});

    // Traced from 1 E01, 2 E02, 7 E03: the insert gives 1 E01, 2 blank, 3 E02, 4 E03; the copy
    // adds 5 E03 with its mark; deleting the first row leaves 2, 3, 4, 5. goTop() before the
    // insert and the delete fixes the row they act on.
    win.bars()->click(TouchButton::Edit);
    win.linesCursor()->goTop();
    win.rowInsertClick(); // after line 1, everything renumbered
    win.picture(QStringLiteral("copybtn"))->click(); // the last line, its mark and its number + 1
    win.linesCursor()->goTop();
    win.rowDeleteClick(); // the others keep their numbers
    QStringList lines;
    // goTop() and skip() tell whether a row was reached, so an empty cursor would simply give an
    // empty list.
    for (bool more = win.linesCursor()->goTop(); more; more = win.linesCursor()->skip())
        lines << QStringLiteral("%1|%2|%3").arg(win.linesCursor()->field(u"line_no").toDouble())
                     .arg(win.linesCursor()->field(u"salesno").toText().trimmed())
                     .arg(win.linesCursor()->field(u"chkmk").toInt());
    QCOMPARE(lines, (QStringList{QStringLiteral("2||0"), QStringLiteral("3|E02|1"), QStringLiteral("4|E03|1"),
                                 QStringLiteral("5|E03|1")}));
    win.clearMarksClick();
    win.bars()->click(TouchButton::Save);
    QCOMPARE(w.rows(QStringLiteral("SELECT line_no, salesno, chkmk FROM brcitem ORDER BY line_no")),
             (QStringList{QStringLiteral("3.0|E02|0"), QStringLiteral("4.0|E03|0"), QStringLiteral("5.0|E03|0")}));
}

void TestWindows::importAndSearch()
{
    SwipeFolder w;
    Shared shared(w);
    QCOMPARE(w.session->exec(QStringLiteral("INSERT INTO brcard(brcno, brdate) VALUES('B00001', '2024-03-01'), ('B00002', '2024-03-02')")), 2);
    // The record is ten digits of card number, 0000012345, then the date 20240305 and the time
    // 0800. The card leads to employee E01 in the stored line.
    const QString path = w.big5File(QStringLiteral("in.txt"), {QStringLiteral("0000012345202403050800")});
    // The handlers take the place of the modal dialogs and answer as those do, through a global
    // variable: lcFilepath for the import's path, lcBrcno for the search. The returned value is
    // left empty.
    w.ui().onForm(QStringLiteral("brcardfl"), [&](const QVariantList&) {
        kv::runtime::globals().set(QStringLiteral("lcFilepath"), Value::text(path));
        return QVariant();
    });
    // The handler below captures this by reference, so assigning to it changes what the next
    // search answers.
    QString answer = QStringLiteral("B00002");
    w.ui().onForm(QStringLiteral("brcfmt"), [&](const QVariantList&) {
        kv::runtime::globals().set(QStringLiteral("lcBrcno"), Value::text(answer));
        return QVariant();
    });
    openbrcard win;
    win.open();
    win.importClick(); // browse: nothing
    QCOMPARE(w.ui().formsOpened(), QStringList{});
    win.bars()->click(TouchButton::Query);
    QCOMPARE(win.numberBox()->Text1()->value().toText().trimmed(), QStringLiteral("B00002"));
    // NOSHOW is the answer for no document. The window then stays on B00002 and in browse.
    answer = QStringLiteral("NOSHOW");
    win.bars()->click(TouchButton::Query);
    QCOMPARE(win.numberBox()->Text1()->value().toText().trimmed(), QStringLiteral("B00002"));
    QCOMPARE(win.pcondflag, 2);

    win.bars()->click(TouchButton::Edit);
    win.picture(QStringLiteral("impbtn"))->click();
    QCOMPARE(w.ui().messages().last(), QStringLiteral("S匯入完畢!"));
    win.bars()->click(TouchButton::Save);
    // brdate is the document's date, 2024-03-02, and not the 2024-03-05 in the imported record.
    QCOMPARE(w.rows(QStringLiteral("SELECT brcno, salesno, brtime, brdate FROM brcitem")),
             QStringList{QStringLiteral("B00002|E01|0800|2024-03-02")});
}

// Each entry of typed is one press of OK, with the boxes separated by bars. The entries before the
// last are refused with one message each, and the last is accepted silently, so said is one
// shorter than typed.
void TestWindows::fileDialog_data()
{
    QTest::addColumn<bool>("composite");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<QStringList>("paths"); // after the last OK
    QTest::newRow("single: blank, then missing, then a file")
        << false << QStringList{"", "nosuch.txt", "in.txt"}
        << QStringList{"S請輸入匯入路徑!!", "S匯入路徑錯誤!!!請確認!!"} << QStringList{"in.txt"};
    // In the composite form a blank box is allowed and gives an empty path, whereas the single
    // form refuses a blank. A name that does not exist is refused in both.
    QTest::newRow("composite: box 2 missing, then blank")
        << true << QStringList{"in.txt|nosuch.txt|", "in.txt||"} << QStringList{"S格式2匯入路徑錯誤!!!請確認!!"}
        << QStringList{"in.txt", "", ""};
}

void TestWindows::fileDialog()
{
    QFETCH(bool, composite);
    QFETCH(QStringList, typed);
    QFETCH(QStringList, said);
    QFETCH(QStringList, paths);
    SwipeFolder w;
    Shared shared(w);
    w.big5File(QStringLiteral("in.txt"), {QStringLiteral("x")});
    // These marks choose the three-box form. They must be set before the dialog is constructed,
    // because the number of boxes is checked straight after.
    if (composite) {
        SwipeFolder::mark(u"2", 66, "1");
        SwipeFolder::mark(u"2", 67, "CB");
    }
    brcardfl dlg;
    QCOMPARE(dlg.boxCount(), composite ? 3 : 1);
    for (const QString& t : typed) {
        // split() keeps empty parts, so "in.txt||" gives three entries and the blank second one
        // overwrites the nosuch.txt of the press before.
        const QStringList boxes = t.split(u'|');
        for (int i = 0; i < boxes.size(); ++i)
            dlg.box(i)->setText(boxes[i]); // typed as the working folder's names: a box takes 50 characters
        dlg.okButton()->click();
    }
    QCOMPARE(w.ui().messages().join(u"|"), said.join(u"|"));
    QVERIFY(dlg.released());
    for (int i = 0; i < paths.size(); ++i) {
        // The single form answers in lcFilepath, the composite one in lcFilepath1 to lcFilepath3,
        // counted from 1 while the boxes count from 0.
        const QString name = composite ? QStringLiteral("lcFilepath%1").arg(i + 1) : QStringLiteral("lcFilepath");
        QCOMPARE(kv::runtime::globals().text(name), paths[i]);
    }
    // The browse picture's dialog: a cancel empties the box.
    dlg.box(0)->setText(QStringLiteral("x"));
    dlg.browse(0)->click();
    QVERIFY(dlg.box(0)->text().isEmpty());
}

void TestWindows::compositeSettings()
{
    SwipeFolder w;
    Shared shared(w);
    opened<setimport> win;
    win.open();
    QCOMPARE(win.combo(0)->currentText(), QStringLiteral("00"));
    // Each box is stored as two characters, one after the other from position 79: T1+ becomes 11,
    // T5 stays T5, and an empty box becomes two blanks, giving "11T5  ".
    win.combo(0)->setEditText(QStringLiteral("T1+"));
    win.combo(1)->setEditText(QStringLiteral("T5"));
    win.combo(2)->setEditText(QString());
    win.okPicture()->click();
    QCOMPARE(kv::runtime::get2mark(79, 6), QStringLiteral("11T5  "));
    // OK must also write the settings file, not just change the values in memory.
    QFile f(kv::runtime::settingsPath());
    QVERIFY(f.exists());
    // Cancel changes nothing.
    opened<setimport> again;
    again.open();
    // The stored 11 is turned back into T1+ for display, so the code survives a round trip.
    QCOMPARE(again.combo(0)->currentText(), QStringLiteral("T1+"));
    again.combo(0)->setEditText(QStringLiteral("t1"));
    again.cancelPicture()->click();
    // Only the first box's two characters are read. They are still 11, so the t1 typed before the
    // cancel was not stored.
    QCOMPARE(kv::runtime::get2mark(79, 2), QStringLiteral("11"));
}

void TestWindows::moduleMenu()
{
    SwipeFolder w;
    Shared shared(w);
    brcardmodule menu;
    // The object name differs from the class name, so code that looks the menu up by name has to
    // use impfile.
    QCOMPARE(menu.objectName(), QStringLiteral("impfile"));
    for (int i = 0; i < 3; ++i)
        menu.button(i)->click();
    // The forms must open in the order of the buttons; the fourth button opens none and releases
    // the menu.
    QCOMPARE(w.ui().formsOpened(), (QStringList{QStringLiteral("advmark"), QStringLiteral("brcard"), QStringLiteral("pdbrcard")}));
    menu.button(3)->click();
    QVERIFY(menu.released());
    // A registry of its own, so the check sees only what registerSwipeForms() puts in.
    kv::runtime::FormRegistry forms;
    registerSwipeForms(forms);
    QVERIFY(forms.contains(QStringLiteral("getworkdata")));
}

void TestWindows::periodReport()
{
    SwipeFolder w;
    Shared shared(w);
    // The folder has to exist first, because QFile::copy() does not create directories. The report
    // comes from the source tree, so KV_SOURCE_DIR must be set when the test runs.
    QDir().mkpath(w.path(QStringLiteral("rpt")));
    QVERIFY(QFile::copy(qEnvironmentVariable("KV_SOURCE_DIR") + QStringLiteral("/install/rpt/rpdbrcard.kvr"),
                        w.path(QStringLiteral("rpt/rpdbrcard.kvr"))));
    // Only the first line can match: it lies in March and has the status chosen below. The second
    // is from February with a blank status.
    QCOMPARE(w.session->exec(QStringLiteral("INSERT INTO brcitem(brcno, line_no, salesno, datadate, brtime, status) VALUES"
                                            "('B1', 1, 'E02', '2024-03-05', '0800', '上班簽到'), ('B1', 2, 'E01', '2024-02-05', '0800', '')")),
             2);
    kv::runtime::globals().environment().searchPath = {QStringLiteral("C:\\rpt")};
    opened<pdbrcard> win;
    win.open();
    // The month of the working date, every employee up to the highest.
    QCOMPARE(win.Pchoice_x1()->xbeginno()->value().toDate(), QDate(2024, 3, 1));
    QCOMPARE(win.Pchoice_x1()->xendno()->value().toDate(), QDate(2024, 3, 31));
    QCOMPARE(kv::db::rtrim(win.Pchoice_w1()->xendno()->value().toText()), QStringLiteral("E03"));
    QCOMPARE(win.Combo1()->count(), 13);
    win.Combo1()->setEditText(QStringLiteral("上班簽到"));
    QVERIFY(win.runReport(2, 0, 0, QString()));
    QVERIFY2(w.ui().formsOpened().contains(QStringLiteral("reportpreview")), qPrintable(w.ui().log().join(u'\n')));
    // The log must hold one entry, so a message during the run would fail the test even though the
    // preview had opened.
    QVERIFY2(w.ui().log().size() == 1, qPrintable(w.ui().log().join(u'\n'))); // the note alone
    // Reversed dates find nothing.
    win.Pchoice_x1()->xbeginno()->setValue(Value::date(QDate(2024, 3, 31)));
    win.Pchoice_x1()->xendno()->setValue(Value::date(QDate(2024, 3, 1)));
    QVERIFY(!win.runReport(2, 0, 0, QString()));
    // The list covers both runs, so this also shows that the first one gave no message.
    QCOMPARE(w.ui().messages(), QStringList{QStringLiteral("S查無資料")});
}

void TestWindows::searchDialog()
{
    SwipeFolder w;
    Shared shared(w);
    QCOMPARE(w.session->exec(QStringLiteral("INSERT INTO brcard(brcno, brdate) VALUES('B00001', '2024-03-31')")), 1);
    QCOMPARE(w.session->exec(QStringLiteral("INSERT INTO brcitem(brcno, line_no, incardno, salesno, datadate, brtime) VALUES"
                                            "('B00001', 1, '33501', 'E02', '2024-03-31', '0800')")),
             1);
    // Stays -1 until the list window is opened, which tells "not opened" from "opened with no
    // rows".
    int listed = -1;
    // Counts the rows of the cursor selected at the moment the list window opens, since that is
    // how the search hands over its result, and then answers as if the user had chosen B00001.
    w.ui().onForm(QStringLiteral("lookbrcardi"), [&](const QVariantList&) {
        kv::db::Cursor* c = w.session->cursor(w.session->selectedAlias());
        listed = c ? int(c->recCount()) : -1;
        kv::runtime::globals().set(QStringLiteral("lcBrcno"), Value::text(QStringLiteral("B00001")));
        return QVariant();
    });
    kv::runtime::globals().assign(QStringLiteral("lcBrcno"), Value::text(QString()), kv::runtime::Scope::Working);
    // Runs one whole search in a fresh dialog and returns what it left in lcBrcno, so no typed
    // value carries over between calls.
    auto search = [&](const QString& number, bool detail, const QString& card) {
        opened<brcfmt> dlg;
        dlg.open();
        dlg.numberBox()->Text1()->setValue(Value::text(number));
        dlg.detailBox()->setChecked(detail);
        dlg.cardBox()->setText(card);
        dlg.okClick();
        // QVERIFY contains a plain return, which would not compile in a lambda that returns a
        // string, so it sits in a lambda without a result. A failure is recorded but the search
        // still returns.
        [&] { QVERIFY(dlg.released()); }();
        return kv::runtime::globals().text(QStringLiteral("lcBrcno"));
    };
    // A typed number wins, padded to ten.
    QCOMPARE(search(QStringLiteral("B00009"), true, QString()), QStringLiteral("B00009    "));
    // B00009 is not in brcard, yet it was returned: a typed number is handed back without being
    // looked up and without opening the list.
    QCOMPARE(listed, -1);
    // The card's ten characters are compared whole.
    QCOMPARE(search(QString(), true, QStringLiteral("3350")), QStringLiteral("NOSHOW"));
    QCOMPARE(search(QString(), true, QStringLiteral("33501")), QStringLiteral("B00001"));
    // Even a single match goes through the list window; it is not chosen automatically.
    QCOMPARE(listed, 1);
    // The label follows the detail box.
    opened<brcfmt> dlg;
    dlg.open();
    QCOMPARE(dlg.dateLabel()->text(), QStringLiteral("匯入日期"));
    QVERIFY(dlg.salesRange()->isHidden());
    dlg.detailBox()->setChecked(true);
    QCOMPARE(dlg.dateLabel()->text(), QStringLiteral("刷卡日期"));
    QCOMPARE(kv::db::rtrim(dlg.salesRange()->xendno()->value().toText()), QStringLiteral("E03"));
    // The keyboard picture acts on the last date or employee box entered; closed without Enter
    // it leaves a date and empties an employee code.
    QString typed;
    // typed is captured by reference and starts empty, which plays the keyboard closed without
    // Enter.
    w.ui().onForm(QStringLiteral("kvkeyboard"), [&](const QVariantList&) {
        kv::runtime::globals().set(QStringLiteral("lcRetvalue"), Value::text(typed));
        return QVariant();
    });
    // No box has been entered yet, so the keyboard has no target and must not open.
    dlg.keyboardClick();
    QVERIFY(!w.ui().formsOpened().contains(QStringLiteral("kvkeyboard")));
    // The focus handler is called directly, so the test does not depend on the window really
    // having the keyboard focus.
    dlg.fromBox()->Text1()->replaced.GotFocus();
    dlg.keyboardClick();
    QCOMPARE(dlg.fromBox()->Text1()->value().toDate(), QDate(2024, 3, 31));
    dlg.salesRange()->xendno()->replaced.GotFocus();
    dlg.keyboardClick();
    QVERIFY(dlg.salesRange()->xendno()->value().toText().trimmed().isEmpty());
    typed = QStringLiteral("E02");
    // There is no new GotFocus before this click: the dialog still remembers the employee box as
    // its target after the earlier answer.
    dlg.keyboardClick();
    QCOMPARE(kv::db::rtrim(dlg.salesRange()->xendno()->value().toText()), QStringLiteral("E02"));
}

void TestWindows::pickers()
{
    SwipeFolder w;
    Shared shared(w);
    // The rows are inserted out of order so that the order in the grids cannot come from the order
    // of insertion.
    QCOMPARE(w.session->exec(QStringLiteral("INSERT INTO brcard(brcno, brdate) VALUES('B00003', '2024-03-03'), ('B00001', '2024-03-01'),"
                                            " ('B00002', '2024-03-02')")),
             3);
    // Opens the picker with a starting number passed to Init, and makes Unload() callable, since
    // that is where the picker returns its choice.
    class pick : public seekbrc
    {
    public:
        void open(const QString& start)
        {
            session();
            initControls();
            Init({start});
        }
        QVariant result() { return Unload(); }
    } p;
    p.open(QStringLiteral("B00002"));
    QCOMPARE(p.grid()->model()->rowCount(), 2); // that number and those after it
    QTest::keyClick(p.grid()->Grid1(), Qt::Key_Return);
    QVERIFY(!p.released()); // Enter does not choose
    // Rows count from 0. The list starts at B00002, so row 1 is B00003.
    p.grid()->setActiveRow(1);
    p.chooseCurrent();
    QCOMPARE(p.result().toString(), QStringLiteral("B00003"));

    // A look window shows the selected cursor and answers in lcBrcno; cancel leaves it.
    kv::runtime::globals().assign(QStringLiteral("lcBrcno"), Value::text(QString()), kv::runtime::Scope::Working);
    kv::db::Cursor* found = w.session->query(QStringLiteral("SELECT brcno, brdate FROM brcard ORDER BY brdate"), {}, QStringLiteral("found"));
    QVERIFY(found);
    // The look window takes no cursor name, so the query's cursor must be the selected one before
    // it opens.
    w.session->select(QStringLiteral("found"));
    opened<lookbrcard> look;
    look.open();
    QCOMPARE(look.grid()->model()->rowCount(), 3);
    look.cancel();
    QCOMPARE(kv::runtime::globals().text(QStringLiteral("lcBrcno")), QString());
    opened<lookbrcard> again;
    again.open();
    // Row 2 is the third in date order, which is B00003.
    again.grid()->setActiveRow(2);
    again.chooseCurrent();
    QCOMPARE(kv::runtime::globals().text(QStringLiteral("lcBrcno")), QStringLiteral("B00003"));
}

// The clocks' marks of a download reach the clocks only once the document holding its records
// is stored: an undo or a failed save leaves them, and the records come again.
void TestWindows::clocksToldAfterTheSave()
{
    SwipeFolder w;
    Shared shared(w);
    // With this mark the import opens getworkdata and takes the clocks' records, instead of asking
    // for a file through brcardfl.
    SwipeFolder::mark(u"5", 5, "1");
    QList<QList<ClockMark>> told;
    // Collects one list per call, so that the number of calls can be checked as well as the marks.
    setClockAcknowledger([&](const QList<ClockMark>& marks) { told << marks; });
    w.ui().onForm(QStringLiteral("getworkdata"), [&](const QVariantList&) {
        // The import names its receiving cursor in cAliast, and the download appends its records
        // there. The clock marks go back separately, as the form's result.
        kv::db::Cursor* t = w.session->cursor(kv::runtime::globals().text(QStringLiteral("cAliast")));
        std::vector<Value> v;
        for (const kv::db::FieldDef& f : t->fields())
            v.push_back(f.blank());
        v[size_t(t->fieldIndex(u"salesno"))] = Value::text(QStringLiteral("E01"));
        v[size_t(t->fieldIndex(u"brtime"))] = Value::text(QStringLiteral("0800"));
        t->append(v);
        return clockMarksResult({ClockMark{2, 99}});
    });
    openbrcard win;
    win.open();
    win.bars()->click(TouchButton::New);
    win.importClick();
    // After the import the marks wait in the window; the acknowledger has not been called.
    QCOMPARE(win.pendingMarks(), (QList<ClockMark>{ClockMark{2, 99}}));
    win.bars()->click(TouchButton::Undo);
    QVERIFY(win.pendingMarks().isEmpty());
    win.bars()->click(TouchButton::New);
    win.importClick();
    win.bars()->click(TouchButton::Save);
    // Two imports, one undo and one save make a single call, so the undone import told the clocks
    // nothing.
    QCOMPARE(told.size(), 1);
    QCOMPARE(told[0], (QList<ClockMark>{ClockMark{2, 99}}));
    QCOMPARE(w.rows(QStringLiteral("SELECT count(*) FROM brcitem")), QStringList{QStringLiteral("1")});
    // The acknowledger is set for the whole process and refers to the local list told, so it has
    // to be removed before that list goes.
    setClockAcknowledger({});
}

// Creates the QApplication that widgets need before any of them is built, then runs the slots. The
// moc include after it is needed because the Q_OBJECT class is declared in a source file and not
// in a header.
QTEST_MAIN(TestWindows)
#include "tst_windows.moc"
