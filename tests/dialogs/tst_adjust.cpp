// tests/dialogs/tst_adjust.cpp: the thirteen adjust windows, the program editor and the layout
// designer they open
#include "keyboardfixture.h"

#include "dialogs/adjusttable.h"
#include "dialogs/adjustwindow.h"
#include "dialogs/keyboardforms.h"
#include "dialogs/programeditor.h"

#include "framework/entrycontrols.h"
#include "framework/form.h"

#include "platform/report/layouteditor.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace kv::dialogs;
using kv::db::Value;

namespace {

// What the adjust windows opened, in order: "edit <file name>", "design <layout>", and the
// boxes shown ("box <text>").
struct Opened
{
    // One list takes the events of all the handlers, so a test comparing it whole checks their
    // order and also that nothing else was opened or shown.
    QStringList events;
    bool saves = false; // what the editor answers
};

// Puts recorders in place of the program editor and the layout designer while the adjust windows
// themselves run for real. The handlers keep a reference to `o`, so it has to outlive every window
// the test opens.
void watch(kvtest::KeyboardFixture& f, Opened& o)
{
    f.ui().runRegisteredForms = true;
    registerKeyboardAndAdjust(kv::runtime::ui().forms());
    f.ui().onForm(QStringLiteral("programeditor"), [&o](const QVariantList& args) {
        // Only the file name is kept, since the working folder differs from run to run. Its case
        // is kept as handed over, which lets a test see that `Scr_Sales.js` was found for
        // `scr_sales`.
        o.events << QStringLiteral("edit ") + QFileInfo(args.value(0).toString()).fileName();
        return QVariant(o.saves);
    });
    f.ui().onForm(QStringLiteral("layoutdesigner"), [&o](const QVariantList& args) {
        o.events << QStringLiteral("design ") + args.value(0).toString();
        return QVariant(false);
    });
    // Only boxes are recorded. The kind goes straight before the text, so a box of kind S with the
    // text "abc" becomes "box Sabc"; the expected messages below begin with that letter.
    f.ui().onShow = [&o](const kv::runtime::Shown& s) {
        if (s.what == kv::runtime::Shown::What::Box)
            o.events << QStringLiteral("box ") + s.kind + s.text;
    };
}

// The modal widget is the form, and the adjust window is the form set that owns it. Null when no
// modal widget is active or when it belongs to something else.
AdjustWindow* openAdjustWindow()
{
    auto* form = qobject_cast<kv::framework::Form*>(QApplication::activeModalWidget());
    return form ? qobject_cast<AdjustWindow*>(form->formSet()) : nullptr;
}

// Opens the adjust window by name as its opener does, runs `play` on it, and cancels it when
// `play` left it open. Whether it was still open when `play` returned.
bool adjust(const QString& name, const QVariantList& args, const std::function<void(AdjustWindow&)>& play)
{
    // Stays false when no adjust window was found, so a test that expects an open window then
    // fails instead of passing unnoticed.
    bool open = false;
    // Has to be queued before `doForm`, which does not return until the window closes. The timer
    // fires inside the window's own event loop, when it is the active modal widget.
    QTimer::singleShot(0, [&] {
        AdjustWindow* w = openAdjustWindow();
        if (!w) {
            qWarning("no adjust window is open");
            // Some other modal widget would keep `doForm` from returning and hang the test, so it
            // is closed.
            if (QWidget* m = QApplication::activeModalWidget())
                m->close();
            return;
        }
        play(*w);
        // Read before the Cancel click below, which closes the window and would make every run
        // look as if `play` had closed it.
        open = !w->released();
        if (open)
            w->form1()->findChild<QAbstractButton*>(QStringLiteral("Image3"))->click();
    });
    kv::runtime::doForm(name, args);
    return open;
}

// Presses the OK picture. `click` runs the connected handler before it returns, so `play` can
// press OK again or change the item between two presses.
void ok(AdjustWindow& w)
{
    w.form1()->findChild<QAbstractButton*>(QStringLiteral("Image4"))->click();
}

QStringList visibleOptions(kv::framework::opkey* group)
{
    QStringList captions;
    // Options are numbered from 1. A window without the group passes null and gets an empty list.
    // `isHidden` tells whether the option itself was hidden, whatever the state of its parents.
    for (int n = 1; group && n <= group->buttonCount(); ++n)
        if (!group->option(n)->isHidden())
            captions << group->option(n)->text();
    return captions;
}

// Position 2 of the settings string with suffix "2" holds the shift model: "0" is one shift per
// day, "1" is slots. Open windows are not told of the change; they meet it when they next read the
// string.
void setShiftModel(const QString& model)
{
    kvtest::KeyboardFixture::mark(QStringLiteral("2"), 2, model);
}

} // namespace

// Every test builds its own `KeyboardFixture`, so programs written to prg and changed settings do
// not reach the next test.
class TestAdjust : public QObject
{
    Q_OBJECT

private slots:
    // Every adjust window is there under its name, in any case.
    void registered()
    {
        kvtest::KeyboardFixture f;
        registerKeyboardAndAdjust(kv::runtime::ui().forms());
        // The exact count also catches a window added without a name in the list below. Two of
        // those names are written in other case to test the lookup.
        QCOMPARE(adjustWindows().size(), 13);
        for (const char* name : {"scr_sales", "scr_dayin", "scr_dayinsales", "scr_witem", "scr_witem2", "scr_brcard",
                                 "SCR_PSALDAY", "scr_psales", "scr_pdaycard", "scr_psaldaym", "scr_pdbrcard",
                                 "scr_pdayflex", "Scr_psaltot"})
            QVERIFY2(kv::runtime::ui().forms().contains(QString::fromLatin1(name)), name);
    }

    void layouts_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("choice");  // Opkey2; 0 none
        QTest::addColumn<bool>("ticked"); // Check1
        QTest::addColumn<QString>("shiftModel");
        QTest::addColumn<QString>("layout");
        QTest::newRow("psalday actual by date, one shift") << "scr_psalday" << 1 << false << "0" << "rpsalday";
        // The name is put together from the choice and the model: choice 4 is standard (S) by
        // employee (2), giving `rpsaldayS2`. With slots a W comes before these, giving
        // `rpsaldayWS2`.
        QTest::newRow("psalday standard by employee, one shift") << "scr_psalday" << 4 << false << "0" << "rpsaldayS2";
        QTest::newRow("psalday standard by employee, slots") << "scr_psalday" << 4 << false << "1" << "rpsaldayWS2";
        QTest::newRow("psalday actual by employee, slots") << "scr_psalday" << 2 << false << "1" << "rpsaldayW2";
        // This report has one layout for both models, so the two rows expect the same name.
        QTest::newRow("psales, one shift") << "scr_psales" << 0 << false << "0" << "rpsales";
        QTest::newRow("psales, slots") << "scr_psales" << 0 << false << "1" << "rpsales";
        QTest::newRow("pdaycard landscape, slots") << "scr_pdaycard" << 2 << false << "1" << "rpdaycardwh";
        QTest::newRow("pdaycard receipt, one shift") << "scr_pdaycard" << 3 << false << "0" << "rpdaycard2";
        QTest::newRow("psaldaym standard, slots") << "scr_psaldaym" << 2 << false << "1" << "rpsaldayms2";
        QTest::newRow("pdbrcard, slots") << "scr_pdbrcard" << 0 << false << "1" << "rpdbrcard";
        QTest::newRow("pdayflex by employee, slots") << "scr_pdayflex" << 2 << false << "1" << "rpdayflex2s";
        QTest::newRow("psaltot unticked, one shift") << "scr_psaltot" << 0 << false << "0" << "rpsaltot";
        QTest::newRow("psaltot unticked, slots") << "scr_psaltot" << 0 << false << "1" << "rpsaltot2";
        // The tick outranks the shift model: both ticked rows give `rpsaltot3`, while unticked the
        // model decides between `rpsaltot` and `rpsaltot2`.
        QTest::newRow("psaltot ticked, one shift") << "scr_psaltot" << 0 << true << "0" << "rpsaltot3";
        QTest::newRow("psaltot ticked, slots") << "scr_psaltot" << 0 << true << "1" << "rpsaltot3";
    }
    // The Report item opens the layout of the choice under the shift model read at OK, in the
    // designer, without testing that it exists.
    void layouts()
    {
        QFETCH(QString, window);
        QFETCH(int, choice);
        QFETCH(bool, ticked);
        QFETCH(QString, shiftModel);
        QFETCH(QString, layout);
        kvtest::KeyboardFixture f;
        Opened o;
        watch(f, o);
        // One complete off-duty window, so that the check box shows.
        f.mark("2", 86, "17001730");
        // The window opens under the opposite model and the wanted one is set just before OK. A
        // window that kept the model from loading would open the wrong layout wherever the two
        // models differ.
        setShiftModel(shiftModel == u"0" ? "1" : "0");
        // Drops the leading "scr_", so `scr_psalday` gives `psalday`. It is passed with blanks
        // around it, and `pfuture2` must hold it trimmed.
        const QString opener = window.mid(4);
        const bool open = adjust(window, {QStringLiteral("  ") + opener + QStringLiteral(" ")}, [&](AdjustWindow& w) {
            QCOMPARE(w.pfuture2.toString(), opener);
            // Windows without a choice have no `Opkey2` at all, so the pointer is null rather than
            // the group hidden.
            QCOMPARE(w.Opkey2() != nullptr, choice > 0);
            if (choice)
                w.Opkey2()->setValue(choice);
            if (w.Check1())
                w.Check1()->setChecked(ticked);
            setShiftModel(shiftModel);
            // No item is chosen first: Report is the first item of the print windows and is
            // already selected when they open.
            ok(w);
        });
        QVERIFY(open);
        QCOMPARE(o.events, QStringList{"design " + layout});
    }

    void offDuty_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("times"); // from and to, eight characters
        QTest::addColumn<bool>("shown");
        QTest::newRow("zeros are four characters") << 86 << "00000000" << true;
        QTest::newRow("all blank") << 86 << "        " << false;
        QTest::newRow("first window") << 86 << "17001730" << true;
        QTest::newRow("third window") << 102 << "17001730" << true;
        QTest::newRow("fifth window") << 118 << "17001730" << true;
        // Each window takes eight characters, four for the from time and four for the to time,
        // starting at 86, 94, 102, 110 and 118. Here 94-97 hold "1700" and 98-101 are blank, so
        // the second window is incomplete.
        QTest::newRow("blank to time") << 94 << "1700    " << false;
        QTest::newRow("three characters after trimming") << 94 << " 7001730" << false;
        // "ab:c" counts as four characters, but "  xy" trims to two, so the pair fails.
        QTest::newRow("inner blanks count, outer ones do not") << 110 << "ab:c  xy" << false;
        QTest::newRow("any four characters") << 110 << "ab:c::xy" << true;
        // The eight characters fall across two windows: "1700" lands in 90-93, the to time of the
        // first, and "1730" in 94-97, the from time of the second. Neither window has both.
        QTest::newRow("from of one, to of the next") << 90 << "17001730" << false;
    }
    // `Check1` shows when one off-duty window has both times four characters long after
    // trimming.
    void offDuty()
    {
        QFETCH(int, position);
        QFETCH(QString, times);
        QFETCH(bool, shown);
        kvtest::KeyboardFixture f;
        Opened o;
        watch(f, o);
        // Blanks all five windows, 5 x 8 = 40 characters from 86 to 125, so that only the times of
        // the row count. It must come before them or it would wipe them out.
        f.mark("2", 86, QString(40, u' '));
        f.mark("2", position, times);
        // The rule is checked on the settings string alone and then through the window, so a
        // failure shows whether the rule or its use in the window broke.
        QCOMPARE(offDutyWindowSet(kv::runtime::globals().text("_xSysmark2")), shown);
        adjust("scr_psaltot", {"psaltot"}, [&](AdjustWindow& w) {
            QCOMPARE(!w.Check1()->isHidden(), shown);
            QVERIFY(!w.Check1()->isChecked());
        });
    }

    // The windows as their users see them: the captions the change log names them by, no
    // title bar, the items offered.
    void controls_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("choices");
        QTest::newRow("screen") << "scr_dayinsales" << "密碼資料建立系統調整劃面" << QStringList{"欄位名稱調整(Screen)"}
                                << QStringList{};
        QTest::newRow("report") << "scr_pdaycard" << "調整處理視窗"
                                << QStringList{"報表格式調整(Report)", "欄位名稱調整(Screen)", "匯出程式調整(Export)"}
                                << QStringList{"A4", "A4橫式", "收據式"};
        QTest::newRow("employee list: the layout only") << "scr_psales" << "調整處理視窗"
                                                        << QStringList{"報表格式調整(Report)"} << QStringList{};
    }
    void controls()
    {
        QFETCH(QString, window);
        QFETCH(QString, caption);
        QFETCH(QStringList, items);
        QFETCH(QStringList, choices);
        kvtest::KeyboardFixture f;
        Opened o;
        watch(f, o);
        adjust(window, {window.mid(4)}, [&](AdjustWindow& w) {
            QCOMPARE(w.form1()->windowTitle(), caption);
            QVERIFY(w.form1()->windowFlags() & Qt::FramelessWindowHint);
            // This label reads the same in every row, even for the window whose title differs.
            QCOMPARE(w.form1()->findChild<QLabel*>("Slabel3")->text(), QStringLiteral("調整處理視窗"));
            QCOMPARE(visibleOptions(w.Opkey1()), items);
            QCOMPARE(w.Opkey1()->value(), 1);
            QCOMPARE(visibleOptions(w.Opkey2()), choices);
            QCOMPARE(w.psetbackcolor, 0.0);
        });
    }

    void missingPrograms_data()
    {
        QTest::addColumn<QString>("window");
        // The number counts within the window's own items: Screen is item 1 in a data window but
        // item 2 in a print window, where Report comes first.
        QTest::addColumn<int>("item");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("message");
        QTest::newRow("screen") << "scr_sales" << 1 << false << "S欄位名稱調整檔(prg\\scr_sales.js),不存在";
        QTest::newRow("screen item of a print window") << "scr_psalday" << 2 << false
                                                       << "S欄位名稱調整檔(prg\\scr_psalday.js),不存在";
        QTest::newRow("export") << "scr_psalday" << 3 << false << "S匯出檔(prg\\ex_psalday.js),不存在";
        QTest::newRow("Chinese under the English switch") << "scr_witem" << 1 << true
                                                          << "S欄位名稱調整檔(prg\\scr_witem.js),不存在";
    }
    // A missing program is named with the path looked up; nothing is opened or created, and
    // the window stays open.
    void missingPrograms()
    {
        QFETCH(QString, window);
        QFETCH(int, item);
        QFETCH(bool, english);
        QFETCH(QString, message);
        kvtest::KeyboardFixture f;
        Opened o;
        watch(f, o);
        f.mark("0", 97, english ? "!" : "0");
        // The folder exists but is empty, so the listing at the end shows that looking for the
        // program did not create it.
        QDir().mkpath("prg");
        const bool open = adjust(window, {window.mid(4)}, [&](AdjustWindow& w) {
            w.Opkey1()->setValue(item);
            ok(w);
        });
        QVERIFY(open);
        QCOMPARE(o.events, QStringList{"box " + message});
        QCOMPARE(QDir("prg").entryList(QDir::Files), QStringList());
        // The switch changes only the title of the box; the message itself stays Chinese in the
        // row run under English.
        QCOMPARE(f.ui().shown.last().title, english ? QStringLiteral("Message window") : QStringLiteral("訊息視窗"));
    }

    // An existing program (found without case) opens in the editor; closed even without
    // saving, the compile prompt follows and the file is compiled as last saved, its outcome
    // not shown. OK again does it all again.
    void editThenCompile()
    {
        kvtest::KeyboardFixture f;
        Opened o;
        watch(f, o);
        f.writeFile("prg/Scr_Sales.js", "ooKey.Label1.text = ;\n");
        // Each call accounts for one message and the test fails if one does not come, so two OK
        // presses need two calls.
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("compile scr_sales : .*Scr_Sales.js, line 1"));
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("compile scr_sales : .*Scr_Sales.js, line 1"));
        const bool open = adjust("scr_sales", {}, [&](AdjustWindow& w) {
            ok(w);
            ok(w);
        });
        QVERIFY(open);
        const QStringList once{"edit Scr_Sales.js", "box S請按確定鈕開始編譯程式!"};
        // `saves` is left false here, so the prompt is seen to follow although the editor answered
        // that nothing was saved.
        QCOMPARE(o.events, once + once);
        QCOMPARE(f.readFile("prg/Scr_Sales.js"), QByteArray("ooKey.Label1.text = ;\n"));
    }

    // The period swipe report edits its own programs: scr_pdbrcard and ex_pdbrcard.
    void periodSwipeReport()
    {
        kvtest::KeyboardFixture f;
        Opened o;
        o.saves = true;
        watch(f, o);
        f.writeFile("prg/scr_pdbrcard.js", "return 1;\n");
        f.writeFile("prg/EX_PDBRCARD.JS", "return 2;\n");
        // Items 2 and 3 are used in one window, which also shows that it stays open after the
        // first OK.
        adjust("scr_pdbrcard", {"pdbrcard"}, [&](AdjustWindow& w) {
            w.Opkey1()->setValue(2);
            ok(w);
            w.Opkey1()->setValue(3);
            ok(w);
        });
        const QString prompt = "box S請按確定鈕開始編譯程式!";
        QCOMPARE(o.events, (QStringList{"edit scr_pdbrcard.js", prompt, "edit EX_PDBRCARD.JS", prompt}));
    }

    // Cancel right after opening closes the window; nothing is opened, saved or compiled.
    void cancelAtOnce()
    {
        kvtest::KeyboardFixture f;
        Opened o;
        watch(f, o);
        f.writeFile("prg/scr_brcard.js", "return 1;\n");
        const bool open = adjust("scr_brcard", {}, [](AdjustWindow& w) {
            // `play` closes the window itself, so `adjust` finds it released, skips its own Cancel
            // and returns false.
            w.form1()->findChild<QAbstractButton*>("Image3")->click();
        });
        QVERIFY(!open);
        QCOMPARE(o.events, QStringList());
        QCOMPARE(f.readFile("prg/scr_brcard.js"), QByteArray("return 1;\n"));
    }

    // The program editor: saving writes the text; closing with changes asks, and No keeps the
    // file as it was.
    void programEditor()
    {
        kvtest::KeyboardFixture f;
        f.writeFile("prg/ex_psales.js", "return 1;\n");
        const QString path = f.path("prg/ex_psales.js");
        auto play = [](const std::function<void(ProgramEditor&)>& p) {
            // `p` is captured by value because the function passed to `play` is gone by the time
            // the timer fires, inside `runProgramEditor`.
            QTimer::singleShot(0, [p] {
                auto* e = qobject_cast<ProgramEditor*>(QApplication::activeModalWidget());
                if (!e) {
                    qWarning("no editor is open");
                    return;
                }
                p(*e);
                // Ends an editor that `p` left open, as `runProgramEditor` would otherwise not
                // return.
                if (e->isVisible())
                    e->done(0);
            });
        };
        play([](ProgramEditor& e) {
            QCOMPARE(e.editor()->toPlainText(), QStringLiteral("return 1;\n"));
            // The character outside ASCII shows that the file is written as UTF-8.
            e.editor()->setPlainText("return 2; // 二\n");
            e.findChild<QPushButton*>("saveProgram")->click();
            e.findChild<QPushButton*>("closeEditor")->click();
        });
        QCOMPARE(runProgramEditor({path}), QVariant(true));
        QCOMPARE(f.readFile("prg/ex_psales.js"), QByteArray("return 2; // 二\n"));
        // Closing after a save asks nothing, since no change is pending.
        QCOMPARE(f.ui().messages(), QStringList());

        // The answer has to be waiting before the editor runs, because the question comes up
        // inside its modal loop.
        f.ui().answer({kv::runtime::AnswerNo});
        play([](ProgramEditor& e) {
            e.editor()->insertPlainText("lost");
            e.findChild<QPushButton*>("closeEditor")->click();
        });
        QCOMPARE(runProgramEditor({path}), QVariant(false));
        QCOMPARE(f.ui().messages(), QStringList{"Z程式已修改,是否存檔?"});
        QCOMPARE(f.readFile("prg/ex_psales.js"), QByteArray("return 2; // 二\n"));
    }

    // A missing layout opens as a new one and is saved under its name in rpt; a name that
    // would leave the folder opens nothing.
    void layoutDesigner()
    {
        kvtest::KeyboardFixture f;
        // The designer is called directly here, not through `watch`, so the real one opens and the
        // timer has to save and close it.
        QTimer::singleShot(0, [] {
            auto* d = qobject_cast<kv::report::LayoutEditor*>(QApplication::activeModalWidget());
            if (!d) {
                qWarning("no designer is open");
                return;
            }
            QVERIFY(d->model().isNew());
            QVERIFY(d->save());
            d->done(0);
        });
        QCOMPARE(runLayoutDesigner({"rpsaltot3"}), QVariant(true));
        QVERIFY(QFile::exists(f.path("rpt/rpsaltot3.kvr")));
        // No timer is queued for this call, so it has to come back with false without opening a
        // window.
        QCOMPARE(runLayoutDesigner({"..\\rpsales"}), QVariant(false));
    }
};

QTEST_MAIN(TestAdjust)
#include "tst_adjust.moc"
