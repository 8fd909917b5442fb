// tests/shell/tst_settingswindows.cpp: the general, advanced and company-title settings windows
// and the administrator's login, as a user edits and saves them
#include "fixture.h"

#include "tests/support/driven.h"

#include "shell/adminlogin.h"
#include "shell/advmark.h"
#include "shell/login.h"
#include "shell/setmark.h"
#include "shell/settitle.h"

#include "framework/entrycontrols.h"
#include "framework/getkey.h"
#include "framework/stdpage.h"
#include "framework/stextbox.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

using namespace kv::shell;
using kv::runtime::getNmark;
using kv::runtime::globals;

namespace {

// Searches all levels below form1 by object name. A failed check returns from this helper only, so
// the test goes on after a missing button.
void click(kv::framework::stdforms& w, const QString& name)
{
    auto* b = w.form1()->findChild<QAbstractButton*>(name);
    QVERIFY2(b, qPrintable(name));
    b->click();
}

// Types into a box as a user does: focus, the text, then the focus moves on (Tab).
void type(QWidget* box, const QString& text)
{
    auto* line = qobject_cast<QLineEdit*>(box);
    QVERIFY(line);
    line->setFocus();
    // Selecting first makes the keys replace the old text. Without it they would go in at the
    // cursor, and a full box would drop them.
    line->selectAll();
    // Real key events raise textEdited, which setText() does not. The focus is still in the box on
    // return; a test that needs the box left sends Tab or focuses another one.
    QTest::keyClicks(line, text);
}

// Gives null when the control is not a line edit, so the key has to name a text box.
QLineEdit* line(SettingsWindow& w, const QString& key)
{
    return qobject_cast<QLineEdit*>(w.control(key));
}

} // namespace

// Each test opens a window through Driven, whose lambda plays the user. Every lambda ends with a
// button that closes the window, and after run() the results are read from the globals, the
// settings file, the database or the recorded messages and forms. A failed check inside a lambda
// leaves the lambda only.
class TestSettingsWindows : public QObject
{
    Q_OBJECT
private slots:
    // A password typed in the window is saved as its digest only, the box opens empty again and
    // logs in; the window closes after the restart message.
    void setmarkSave()
    {
        kvtest::Fixture work;
        kvtest::Fixture::pairs(QStringLiteral("admin"), QStringLiteral("oldpw"), QStringLiteral("clerk"), QString());
        kvtest::Driven<setmark> w([&](setmark& s) {
            QVERIFY(s.pages()->currentIndex() == 0);
            QCOMPARE(s.pages()->count(), 5);
            QCOMPARE(line(s, QStringLiteral("Page1.Stextbox3"))->echoMode(), QLineEdit::Password);
            type(s.control(QStringLiteral("Page1.Stextbox3")), QStringLiteral("pw1"));
            qobject_cast<kv::framework::opkey*>(s.control(QStringLiteral("Page1.Opkey2")))->setValue(2);
            type(s.control(QStringLiteral("Page1.Stextbox1")), QStringLiteral("tmp"));
            click(s, QStringLiteral("Image4"));
        });
        QVERIFY(w.run().isNull());
        QVERIFY(w.released());
        QCOMPARE(work.ui().messages(), QStringList{QStringLiteral("S系統參數更新完成,請關閉本系統,重新進入")});
        const QByteArray file = work.readFile(QStringLiteral("sysinit.ovl"));
        QVERIFY(!file.contains("pw1"));
        QVERIFY(!file.contains("oldpw"));
        QCOMPARE(work.savedText(QStringLiteral("_xTemppath")), QStringLiteral("tmp\\"));
        QCOMPARE(checkLogin(QStringLiteral("admin"), QStringLiteral("pw1")), LoginOutcome::Administrator);
        // The user's password was empty and readable; the save digests it too, and the empty
        // password still logs in.
        QCOMPARE(checkLogin(QStringLiteral("clerk"), QString()), LoginOutcome::User);
        // Opened anew after the save, so the empty box shows what loading gives rather than what
        // was left in the first window.
        kvtest::Driven<setmark> again([&](setmark& s) {
            QCOMPARE(line(s, QStringLiteral("Page1.Stextbox3"))->text(), QString());
            click(s, QStringLiteral("Image3"));
        });
        again.run();
    }

    // A settings file that cannot be written keeps the window open.
    void setmarkFailedWrite()
    {
        kvtest::Fixture work;
        QVERIFY(QDir().mkdir(QStringLiteral("sysinit.ovl")));
        bool stayed = false;
        kvtest::Driven<setmark> w([&](setmark& s) {
            s.okButton()->click();
            // Noted here because the cancel that follows closes the window in any case.
            stayed = !s.released();
            click(s, QStringLiteral("Image3"));
        });
        w.run();
        QVERIFY(stayed);
        // One message only: the failure is told, the restart message is withheld and the cancel
        // adds nothing.
        QCOMPARE(work.ui().messages().size(), 1);
        QVERIFY(work.ui().messages().first().startsWith(u'W'));
    }

    // The counter: a blank row at opening when there is none, written when the box is left with
    // another number (also by closing the window); cancel undoes neither.
    void setmarkCounter()
    {
        kvtest::Fixture work;
        QString before, left, untouched;
        kvtest::Driven<setmark> w([&](setmark& s) {
            // An empty text here, not "none", shows that opening the window added the blank row.
            before = work.counter(QStringLiteral("dayseqno"));
            // The counter box is on the fifth page. A widget on a hidden page cannot take the
            // focus, so the write on leaving would not happen.
            s.pages()->setCurrentIndex(4);
            type(s.counterBox(), QStringLiteral("D00041"));
            QTest::keyClick(s.counterBox(), Qt::Key_Tab);
            left = work.counter(QStringLiteral("dayseqno"));
            // Another station takes a number; leaving the box untouched keeps it.
            work.session->exec(QStringLiteral("UPDATE seqno SET dayseqno = 'D00042'"));
            // The box still shows D00041. Writing that on leaving would undo the other station's
            // D00042, so an unchanged text must not be written.
            s.counterBox()->setFocus();
            QTest::keyClick(s.counterBox(), Qt::Key_Tab);
            untouched = work.counter(QStringLiteral("dayseqno"));
            // No Tab this time, and click() in code moves no focus, so this number is written by
            // the closing. The button is cancel: the counter is outside what it undoes.
            type(s.counterBox(), QStringLiteral("D00050"));
            click(s, QStringLiteral("Image3"));
        });
        w.run();
        QCOMPARE(before, QString());
        QCOMPARE(left, QStringLiteral("D00041"));
        QCOMPARE(untouched, QStringLiteral("D00042"));
        QCOMPARE(work.counter(QStringLiteral("dayseqno")), QStringLiteral("D00050"));
        // Opening adds a row to an empty table, and the later writes update that row in place.
        QCOMPARE(work.session->scalar(QStringLiteral("SELECT COUNT(*) FROM seqno")).toDouble(), 1.0);
        // The cancel saved no settings; the counter is in the database, not in the settings file.
        QVERIFY(!work.readFile(QStringLiteral("sysinit.ovl")).size());
    }

    // The format list: "..." only for the composite; "T2+" fills the card boxes; "..." opens the
    // composite format window.
    void setmarkFormat()
    {
        kvtest::Fixture work;
        // "CB" opens the list on the composite entry. Positions 75 to 78 are then given a blank
        // card length, zero fill '0' and a blank enable mark, which lets "T2+" fill the boxes.
        kvtest::Fixture::mark(QStringLiteral("2"), 67, QStringLiteral("CB"));
        kvtest::Fixture::mark(QStringLiteral("2"), 75, QStringLiteral("  0 "));
        bool shownAtOpen = false;
        kvtest::Driven<setmark> w([&](setmark& s) {
            auto* list = qobject_cast<kv::framework::combo*>(s.control(QStringLiteral("Page3.Combo1")));
            QCOMPARE(list->currentText(), QStringLiteral("複合式"));
            // isHidden() gives the button's own state. isVisible() would be false in any case
            // while the page is not the current one.
            shownAtOpen = !s.compositeButton()->isHidden();
            s.compositeButton()->click();
            // Setting the index in code does not raise textActivated, which Qt sends for a user's
            // choice only, so it is emitted by hand.
            list->setCurrentIndex(3);
            emit list->textActivated(list->currentText());
            QCOMPARE(list->currentText(), QStringLiteral("T2+"));
            QVERIFY(s.compositeButton()->isHidden());
            QCOMPARE(line(s, QStringLiteral("Page3.Stextbox12"))->text(), QStringLiteral("!"));
            QCOMPARE(line(s, QStringLiteral("Page3.Stextbox9"))->text(), QStringLiteral("8"));
            list->lineEdit()->selectAll();
            list->setFocus();
            // "T4" arrives as two keys, so the box passes through "T" first; neither text may
            // empty the card boxes while the mark is "!".
            QTest::keyClicks(list->lineEdit(), QStringLiteral("T4"));
            QCOMPARE(line(s, QStringLiteral("Page3.Stextbox12"))->text(), QStringLiteral("!")); // "!" keeps them
            s.okButton()->click();
        });
        w.run();
        QVERIFY(shownAtOpen);
        QCOMPARE(work.ui().formsOpened(), QStringList{QStringLiteral("setimport")});
        QCOMPARE(getNmark(QStringLiteral("2"), 67, 2), QStringLiteral("T4"));
        // Card length 8 and a blank, option 1 of the zero fill as '0', then the mark "!".
        QCOMPARE(getNmark(QStringLiteral("2"), 75, 4), QStringLiteral("8 0!"));
    }

    // "程式調整": a missing program is told; a present one opens in the editor, then the check,
    // whose error is shown.
    void setmarkProgram()
    {
        kvtest::Fixture work;
        kvtest::Driven<setmark> first([&](setmark& s) {
            // Searched on the third page alone, because control names repeat from page to page.
            auto* adjust = s.pages()->widget(2)->findChild<QPushButton*>(QStringLiteral("Scmdbtn1"));
            QVERIFY(adjust);
            adjust->click();
            QFile f(QStringLiteral("prg/GetImpFile.js"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // A syntax error in the first line, so that the check has an error and a line number
            // to report.
            f.write("var x = ;");
            // Closed before the second click, so that the buffered bytes are in the file when it
            // is read.
            f.close();
            adjust->click();
            click(s, QStringLiteral("Image3"));
        });
        first.run();
        const QStringList m = work.ui().messages();
        QCOMPARE(m.size(), 3);
        QCOMPARE(m[0], QStringLiteral("S欄位名稱調整檔(prg\\getimpfile.js),不存在"));
        QCOMPARE(m[1], QStringLiteral("S請按確定鈕開始編譯程式!"));
        QVERIFY2(m[2].startsWith(u'W') && m[2].contains(QStringLiteral("line 1")), qPrintable(m[2]));
        QCOMPARE(work.ui().formsOpened(), QStringList{QStringLiteral("programeditor")});
        QVariantList args;
        // Looks the form up by name; if it was not opened, args stays empty and the size check
        // fails.
        for (const kv::runtime::Shown& shown : work.ui().shown)
            if (shown.form == u"programeditor")
                args = shown.args;
        QCOMPARE(args.size(), 1);
        QVERIFY(args.first().toString().endsWith(QStringLiteral("prg/GetImpFile.js")));
    }

    // The keyboard opens on the box last focused, masked for a password box.
    void setmarkKeyboard()
    {
        kvtest::Fixture work;
        QList<QVariantList> opened;
        work.ui().onForm(QStringLiteral("kvkeyboard"), [&](const QVariantList& args) {
            opened << args;
            // The keyboard hands its text back through the global lcRetvalue, not through its
            // return value.
            globals().set(QStringLiteral("lcRetvalue"), kv::db::Value::text(QStringLiteral("abc")));
            return QVariant();
        });
        kvtest::Driven<setmark> w([&](setmark& s) {
            // Opening the window may have focused a box already; clearing pobjname brings back the
            // state before the first focus.
            s.setProp(QStringLiteral("pobjname"), QString());
            click(s, QStringLiteral("keyboardbtn")); // no box yet: nothing
            // Taking the focus registers the box in pobjname, and the button sends the keyboard's
            // text there.
            s.control(QStringLiteral("Page1.Stextbox4"))->setFocus();
            click(s, QStringLiteral("keyboardbtn"));
            QCOMPARE(line(s, QStringLiteral("Page1.Stextbox4"))->text(), QStringLiteral("abc"));
            s.control(QStringLiteral("Page1.Stextbox13"))->setFocus();
            click(s, QStringLiteral("keyboardbtn"));
            click(s, QStringLiteral("Image3"));
        });
        w.run();
        QCOMPARE(opened.size(), 2);
        // A password box passes a second argument, true; the folder box passes one argument only.
        QCOMPARE(opened[0], (QVariantList{QString(), true}));
        QCOMPARE(opened[1].size(), 1);
    }

    // The advanced settings: a port typed long is cut, the counter written when left (no row
    // added), only the swipe page's boxes are the keyboard's, help opens the manual.
    void advmarkWindow()
    {
        kvtest::Fixture work;
        // This window adds no row of its own, so the table needs one for the write to land in.
        work.session->exec(QStringLiteral("INSERT INTO seqno(dayseqno, bcrseqno) VALUES('D00001', 'B00007')"));
        QString keyboardTarget;
        kvtest::Driven<advmark> w([&](advmark& a) {
            QCOMPARE(a.pages()->count(), 8);
            QCOMPARE(a.pages()->tabText(7), QStringLiteral("預留精靈"));
            QCOMPARE(a.counterBox()->text(), QStringLiteral("B00007    "));
            a.pages()->setCurrentIndex(1);
            type(a.counterBox(), QStringLiteral("B00100"));
            QTest::keyClick(a.counterBox(), Qt::Key_Tab);
            QCOMPARE(work.counter(QStringLiteral("bcrseqno")), QStringLiteral("B00100"));
            a.control(QStringLiteral("Page2.Stextbox1"))->setFocus();
            keyboardTarget = a.prop(QStringLiteral("pobjname")).toString();
            a.pages()->setCurrentIndex(2);
            type(a.control(QStringLiteral("Page3.Stextbox5")), QStringLiteral("1234567"));
            // Nine characters for a field of eight; the last one is dropped.
            type(a.control(QStringLiteral("Page3.Stextbox9")), QStringLiteral("secret99x"));
            QCOMPARE(line(a, QStringLiteral("Page3.Stextbox9"))->echoMode(), QLineEdit::Password);
            QCOMPARE(a.prop(QStringLiteral("pobjname")).toString(), keyboardTarget); // clock boxes do not register
            click(a, QStringLiteral("helpbtn"));
            click(a, QStringLiteral("Image4"));
        });
        w.run();
        QVERIFY(keyboardTarget.endsWith(QStringLiteral("Stextbox1")));
        QCOMPARE(work.counter(QStringLiteral("bcrseqno")), QStringLiteral("B00100"));
        QCOMPARE(getNmark(QStringLiteral("5"), 86, 5), QStringLiteral("12345"));
        // The password is held in memory for the session, while the settings file must not contain
        // it.
        QCOMPARE(getNmark(QStringLiteral("5"), 106, 8), QStringLiteral("secret99"));
        QVERIFY(!work.readFile(QStringLiteral("sysinit.ovl")).contains("secret"));
        QCOMPARE(work.ui().formsOpened(), QStringList{QStringLiteral("ebook")});
        QCOMPARE(work.ui().shown.first().args, QVariantList{QStringLiteral("進階系統參數設定")});
        QCOMPARE(work.ui().messages(), QStringList{QStringLiteral("S進階參數更新完成,請關閉本系統,重新進入")});
    }

    // With an empty counter table the box has no row to write to, and none is added.
    void advmarkEmptyCounter()
    {
        kvtest::Fixture work;
        kvtest::Driven<advmark> w([&](advmark& a) {
            a.pages()->setCurrentIndex(1);
            type(a.counterBox(), QStringLiteral("B00100"));
            // Focusing another box leaves the counter box, as Tab would, so the write is put to
            // the test.
            a.control(QStringLiteral("Page2.Stextbox1"))->setFocus();
            click(a, QStringLiteral("Image3"));
        });
        w.run();
        QCOMPARE(work.counter(QStringLiteral("bcrseqno")), QStringLiteral("none"));
    }

    // The company title: a long name shown and stored cut to 60; cancel leaves the file as it
    // was, byte for byte; OK stores the boxes at full width.
    void settitleWindow()
    {
        kvtest::Fixture work;
        globals().set(QStringLiteral("_xTitle"), kv::db::Value::text(QString(61, u'N')));
        // Saved beforehand so that there is a file with content to compare after the cancel.
        QVERIFY(kv::runtime::saveSettings());
        const QByteArray before = work.readFile(QStringLiteral("sysinit.ovl"));
        kvtest::Driven<settitle> cancelled([&](settitle& t) {
            QCOMPARE(t.objectName(), QStringLiteral("stdforms"));
            // Boxes count from 1 here, while the list of loadTitles() counts from 0: box(6) is
            // index 5, `_xTel`.
            QCOMPARE(t.box(1)->Text1()->text(), QString(60, u'N'));
            QCOMPARE(t.box(1)->Text1()->maxLength(), 60);
            t.box(3)->Text1()->setText(QStringLiteral("changed"));
            click(t, QStringLiteral("Scmdbtn2"));
        });
        cancelled.run();
        QCOMPARE(work.readFile(QStringLiteral("sysinit.ovl")), before);
        // The global is still empty too, so the cancel stored nothing in memory either.
        QCOMPARE(globals().text(QStringLiteral("_xEtitle")), QString());

        kvtest::Driven<settitle> saved([&](settitle& t) {
            t.box(6)->Text1()->setText(QStringLiteral("02-2345"));
            click(t, QStringLiteral("Image1"));
        });
        saved.run();
        QCOMPARE(work.savedText(QStringLiteral("_xTitle")), QString(60, u'N'));
        QCOMPARE(work.savedText(QStringLiteral("_xTel")), QStringLiteral("02-2345").leftJustified(30));
        QCOMPARE(work.savedText(QStringLiteral("_xMail")), QString(70, u' '));
        QCOMPARE(work.ui().messages(), QStringList{QStringLiteral("S更新完成")});
    }

    // The start-up's administrator login: a miss asks again; the right pair gives true, cancel
    // false.
    void adminLogin()
    {
        kvtest::Fixture work;
        kvtest::Fixture::login(u'1');
        kvtest::Fixture::pairs(QStringLiteral("admin"), passwordDigest(QStringLiteral("pw1")), QStringLiteral("clerk"),
                               passwordDigest(QStringLiteral("pw2")));
        kvtest::Driven<adminlogin> right([&](adminlogin& a) {
            // A correct pair, but the user's: this login takes the administrator only, so it
            // counts as a miss.
            a.accountBox()->setText(QStringLiteral("clerk"));
            a.passwordBox()->setText(QStringLiteral("pw2"));
            click(a, QStringLiteral("Scmdbtn1"));
            QVERIFY(!a.released());
            QCOMPARE(a.accountBox()->text(), QString());
            a.accountBox()->setText(QStringLiteral("admin"));
            a.passwordBox()->setText(QStringLiteral("pw1"));
            click(a, QStringLiteral("Scmdbtn1"));
        });
        QCOMPARE(right.run(), QVariant(true));
        QCOMPARE(work.ui().messages(), QStringList{QStringLiteral("W密碼/帳號不符;請重新輸入")});
        kvtest::Driven<adminlogin> cancelled([&](adminlogin& a) { click(a, QStringLiteral("Scmdbtn2")); });
        QCOMPARE(cancelled.run(), QVariant(false));
        // The level reads 1 after the cancel: giving up a later login does not take it back.
        QCOMPARE(globals().number(QStringLiteral("_xPassok")), 1.0);
    }
};

// Widgets need a QApplication, which this main creates; the guiless one would not do.
QTEST_MAIN(TestSettingsWindows)
#include "tst_settingswindows.moc"
