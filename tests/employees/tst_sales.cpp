// tests/employees/tst_sales.cpp: the employee master window as a user works it
#include "fixture.h"
#include "typing.h"

#include "employees/padpicture.h"
#include "employees/photospg.h"
#include "employees/recordwindow.h"
#include "employees/sales.h"

#include "framework/entrycontrols.h"
#include "framework/fgetkey.h"
#include "framework/getkey.h"
#include "framework/menubutton.h"
#include "framework/plaincontrols.h"
#include "framework/textbox.h"
#include "framework/textget.h"
#include "framework/touchbar.h"

#include "runtime/globals.h"

#include "tests/support/driven.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QRadioButton>

using namespace kv::employees;
using kv::db::Value;
using kvtest::Driven;
using kvtest::EmployeeFolder;
using kvtest::shown;
using kvtest::type;

namespace {

// The rows of the department list the look window is opened over.
QStringList selectedList()
{
    QStringList out;
    // This runs inside a form answer, while the window that opened the list is still the current
    // form set. With no form set or no selected cursor the result is an empty list.
    kv::framework::FormSet* caller = kv::framework::FormSet::current();
    kv::db::Cursor* c = caller ? caller->session().selected() : nullptr;
    // A null cursor, or a goTop that returns false, ends the loop before a field is read.
    // Otherwise skip moves on until it returns false.
    for (bool more = c && c->goTop(); more; more = c->skip())
        out << c->field(0).toText();
    // The walk moved the window's own cursor, so it is put back on the first row before the window
    // goes on with it.
    if (c)
        c->goTop();
    return out;
}

} // namespace

// Drives the employee window by its menu buttons, pictures and boxes, then reads the sales table
// to see what was stored. Each test fills an EmployeeFolder, registers the answers for forms and
// file choices, and hands Driven a script that runs at w.run(). Answers must be in place before
// that call. Every script ends by closing the window, after a save or an undo if it had left
// browse mode. In pcondflag 1 means new, 2 browse and 3 edit. A failed check inside a script
// returns from the script alone, so the checks after w.run() still execute.
class TestSales : public QObject
{
    Q_OBJECT
private slots:
    // New: "上班刷卡" ticked, neither sex option shown, blank boxes, the focus on the number;
    // browse mode again after undo, on the last employee.
    void newDefaults()
    {
        EmployeeFolder f;
        f.employee(QStringLiteral("E01"), QStringLiteral("王小明"), QStringLiteral("D1"));
        // The row gets a sex and a card number so that the new record has something to clear; with
        // blanks here the checks below would pass without any clearing.
        f.exec(QStringLiteral("UPDATE sales SET sex = 1, incardno = 'C01'"));
        Driven<sales> w([&](sales& s) {
            QCOMPARE(s.form1()->windowTitle(), QStringLiteral("員工資料建立系統"));
            QCOMPARE(shown(s, QStringLiteral("salesname")), QStringLiteral("王小明"));
            QCOMPARE(s.sex()->value(), 1);
            s.menu()->newbtnClick();
            QCOMPARE(s.pcondflag, 1);
            QVERIFY(s.kclock()->isChecked());
            // Value 0 stands for no choice. The options are checked one by one as well, since the
            // shown row had option 1 set and the value alone would not prove that its mark is
            // gone.
            QCOMPARE(s.sex()->value(), 0);
            QVERIFY(!s.sex()->option(1)->isChecked() && !s.sex()->option(2)->isChecked());
            for (const char* c : {"salesno", "salesname", "incardno", "worktype", "deptno", "add2"})
                QVERIFY2(shown(s, QString::fromLatin1(c)).isEmpty(), c);
            QVERIFY(s.box(QStringLiteral("startdate"))->value().isBlank());
            QCOMPARE(QApplication::focusWidget(), s.keyBox()->Text1());
            // Adjust stays available while save and undo are the only other buttons.
            QVERIFY(s.menu()->button(kv::framework::ShowBtn)->isEnabled());
            QVERIFY(!s.menu()->button(kv::framework::PrnBtn)->isEnabled());
            s.menu()->abortbtnClick();
            QCOMPARE(s.pcondflag, 2);
            QCOMPARE(shown(s, QStringLiteral("salesno")), QStringLiteral("E01"));
            s.menu()->closebtnClick();
        });
        w.run();
        // Still one row: the undone record left nothing behind in the table.
        QCOMPARE(f.stored(QStringLiteral("SELECT count(*) FROM sales")), QStringList{"1"});
    }

    void saveChecks_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("shift");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("stored");
        // The pcondflag expected after the save: 1 when it is refused and the window stays in new
        // mode, 2 when the row went in.
        QTest::addColumn<int>("mode");
        // Three blanks count as no number. Card and shift are filled, so the number's message must
        // be the only one.
        QTest::newRow("blank number: nothing stored") << "   " << "C09" << "S1" << QStringList{"S員工代號未輸入"} << QStringList{} << 1;
        // Both messages come in this order and the row is stored all the same. In "E09||.T." the
        // card between the bars is empty and .T. is the clock flag that a new record starts with.
        QTest::newRow("blank card and shift: told, stored")
            << "E09" << "" << ""
            << QStringList{"S門禁卡號需輸入，於考勤匯入時才能處理出勤資料!", "S班別代號需輸入，於考勤匯入時才能處理出勤資料!"}
            << QStringList{"E09||.T."} << 2;
        QTest::newRow("everything given") << "E09" << "C09" << "S1" << QStringList{} << QStringList{"E09|C09|.T."} << 2;
    }
    void saveChecks()
    {
        QFETCH(QString, number);
        QFETCH(QString, card);
        QFETCH(QString, shift);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, stored);
        QFETCH(int, mode);
        EmployeeFolder f;
        // The typed S1 needs a rule behind it, because the shift box refuses a code that no rule
        // has.
        f.shift(QStringLiteral("S1"), QStringLiteral("早班"));
        Driven<sales> w([&](sales& s) {
            s.menu()->newbtnClick();
            type(s.keyBox()->Text1(), number);
            type(s.box(QStringLiteral("incardno")), card);
            type(s.shiftBox()->Text1(), shift);
            type(s.nameBox()->Text1(), QStringLiteral("Newbie"));
            // Anything shown during the typing is dropped, so the comparison covers the save
            // alone.
            f.ui().shown.clear();
            s.menu()->savebtnClick();
            QCOMPARE(f.ui().messages(), messages);
            QCOMPARE(s.pcondflag, mode);
            if (mode == 1)
                QCOMPARE(QApplication::focusWidget(), s.keyBox()->Text1());
            // After a refused save this leaves new mode so that the window can close. In the other
            // rows the window is already in browse mode, and the stored row must survive the undo.
            s.menu()->abortbtnClick();
            s.menu()->closebtnClick();
        });
        w.run();
        QCOMPARE(f.stored(QStringLiteral("SELECT salesno, incardno, kclock FROM sales")), stored);
    }

    // The department list offers each department once, in order, and never a blank one; its
    // pick goes into the box and is stored; an empty table has no list.
    void departmentList()
    {
        EmployeeFolder f;
        int i = 0;
        // Gives E01 to E04 the departments D2, blank, D1 and D2: one duplicate, one blank and an
        // order that is not sorted, so the expected list D1, D2 tests all three rules.
        for (const char* d : {"D2", "", "D1", "D2"})
            f.employee(QStringLiteral("E0%1").arg(++i), QStringLiteral("員工"), QString::fromLatin1(d));
        QStringList offered;
        f.ui().onForm(QStringLiteral("lookdept"), [&](const QVariantList&) {
            // The rows have to be read here, while the list is open; once the pick returns, the
            // window has sales as its only alias again.
            offered = selectedList();
            // The pick comes back padded to ten characters, two for the code and eight blanks, yet
            // the box must show plain D1.
            return QVariant(QStringLiteral("D1") + QString(8, u' '));
        });
        Driven<sales> w([&](sales& s) {
            s.picture(QStringLiteral("deptbtn"))->click(); // browse mode: nothing
            QVERIFY(f.ui().formsOpened().isEmpty());
            s.menu()->editbtnClick();
            s.picture(QStringLiteral("deptbtn"))->click();
            QCOMPARE(shown(s, QStringLiteral("deptno")), QStringLiteral("D1"));
            QCOMPARE(QApplication::focusWidget(), s.box(QStringLiteral("deptno")));
            // The list's own cursor must be closed and sales selected again, or the save that
            // follows would not work on the employee row.
            QCOMPARE(s.session().selectedAlias(), QStringLiteral("sales"));
            QCOMPARE(s.session().aliases(), QStringList{"sales"});
            s.menu()->savebtnClick();
            s.menu()->closebtnClick();
        });
        w.run();
        QCOMPARE(offered, (QStringList{"D1", "D2"}));
        QCOMPARE(f.stored(QStringLiteral("SELECT deptno FROM sales WHERE salesno = 'E01'")), QStringList{"D1"});

        // With no employees there is no department to offer. New mode is entered first because the
        // pictures do nothing in browse mode; the department and education pictures then give one
        // message each.
        EmployeeFolder empty;
        Driven<sales> first([&](sales& s) {
            s.menu()->newbtnClick();
            s.picture(QStringLiteral("deptbtn"))->click();
            s.picture(QStringLiteral("edubtn"))->click();
            s.menu()->abortbtnClick();
            s.menu()->closebtnClick();
        });
        first.run();
        QCOMPARE(empty.ui().messages(), (QStringList{"S查無資料", "S查無資料"}));
        QVERIFY(!empty.ui().formsOpened().contains(QStringLiteral("lookdept")));
    }

    // A shift code that no rule has is refused on leaving the box and cleared (touch mode);
    // the shift pick's answer goes in and its start key is ten blanks.
    void shiftCode()
    {
        EmployeeFolder f;
        f.shift(QStringLiteral("S1"), QStringLiteral("早班"));
        f.employee(QStringLiteral("E01"), QStringLiteral("王小明"));
        QVariantList pickArgs;
        f.ui().onForm(QStringLiteral("seekwt"), [&](const QVariantList& args) {
            pickArgs = args;
            return QVariant(QStringLiteral("S1  "));
        });
        Driven<sales> w([&](sales& s) {
            s.menu()->editbtnClick();
            type(s.shiftBox()->Text1(), QStringLiteral("ZZ"));
            // Tab makes the box lose the focus, which is what triggers the check of the code.
            // Typing alone does not raise the message.
            QTest::keyClick(s.shiftBox()->Text1(), Qt::Key_Tab);
            QCOMPARE(f.ui().messages(), QStringList{"W此資料不在檔內"});
            QCOMPARE(QApplication::focusWidget(), s.shiftBox()->Text1());
            QCOMPARE(shown(s, QStringLiteral("worktype")), QString());
            s.picture(QStringLiteral("worktypebtn"))->click();
            QCOMPARE(shown(s, QStringLiteral("worktype")), QStringLiteral("S1"));
            s.menu()->savebtnClick();
            s.menu()->closebtnClick();
        });
        w.run();
        // If the pick never opened, value(0) is an invalid QVariant and reads as an empty string,
        // so this comparison also proves that the form was called.
        QCOMPARE(pickArgs.value(0).toString(), QString(10, u' '));
        QCOMPARE(f.stored(QStringLiteral("SELECT worktype FROM sales")), QStringList{"S1"});
    }

    // In browse mode the boxes take no focus and the pictures beside them do nothing.
    void browseIsInert()
    {
        EmployeeFolder f;
        f.employee(QStringLiteral("E01"), QStringLiteral("王小明"));
        // A file answer is ready in case a photo button asks for one, so a button that wrongly
        // works in browse mode would have a file to take.
        f.ui().answerFile(f.path(QStringLiteral("jpg/a.jpg")));
        Driven<sales> w([&](sales& s) {
            QWidget* before = QApplication::focusWidget();
            for (const char* c : {"salesname", "incardno", "birthdate", "add2"}) {
                s.box(QString::fromLatin1(c))->setFocus(Qt::MouseFocusReason);
                QVERIFY2(QApplication::focusWidget() != s.box(QString::fromLatin1(c)), c);
            }
            Q_UNUSED(before);
            for (const char* p : {"salesbtn", "worktypebtn", "deptbtn", "edubtn", "startbtn", "leftbtn", "birthbtn", "addrbtn",
                                  "photobtn", "keybtn"})
                s.picture(QString::fromLatin1(p))->click();
            // The photo control has a button of its own that also asks for a file, so it is tried
            // besides the picture.
            s.photo()->Scmdbtn1()->click();
            QCOMPARE(f.ui().formsOpened(), QStringList{});
            QVERIFY(f.ui().shown.isEmpty());
            s.menu()->closebtnClick();
        });
        w.run();
    }

    // A photo inside the working folder is kept by its relative path; a path longer than the
    // field is refused and changes nothing.
    void photoPath()
    {
        EmployeeFolder f;
        f.employee(QStringLiteral("E01"), QStringLiteral("王小明"));
        QImage picture(40, 60, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(f.path(QStringLiteral("jpg/e01.jpg"))));
        // Relative to the folder this path has 37 characters, 4 for "jpg/", 25 for the folder name
        // and 8 for "/e01.jpg", which is over the limit of 30. The short one has 11.
        const QString deep = f.path(QStringLiteral("jpg/a-folder-with-a-long-name/e01.jpg"));
        // QImage::save does not create folders, so the deep one must exist before the picture is
        // written.
        QDir().mkpath(QFileInfo(deep).path());
        QVERIFY(picture.save(deep));
        // The answers are used in this order: the photo picture takes the short path, the photo
        // control's own button the long one.
        f.ui().answerFile(f.path(QStringLiteral("jpg/e01.jpg")));
        f.ui().answerFile(deep);
        Driven<sales> w([&](sales& s) {
            s.menu()->editbtnClick();
            s.picture(QStringLiteral("photobtn"))->click();
            // The working folder is cut off and the separator becomes a backslash, the form in
            // which the path is stored.
            QCOMPARE(s.photo()->shownFile(), QStringLiteral("jpg\\e01.jpg"));
            QVERIFY(!s.photo()->Image1()->pixmap().isNull());
            s.photo()->Scmdbtn1()->click();
            QCOMPARE(f.ui().messages(), QStringList{"S照片檔路徑超過30個字元,請改用較短的路徑"});
            QCOMPARE(s.photo()->shownFile(), QStringLiteral("jpg\\e01.jpg"));
            s.menu()->savebtnClick();
            s.menu()->closebtnClick();
        });
        w.run();
        QCOMPARE(f.stored(QStringLiteral("SELECT photopath FROM sales")), QStringList{"jpg\\e01.jpg"});
    }

    // Query: the employee with the code comes up, the first one when none has it; a
    // cancelled search leaves the shown employee.
    void query()
    {
        EmployeeFolder f;
        for (const char* c : {"E01", "E02", "E03"})
            f.employee(QString::fromLatin1(c), QStringLiteral("員工"));
        // One answer per search: a code that exists, a code nobody has, and an empty string for a
        // cancelled search, which leaves the global untouched.
        QStringList answers{"E02", "X99", QString()};
        QStringList before;
        f.ui().onForm(QStringLiteral("salessfmt"), [&](const QVariantList&) {
            // Records what the search form finds in the global when it opens. It must be ten
            // blanks each time, even after an earlier search has put a code there.
            before << kv::runtime::globals().text(QStringLiteral("cSalesno"));
            const QString a = answers.takeFirst();
            if (!a.isEmpty())
                kv::runtime::globals().set(QStringLiteral("cSalesno"), Value::text(a));
            return QVariant();
        });
        Driven<sales> w([&](sales& s) {
            // Starting on E03 makes the jump to E02 a real move.
            s.pointer()->endbtnClick();
            s.menu()->seabtnClick();
            QCOMPARE(shown(s, QStringLiteral("salesno")), QStringLiteral("E02"));
            s.menu()->seabtnClick();
            QCOMPARE(shown(s, QStringLiteral("salesno")), QStringLiteral("E01"));
            // Back to E03 before the cancelled search; from E01 a cancel could not be told from
            // the fallback to the first employee.
            s.pointer()->endbtnClick();
            s.touch()->click(kv::framework::TouchButton::Query);
            QCOMPARE(shown(s, QStringLiteral("salesno")), QStringLiteral("E03"));
            QCOMPARE(s.pcondflag, 2);
            s.menu()->closebtnClick();
        });
        w.run();
        QCOMPARE(before, QStringList(3, QString(10, u' ')));
        // The global lives no longer than the window that made it.
        QVERIFY(!kv::runtime::globals().exists(QStringLiteral("cSalesno")));
    }

    // The address pad's answer goes after the trimmed address; a cancelled pad leaves it.
    void addressPad()
    {
        EmployeeFolder f;
        f.employee(QStringLiteral("E01"), QStringLiteral("王小明"));
        f.exec(QStringLiteral("UPDATE sales SET add2 = '  竹北市'"));
        QStringList answers{QString(), QStringLiteral("光明六路")};
        f.ui().onForm(QStringLiteral("getaddr"), [&](const QVariantList&) { return QVariant(answers.takeFirst()); });
        Driven<sales> w([&](sales& s) {
            s.menu()->editbtnClick();
            s.picture(QStringLiteral("addrbtn"))->click();
            // A cancelled pad must not even trim: the two leading blanks are still there.
            QCOMPARE(s.box(QStringLiteral("add2"))->text(), QStringLiteral("  竹北市"));
            s.picture(QStringLiteral("addrbtn"))->click();
            QCOMPARE(s.box(QStringLiteral("add2"))->text(), QStringLiteral("竹北市光明六路"));
            QCOMPARE(QApplication::focusWidget(), s.box(QStringLiteral("add2")));
            // The cursor stands at the end of the joined text, three characters of the old address
            // plus four from the pad.
            QCOMPARE(s.box(QStringLiteral("add2"))->cursorPosition(), 7);
            s.menu()->savebtnClick();
            s.menu()->closebtnClick();
        });
        w.run();
        QCOMPARE(f.stored(QStringLiteral("SELECT add2 FROM sales")), QStringList{"竹北市光明六路"});
    }

    // The keyboard edits the box that last had the focus: closed without Enter (the empty
    // value of the box's kind comes back) the box keeps its value; confirmed it takes the text.
    void keyboard()
    {
        EmployeeFolder f;
        f.employee(QStringLiteral("E01"), QStringLiteral("王小明"), QString(), QDate(), QDate(), QDate(1990, 5, 1));
        // The null date plays the keyboard closed without Enter, the second date a confirmed
        // entry.
        QList<Value> answers{Value::date(QDate()), Value::date(QDate(1991, 6, 2))};
        QVariantList given;
        f.ui().onForm(QStringLiteral("kvkeyboard"), [&](const QVariantList& args) {
            given = args;
            // The keyboard hands its result back through this global, so the form's return value
            // is left empty.
            kv::runtime::globals().set(QStringLiteral("lcRetvalue"), answers.takeFirst());
            return QVariant();
        });
        Driven<sales> w([&](sales& s) {
            s.menu()->editbtnClick();
            s.box(QStringLiteral("birthdate"))->setFocus(Qt::MouseFocusReason);
            // The window notes the focused box by name. Clicking the key picture relies on that
            // note to know which box to edit.
            QCOMPARE(s.prop(QStringLiteral("pobjname")).toString(), QStringLiteral("Form1.birthdate"));
            s.picture(QStringLiteral("keybtn"))->click();
            QCOMPARE(s.box(QStringLiteral("birthdate"))->value().toDate(), QDate(1990, 5, 1));
            s.picture(QStringLiteral("keybtn"))->click();
            QCOMPARE(s.box(QStringLiteral("birthdate"))->value().toDate(), QDate(1991, 6, 2));
            s.menu()->savebtnClick();
            s.menu()->closebtnClick();
        });
        w.run();
        // The handler overwrites given at each opening, so this is the second one. It still gets
        // 1990-05-01 because the first, unconfirmed round changed nothing.
        QCOMPARE(given.value(0).toDate(), QDate(1990, 5, 1));
        QCOMPARE(f.stored(QStringLiteral("SELECT birthdate FROM sales")), QStringList{"1991-06-02"});
    }

    // Edit puts the cursor after the name; print opens the employee list; the photo's
    // double-click opens the enlarged view with the mode and the field.
    void editPrintEnlarge()
    {
        EmployeeFolder f;
        f.employee(QStringLiteral("E01"), QStringLiteral("王小明"));
        QVariantList enlarged;
        f.ui().onForm(QStringLiteral("photospg"), [&](const QVariantList& args) {
            enlarged = args;
            return QVariant();
        });
        Driven<sales> w([&](sales& s) {
            s.menu()->prnbtnClick();
            QCOMPARE(f.ui().formsOpened(), QStringList{"psales"});
            s.menu()->editbtnClick();
            QCOMPARE(QApplication::focusWidget(), s.nameBox()->Text1());
            // The name has three characters, so position 3 is just behind the last one.
            QCOMPARE(s.nameBox()->Text1()->cursorPosition(), 3);
            QTest::mouseDClick(s.photo()->Image1(), Qt::LeftButton);
            s.menu()->abortbtnClick();
            s.menu()->closebtnClick();
        });
        w.run();
        // The 3 is the edit mode in which the double-click was made; the text names the table and
        // field that hold the photo path.
        QCOMPARE(enlarged, (QVariantList{3, QStringLiteral("sales.photopath")}));
    }
};

// Supplies main with a QApplication, which the widgets need, and runs the private slots. The moc
// include below is needed because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestSales)
#include "tst_sales.moc"
