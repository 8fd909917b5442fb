// The attendance document window through its widgets.
#include "windowfixture.h"

#include "attendance/dayin.h"

#include "framework/fgetkey.h"
#include "framework/getkey.h"
#include "framework/touchbar.h"

#include "runtime/globals.h"

#include "platform/db/cursor.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>
#include <QToolButton>

using namespace kv::attendance;
using kv::db::Value;
using kv::framework::TouchButton;
using kvtest::AttendanceFolder;

namespace {

// Drives the attendance document window by clicking its buttons and typing into its widgets, then
// compares its row cursor and boxes with what SQL finds in dayin, dayitem and seqno. A subclass of
// the window opens it step by step and reads its rows. Each test first builds a folder and stores
// its documents, counter or marks there, and only then opens the window, which loads what is
// stored. Row changes stay in the cursor until a click on Save writes them, so tests check both
// sides. The mode shows in pcondflag: 1 after New, 3 after Edit, 2 once saved or undone.
class TestDayin : public dayin
{
public:
    // Tables are opened and loaded before the controls are set up, and the form is shown last. A
    // test must have stored its documents and marks before this call.
    void open()
    {
        session();
        OpenTables();
        Load();
        initControls();
        Form1Init();
        Init({});
        form1()->show();
        // Several tests call setFocus() and send keys, and Qt gives a widget the keyboard focus
        // only inside the active window.
        QApplication::setActiveWindow(form1());
        QVERIFY(QTest::qWaitForWindowExposed(form1()));
    }
    void click(TouchButton b) { touch()->click(b); }
    // The grid's rows as "line_no:pkno", in their order.
    QStringList gridRows()
    {
        QStringList out;
        kv::db::Cursor* r = rows();
        // 0 stands for no current row: at the end of the cursor there is no record to come back
        // to, and the go() below is skipped.
        const qint64 at = r->eof() ? 0 : r->recno();
        for (bool more = r->goTop(); more; more = r->skip())
            out << QStringLiteral("%1:%2").arg(r->field(u"line_no").toDouble()).arg(r->field(u"pkno").toInt());
        // The walk ends past the last row. Without the way back, reading the grid would change the
        // current row that place() is asked for next.
        if (at != 0)
            r->go(at);
        return out;
    }
    void goRow(int place)
    {
        // Places count from 1, so place 3 is two skips from the top and place 1 is skip(0). The
        // grid is told to follow only after the cursor has moved.
        rows()->goTop();
        rows()->skip(place - 1);
        Xbrowse1()->followPointer(0);
    }
    // The current row's place among the rows shown, from 1.
    int place()
    {
        kv::db::Cursor* r = rows();
        if (r->eof())
            return 0;
        // The current record is found again by counting from the top, because recno() identifies a
        // record and not its position among the rows shown.
        const qint64 at = r->recno();
        int n = 0;
        // The break leaves the cursor on the record it started from, so no go() is needed here,
        // unlike in gridRows().
        for (bool more = r->goTop(); more; more = r->skip()) {
            ++n;
            if (r->recno() == at)
                break;
        }
        return n;
    }
    // Tests number columns from 1 while the table view counts from 0: column 7 is section 6.
    bool hidden(int column) const { return Xbrowse1()->Grid1()->isColumnHidden(column - 1); }
};

QStringList storedRows(AttendanceFolder& f, const QString& tradeno)
{
    // The fixture joins the fields of a row with "|". Turning that into ":" gives the same form as
    // gridRows(), so one expected list style serves both the grid and the table.
    return f.rows(QStringLiteral("SELECT line_no, pkno FROM dayitem WHERE tradeno = ? ORDER BY line_no"), {Value::text(tradeno)})
        .replaceInStrings(QStringLiteral("|"), QStringLiteral(":"));
}

void counter(AttendanceFolder& f, const QString& number)
{
    // The old row goes first, so the table holds one counter however often this is called.
    // newDocument() calls it a second time to play another station that has moved the counter on.
    f.exec(QStringLiteral("DELETE FROM seqno"));
    f.exec(QStringLiteral("INSERT INTO seqno(dayseqno) VALUES(?)"), {Value::text(number)});
}

} // namespace

// Each test builds its own folder and window, so none relies on rows another has stored. A slot
// ending in _data supplies the rows for the test of the same name.
class TestDayinWindow : public QObject
{
    Q_OBJECT
private slots:
    void rowTools_data();
    void rowTools();
    void newDocument();
    void undoneNewLeavesTheCounter();
    void typedNumberRequired();
    void twoStationsAddRows();
    void columns_data();
    void columns();
    void employeeColumn();
    void recompute();
    void search();
    void quickAdjustOnlyInBrowse();
};

void TestDayinWindow::rowTools_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("imaxno");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("imaxnoAfter");
    QTest::addColumn<int>("currentAfter");
    QTest::addColumn<QStringList>("stored");
    QTest::newRow("copy on row 3 of 5 with imaxno 7")
        << 5 << 7 << 3 << "copy" << QStringList{"1:1", "2:2", "3:3", "4:4", "5:5", "6:8"} << 8 << 6
        << QStringList{"1:1", "2:2", "3:3", "4:4", "5:5", "6:8"};
    // The blank row has no employee: the save drops it.
    QTest::newRow("insert after row 2 of 4")
        << 4 << 5 << 2 << "insert" << QStringList{"1:1", "2:2", "3:0", "4:3", "5:4"} << 5 << 3
        << QStringList{"1:1", "2:2", "4:3", "5:4"};
    // Deleting leaves the other lines and ids alone and does not lower imaxno. The row before the
    // deleted one becomes current.
    QTest::newRow("delete row 2 of 3") << 3 << 4 << 2 << "delete" << QStringList{"1:1", "3:3"} << 4 << 1
                                       << QStringList{"1:1", "3:3"};
    // With no row before it, the deletion makes the new first row current, so the place stays 1
    // although that row is now 2:2.
    QTest::newRow("delete the first row") << 3 << 4 << 1 << "delete" << QStringList{"2:2", "3:3"} << 4 << 1
                                          << QStringList{"2:2", "3:3"};
}

void TestDayinWindow::rowTools()
{
    QFETCH(int, count);
    QFETCH(int, imaxno);
    QFETCH(int, current);
    QFETCH(QString, tool);
    QFETCH(QStringList, after);
    QFETCH(int, imaxnoAfter);
    QFETCH(int, currentAfter);
    QFETCH(QStringList, stored);
    AttendanceFolder f;
    f.document(QStringLiteral("A00001"), count, imaxno);
    TestDayin w;
    w.open();
    // The row tools are there only while new or edit is under way.
    QVERIFY(w.deleteRowPicture()->isHidden());
    w.click(TouchButton::Edit);
    QCOMPARE(w.pcondflag, 3);
    QVERIFY(!w.deleteRowPicture()->isHidden() && !w.copyRowPicture()->isHidden() && !w.insertRowPicture()->isHidden());
    // Place the cursor after Edit and before the tool, since copy, insert and delete all act on
    // the current row.
    w.goRow(current);
    QToolButton* picture = tool == u"copy" ? w.copyRowPicture() : tool == u"insert" ? w.insertRowPicture() : w.deleteRowPicture();
    picture->click();
    QCOMPARE(w.gridRows(), after);
    // The raised counter is already in the header cursor before the save; the last check of this
    // test finds the same figure in the table.
    QCOMPARE(w.header()->field(u"imaxno").toInt(), imaxnoAfter);
    QCOMPARE(w.place(), currentAfter);
    w.click(TouchButton::Save);
    // An empty message list shows that the save was not refused, so a later mismatch lies in the
    // stored rows themselves.
    QCOMPARE(f.ui().messages(), QStringList());
    QCOMPARE(w.pcondflag, 2);
    QVERIFY(w.deleteRowPicture()->isHidden());
    QCOMPARE(storedRows(f, QStringLiteral("A00001")), stored);
    QCOMPARE(f.rows(QStringLiteral("SELECT imaxno FROM dayin")), QStringList{QString::number(imaxnoAfter)});
}

// New peeks at the counter; the save takes the number then, after another station's; rows
// never numbered are dropped; the first row of a new document gets line 1, id 1.
void TestDayinWindow::newDocument()
{
    AttendanceFolder f;
    counter(f, QStringLiteral("A00041"));
    TestDayin w;
    w.open();
    w.click(TouchButton::New);
    QCOMPARE(w.pcondflag, 1);
    QCOMPARE(w.Fgetkey1()->Text1()->value().toText().trimmed(), QStringLiteral("A00042"));
    QVERIFY(!w.Fgetkey1()->isEnabled());
    // The expected date is a constant, so this check relies on the fixture fixing the day and not
    // on the machine's clock.
    QCOMPARE(w.Getkey(2)->Text1()->value().toDate(), QDate(2024, 3, 31));
    // The box offers A00042 while the table still says A00041: New reads the counter without
    // writing it.
    QCOMPARE(f.rows(QStringLiteral("SELECT dayseqno FROM seqno")), QStringList{QStringLiteral("A00041")});
    QCOMPARE(w.touch()->shownPicture(TouchButton::Top), QStringLiteral("topbtnf.jpg"));
    // Entering the grid gives the new document a blank row; column 1 numbers it.
    w.Xbrowse1()->Grid1When();
    QCOMPARE(w.rows()->recCount(), 1);
    w.Xbrowse1()->Grid1AfterRowColChange(1);
    QCOMPARE(w.gridRows(), QStringList{"1:1"});
    QCOMPARE(w.header()->field(u"imaxno").toInt(), 1);
    auto* model = w.Xbrowse1()->model();
    // Model columns count from 0, so index 2 is column 3, the employee code. Setting it also fills
    // the department, which the next check reads.
    QVERIFY(model->setData(model->index(0, 2), QStringLiteral("E01")));
    QCOMPARE(kv::db::rtrim(w.rows()->field(u"deptno").toText()), QStringLiteral("D1"));
    // A row added by moving down in column 2 is never numbered.
    w.Xbrowse1()->Grid1()->setFocus();
    // Index 1 is column 2. Row 0 is the only row, so the Down key has no row to move to and
    // appends one; the numbering in column 1 is not passed through.
    w.Xbrowse1()->Grid1()->setCurrentIndex(model->index(0, 1));
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(w.Xbrowse1()->Grid1(), &down);
    QCOMPARE(w.rows()->recCount(), 2);
    // Another station stores a document first.
    counter(f, QStringLiteral("A00042"));
    // The save counts on from the stored A00042 to A00043 and does not use the A00042 that New had
    // offered, which would now be a duplicate.
    w.click(TouchButton::Save);
    QCOMPARE(w.pcondflag, 2);
    QCOMPARE(f.rows(QStringLiteral("SELECT tradeno, tradedate, imaxno FROM dayin")), QStringList{QStringLiteral("A00043|2024-03-31|1")});
    // One row is stored although the cursor held two: the one added with the Down key had no id.
    // For the same reason the stored imaxno is 1.
    QCOMPARE(f.rows(QStringLiteral("SELECT tradeno, line_no, pkno, salesno, deptno, worktype FROM dayitem")),
             QStringList{QStringLiteral("A00043|1|1|E01|D1|S1")});
    QCOMPARE(f.rows(QStringLiteral("SELECT dayseqno FROM seqno")), QStringList{QStringLiteral("A00043")});
    QCOMPARE(w.Fgetkey1()->Text1()->value().toText().trimmed(), QStringLiteral("A00043"));
    // The box stays closed for the window's life.
    QVERIFY(!w.Fgetkey1()->isEnabled());
}

void TestDayinWindow::undoneNewLeavesTheCounter()
{
    AttendanceFolder f;
    counter(f, QStringLiteral("A00041"));
    f.document(QStringLiteral("A00040"), 1);
    f.document(QStringLiteral("A00041"), 2);
    TestDayin w;
    w.open();
    // The window opens on the first document. This is the starting point that tells the later
    // A00041 apart from a simple return to what was shown before.
    QCOMPARE(w.Fgetkey1()->Text1()->value().toText().trimmed(), QStringLiteral("A00040"));
    w.click(TouchButton::New);
    w.click(TouchButton::Undo);
    QCOMPARE(w.pcondflag, 2);
    QCOMPARE(f.rows(QStringLiteral("SELECT dayseqno FROM seqno")), QStringList{QStringLiteral("A00041")});
    // Undo lands on the last document, A00041, and not on the A00040 that was on screen when New
    // was clicked. The two rows show that its lines were read along with it.
    QCOMPARE(w.Fgetkey1()->Text1()->value().toText().trimmed(), QStringLiteral("A00041"));
    QCOMPARE(w.rows()->recCount(), 2);
    QVERIFY(w.deleteRowPicture()->isHidden());
}

// Under typed numbering a blank number is refused at save: the window stays in new.
void TestDayinWindow::typedNumberRequired()
{
    AttendanceFolder f;
    // Set the mark before open(). With "1" at this position the number box is open and blank after
    // New, where newDocument() finds it closed and already filled.
    AttendanceFolder::mark(u"2", 69, "1");
    TestDayin w;
    w.open();
    w.click(TouchButton::New);
    QVERIFY(w.Fgetkey1()->isEnabled());
    QCOMPARE(w.Fgetkey1()->Text1()->value().toText().trimmed(), QString());
    w.click(TouchButton::Save);
    QCOMPARE(f.ui().messages(), QStringList{QStringLiteral("S出勤單號未輸入")});
    QCOMPARE(w.pcondflag, 1);
    // The message alone would not prove that the save stopped in time; the empty table shows that
    // no header was written before the refusal.
    QCOMPARE(f.rows(QStringLiteral("SELECT count(*) FROM dayin")), QStringList{QStringLiteral("0")});
    w.Fgetkey1()->Text1()->setFocus();
    QTest::keyClicks(w.Fgetkey1()->Text1(), QStringLiteral("X001"));
    w.click(TouchButton::Save);
    QCOMPARE(w.pcondflag, 2);
    QCOMPARE(f.rows(QStringLiteral("SELECT tradeno FROM dayin")), QStringList{QStringLiteral("X001")});
}

// Two stations add rows to one document: the second save's ids follow the stored counter.
void TestDayinWindow::twoStationsAddRows()
{
    AttendanceFolder f;
    // Three rows with imaxno 3: the next id this window hands out by its own header is 4, the very
    // id the other station is about to store.
    f.document(QStringLiteral("A00001"), 3, 3);
    TestDayin w;
    w.open();
    w.click(TouchButton::Edit);
    w.goRow(3);
    w.copyRowPicture()->click();
    QCOMPARE(w.gridRows(), (QStringList{"1:1", "2:2", "3:3", "4:4"}));
    // The other station adds its row with the id 4 and saves first.
    f.exec(QStringLiteral("INSERT INTO dayitem(tradeno, line_no, pkno, salesno) VALUES('A00001', 4, 4, 'E02')"));
    f.exec(QStringLiteral("UPDATE dayin SET imaxno = 4 WHERE tradeno = 'A00001'"));
    w.click(TouchButton::Save);
    QCOMPARE(f.ui().messages(), QStringList());
    // The copied row had id 4 on screen. The save finds 4 stored as imaxno and gives the row 4 + 1
    // = 5, so the other station's 4|E02 survives. The fifth row carries E01 because it was copied
    // from row 3.
    QCOMPARE(f.rows(QStringLiteral("SELECT pkno, salesno FROM dayitem ORDER BY pkno")),
             (QStringList{"1|E01", "2|E02", "3|E01", "4|E02", "5|E01"}));
    QCOMPARE(f.rows(QStringLiteral("SELECT imaxno FROM dayin")), QStringList{QStringLiteral("5")});
}

// Columns 7 and 33 belong to the actual view, 27 and 34 to the standard view. With slots, 38 joins
// the actual view and 41 the standard one; 44 depends on the noon mark alone. So "0011011" means
// that 27, 34, 41 and 44 are shown.
void TestDayinWindow::columns_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("noon");
    QTest::addColumn<bool>("standard");
    QTest::addColumn<QString>("shown"); // columns 7, 33, 27, 34, 38, 41, 44: "1" shown
    QTest::addColumn<QString>("caption7");
    QTest::newRow("single, actual") << "0" << "0" << false << "1100000" << "上班";
    QTest::newRow("single, standard") << "0" << "0" << true << "0011000" << "上班";
    QTest::newRow("single, noon lateness") << "0" << "1" << false << "1100001" << "上班";
    QTest::newRow("slots, actual") << "1" << "0" << false << "1100100" << "上班1";
    QTest::newRow("slots, standard, noon") << "1" << "1" << true << "0011011" << "上班1";
}

// Columns by shift model, view and position 139 of `_xSysmark5`; column 4 never takes input.
void TestDayinWindow::columns()
{
    QFETCH(QString, model);
    QFETCH(QString, noon);
    QFETCH(bool, standard);
    QFETCH(QString, shown);
    QFETCH(QString, caption7);
    AttendanceFolder f;
    // Both marks have to be in place before open(), where the columns are set up.
    AttendanceFolder::mark(u"2", 2, model.toLatin1().constData());
    AttendanceFolder::mark(u"5", 139, noon.toLatin1().constData());
    f.document(QStringLiteral("A00001"), 2);
    TestDayin w;
    w.open();
    if (standard) {
        w.funPicture(4)->click(); // the actual view first changes nothing
        w.funPicture(1)->click();
    }
    QString got;
    for (int c : {7, 33, 27, 34, 38, 41, 44})
        got += w.hidden(c) ? u'0' : u'1';
    QCOMPARE(got, shown);
    QCOMPARE(w.Xbrowse1()->model()->headerData(6, Qt::Horizontal).toString(), caption7);
    QCOMPARE(w.Xbrowse1()->Grid1()->horizontalHeader()->visualIndex(32), 12); // workno shown 13th
    QCOMPARE(w.Xbrowse1()->model()->index(0, 3).data().toString(), QString());
    // Going back must undo the switch both ways: column 7 returns and column 27 goes.
    if (standard) {
        w.funPicture(4)->click();
        QVERIFY(!w.hidden(7) && w.hidden(27));
    }
}

// Leaving an employee code fills the row's department, and its shift code only when blank.
void TestDayinWindow::employeeColumn()
{
    AttendanceFolder f;
    f.document(QStringLiteral("A00001"), 2);
    f.employee(QStringLiteral("E03"), QStringLiteral("00060"), QStringLiteral("N2"), true, QStringLiteral("D3"));
    // One row keeps its shift code S1 and the other is blanked, so a single save shows both
    // outcomes: row 1 stays S1, row 2 takes N2 from E03, and both get department D3.
    f.exec(QStringLiteral("UPDATE dayitem SET worktype = '' WHERE pkno = 2"));
    TestDayin w;
    w.open();
    auto* model = w.Xbrowse1()->model();
    QVERIFY(!(model->flags(model->index(0, 2)) & Qt::ItemIsEditable)); // browse mode: no input
    w.click(TouchButton::Edit);
    QVERIFY(model->flags(model->index(0, 2)) & Qt::ItemIsEditable);
    QVERIFY(model->setData(model->index(0, 2), QStringLiteral("E03")));
    QVERIFY(model->setData(model->index(1, 2), QStringLiteral("E03")));
    w.click(TouchButton::Save);
    QCOMPARE(f.rows(QStringLiteral("SELECT pkno, salesno, deptno, worktype FROM dayitem ORDER BY pkno")),
             (QStringList{"1|E03|D3|S1", "2|E03|D3|N2"}));
}

// The recompute picture acts in edit (stored by the save) and does nothing in browse.
void TestDayinWindow::recompute()
{
    AttendanceFolder f;
    f.document(QStringLiteral("A00001"), 2);
    TestDayin w;
    w.open();
    // In browse mode the click must leave the cursor without changes, or there would be unsaved
    // figures outside an edit.
    w.funPicture(2)->click();
    QVERIFY(!w.rows()->hasChanges());
    w.click(TouchButton::Edit);
    w.funPicture(2)->click();
    QVERIFY(w.rows()->hasChanges());
    // The recompute covers both rows, as the stored figures show below, yet the first row is
    // current afterwards.
    QCOMPARE(w.place(), 1);
    QCOMPARE(w.rows()->field(u"lateno").toDouble(), 10.0);
    // The table still sums to 0 while the cursor already holds 10: the recompute works on the
    // cursor, and only Save writes it.
    QCOMPARE(f.rows(QStringLiteral("SELECT sum(lateno) FROM dayitem")), QStringList{QStringLiteral("0")});
    w.click(TouchButton::Save);
    QCOMPARE(f.rows(QStringLiteral("SELECT lateno, workno FROM dayitem ORDER BY pkno")), (QStringList{"10|7.83", "10|7.83"}));
}

// The search answers through `lcTradeno`: a number shows its document, the cancel mark keeps
// the one shown, a number no document has shows the first.
void TestDayinWindow::search()
{
    AttendanceFolder f;
    f.document(QStringLiteral("A00001"), 1);
    f.document(QStringLiteral("A00002"), 2);
    TestDayin w;
    w.open();
    QString answer;
    QStringList given;
    // One handler serves all three searches. It captures answer by reference, so changing that
    // variable before a click changes what the next search returns.
    f.ui().onForm(QStringLiteral("dayinsfmt"), [&](const QVariantList&) -> QVariant {
        // The search's variable, empty as it opens.
        given << kv::runtime::globals().text(QStringLiteral("lcTradeno"));
        kv::runtime::globals().set(QStringLiteral("lcTradeno"), Value::text(answer));
        return QVariant();
    });
    // Numbers come back padded to ten characters, here six and four blanks; the checks trim the
    // box before comparing.
    answer = QStringLiteral("A00002    ");
    w.click(TouchButton::Query);
    QCOMPARE(w.Fgetkey1()->Text1()->value().toText().trimmed(), QStringLiteral("A00002"));
    QCOMPARE(w.rows()->recCount(), 2);
    QCOMPARE(w.pcondflag, 2);
    answer = QStringLiteral("NOSHOW    ");
    w.click(TouchButton::Query);
    QCOMPARE(w.Fgetkey1()->Text1()->value().toText().trimmed(), QStringLiteral("A00002"));
    // Ten blanks match no document, so the window falls back to the first one, A00001. The cancel
    // mark before it left A00002 on screen.
    answer = QString(10, u' ');
    w.click(TouchButton::Query);
    QCOMPARE(w.Fgetkey1()->Text1()->value().toText().trimmed(), QStringLiteral("A00001"));
    // Three empty strings: the window clears the variable before each search, so an earlier answer
    // such as A00002 does not leak into the next one. Afterwards the variable no longer exists.
    QCOMPARE(given, QStringList(3, QString()));
    QVERIFY(!kv::runtime::globals().exists(QStringLiteral("lcTradeno")));
}

// The quick adjustment opens only in browse mode; the rows are read again when it closes.
void TestDayinWindow::quickAdjustOnlyInBrowse()
{
    AttendanceFolder f;
    f.document(QStringLiteral("A00001"), 2);
    TestDayin w;
    w.open();
    // The handler changes the table behind the window's back, as the real form would by saving.
    // The value 9 can reach the cursor only through a new read.
    f.ui().onForm(QStringLiteral("dayinsales"), [&](const QVariantList&) -> QVariant {
        f.exec(QStringLiteral("UPDATE dayitem SET workno2 = 9"));
        return QVariant();
    });
    w.click(TouchButton::Edit);
    w.funPicture(3)->click();
    QVERIFY(!f.ui().formsOpened().contains(QStringLiteral("dayinsales")));
    // Undo ends the edit, so the same picture that did nothing a moment ago now opens the form.
    w.click(TouchButton::Undo);
    w.funPicture(3)->click();
    QVERIFY(f.ui().formsOpened().contains(QStringLiteral("dayinsales")));
    QCOMPARE(w.rows()->field(u"workno2").toDouble(), 9.0);
}

// The moc include after this line is needed because the Q_OBJECT class is declared in this source
// file and not in a header.
QTEST_MAIN(TestDayinWindow)
#include "test_dayin.moc"
