// tests/framework/tst_stdforms.cpp: a window built on the form-set template, as a user opens it
#include "fixture.h"

#include "framework/control.h"
#include "framework/entryrules.h"
#include "framework/stdforms.h"
#include "framework/stextbox.h"

#include "runtime/uiservice.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace kv::framework;
using kv::db::Value;

namespace {

QStringList steps;

// A control that tells when its Init and Refresh run.
class StepControl : public QWidget, public ControlEvents
{
public:
    StepControl(const QString& name, QWidget* parent) : QWidget(parent) { setObjectName(name); }
    void Init() override { steps << QStringLiteral("Init:") + objectName(); }
    void Refresh() override { steps << QStringLiteral("Refresh:") + objectName(); }
};

// A window that records its steps and closes through its own button.
class testwin : public stdforms
{
public:
    testwin() : stdforms(QStringLiteral("testwin"))
    {
        form1()->setWindowTitle(QStringLiteral("測試視窗"));
        auto* box = new StepControl(QStringLiteral("container1"), form1());
        new StepControl(QStringLiteral("inner1"), box);
        closebtn = new QPushButton(QStringLiteral("離開"), form1());
        closebtn->setObjectName(QStringLiteral("closebtn"));
        QObject::connect(closebtn, &QPushButton::clicked, this, [this] { release(); });
    }
    QPushButton* closebtn;

protected:
    void OpenTables() override { steps << QStringLiteral("OpenTables"); }
    void Load() override { steps << QStringLiteral("Load"); }
    void Form1Init() override
    {
        steps << QStringLiteral("Form1Init");
        stdforms::Form1Init();
    }
    void Init(const QVariantList& args) override
    {
        steps << QStringLiteral("Init(%1)").arg(args.size());
        stdforms::Init(args);
        pkeyvalue = args.value(0);
    }
    void Form1Activate() override
    {
        if (!steps.contains(QStringLiteral("Activate")))
            steps << QStringLiteral("Activate");
        stdforms::Form1Activate();
        // The user leaves at once, through the window's own button.
        QTimer::singleShot(0, closebtn, &QPushButton::click);
    }
    QVariant Unload() override
    {
        steps << QStringLiteral("Unload");
        return pkeyvalue;
    }
};

// A command-menu button as the record menu has them: about to take the focus, it asks the
// form set whether its position of the rights string allows it, and hides itself when not.
class RightsButton : public QPushButton
{
public:
    RightsButton(const QString& name, int position, QWidget* parent) : QPushButton(name, parent), position_(position)
    {
        setObjectName(name);
    }

protected:
    void focusInEvent(QFocusEvent* e) override
    {
        QPushButton::focusInEvent(e);
        if (FormSet* set = formSetOf(this); set && !set->hasRight(position_)) {
            setEnabled(false);
            hide();
        }
    }

private:
    int position_;
};

class menuwin : public stdforms
{
public:
    menuwin() : stdforms(QStringLiteral("menuwin"))
    {
        auto* menu = new QWidget(form1());
        menu->setObjectName(QStringLiteral("cmdmenu1"));
        auto* layout = new QHBoxLayout(menu);
        int position = 2;
        for (const char* b : {"newbtn", "seabtn", "editbtn", "delbtn", "prnbtn", "showbtn"})
            layout->addWidget(buttons.emplace_back(new RightsButton(QString::fromLatin1(b), position++, menu)));
        auto* close = new QPushButton(QStringLiteral("closebtn"), menu);
        close->setObjectName(QStringLiteral("closebtn"));
        layout->addWidget(close);
        (new QVBoxLayout(form1()))->addWidget(menu);
    }
    QStringList hidden() const
    {
        QStringList out;
        for (QPushButton* b : buttons)
            if (b->isHidden())
                out << b->objectName();
        return out;
    }
    std::vector<QPushButton*> buttons;
};

} // namespace

class TestStdforms : public QObject
{
    Q_OBJECT
private slots:
    void init() { steps.clear(); }

    // Opened by name, the window runs its steps in the template's order and its Unload's value
    // comes back to the caller.
    void opensByNameInLifeOrder()
    {
        kvtest::Fixture f;
        f.ui().runRegisteredForms = true;
        registerForm<testwin>(kv::runtime::ui().forms(), QStringLiteral("testwin"));
        const QVariant result = kv::runtime::doForm(QStringLiteral("TESTWIN"), {QStringLiteral("A001")});
        QCOMPARE(result.toString(), QStringLiteral("A001"));
        QCOMPARE(steps, (QStringList{"OpenTables", "Load", "Init:inner1", "Init:container1", "Form1Init", "Init(1)",
                                     "Refresh:inner1", "Refresh:container1", "Activate", "Unload"}));
    }

    // Neither Esc nor the title bar closes a window; it has no close box.
    void noCloseBox()
    {
        kvtest::Fixture f;
        testwin w;
        Form* form = w.form1();
        QVERIFY(!(form->windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(form->windowFlags() & Qt::WindowSystemMenuHint));
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QTest::keyClick(form, Qt::Key_Escape);
        QVERIFY(form->isVisible());
        QVERIFY(!form->close());
        QVERIFY(form->isVisible());
        w.release();
        QVERIFY(!form->isVisible());
    }

    void rightsWalk_data()
    {
        QTest::addColumn<bool>("login");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QStringList>("hidden");
        QTest::newRow("login on, edit and delete refused") << true << "1110011111" << QStringList{"editbtn", "delbtn"};
        QTest::newRow("login on, full rights") << true << "1111111111" << QStringList{};
        QTest::newRow("login on, blanks") << true << QString(10, u' ') << QStringList{};
        QTest::newRow("login off") << false << "1000000000" << QStringList{};
    }
    // With login on, activation offers each menu button the focus, which runs its rights test;
    // with login off nothing is hidden, whatever the rights string holds.
    void rightsWalk()
    {
        QFETCH(bool, login);
        QFETCH(QString, rights);
        QFETCH(QStringList, hidden);
        kvtest::Fixture f;
        f.login(login);
        menuwin w;
        w.puserright = rights;
        w.form1()->show();
        QApplication::setActiveWindow(w.form1());
        QVERIFY(QTest::qWaitForWindowActive(w.form1()));
        QCOMPARE(w.hidden(), hidden);
        if (login)
            QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("showbtn"));

        // Back from another window, the focus is where the user left it.
        auto* box = new stextbox(w.form1());
        box->setObjectName(QStringLiteral("Stextbox1"));
        w.form1()->layout()->addWidget(box);
        w.pcondflag = 3;
        box->show();
        box->setFocus();
        QVERIFY(box->hasFocus());
        QWidget other;
        other.show();
        QApplication::setActiveWindow(&other);
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QApplication::setActiveWindow(w.form1());
        QVERIFY(QTest::qWaitForWindowActive(w.form1()));
        QVERIFY(box->hasFocus());
    }

    // A right click on the form offers the edit entries and the window's shortcuts; an edit
    // entry acts on the control that has the focus.
    void rightClickOnTheForm()
    {
        kvtest::Fixture f;
        f.english(true);
        stdforms w(QStringLiteral("testwin"));
        auto* box = new stextbox(w.form1());
        box->setObjectName(QStringLiteral("Stextbox1"));
        box->setValue(kv::db::Value::text(QStringLiteral("ABC")));
        w.pshortcut1 = QStringLiteral("Mode 3@thisformset.pcondflag = 3");
        w.pcondflag = 3;
        w.form1()->show();
        QApplication::setActiveWindow(w.form1());
        QVERIFY(QTest::qWaitForWindowActive(w.form1()));
        box->setFocus();
        box->deselect();
        f.ui().answerMenu(3);
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(2, 2), w.form1()->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(w.form1(), &e);
        QCOMPARE(f.ui().shown.last().entries, (QStringList{"Cut", "Copy", "Paste", "Select all", "-", "Mode 3"}));
        QCOMPARE(box->selectedText(), QStringLiteral("ABC"));
    }

    void placement_data()
    {
        QTest::addColumn<int>("pxytype");
        QTest::addColumn<QRect>("main");
        QTest::addColumn<QPoint>("at");
        const QRect main(100, 50, 800, 600);
        QTest::newRow("slot 1, pixels") << 1 << main << QPoint(100 + 40, 50 + 30);
        QTest::newRow("slot 2, cells") << 2 << main << QPoint(100 + 16, 50 + 24);
        QTest::newRow("centred on the main window") << 5 << main << QPoint(100 + (800 - 300) / 2, 50 + (600 - 200) / 2);
        // Over a main window smaller than the form, the form would start off the screen: it is
        // centred on the screen.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QTest::newRow("centred on the screen") << 5 << QRect(0, 0, 200, 100)
                                               << screen.topLeft() + QPoint((screen.width() - 300) / 2, (screen.height() - 200) / 2);
        QTest::newRow("as designed") << 0 << main << QPoint(7, 9);
    }
    // Form1 is placed at the main window's slots, centred over it, or left where it was made.
    void placement()
    {
        QFETCH(int, pxytype);
        QFETCH(QRect, main);
        QFETCH(QPoint, at);
        kvtest::Fixture f;
        kv::runtime::globals().set(QStringLiteral("_xTop1"), kv::db::Value::number(30));
        kv::runtime::globals().set(QStringLiteral("_xLeft1"), kv::db::Value::number(40));
        kv::runtime::globals().set(QStringLiteral("_xTop2"), kv::db::Value::number(3));
        kv::runtime::globals().set(QStringLiteral("_xLeft2"), kv::db::Value::number(2));
        QWidget mainWindow;
        mainWindow.setObjectName(QStringLiteral("kvmain"));
        mainWindow.setWindowFlags(Qt::FramelessWindowHint);
        mainWindow.setGeometry(main);
        mainWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
        stdforms w(QStringLiteral("testwin"));
        w.form1()->setGeometry(7, 9, 300, 200);
        w.pxytype = pxytype;
        w.Form1Init();
        QCOMPARE(w.form1()->pos(), at);
        QCOMPARE(w.form1()->palette().color(QPalette::Window), QColor(236, 233, 216));
    }
};

QTEST_MAIN(TestStdforms)
#include "tst_stdforms.moc"
