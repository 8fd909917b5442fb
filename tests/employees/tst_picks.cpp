// tests/employees/tst_picks.cpp: the seven pick, look and search windows and the address
// pad's level picker, opened by name as their callers open them
#include "fixture.h"

#include "employees/addresspad.h"
#include "employees/distinctlist.h"
#include "employees/padpicture.h"
#include "employees/employeeforms.h"
#include "employees/pickwindow.h"
#include "employees/searchdialog.h"

#include "dialogs/listtable.h"
#include "dialogs/picturebutton.h"

#include "framework/plaincontrols.h"
#include "framework/showgrid.h"
#include "framework/stextbox.h"

#include "runtime/tempfile.h"

#include "tests/support/driven.h"

#include <QApplication>
#include <QPushButton>

using namespace kv::employees;
using kv::db::Value;
using kvtest::Driven;
using kvtest::EmployeeFolder;

namespace {

// The window of a name, driven: `act` plays the user once it is on screen.
QVariant runDriven(const QString& name, const QVariantList& args, std::function<void(PickWindow&)> act)
{
    // Each window class gives its own Driven type, so the shared last step is a generic lambda
    // taking a pointer to whichever it is.
    auto play = [&](auto* w) { return w->run(args); };
    if (name == u"seeksales") {
        Driven<seeksales> w([&](seeksales& p) { act(p); });
        return play(&w);
    }
    if (name == u"seekwt") {
        Driven<seekwt> w([&](seekwt& p) { act(p); });
        return play(&w);
    }
    if (name == u"seekdayin") {
        Driven<seekdayin> w([&](seekdayin& p) { act(p); });
        return play(&w);
    }
    if (name == u"lookdept") {
        Driven<lookdept> w([&](lookdept& p) { act(p); });
        return play(&w);
    }
    if (name == u"lookeundem") {
        Driven<lookeundem> w([&](lookeundem& p) { act(p); });
        return play(&w);
    }
    // A name not matched above ends here too, so a misspelt window name opens the level picker.
    Driven<seekcity1> w([&](seekcity1& p) { act(p); });
    return play(&w);
}

QStringList listed(PickWindow& w, int column = 0)
{
    // A grid without a model gives an empty list, the same as one without rows.
    QStringList out;
    auto* m = w.Showgrid1()->model();
    for (int r = 0; m && r < m->rowCount(); ++r)
        out << m->value(r, column).toText().trimmed();
    return out;
}

void clickCell(PickWindow& w, int row, int column)
{
    // The click goes to the viewport, whose coordinates visualRect uses. The cell must be scrolled
    // into view, or there is no rectangle to hit.
    QTableView* g = w.Showgrid1()->Grid1();
    const QRect cell = g->visualRect(g->model()->index(row, column));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
}

// The caller of a look window: the list it builds and selects, and erases afterwards.
struct CallerList
{
    // The constructor keeps the outcome for the test to check, as it cannot report a failure
    // itself.
    CallerList(kv::db::DataSession& s, const QString& column)
    {
        QString e;
        outcome = buildDistinctList(s, column, &alias, &e);
        session = &s;
    }
    ~CallerList()
    {
        // The alias stays empty when no list was made, and then there is nothing to erase.
        if (!alias.isEmpty())
            kv::runtime::erasetemp(*session, alias);
    }
    // The session is borrowed and used again in the destructor, so it must outlive this object.
    kv::db::DataSession* session = nullptr;
    DistinctOutcome outcome = DistinctOutcome::Failed;
    QString alias;
};

} // namespace

// The pick windows run through runDriven, where a function acts as the user and the run returns
// the window's answer. Checks inside such a function leave just that function when they fail, so
// results are often gathered there and compared after the run.
class TestPicks : public QObject
{
    Q_OBJECT
private slots:
    void answers_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("how");     // "click", "ok", "button", "enter", "cancel", "listcancel"
        QTest::addColumn<bool>("empty");      // the list holds no rows
        QTest::addColumn<QString>("answer");
        // The answer is the code at its full width of ten: three characters and seven blanks. It
        // belongs to the second row, which the test makes active.
        const QString e01 = QStringLiteral("E02") + QString(7, u' ');
        QTest::newRow("seeksales click any cell") << "seeksales" << "click" << false << e01;
        QTest::newRow("seeksales OK picture") << "seeksales" << "ok" << false << e01;
        QTest::newRow("seeksales choose button") << "seeksales" << "button" << false << e01;
        QTest::newRow("seeksales Enter") << "seeksales" << "enter" << false << e01;
        QTest::newRow("seeksales cancel picture") << "seeksales" << "cancel" << false << "";
        QTest::newRow("seeksales list cancel") << "seeksales" << "listcancel" << false << "";
        QTest::newRow("seeksales empty list") << "seeksales" << "ok" << true << "";
        // Shift codes are four places wide, so S2 comes back with two blanks.
        QTest::newRow("seekwt click") << "seekwt" << "click" << false << "S2  ";
        QTest::newRow("seekwt list cancel") << "seekwt" << "listcancel" << false << "";
        QTest::newRow("seekwt empty list") << "seekwt" << "button" << true << "";
        QTest::newRow("seekdayin click the date") << "seekdayin" << "click" << false << "A000000002";
        QTest::newRow("seekdayin cancel picture") << "seekdayin" << "cancel" << false << "";
        QTest::newRow("lookdept click") << "lookdept" << "click" << false << "D2" + QString(8, u' ');
        QTest::newRow("lookdept cancel picture") << "lookdept" << "cancel" << false << "";
        // The two ways of cancelling differ here: the picture answers an empty text, the list's
        // own button 20 blanks. Callers comparing the answer must expect both.
        QTest::newRow("lookdept list cancel: 20 blanks") << "lookdept" << "listcancel" << false << QString(20, u' ');
        QTest::newRow("lookdept empty list") << "lookdept" << "ok" << true << "";
        QTest::newRow("lookeundem list cancel: 10 blanks") << "lookeundem" << "listcancel" << false << QString(10, u' ');
        // 大學 sorts before 高中, so the second row is 高中. Its two characters take four places and six
        // blanks fill it up to ten.
        QTest::newRow("lookeundem OK, Big5 order") << "lookeundem" << "ok" << false << "高中" + QString(6, u' ');
    }
    // Each way of answering, on the second row of each list (the first of an empty one).
    void answers()
    {
        QFETCH(QString, window);
        QFETCH(QString, how);
        QFETCH(bool, empty);
        QFETCH(QString, answer);
        EmployeeFolder f;
        kv::db::DataSession s(f.data());
        // The windows are given no session, so they work in the default one, which must be the
        // session where the caller's list is built.
        kv::framework::FormSet::setDefaultSession(&s);
        if (!empty) {
            f.employee(QStringLiteral("E01"), QStringLiteral("王小明"), QStringLiteral("D1"));
            f.employee(QStringLiteral("E02"), QStringLiteral("李小華"), QStringLiteral("D2"));
            // The two employees get different educations, so the distinct list has two rows, like
            // the other lists.
            f.exec(QStringLiteral("UPDATE sales SET edu = CASE salesno WHEN 'E01' THEN '高中' ELSE '大學' END"));
            f.shift(QStringLiteral("S1"), QStringLiteral("早班"));
            f.shift(QStringLiteral("S2"), QStringLiteral("晚班"));
            f.document(QStringLiteral("A000000001"));
            f.document(QStringLiteral("A000000002"));
        } else if (window.startsWith(u"look")) {
            // The employee exists but both columns are blank, so the empty list shows that blank
            // values are left out.
            f.employee(QStringLiteral("E01"), QStringLiteral("王小明")); // no department, no education
        }
        // Declared after the session, so the list is erased while the session is still open.
        std::optional<CallerList> list;
        if (window.startsWith(u"look")) {
            list.emplace(s, window == u"lookdept" ? QStringLiteral("deptno") : QStringLiteral("edu"));
            // A list without any values still counts as built, so this holds for the empty rows of
            // the table as well.
            QCOMPARE(list->outcome, DistinctOutcome::Built);
        }
        // Ten blanks stand for an empty lookup box, and the list then starts at its first row.
        const QVariant got = runDriven(window, {QString(10, u' ')}, [&](PickWindow& w) {
            QCOMPARE(listed(w).size(), empty ? 0 : 2);
            // The second row is made active so that an answer taken from the first row by mistake
            // is noticed.
            if (!empty)
                w.Showgrid1()->setActiveRow(1);
            // The click goes to the last column to show that the code column is not needed for
            // choosing. Picture 4 is OK and picture 3 cancel; Command1 chooses and Command2
            // cancels in the list.
            if (how == u"click")
                clickCell(w, 1, w.Showgrid1()->model()->columnCount() - 1);
            else if (how == u"ok")
                w.picture(4)->click();
            else if (how == u"button")
                w.Showgrid1()->Command1()->click();
            else if (how == u"enter")
                QTest::keyClick(w.Showgrid1()->Grid1(), Qt::Key_Return);
            else if (how == u"cancel")
                w.picture(3)->click();
            else
                w.Showgrid1()->Command2()->click();
        });
        // The comparison is exact, so the number of trailing blanks counts too.
        QCOMPARE(got.toString(), answer);
        // The pick windows close the list they opened; the caller's list stays for the caller.
        for (const char* view : {"sales_sv", "witem_sv", "dayin_sv"})
            QVERIFY(!s.used(QString::fromLatin1(view)));
        // The window must leave this list open, as its erasing is left to CallerList.
        if (list)
            QVERIFY(s.used(list->alias));
    }

    // A lookup box holding a code lists from that code on, the code first; the caption, the
    // heading and the form-set name are the window's own.
    void startKey()
    {
        EmployeeFolder f;
        kv::db::DataSession s(f.data());
        kv::framework::FormSet::setDefaultSession(&s);
        // With B1 as the start, A1 falls away and B1, B2 and C1 remain, so the start key itself is
        // included.
        for (const char* code : {"A1", "B1", "B2", "C1"})
            f.employee(QString::fromLatin1(code), QStringLiteral("員工"));
        QStringList shown, headers;
        // The key comes padded to ten places, as a lookup box holds it, and must still find the
        // code B1.
        runDriven(QStringLiteral("seeksales"), {QStringLiteral("B1        "), 5, 20}, [&](PickWindow& w) {
            shown = listed(w);
            for (int c = 0; c < 3; ++c)
                headers << w.Showgrid1()->model()->headerData(c, Qt::Horizontal).toString();
            QCOMPARE(w.form1()->windowTitle(), QStringLiteral("員工選擇視窗"));
            QCOMPARE(w.Slabel1()->text(), QStringLiteral("員工資料選擇視窗"));
            QCOMPARE(w.objectName(), QStringLiteral("stdforms"));
            w.picture(3)->click();
        });
        QCOMPARE(shown, (QStringList{"B1", "B2", "C1"}));
        QCOMPARE(headers, (QStringList{"員工代號", "員工名稱", "到職日期"}));
        // A start key above every key lists nothing.
        runDriven(QStringLiteral("seeksales"), {QStringLiteral("Z")}, [&](PickWindow& w) {
            // The variable still holds the three codes of the first run, so finding it empty
            // afterwards is the second window's doing.
            shown = listed(w);
            w.picture(3)->click();
        });
        QVERIFY(shown.isEmpty());
    }

    // The first and last pictures, and seekdayin's text buttons, move in the list.
    void moves()
    {
        EmployeeFolder f;
        kv::db::DataSession s(f.data());
        kv::framework::FormSet::setDefaultSession(&s);
        // Forty rows give S01 to S40 and A000000001 to A000000040. The leading zeros make the text
        // order the same as the number order.
        for (int i = 1; i <= 40; ++i) {
            f.shift(QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("班別"));
            f.document(QStringLiteral("A%1").arg(i, 9, 10, QLatin1Char('0')));
        }
        QVariant got = runDriven(QStringLiteral("seekwt"), {QString(10, u' ')}, [&](PickWindow& w) {
            // Picture 6 goes to the last row, index 39 of 40, and picture 5 back to index 0.
            w.picture(6)->click();
            QCOMPARE(w.Showgrid1()->activeRow(), 39);
            w.picture(5)->click();
            QCOMPARE(w.Showgrid1()->activeRow(), 0);
            // Moving to the end again before OK shows that the answer follows the moved row: S40
            // and one blank.
            w.picture(6)->click();
            w.picture(4)->click();
        });
        QCOMPARE(got.toString(), QStringLiteral("S40 "));
        got = runDriven(QStringLiteral("seekdayin"), {QString(10, u' ')}, [&](PickWindow& w) {
            w.form1()->findChild<QPushButton*>(QStringLiteral("Scmdbtn4"))->click(); // 最後
            QCOMPARE(w.Showgrid1()->activeRow(), 39);
            w.form1()->findChild<QPushButton*>(QStringLiteral("Scmdbtn3"))->click(); // 最前
            QCOMPARE(w.Showgrid1()->activeRow(), 0);
            // How far a page goes depends on the height of the grid, so the test asks just for
            // some move down.
            w.form1()->findChild<QPushButton*>(QStringLiteral("Scmdbtn2"))->click(); // 下頁
            QVERIFY(w.Showgrid1()->activeRow() > 0);
            w.Showgrid1()->Command1()->click();
        });
        // The codes have equal lengths, so comparing them as text tells which row is later. The
        // exact row is left open, like the page size.
        QVERIFY(got.toString() > QStringLiteral("A000000001"));
    }

    void searchDialogs_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("pick");      // what the pick window answers
        QTest::addColumn<bool>("ok");           // OK picture, else the cancel picture
        QTest::addColumn<QString>("variable");  // the caller's variable afterwards
        QTest::newRow("salessfmt picked, OK") << "salessfmt" << "E02       " << true << "E02";
        // No pick is made in this row; OK over the blank box must leave the variable's ten blanks
        // alone.
        QTest::newRow("salessfmt blank box, OK") << "salessfmt" << "" << true << QString(10, u' ');
        // The box is filled but cancelled, so the code must not reach the variable.
        QTest::newRow("salessfmt picked, cancel") << "salessfmt" << "E02       " << false << QString(10, u' ');
        QTest::newRow("witemsfmt picked, OK") << "witemsfmt" << "S2  " << true << "S2";
    }
    // The code box is filled only by the search picture; OK sets the caller's variable to the
    // trimmed code when there is one.
    void searchDialogs()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, pick);
        QFETCH(bool, ok);
        QFETCH(QString, variable);
        EmployeeFolder f;
        const bool sales = dialog == u"salessfmt";
        const QString name = sales ? QStringLiteral("cSalesno") : QStringLiteral("cWorktype");
        // The dialog is not handed this object and has to find the variable by its name, so it
        // must exist before the dialog runs. The employee variable starts as ten blanks, the shift
        // variable as an empty text.
        kv::dialogs::CallerVariable v(name, Value::text(QString(sales ? 10 : 0, u' ')));
        QVariantList pickArgs;
        // The handler stands in for the pick window. It keeps the arguments for the check below
        // and answers the code of the table row.
        f.ui().onForm(sales ? QStringLiteral("seeksales") : QStringLiteral("seekwt"), [&](const QVariantList& args) {
            pickArgs = args;
            return QVariant(pick);
        });
        auto act = [&](SearchDialog& d) {
            QVERIFY(d.Text1()->isReadOnly());
            QCOMPARE(d.pcondflag, 3);
            // With an empty pick the search picture is not clicked at all, so the handler is not
            // called and no arguments are kept.
            if (!pick.isEmpty())
                d.Image1()->click();
            QCOMPARE(d.Text1()->value().toText().trimmed(), pick.trimmed());
            (ok ? d.Image4() : d.Image3())->click();
        };
        if (sales) {
            Driven<salessfmt> d(act);
            d.run();
        } else {
            Driven<witemsfmt> d(act);
            d.run();
        }
        // The pick window is given blanks as its start, 20 from the employee dialog and 10 from
        // the shift dialog.
        if (!pick.isEmpty())
            QCOMPARE(pickArgs.value(0).toString(), QString(sales ? 20 : 10, u' '));
        // Not trimmed on purpose of the rows above: "E02" must come without its blanks, and an
        // untouched variable must still have its ten.
        QCOMPARE(v.value().toText(), variable);
    }

    // The level picker answers 27 characters: name, node and postal code as stored; a click
    // on the remark does not choose; both cancels answer "NOSHOW"; an empty list, 27 blanks.
    void levelPicker()
    {
        EmployeeFolder f;
        f.shippedAddresses();
        kv::db::DataSession s(f.data());
        kv::framework::FormSet::setDefaultSession(&s);
        QString e;
        // The picker takes no arguments and shows the scratch list, so the children of the node
        // must be filled in before it opens.
        QVERIFY2(fillLevelList(s, QStringLiteral("010100"), &e), qPrintable(e));
        QStringList names, remarks;
        QVariant got = runDriven(QStringLiteral("seekcity1"), {}, [&](PickWindow& w) {
            names = listed(w);
            remarks = listed(w, 1);
            QCOMPARE(w.form1()->windowTitle(), QStringLiteral("縣市資料瀏覽"));
            clickCell(w, 2, 1);
            // The window must still be waiting after the click on the remark; the next click, on
            // the name in the same row, then gives the answer.
            QVERIFY(!w.released());
            clickCell(w, 2, 0);
        });
        QCOMPARE(names, (QStringList{"重慶南路一段", "忠孝西路一段", "南海路"}));
        // The last row is 南海路, whose code 100 has three digits, and its remark says so.
        QCOMPARE(remarks.last(), QStringLiteral("三碼郵遞區號"));
        QCOMPARE(got.toString(), levelAnswer(QStringLiteral("南海路"), QStringLiteral("010103"), QStringLiteral("100")));
        // The width counts a Chinese character as two places while size() counts it once, so 27
        // places are 24 characters here.
        QCOMPARE(got.toString().size(), 27 - 3); // three Chinese characters take two places each
        got = runDriven(QStringLiteral("seekcity1"), {}, [&](PickWindow& w) { w.Showgrid1()->Command2()->click(); });
        QCOMPARE(got.toString(), QStringLiteral("NOSHOW"));
        got = runDriven(QStringLiteral("seekcity1"), {}, [&](PickWindow& w) { w.picture(3)->click(); });
        QCOMPARE(got.toString(), QStringLiteral("NOSHOW"));
        // Filling succeeds without children too and replaces the former rows, so the picker opens
        // on an empty list.
        QVERIFY(fillLevelList(s, QStringLiteral("010101"), &e)); // a place has no children
        got = runDriven(QStringLiteral("seekcity1"), {}, [&](PickWindow& w) { w.picture(4)->click(); });
        // OK on an empty list is a blank answer and not "NOSHOW", and the pad treats the two
        // differently.
        QCOMPARE(got.toString(), QString(27, u' '));
    }

    // Every window is registered under its name.
    void registered()
    {
        // A registry of its own is filled here, so the result does not depend on what was
        // registered elsewhere.
        kv::runtime::FormRegistry forms;
        registerEmployeeForms(forms);
        // The names are looked up without opening a window, and a missing one is printed as the
        // failure text.
        for (const char* name : {"sales", "witem", "witem2", "psales", "seeksales", "seekwt", "seekdayin", "lookdept",
                                 "lookeundem", "salessfmt", "witemsfmt", "getaddr", "seekcity1", "photospg"})
            QVERIFY2(forms.contains(QString::fromLatin1(name)), name);
    }
};

QTEST_MAIN(TestPicks)
#include "tst_picks.moc"
