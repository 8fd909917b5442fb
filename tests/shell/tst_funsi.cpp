// tests/shell/tst_funsi.cpp: the login and main-menu window, as a user logs in and clicks
#include "fixture.h"

#include "tests/support/driven.h"

#include "shell/funsi.h"
#include "shell/picturekey.h"

#include "framework/stextbox.h"

#include <QApplication>
#include <QPushButton>

using namespace kv::shell;
using kv::runtime::globals;
using kv::runtime::Scope;
using Window = kvtest::Driven<funsi>;

namespace {

// The lookups by object name can come back null, as findChild does for a name it doesn't find.
// QVERIFY then records the failure and returns before the click. It returns from this helper only,
// so the calling test goes on with its next line.
void click(QAbstractButton* b)
{
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Types through the real widgets, in the order a user would, and presses the button. The typed
// characters are added to what a box already holds, so both boxes must be empty before the call.
void logIn(funsi& f, const QString& account, const QString& password)
{
    f.accountBox()->setFocus();
    QTest::keyClicks(f.accountBox(), account);
    f.passwordBox()->setFocus();
    QTest::keyClicks(f.passwordBox(), password);
    click(f.form1()->findChild<QAbstractButton*>(QStringLiteral("okbtn")));
}

// Login on with admin/pw1 and clerk/pw2.
void loginOn()
{
    // Needs a living Fixture, whose constructor fills `_xSysmark` with "0" and would wipe these
    // marks, and must come before the window is run. Position 40 of "1" turns the login on.
    kvtest::Fixture::login(u'1');
    kvtest::Fixture::pairs(QStringLiteral("admin"), passwordDigest(QStringLiteral("pw1")), QStringLiteral("clerk"),
                           passwordDigest(QStringLiteral("pw2")));
}

} // namespace

// Each test builds its Fixture first, then sets the marks, then runs the window with a lambda that
// acts as the user. A failed check inside the lambda leaves the lambda only, so the checks after
// `run` are still made; values they need are copied out to locals.
class TestFunsi : public QObject
{
    Q_OBJECT
private slots:
    // A miss empties both boxes and asks again; the right pair shows the menu.
    void login()
    {
        kvtest::Fixture work;
        loginOn();
        QString shownPassword;
        bool panelFirst = false;
        Window w([&](funsi& f) {
            // The fixture starts `_xPassok` at 1, so finding 0 here shows that the window itself
            // takes the level away while the login panel is up.
            panelFirst = f.loginPanel()->isVisible() && !f.menuPanel()->isVisible()
                && globals().number(QStringLiteral("_xPassok")) == 0 && f.accountBox()->hasFocus();
            f.passwordBox()->setFocus();
            QTest::keyClicks(f.passwordBox(), QStringLiteral("pw2"));
            shownPassword = f.passwordBox()->displayText();
            // Without this the next typing would be added to the first and give "pw2pw2", and the
            // refusal would no longer come from a wrong pair of a real account and a real
            // password.
            f.passwordBox()->clear();
            // The clerk's password with the administrator's account: both halves are stored, but
            // in different pairs, so the login must refuse.
            logIn(f, QStringLiteral("admin"), QStringLiteral("pw2"));
            QCOMPARE(work.ui().messages(), QStringList{QStringLiteral("W密碼/帳號不符;請重新輸入")});
            QCOMPARE(f.accountBox()->text(), QString());
            QCOMPARE(f.passwordBox()->text(), QString());
            QVERIFY(f.accountBox()->hasFocus());
            QVERIFY(f.loginPanel()->isVisible());

            // Works only because the refusal emptied the boxes, as just checked; leftovers would
            // be typed onto.
            logIn(f, QStringLiteral("admin"), QStringLiteral("pw1"));
            QVERIFY(!f.loginPanel()->isVisible());
            QVERIFY(f.menuPanel()->isVisible());
            QCOMPARE(globals().number(QStringLiteral("_xPassok")), 1.0);
            QCOMPARE(QApplication::focusWidget(), f.form1()->findChild<QPushButton*>(QStringLiteral("Scmdbtn1")));
            click(f.icon(IconPlace::Menu, QStringLiteral("Image12")));
        });
        QCOMPARE(w.run({1024, 728}), QVariant(false));
        QVERIFY(panelFirst);
        QCOMPARE(shownPassword, QStringLiteral("***"));
        // The fixture sets `lReadok` to true, so false is the window's own doing.
        QCOMPARE(globals().logical(QStringLiteral("lReadok")), false);
        // Still the one refusal: the good login says nothing, and leaving by the menu asks no
        // backup question here, since position 1 of `_xSysmark2` was not set to "1".
        QCOMPARE(work.ui().messages().size(), 1);
        // The typed password is in no variable and no message.
        for (const QString& name : globals().names())
            QVERIFY2(!globals().text(name).contains(QStringLiteral("pw1")), qPrintable(name));
    }

    // Login off: the menu at once, the level as the main program set it; positions 40 other than
    // "0" and "1" show the panel and admit nobody.
    void panels_data()
    {
        QTest::addColumn<QChar>("position40");
        QTest::addColumn<bool>("panel");
        QTest::newRow("login off") << QChar(u'0') << false;
        QTest::newRow("login on") << QChar(u'1') << true;
        QTest::newRow("never set") << QChar(u' ') << true;
    }
    void panels()
    {
        QFETCH(QChar, position40);
        QFETCH(bool, panel);
        kvtest::Fixture work;
        kvtest::Fixture::login(position40);
        // Blank accounts and passwords replace the "0" characters of the fixture, so the untouched
        // boxes match both stored pairs once they are padded.
        kvtest::Fixture::pairs(QString(), QString(), QString(), QString());
        // Starts as the opposite of the expected value, and `level` as -1, so the comparisons
        // after the run fail if the lambda never got as far as setting them.
        bool loginShown = !panel;
        double level = -1;
        Window w([&](funsi& f) {
            loginShown = f.loginPanel()->isVisible();
            QCOMPARE(f.menuPanel()->isVisible(), !panel);
            if (panel)
                click(f.form1()->findChild<QAbstractButton*>(QStringLiteral("okbtn"))); // the blank pair
            // With the login off nothing was pressed and the level is still the fixture's 1. With
            // "1" at position 40 the blank pair raises it from 0 to 1. With a blank there the
            // press compares nothing and it stays 0.
            level = globals().number(QStringLiteral("_xPassok"));
            // The toolbar's exit serves every row, because the menu panel is hidden while the
            // login panel is up.
            click(f.icon(IconPlace::Toolbar, QStringLiteral("Container1")));
        });
        w.run({1024, 728});
        QCOMPARE(loginShown, panel);
        // A blank pair stored for both levels admits the administrator.
        QCOMPARE(level, position40 == u' ' ? 0.0 : 1.0);
        // Also holds for the blank position 40, where the press of the button admits nobody yet
        // gives no refusal message.
        QVERIFY(work.ui().messages().isEmpty());
    }

    // Every icon at the general user's level, and before login, as clicked.
    void iconsAsClicked()
    {
        kvtest::Fixture work;
        loginOn();
        QStringList beforeLogin, afterLogin;
        Window w([&](funsi& f) {
            for (const char* name : {"Container6", "Container8", "Container3", "Container7"})
                click(f.icon(IconPlace::Toolbar, QString::fromLatin1(name)));
            // Messages come first and opened forms after them, so the order between a message and
            // a form is not tested, only the order within each kind.
            beforeLogin = work.ui().messages() + work.ui().formsOpened();
            // Empties the sink's record, or the two messages and two forms from before the login
            // would turn up again in `afterLogin`.
            work.ui().shown.clear();
            logIn(f, QStringLiteral("clerk"), QStringLiteral("pw2"));
            // Goes through the menu table itself, so an icon added there with a form is clicked
            // too and the expected list below has to grow with it. Icons without a form are
            // skipped.
            for (const MenuIcon& icon : menuIcons())
                if (!icon.form.isEmpty())
                    click(f.icon(icon.place, icon.object));
            afterLogin = work.ui().messages() + work.ui().formsOpened();
            f.release();
        });
        w.run({1024, 728});
        QCOMPARE(beforeLogin, (QStringList{QStringLiteral("S請先登入!"), QStringLiteral("S請先登入!"),
                                           QStringLiteral("psalday"), QStringLiteral("ebook")}));
        // The 14 refusals and 6 opened forms make 20 entries. `psalday` is there twice because two
        // icons open it.
        QStringList refused(14, QStringLiteral("S權限不足,無法使用此功能!"));
        QCOMPARE(afterLogin, (refused + QStringList{QStringLiteral("psalday"), QStringLiteral("pdaycard"),
                                                    QStringLiteral("pdayflex"), QStringLiteral("psalday"),
                                                    QStringLiteral("advmark"), QStringLiteral("ebook")}));
        // The record was cleared before the clerk's login, so this looks at the later clicks. The
        // comparison above has already shown that both forms are in it, so the loop can't pass by
        // finding nothing.
        for (const kv::runtime::Shown& s : work.ui().shown)
            if (s.form == u"pdayflex" || s.form == u"ebook")
                QCOMPARE(s.args, QVariantList{QStringLiteral("朗築考勤管理系統(澄瀾版)")});
    }

    // The keypad acts on the box that last had the focus, and gives the focus back to it.
    void keypad()
    {
        kvtest::Fixture work;
        loginOn();
        Window w([&](funsi& f) {
            // The window opens with the focus in the account box, so the property is emptied by
            // hand to get the state in which no box has been entered.
            f.setProp(QStringLiteral("pobjname"), QString());
            click(f.key(QStringLiteral("Key1"))); // before any box had the focus: nothing
            QCOMPARE(f.accountBox()->text(), QString());
            QCOMPARE(f.passwordBox()->text(), QString());
            // Qt sends no focus event to a widget that already has the focus. Going to the
            // password box first makes sure that entering the account box is a real change.
            f.passwordBox()->setFocus();
            f.accountBox()->setFocus();
            // The box goes through "1", "12", "12A", "12B", "12C" and back to "12B": next and
            // previous change the last character and add none.
            for (const char* k : {"Key1", "Key2", "KeyA", "KeyNext", "KeyNext", "KeyPrev"})
                click(f.key(QString::fromLatin1(k)));
            QCOMPARE(f.accountBox()->text(), QStringLiteral("12B"));
            f.passwordBox()->setFocus();
            // "9", "90", back to "9", then "93". The cursor must end behind the last character, at
            // 2, so that typing on the real keyboard carries on from there.
            for (const char* k : {"Key9", "Key0", "KeyBack", "Key3"})
                click(f.key(QString::fromLatin1(k)));
            QCOMPARE(f.passwordBox()->text(), QStringLiteral("93"));
            QVERIFY(f.passwordBox()->hasFocus());
            QCOMPARE(f.passwordBox()->cursorPosition(), 2);
            // Clears the box last entered; the account typed earlier has to survive.
            click(f.key(QStringLiteral("KeyClear")));
            QCOMPARE(f.passwordBox()->text(), QString());
            QCOMPARE(f.accountBox()->text(), QStringLiteral("12B"));
            f.release();
        });
        w.run({1024, 728});
    }

    // The keyboard picture: the box's text in, masked for the password box; a keyboard closed
    // without an answer leaves the box as it was.
    void keyboard()
    {
        kvtest::Fixture work;
        loginOn();
        QList<QVariantList> opened;
        QString answer = QStringLiteral("typed");
        // Stands in for the keyboard form. It hands its answer back through the variable
        // `lcRetvalue`, not through its return value, and sets nothing when `answer` is empty,
        // which plays a keyboard closed without an answer.
        work.ui().onForm(QStringLiteral("kvkeyboard"), [&](const QVariantList& args) {
            opened << args;
            if (!answer.isEmpty())
                globals().set(QStringLiteral("lcRetvalue"), kv::db::Value::text(answer));
            return QVariant();
        });
        Window w([&](funsi& f) {
            f.accountBox()->setFocus();
            QTest::keyClicks(f.accountBox(), QStringLiteral("ab"));
            click(f.form1()->findChild<QAbstractButton*>(QStringLiteral("keyboardbtn")));
            // The answer replaces the "ab" that was in the box and is not added to it.
            QCOMPARE(f.accountBox()->text(), QStringLiteral("typed"));
            f.passwordBox()->setFocus();
            QTest::keyClicks(f.passwordBox(), QStringLiteral("pw"));
            answer.clear();
            click(f.form1()->findChild<QAbstractButton*>(QStringLiteral("keyboardbtn")));
            // Had the first answer still been in `lcRetvalue`, the box would now read "typed", so
            // this also shows that an old answer isn't used twice.
            QCOMPARE(f.passwordBox()->text(), QStringLiteral("pw"));
            f.release();
        });
        w.run({1024, 728});
        // The account box passes its text alone; the password box adds a second argument, true,
        // for the mask.
        QCOMPARE(opened, (QList<QVariantList>{{QStringLiteral("ab")}, {QStringLiteral("pw"), true}}));
        QVERIFY(!globals().exists(QStringLiteral("lcRetvalue")));
    }

    // Leaving: the backup question when position 1 of `_xSysmark2` is "1"; the cancel runs the
    // backup itself, the exit icons leave it to the main program.
    void leaving_data()
    {
        QTest::addColumn<QString>("exit");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("backupRun");
        QTest::addColumn<int>("backmk");
        // 6 is yes and 7 is no. `backupRun` and `backmk` are not both set in any row: a yes either
        // runs the backup at once or leaves the mark 1 for later.
        QTest::newRow("cancel, yes") << "cancelbtn" << 6 << true << 0;
        QTest::newRow("cancel, no") << "cancelbtn" << 7 << false << 0;
        QTest::newRow("menu exit, yes") << "Image12" << 6 << false << 1;
        QTest::newRow("menu exit, no") << "Image12" << 7 << false << 0;
        QTest::newRow("toolbar exit, yes") << "Container1" << 6 << false << 1;
        QTest::newRow("toolbar exit, no") << "Container1" << 7 << false << 0;
    }
    void leaving()
    {
        QFETCH(QString, exit);
        QFETCH(int, answer);
        QFETCH(bool, backupRun);
        QFETCH(int, backmk);
        kvtest::Fixture work;
        // The cancel button belongs to the login, so that row needs the login on; the exit icons
        // are tried with it off, where the menu is there at once. No pairs are stored, as nobody
        // logs in.
        kvtest::Fixture::login(exit == u"cancelbtn" ? u'1' : u'0');
        kvtest::Fixture::mark(QStringLiteral("2"), 1, QStringLiteral("1"));
        work.ui().answer({answer});
        // True tells the window that the copy was made, which is what makes `run` give true in the
        // row "cancel, yes".
        work.ui().onForm(QStringLiteral("backup7"), [](const QVariantList&) { return QVariant(true); });
        Window w([&](funsi& f) {
            if (exit == u"cancelbtn")
                click(f.form1()->findChild<QAbstractButton*>(exit));
            else
                click(f.icon(exit == u"Image12" ? IconPlace::Menu : IconPlace::Toolbar, exit));
        });
        // A backup that copied ends the program: the window says so.
        QCOMPARE(w.run({1024, 728}), QVariant(backupRun));
        QCOMPARE(work.ui().messages(), QStringList{QStringLiteral("Y離開系統是否進行備份(Y/N)?")});
        QCOMPARE(work.ui().formsOpened().contains(QStringLiteral("backup7")), backupRun);
        QCOMPARE(int(globals().number(QStringLiteral("_xBackmk"))), backmk);
        QCOMPARE(globals().logical(QStringLiteral("lReadok")), false);
    }

    // The window covers the main window's size at its top; the panels are centred, the menu's
    // top 132 in the fixed layout; the places follow.
    void layout_data()
    {
        QTest::addColumn<QChar>("position328");
        QTest::addColumn<int>("menuTop");
        // The menu panel is 400 high, so centred in 728 its top is (728 - 400) / 2 = 164.
        QTest::newRow("maximised") << QChar(u'0') << (728 - 400) / 2;
        QTest::newRow("fixed layout") << QChar(u'1') << 132;
    }
    void layout()
    {
        QFETCH(QChar, position328);
        QFETCH(int, menuTop);
        kvtest::Fixture work;
        // Position 328 comes right after the second password, which fills 308 to 327, so storing
        // the pairs doesn't touch it.
        kvtest::Fixture::mark(QString(), 328, QString(position328));
        QRect menu, login;
        QSize size;
        Window w([&](funsi& f) {
            size = f.form1()->size();
            menu = f.menuPanel()->geometry();
            login = f.loginPanel()->geometry();
            f.release();
        });
        w.run({1024, 728});
        QCOMPARE(size, QSize(1024, 728));
        QCOMPARE(menu.top(), menuTop);
        QCOMPARE(menu.left(), (1024 - menu.width()) / 2);
        // Both centres are rounded to whole pixels by QRect; for 1024 by 728 the centre is (511,
        // 363).
        QCOMPARE(login.center(), QRect(0, 0, 1024, 728).center());
        // The same values are expected in both rows, so these places must not depend on position
        // 328.
        QCOMPARE(globals().number(QStringLiteral("_xTop3")), 4.38);
        QCOMPARE(globals().number(QStringLiteral("_xLeft3")), 43.75);
        QCOMPARE(globals().number(QStringLiteral("nCount")), 0.0);
    }
};

// The tests use real widgets, focus and mouse clicks, so they need the full QApplication that this
// macro makes.
QTEST_MAIN(TestFunsi)
#include "tst_funsi.moc"
