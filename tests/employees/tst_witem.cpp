// tests/employees/tst_witem.cpp: the two shift-rule windows as a user works them
#include "fixture.h"
#include "typing.h"

#include "employees/recordwindow.h"
#include "employees/witem.h"

#include "framework/entrycontrols.h"
#include "framework/fgetkey.h"
#include "framework/getkey.h"
#include "framework/menubutton.h"
#include "framework/textbox.h"

#include "tests/support/driven.h"

#include <QApplication>

using namespace kv::employees;
using kv::db::Value;
using kvtest::Driven;
using kvtest::EmployeeFolder;
using kvtest::shown;
using kvtest::type;

class TestWitem : public QObject
{
    Q_OBJECT
private slots:
    // Ticking one cross-night flag while the rule holds the other is refused with its own
    // message and the tick taken back; the rule is stored with the flag it had.
    void exclusiveCrossFlags_data()
    {
        QTest::addColumn<QString>("ticked");
        QTest::addColumn<int>("dayout");
        QTest::addColumn<int>("ivradchk");
        QTest::addColumn<QString>("message");
        QTest::newRow("跨夜 over 上班跨夜") << "dayout" << 0 << 1 << "S此功能不可與上班跨夜同時勾選!";
        QTest::newRow("上班跨夜 over 跨夜") << "ivradchk" << 1 << 0 << "S此功能不可與跨夜同時勾選!";
    }
    void exclusiveCrossFlags()
    {
        QFETCH(QString, ticked);
        QFETCH(int, dayout);
        QFETCH(int, ivradchk);
        QFETCH(QString, message);
        EmployeeFolder f;
        EmployeeFolder::mark(QStringLiteral("5"), 1, QStringLiteral("1"));
        f.shift(QStringLiteral("S1"), QStringLiteral("早班"), 0, dayout, ivradchk);
        Driven<witem> w([&](witem& s) {
            s.menu()->editbtnClick();
            QCOMPARE(s.pcondflag, 3);
            s.check(ticked)->click();
            QCOMPARE(f.ui().messages(), QStringList{message});
            QVERIFY(!s.check(ticked)->isChecked());
            s.menu()->savebtnClick();
            QCOMPARE(s.pcondflag, 2);
            s.menu()->closebtnClick();
        });
        w.run();
        QCOMPARE(f.stored(QStringLiteral("SELECT dayout, ivradchk FROM witem")),
                 QStringList{QStringLiteral("%1|%2").arg(dayout).arg(ivradchk)});
    }

    // A new rule: a stored code is blanked on leaving the box, a blank code refused at save
    // with nothing stored; the rule goes in once it has a code of its own.
    void newCode()
    {
        EmployeeFolder f;
        f.shift(QStringLiteral("S1"), QStringLiteral("早班"));
        Driven<witem> w([&](witem& s) {
            s.menu()->newbtnClick();
            QCOMPARE(s.pcondflag, 1);
            QCOMPARE(QApplication::focusWidget(), s.keyBox()->Text1());
            type(s.keyBox()->Text1(), QStringLiteral("S1"));
            QTest::keyClick(s.keyBox()->Text1(), Qt::Key_Tab);
            QCOMPARE(f.ui().messages(), QStringList{"W此編號已存在檔內"});
            QCOMPARE(shown(s, QStringLiteral("worktype")), QString());
            QCOMPARE(QApplication::focusWidget(), s.keyBox()->Text1());
            f.ui().shown.clear();
            type(s.keyBox()->Text1(), QStringLiteral("    "));
            s.menu()->savebtnClick();
            QCOMPARE(f.ui().messages(), QStringList{"S班別代號未輸入"});
            QCOMPARE(s.pcondflag, 1);
            QCOMPARE(QApplication::focusWidget(), s.keyBox()->Text1());
            type(s.keyBox()->Text1(), QStringLiteral("S2"));
            type(s.nameBox()->Text1(), QStringLiteral("Night"));
            s.menu()->savebtnClick();
            QCOMPARE(s.pcondflag, 2);
            QCOMPARE(shown(s, QStringLiteral("worktype")), QStringLiteral("S2"));
            s.menu()->closebtnClick();
        });
        w.run();
        QCOMPARE(f.stored(QStringLiteral("SELECT worktype, workname FROM witem ORDER BY worktype")),
                 (QStringList{"S1|早班", "S2|Night"}));
    }

    // Another station stores the same new code between the key check and the save: the save
    // fails with the window's failure code and the code is stored once.
    void codeTakenMeanwhile()
    {
        EmployeeFolder f;
        Driven<witem> w([&](witem& s) {
            s.menu()->newbtnClick();
            type(s.keyBox()->Text1(), QStringLiteral("S3"));
            QTest::keyClick(s.keyBox()->Text1(), Qt::Key_Tab);
            QVERIFY(f.ui().shown.isEmpty());
            f.shift(QStringLiteral("S3"), QStringLiteral("other"));
            s.menu()->savebtnClick();
            QCOMPARE(f.ui().messages(), QStringList{"S存檔不成功!請檢查及重新輸入!(01111111111)"});
            QCOMPARE(s.pcondflag, 2);
            s.menu()->closebtnClick();
        });
        w.run();
        QCOMPARE(f.stored(QStringLiteral("SELECT worktype, workname FROM witem")), QStringList{"S3|other"});
    }

    // With the cross-night feature off "跨夜" and its cut-off take no input yet show what the
    // rule holds; "上班跨夜" stays open. Both windows.
    void crossNightFeatureOff_data()
    {
        QTest::addColumn<bool>("slotModel");
        QTest::newRow("witem") << false;
        QTest::newRow("witem2") << true;
    }
    void crossNightFeatureOff()
    {
        QFETCH(bool, slotModel);
        EmployeeFolder f;
        EmployeeFolder::mark(QStringLiteral("5"), 1, QStringLiteral("0"));
        f.shift(QStringLiteral("S1"), QStringLiteral("夜班"), 0, 1, 0);
        f.exec(QStringLiteral("UPDATE witem SET crosstime = '0600'"));
        auto act = [&](witem& s) {
            QVERIFY(!s.check(QStringLiteral("dayout"))->isEnabled());
            QVERIFY(!s.box(QStringLiteral("crosstime"))->isEnabled());
            QVERIFY(s.check(QStringLiteral("dayout"))->isChecked());
            QCOMPARE(shown(s, QStringLiteral("crosstime")), QStringLiteral("0600"));
            s.menu()->editbtnClick();
            QVERIFY(s.check(QStringLiteral("ivradchk"))->isEnabled());
            QVERIFY(s.box(QStringLiteral("begintime"))->isEnabled());
            QVERIFY(!s.check(QStringLiteral("dayout"))->isEnabled());
            s.menu()->abortbtnClick();
            s.menu()->closebtnClick();
        };
        if (slotModel) {
            Driven<witem2> w(act);
            w.run();
        } else {
            Driven<witem> w(act);
            w.run();
        }
    }

    // With the noon feature on, the noon window follows the shown rule after each move and a
    // tick; with it off nothing of it shows whatever the rule holds.
    void noonControls()
    {
        EmployeeFolder f;
        EmployeeFolder::mark(QStringLiteral("5"), 139, QStringLiteral("1"));
        f.shift(QStringLiteral("S1"), QStringLiteral("早班"), 1);
        f.shift(QStringLiteral("S2"), QStringLiteral("晚班"), 0);
        Driven<witem> w([&](witem& s) {
            QVERIFY(s.check(QStringLiteral("chknoon"))->isVisible());
            QVERIFY(s.box(QStringLiteral("noonout"))->isVisible());
            s.pointer()->nextbtnClick();
            QCOMPARE(shown(s, QStringLiteral("worktype")), QStringLiteral("S2"));
            QVERIFY(s.check(QStringLiteral("chknoon"))->isVisible());
            QVERIFY(!s.box(QStringLiteral("noonout"))->isVisible());
            QVERIFY(!s.box(QStringLiteral("noonin"))->isVisible());
            s.menu()->editbtnClick();
            s.check(QStringLiteral("chknoon"))->click();
            QVERIFY(s.box(QStringLiteral("noonin"))->isVisible());
            s.menu()->abortbtnClick();
            s.pointer()->topbtnClick();
            QVERIFY(s.box(QStringLiteral("noonin"))->isVisible());
            s.menu()->closebtnClick();
        });
        w.run();

        EmployeeFolder::mark(QStringLiteral("5"), 139, QStringLiteral("0"));
        Driven<witem> off([&](witem& s) {
            QVERIFY(!s.check(QStringLiteral("chknoon"))->isVisible());
            QVERIFY(!s.box(QStringLiteral("noonout"))->isVisible());
            s.menu()->closebtnClick();
        });
        off.run();
    }

    // Search: the rule with the code comes up with its noon window, the first rule when none
    // has the code; a cancelled search leaves the shown rule.
    void search()
    {
        EmployeeFolder f;
        EmployeeFolder::mark(QStringLiteral("5"), 139, QStringLiteral("1"));
        f.shift(QStringLiteral("S1"), QStringLiteral("早班"), 1);
        f.shift(QStringLiteral("S2"), QStringLiteral("晚班"), 0);
        f.shift(QStringLiteral("S3"), QStringLiteral("夜班"), 1);
        QStringList answers{"S2", "X9", QString()};
        f.ui().onForm(QStringLiteral("witemsfmt"), [&](const QVariantList&) {
            const QString a = answers.takeFirst();
            if (!a.isEmpty())
                kv::runtime::globals().set(QStringLiteral("cWorktype"), Value::text(a));
            return QVariant();
        });
        Driven<witem> w([&](witem& s) {
            QVERIFY(s.box(QStringLiteral("noonin"))->isVisible());
            s.menu()->seabtnClick();
            QCOMPARE(shown(s, QStringLiteral("worktype")), QStringLiteral("S2"));
            QVERIFY(!s.box(QStringLiteral("noonin"))->isVisible());
            s.menu()->seabtnClick();
            QCOMPARE(shown(s, QStringLiteral("worktype")), QStringLiteral("S1"));
            QVERIFY(s.box(QStringLiteral("noonin"))->isVisible());
            s.pointer()->endbtnClick();
            s.menu()->seabtnClick();
            QCOMPARE(shown(s, QStringLiteral("worktype")), QStringLiteral("S3"));
            QCOMPARE(s.pcondflag, 2);
            s.menu()->closebtnClick();
        });
        w.run();
        QVERIFY(answers.isEmpty());
    }

    // The slot window writes its own columns and no others: the single-shift times survive
    // its save, and it stores both cross-night flags together.
    void slotSaveKeepsSingleShift()
    {
        EmployeeFolder f;
        EmployeeFolder::mark(QStringLiteral("5"), 1, QStringLiteral("1"));
        f.shift(QStringLiteral("S1"), QStringLiteral("早班"), 1);
        f.exec(QStringLiteral("UPDATE witem SET lbtime = '1200', letime = '1300', noonout = '1130', noonin = '1330'"));
        Driven<witem2> w([&](witem& s) {
            QCOMPARE(s.form1()->windowTitle(), QStringLiteral("班次資料建立"));
            QVERIFY(!s.box(QStringLiteral("sttime")) && !s.check(QStringLiteral("chknoon")));
            QCOMPARE(shown(s, QStringLiteral("bstime1")), QStringLiteral("0900"));
            s.menu()->editbtnClick();
            type(s.box(QStringLiteral("estime1")), QStringLiteral("1230"));
            s.check(QStringLiteral("dayout"))->click();
            s.check(QStringLiteral("ivradchk"))->click();
            QVERIFY(f.ui().shown.isEmpty());
            s.menu()->savebtnClick();
            QCOMPARE(s.pcondflag, 2);
            s.menu()->closebtnClick();
        });
        w.run();
        QCOMPARE(f.stored(QStringLiteral("SELECT sttime, endtime, worktime, lbtime, letime, noonout, noonin, chknoon, "
                                         "estime1, dayout, ivradchk FROM witem")),
                 QStringList{"0800|1700|8.00|1200|1300|1130|1330|1|1230|1|1"});
    }

    // Close is possible only in browse mode.
    void closeOnlyInBrowse()
    {
        EmployeeFolder f;
        f.shift(QStringLiteral("S1"), QStringLiteral("早班"));
        Driven<witem> w([&](witem& s) {
            s.menu()->editbtnClick();
            QVERIFY(!s.menu()->button(kv::framework::CloseBtn)->isEnabled());
            QVERIFY(s.menu()->button(kv::framework::ShowBtn)->isEnabled());
            s.menu()->abortbtnClick();
            QVERIFY(s.menu()->button(kv::framework::CloseBtn)->isEnabled());
            s.menu()->closebtnClick();
        });
        w.run();
    }
};

QTEST_MAIN(TestWitem)
#include "tst_witem.moc"
