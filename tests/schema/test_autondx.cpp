// tests/schema/test_autondx.cpp: the data-maintenance window as a user meets it, driven through
// its widgets
#include "tests/schema/maintenancefixture.h"

#include "schema/autondx.h"

#include "dialogs/touchkeyboard.h"

#include "framework/getkey.h"
#include "framework/stextbox.h"

#include "runtime/globals.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <functional>

using namespace kv::schema;
using kvtest::MaintenanceFolder;

namespace {

// Opens the window modally, as its callers do, and acts on it once it shows; a window the
// action leaves open is closed afterwards, so that no test hangs.
void withWindow(const std::function<void(autondx&)>& act)
{
    autondx w;
    QTimer::singleShot(0, [&] {
        QVERIFY(QTest::qWaitForWindowExposed(w.form1()));
        act(w);
        if (!w.released())
            w.release();
    });
    w.run();
}

QWidget* child(autondx& w, const char* name)
{
    return w.form1()->findChild<QWidget*>(QString::fromLatin1(name));
}

} // namespace

class TestAutondx : public QObject
{
    Q_OBJECT
private slots:
    // What the window shows of itself and of its panel, in either language; the panel's frame,
    // warnings, box label and pictures stay hidden.
    void looks_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("Chinese") << false << QStringList{"執行維護", "結構更新", "離     開"};
        QTest::newRow("English") << true << QStringList{"Maintain", "Data update", "Quit"};
    }
    void looks()
    {
        QFETCH(bool, english);
        QFETCH(QStringList, captions);
        MaintenanceFolder f;
        f.english(english);
        withWindow([&](autondx& w) {
            autondxPanel* p = w.Gendbc1();
            QCOMPARE(p->objectName(), QStringLiteral("Gendbc1"));
            QCOMPARE((QStringList{p->Scmdbtn1()->text(), p->Scmdbtn3()->text(), p->Scmdbtn4()->text()}), captions);
            for (const char* hidden : {"Shape1", "Slabel1", "Slabel2", "Slabel3", "Slabel4", "Image1", "Image2"})
                QVERIFY2(!p->findChild<QWidget*>(QString::fromLatin1(hidden))->isVisible(), hidden);
            QVERIFY(!p->Getkey1()->Label1()->isVisible());
            QCOMPARE(p->Getkey1()->Text1()->text(), QStringLiteral("BAK\\") + QString(60, u' '));
            QVERIFY(p->Getkey1()->Text1()->isEnabled());
            QVERIFY(!p->Stextbox1()->isEnabled());
            for (const char* shown : {"Container2", "Image7", "Image6", "Image9", "Image2", "funbar", "keyboardbtn"})
                QVERIFY2(child(w, shown) && child(w, shown)->isVisible() && child(w, shown)->isEnabled(), shown);
            QVERIFY(!qobject_cast<QLabel*>(child(w, "Image2"))->pixmap().isNull());
            QCOMPARE(w.form1()->windowTitle(), QStringLiteral("系統資料索引管理系統"));
            QVERIFY(w.form1()->windowFlags() & Qt::FramelessWindowHint);
            QCOMPARE(w.pcondflag, 3);
            QVERIFY(kv::runtime::globals().exists(QStringLiteral("cTable54")));
            QVERIFY(!kv::runtime::globals().exists(QStringLiteral("cTable55")));
        });
    }

    // The three pictures run the panel's buttons: the maintenance to its full bar and "100%",
    // the structure update ("NEW" typed into the box), and the quit, which releases the
    // panel's variables.
    void pictures_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("percent");
        QTest::newRow("Image7") << "Image7" << "" << QStringList{"S資料索引完成"} << "100%";
        QTest::newRow("Image6") << "Image6" << "NEW" << QStringList{"S資料結構更新完成"} << "";
        QTest::newRow("Image9") << "Image9" << "" << QStringList{} << "";
    }
    void pictures()
    {
        QFETCH(QString, picture);
        QFETCH(QString, typed);
        QFETCH(QStringList, messages);
        QFETCH(QString, percent);
        MaintenanceFolder f;
        bool closed = false;
        withWindow([&](autondx& w) {
            autondxPanel* p = w.Gendbc1();
            if (!typed.isEmpty()) {
                p->Getkey1()->Text1()->selectAll();
                QTest::keyClicks(p->Getkey1()->Text1(), typed);
            }
            QTest::mouseClick(w.form1()->findChild<QToolButton*>(picture), Qt::LeftButton);
            closed = w.released();
            QCOMPARE(p->Stextbox1()->text(), percent);
            if (!percent.isEmpty()) {
                QCOMPARE(p->Shape2()->width(), p->Stextbox1()->width());
                // The bar is painted in its own colour over the box, not in the box's.
                const QImage shown = p->Stextbox1()->grab().toImage();
                QVERIFY(shown.pixelColor(3, shown.height() / 2)
                        != p->Stextbox1()->palette().color(QPalette::Disabled, QPalette::Base));
            }
        });
        QVERIFY(closed);
        QCOMPARE(f.ui().messages(), messages);
        if (picture == u"Image9")
            QVERIFY(!kv::runtime::globals().exists(QStringLiteral("cTable1")));
    }

    // Opened by the start-up, before the main window shows, it stands centred on the screen.
    void centredBeforeTheMainWindowShows()
    {
        MaintenanceFolder f;
        QWidget main;
        main.setObjectName(QStringLiteral("kvmain"));
        main.setGeometry(0, 0, 200, 100); // hidden: no place on the screen
        withWindow([&](autondx& w) {
            const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
            QCOMPARE(w.form1()->frameGeometry().center(), screen.center());
        });
    }

    // A command typed behind "@" runs and leaves the window open, with the focus back in the
    // box for the next one.
    void typedCommand()
    {
        MaintenanceFolder f;
        withWindow([&](autondx& w) {
            auto* box = w.Gendbc1()->Getkey1()->Text1();
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, QStringLiteral("@_xTitle = 'X'"));
            w.Gendbc1()->Scmdbtn1()->click();
            QVERIFY(!w.released());
            QTRY_COMPARE(QApplication::focusWidget(), box);
        });
        QCOMPARE(f.ui().messages(), QStringList{"S完成_xTitle = 'X'指令,請繼續<@QUIT結束>"});
        QCOMPARE(kv::runtime::globals().text(QStringLiteral("_xTitle")).trimmed(), QStringLiteral("X"));
    }

    // The keyboard picture starts the installation's touch keyboard, or says it cannot.
    void keyboard_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("installed") << QStringList{"sleep", "30"} << QStringList{};
        QTest::newRow("none named") << QStringList{} << QStringList{"S無法啟動WINDOWS鍵盤!"};
    }
    void keyboard()
    {
        QFETCH(QStringList, command);
        QFETCH(QStringList, messages);
        MaintenanceFolder f;
        kv::dialogs::setTouchKeyboardConfig({command});
        withWindow([&](autondx& w) { QTest::mouseClick(w.keyboardbtn(), Qt::LeftButton); });
        QCOMPARE(f.ui().messages(), messages);
        QCOMPARE(kv::dialogs::touchKeyboardRunning(), !command.isEmpty());
        kv::dialogs::kybclose();
        kv::dialogs::setTouchKeyboardConfig({});
    }
};

QTEST_MAIN(TestAutondx)
#include "test_autondx.moc"
