// tests/shell/tst_menu.cpp: the menu's icons and rights, its window places and its exits
#include "fixture.h"

#include "shell/menu.h"

using namespace kv::shell;
using kv::runtime::globals;
using kv::runtime::Scope;

// QTest keeps table cells by meta type, so the enum is declared to Qt before addColumn<IconPlace>
// and QFETCH use it. The macro specialises a Qt template and has to stand outside any namespace.
Q_DECLARE_METATYPE(kv::shell::IconPlace)

namespace {

// The refusal expected at level 0 when the icon does not open; the leading letter belongs to the
// compared text.
const QString kLogIn = QStringLiteral("S 請先登入!");
// The refusal expected at level 1 or 2 when the icon does not admit that level.
const QString kNoRight = QStringLiteral("S 權限不足,無法使用此功能!");

} // namespace

class TestMenu : public QObject
{
    Q_OBJECT
private slots:
    // Each icon at the three levels with login on, and with login off or never set.
    void icons_data()
    {
        // Place and object together name an icon, since object names repeat: "Image5" is the
        // detail query on the menu and the company title on the top bar.
        QTest::addColumn<IconPlace>("place");
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("form");     // empty: a leaving icon
        QTest::addColumn<bool>("caption");     // opened with the menu's caption
        // Levels are single digits, so contains() works as a membership test: "12" admits 1 and 2
        // and refuses 0. The word "all" holds no digit and is compared as a whole.
        QTest::addColumn<QString>("admitted"); // levels admitted with login on; "all"
        using P = IconPlace;
        QTest::newRow("shifts") << P::Menu << "Image1" << "witem" << false << "1";
        QTest::newRow("employees") << P::Menu << "Image2" << "sales" << false << "1";
        QTest::newRow("import") << P::Menu << "Image3" << "impfile" << false << "1";
        QTest::newRow("documents") << P::Menu << "Image4" << "dayin" << false << "1";
        QTest::newRow("detail query") << P::Menu << "Image5" << "psalday" << false << "all";
        QTest::newRow("attendance card") << P::Menu << "Image6" << "pdaycard" << false << "12";
        QTest::newRow("monthly card") << P::Menu << "Image7" << "psaldaym" << false << "1";
        QTest::newRow("general settings") << P::Menu << "Image8" << "setmark" << false << "1";
        QTest::newRow("statistics") << P::Menu << "Image9" << "psaltot" << false << "1";
        QTest::newRow("swipe module") << P::Menu << "Image10" << "brcardmodule" << false << "1";
        QTest::newRow("flexible hours") << P::Menu << "Image11" << "pdayflex" << true << "all";
        // A leaving icon is admitted without opening anything: its refusal and its form are both
        // empty, and open stays false.
        QTest::newRow("menu exit") << P::Menu << "Image12" << "" << false << "all";
        QTest::newRow("company title") << P::TopBar << "Image5" << "settitle" << false << "1";
        QTest::newRow("toolbar shifts") << P::Toolbar << "Container10" << "witem" << false << "1";
        QTest::newRow("toolbar employees") << P::Toolbar << "Container3" << "sales" << false << "1";
        QTest::newRow("toolbar import") << P::Toolbar << "Container4" << "impfile" << false << "1";
        QTest::newRow("toolbar documents") << P::Toolbar << "Container5" << "dayin" << false << "1";
        QTest::newRow("toolbar detail query") << P::Toolbar << "Container6" << "psalday" << false << "all";
        QTest::newRow("toolbar advanced settings") << P::Toolbar << "Container7" << "advmark" << false << "12";
        QTest::newRow("toolbar manual") << P::Toolbar << "Container8" << "ebook" << true << "all";
        QTest::newRow("toolbar maintenance") << P::Toolbar << "Container11" << "autondx" << false << "1";
        QTest::newRow("toolbar exit") << P::Toolbar << "Container1" << "" << false << "all";
    }
    // Takes nine answers for a row, three login marks by three levels. iconAnswer gets only the
    // icon; the login mark and the level reach it through shared state set just before.
    void icons()
    {
        QFETCH(IconPlace, place);
        QFETCH(QString, object);
        QFETCH(QString, form);
        QFETCH(bool, caption);
        QFETCH(QString, admitted);
        kvtest::Fixture work;
        const MenuIcon* icon = findIcon(place, object);
        QVERIFY(icon);
        const QVariantList args = caption ? QVariantList{QStringLiteral("朗築考勤管理系統(澄瀾版)")} : QVariantList();
        // Only '0' lifts the rights. A blank mark is expected to behave as '1', so an unset login
        // still refuses.
        for (const QChar login : {u'1', u'0', u' '}) {
            kvtest::Fixture::login(login);
            for (int level = 0; level <= 2; ++level) {
                globals().set(QStringLiteral("_xPassok"), kv::db::Value::number(level));
                const IconAnswer a = iconAnswer(*icon);
                // For the attendance card, "12", with login '1': level 0 gets kLogIn, levels 1 and
                // 2 open. For the shifts, "1", level 2 gets kNoRight.
                const bool opens = login == u'0' || admitted == u"all" || admitted.contains(QString::number(level));
                const QString at = QStringLiteral("login %1, level %2").arg(login).arg(level);
                QVERIFY2(a.open == (opens && !form.isEmpty()), qPrintable(at));
                QCOMPARE(a.refusal, opens ? QString() : level == 0 ? kLogIn : kNoRight);
                if (opens) {
                    QCOMPARE(a.form, form);
                    QCOMPARE(a.args, args);
                }
            }
        }
    }

    void shiftModel()
    {
        kvtest::Fixture work;
        // Position 2 of the second settings string picks the shift window: '0' gives witem, while
        // '1' and a blank give witem2. The menu icon and the toolbar icon have to agree.
        for (const auto& [mark, form] : {std::pair{u'0', "witem"}, std::pair{u'1', "witem2"}, std::pair{u' ', "witem2"}}) {
            kvtest::Fixture::mark(QStringLiteral("2"), 2, QString(mark));
            QCOMPARE(iconAnswer(*findIcon(IconPlace::Menu, QStringLiteral("Image1"))).form, QString::fromLatin1(form));
            QCOMPARE(iconAnswer(*findIcon(IconPlace::Toolbar, QStringLiteral("Container10"))).form, QString::fromLatin1(form));
        }
    }

    void englishRefusals()
    {
        kvtest::Fixture work;
        kvtest::Fixture::english(true);
        // Login has to be on here; with login off the icon would open and the refusal would be
        // empty.
        kvtest::Fixture::login(u'1');
        globals().set(QStringLiteral("_xPassok"), kv::db::Value::number(0));
        QCOMPARE(iconAnswer(*findIcon(IconPlace::Menu, QStringLiteral("Image1"))).refusal, QStringLiteral("S Please log in first!"));
    }

    void places()
    {
        kvtest::Fixture work;
        FunsiLogic menu;
        menu.load();
        QCOMPARE(globals().number(QStringLiteral("_xCallids4")), 0.0);
        QVERIFY(globals().exists(QStringLiteral("nCount")));
        menu.place(0, 0);
        QCOMPARE(globals().number(QStringLiteral("_xTop2")), 3.75);
        QCOMPARE(globals().number(QStringLiteral("_xLeft2")), 0.0);
        QCOMPARE(globals().number(QStringLiteral("_xTop3")), 4.38);
        QCOMPARE(globals().number(QStringLiteral("_xLeft3")), 43.75);
        QCOMPARE(globals().number(QStringLiteral("_xTop4")), 3.6);
        QCOMPARE(globals().number(QStringLiteral("_xLeft4")), 0.5);
        // Pairs 2 and 3 fit an eighth of the origin plus the values seen at 0, 0, to two decimals:
        // 65 / 8 = 8.125, and 8.125 + 3.75 = 11.875, so 11.88; 10 / 8 = 1.25, and 43.75 + 1.25 =
        // 45. The top of pair 4 takes the origin undivided: 65 + 3.6 = 68.6.
        menu.place(65, 10);
        QCOMPARE(globals().number(QStringLiteral("_xTop1")), 65.0);
        QCOMPARE(globals().number(QStringLiteral("_xLeft1")), 10.0);
        QCOMPARE(globals().number(QStringLiteral("_xTop2")), 11.88);
        QCOMPARE(globals().number(QStringLiteral("_xLeft2")), 1.25);
        QCOMPARE(globals().number(QStringLiteral("_xTop3")), 12.5);
        QCOMPARE(globals().number(QStringLiteral("_xLeft3")), 45.0);
        QCOMPARE(globals().number(QStringLiteral("_xTop4")), 68.6);
    }

    void exits_data()
    {
        QTest::addColumn<bool>("fromLogin"); // the login panel's cancel, else an exit icon
        QTest::addColumn<QChar>("position1");
        // 6 is the answer in the yes rows and 7 in the no rows; 0 queues no answer, because no
        // question is expected.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        // The two exits treat a yes differently: the menu sets _xBackmk to 1 and leaves backup7
        // unopened, while the login's cancel opens backup7 at once and leaves _xBackmk at 0.
        QTest::addColumn<int>("backmk");
        QTest::addColumn<bool>("backupRun");
        QTest::newRow("menu, backup off") << false << QChar(u'0') << 0 << false << 0 << false;
        QTest::newRow("menu, backup yes") << false << QChar(u'1') << 6 << true << 1 << false;
        QTest::newRow("menu, backup no") << false << QChar(u'1') << 7 << true << 0 << false;
        QTest::newRow("login cancel, backup yes") << true << QChar(u'1') << 6 << true << 0 << true;
        QTest::newRow("login cancel, backup no") << true << QChar(u'1') << 7 << true << 0 << false;
        QTest::newRow("login cancel, backup off") << true << QChar(u' ') << 0 << false << 0 << false;
    }
    void exits()
    {
        QFETCH(bool, fromLogin);
        QFETCH(QChar, position1);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(int, backmk);
        QFETCH(bool, backupRun);
        kvtest::Fixture work;
        kvtest::Fixture::mark(QStringLiteral("2"), 1, QString(position1));
        if (answer)
            work.ui().answer({answer});
        // The scripted backup7 answers false, so a yes at the login's cancel opens the form and
        // cancelLogin still returns false.
        work.ui().onForm(QStringLiteral("backup7"), [](const QVariantList&) { return QVariant(false); });
        FunsiLogic menu;
        if (fromLogin)
            QCOMPARE(menu.cancelLogin(), false);
        else
            menu.exitFromMenu();
        // Both exits have to leave lReadok false, whatever the answer about the backup.
        QCOMPARE(globals().logical(QStringLiteral("lReadok")), false);
        QCOMPARE(work.ui().messages(), asked ? QStringList{QStringLiteral("Y離開系統是否進行備份(Y/N)?")} : QStringList());
        QCOMPARE(int(globals().number(QStringLiteral("_xBackmk"))), backmk);
        QCOMPARE(work.ui().formsOpened().contains(QStringLiteral("backup7")), backupRun);
    }

    // A backup that ran its copy step ends the program: the cancel says so.
    void cancelBackupCopied()
    {
        kvtest::Fixture work;
        kvtest::Fixture::mark(QStringLiteral("2"), 1, QStringLiteral("1"));
        work.ui().answer({6});
        work.ui().onForm(QStringLiteral("backup7"), [](const QVariantList&) { return QVariant(true); });
        // The result follows what backup7 returned: true here, against false in exits().
        QVERIFY(FunsiLogic().cancelLogin());
    }
};

// The guiless main makes a QCoreApplication, so no widget may be created in these tests.
QTEST_GUILESS_MAIN(TestMenu)
#include "tst_menu.moc"
