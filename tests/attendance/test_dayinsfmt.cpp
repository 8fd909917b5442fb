// The attendance search and its list through their widgets.
#include "windowfixture.h"

#include "attendance/dayinsfmt.h"
#include "attendance/lookdayin.h"

#include "framework/fgetkey.h"
#include "framework/getkey.h"
#include "framework/stextbox.h"

#include "runtime/globals.h"

#include "platform/db/cursor.h"

#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

using namespace kv::attendance;
using kv::db::Value;
using kvtest::AttendanceFolder;

namespace {

// Runs the attendance search, and the list it opens, through their own widgets and checks the
// answer left in the global lcTradeno. One template opens either window. searchAnswer() empties
// the variable, opens the search, lets the test fill in boxes and click, and returns what the
// variable then holds. When no number is typed and rows match, the search opens lookdayin, and a
// handler runs the real list inside that call. The answer is a padded document number, ten blanks
// when nothing was chosen, or the cancel mark.
template<class W>
class Opened : public W
{
public:
    void open()
    {
        // The base class depends on W, so its members are found only through this->; a bare
        // session() would not compile. The steps follow the same order as in the document window's
        // test.
        this->session();
        this->OpenTables();
        this->Load();
        this->initControls();
        this->Form1Init();
        this->Init({});
        this->form1()->show();
        QVERIFY(QTest::qWaitForWindowExposed(this->form1()));
    }
};

// A search run as the document window runs it: `lcTradeno` empty, the answer afterwards.
QString searchAnswer(const std::function<void(Opened<dayinsfmt>&)>& steps)
{
    auto& g = kv::runtime::globals();
    // The variable must exist and be empty before the window opens, because the document window
    // hands it over in that state.
    g.assign(QStringLiteral("lcTradeno"), Value::text(QString()), kv::runtime::Scope::Working);
    Opened<dayinsfmt> w;
    w.open();
    steps(w);
    // The answer is read while the search window still exists, as locals are destroyed only after
    // the return value is made.
    return g.text(QStringLiteral("lcTradeno"));
}

void documents(AttendanceFolder& f)
{
    // A00002 is stored before A00001 on purpose for the order checks: a list that followed the
    // order of storing would start with the wrong document.
    f.document(QStringLiteral("A00002"), 3); // E01 on 1 and 3 March, E02 on 2 March
    f.document(QStringLiteral("A00001"), 2);
}

} // namespace

class TestDayinsfmtWindow : public QObject
{
    Q_OBJECT
private slots:
    void opensOnToday();
    void numberWins();
    void listedRows_data();
    void listedRows();
    void cancels();
    void numberClosesTheRest();
};

void TestDayinsfmtWindow::opensOnToday()
{
    // No answer is read here, so the window is opened directly without setting up lcTradeno.
    AttendanceFolder f;
    Opened<dayinsfmt> w;
    w.open();
    QCOMPARE(w.form1()->windowTitle(), QStringLiteral("出勤資料查詢"));
    QCOMPARE(w.Stextbox1()->value().toDate(), QDate(2024, 3, 31));
    QCOMPARE(w.Stextbox2()->value().toDate(), QDate(2024, 3, 31));
    QVERIFY(w.Fgetkey2()->isEnabled() && w.Stextbox1()->isEnabled() && !w.Getkey1()->isEnabled());
}

// A number typed with dates and an employee: only the number counts, no list opens.
void TestDayinsfmtWindow::numberWins()
{
    AttendanceFolder f;
    documents(f);
    const QString answer = searchAnswer([](Opened<dayinsfmt>& w) {
        w.Fgetkey1()->Text1()->setValue(Value::text(QStringLiteral("A00002")));
        // E01 has rows between 1 March and the default end date, so this employee and these dates
        // would open the list if the number did not take precedence.
        w.Fgetkey2()->Text1()->setValue(Value::text(QStringLiteral("E01")));
        w.Stextbox1()->setValue(Value::date(QDate(2024, 3, 1)));
        w.picture(QStringLiteral("Image6"))->click();
        QVERIFY(w.released());
    });
    QCOMPARE(answer, QStringLiteral("A00002    "));
    QVERIFY(!f.ui().formsOpened().contains(QStringLiteral("lookdayin")));
}

// Both dates are inclusive. From 1 to 2 March, A00002 gives its rows of those two days and leaves
// out 3 March. Rows come sorted by document and then line, so choice 3 is the first row of A00002.
void TestDayinsfmtWindow::listedRows_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("employee");
    QTest::addColumn<QStringList>("listed"); // tradeno|salesno|salesname|datadate
    QTest::addColumn<int>("choose");         // the row chosen, from 1; 0 closes the list
    QTest::addColumn<QString>("answer");
    QTest::newRow("every employee, by document and line")
        << QDate(2024, 3, 1) << QDate(2024, 3, 2) << ""
        << QStringList{"A00001|E01|王小明|2024-03-01", "A00001|E02|李大華|2024-03-02", "A00002|E01|王小明|2024-03-01",
                       "A00002|E02|李大華|2024-03-02"}
        << 3 << "A00002    ";
    QTest::newRow("one employee") << QDate(2024, 3, 1) << QDate(2024, 3, 31) << "E01"
                                  << QStringList{"A00001|E01|王小明|2024-03-01", "A00002|E01|王小明|2024-03-01", "A00002|E01|王小明|2024-03-03"}
                                  << 1 << "A00001    ";
    QTest::newRow("the list closed without a choice") << QDate(2024, 3, 1) << QDate(2024, 3, 31) << "E02"
                                                      << QStringList{"A00001|E02|李大華|2024-03-02", "A00002|E02|李大華|2024-03-02"}
                                                      << 0 << "          ";
    // No row can match, so the list does not open, the choice of 0 is not used, and the answer is
    // ten blanks.
    QTest::newRow("from after to: nothing") << QDate(2024, 3, 3) << QDate(2024, 3, 1) << "" << QStringList() << 0 << "          ";
}

// Without a number the rows of the dates go to the list; its choice, or ten blanks, answers.
void TestDayinsfmtWindow::listedRows()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, employee);
    QFETCH(QStringList, listed);
    QFETCH(int, choose);
    QFETCH(QString, answer);
    AttendanceFolder f;
    documents(f);
    QStringList seen;
    f.ui().onForm(QStringLiteral("lookdayin"), [&](const QVariantList&) -> QVariant {
        // The list runs while the search is still open, so the selected cursor is the one with the
        // rows the search has found.
        Opened<lookdayin> list;
        list.open();
        kv::db::Cursor* c = list.session().selected();
        for (bool more = c->goTop(); more; more = c->skip())
            seen << QStringLiteral("%1|%2|%3|%4")
                        .arg(kv::db::rtrim(c->field(u"tradeno").toText()), kv::db::rtrim(c->field(u"salesno").toText()),
                             kv::db::rtrim(c->field(u"salesname").toText()), c->field(u"datadate").toDate().toString(Qt::ISODate));
        // activeRow() counts from 0: with four rows listed the entry reads last:3. It is added
        // after the rows, so the expected list gets it at the end too.
        list.last();
        seen << QStringLiteral("last:%1").arg(list.Showgrid1()->activeRow());
        if (choose > 0) {
            c->goTop();
            c->skip(choose - 1);
            // The cursor was moved behind the grid's back; refresh the grid before the choose
            // button is clicked, so that both agree on the row.
            list.Showgrid1()->Refresh();
            // The choose button of the pick list.
            list.Showgrid1()->Command1()->click();
        } else {
            list.picture(QStringLiteral("Image3"))->click();
        }
        return QVariant();
    });
    const QString got = searchAnswer([&](Opened<dayinsfmt>& w) {
        w.Fgetkey2()->Text1()->setValue(Value::text(employee));
        w.Stextbox1()->setValue(Value::date(from));
        w.Stextbox2()->setValue(Value::date(to));
        w.picture(QStringLiteral("Image6"))->click();
        QVERIFY(w.released());
    });
    // With nothing found the handler does not run and seen stays empty, so the marker is added
    // only when rows are expected.
    if (!listed.isEmpty())
        listed << QStringLiteral("last:%1").arg(listed.size() - 1);
    QCOMPARE(seen, listed);
    // The list must open exactly when there are rows to show.
    QCOMPARE(f.ui().formsOpened().contains(QStringLiteral("lookdayin")), !listed.isEmpty());
    QCOMPARE(got, answer);
    // The list's rows are gone with the search.
    QCOMPARE(f.session->aliases().size(), 0);
}

void TestDayinsfmtWindow::cancels()
{
    AttendanceFolder f;
    // The cancel mark differs from the ten blanks of an unmade choice: the document window keeps
    // its document on the first and goes to the first document on the second.
    const QString answer = searchAnswer([](Opened<dayinsfmt>& w) { w.picture(QStringLiteral("Image4"))->click(); });
    QCOMPARE(answer, QStringLiteral("NOSHOW    "));
}

// Leaving the number box closes the employee and date boxes while it holds a number.
void TestDayinsfmtWindow::numberClosesTheRest()
{
    AttendanceFolder f;
    documents(f);
    Opened<dayinsfmt> w;
    w.open();
    QApplication::setActiveWindow(w.form1());
    // The boxes react to real focus changes, which arrive only once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(w.form1()));
    w.Fgetkey1()->Text1()->setFocus();
    QTest::keyClicks(w.Fgetkey1()->Text1(), QStringLiteral("A00001"));
    w.Stextbox1()->setFocus();
    // The boxes close while events are processed after the focus moves, so the check is repeated
    // until it holds or times out.
    QTRY_VERIFY(!w.Stextbox1()->isEnabled());
    QVERIFY(!w.Fgetkey2()->isEnabled() && !w.Stextbox2()->isEnabled());
    // Entering the number again opens the dates; the keyboard picture edits the box that had
    // the focus.
    w.Fgetkey1()->Text1()->setFocus();
    QTRY_VERIFY(w.Stextbox1()->isEnabled());
    // The name is compared in lower case, so the test does not depend on how the window spells it.
    QCOMPARE(w.prop(QStringLiteral("pobjname")).toString().toLower(), QStringLiteral("form1.fgetkey1.text1"));
    // The keyboard hands back an empty text; only its opening is checked here.
    f.ui().onForm(QStringLiteral("kvkeyboard"), [](const QVariantList&) -> QVariant {
        kv::runtime::globals().set(QStringLiteral("lcRetvalue"), Value::text(QString()));
        return QVariant();
    });
    w.picture(QStringLiteral("keyboardbtn"))->click();
    QVERIFY(f.ui().formsOpened().contains(QStringLiteral("kvkeyboard")));
}

// The moc file has to be included in this source because the test class with Q_OBJECT is declared
// here.
QTEST_MAIN(TestDayinsfmtWindow)
#include "test_dayinsfmt.moc"
