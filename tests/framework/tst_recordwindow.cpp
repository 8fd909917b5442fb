// tests/framework/tst_recordwindow.cpp: a record window as a user meets it: an attendance
// document window with the command menu, the pointer, the detail grid and the touch bars, and
// an employee grid edited in place with the command-group menu
#include "recordfixture.h"

#include "tests/support/modaldriver.h"

#include "framework/bgetkey.h"
#include "framework/cmdmenu.h"
#include "framework/cmdmenu2.h"
#include "framework/fgetkey.h"
#include "framework/fpointer.h"
#include "framework/gendbc.h"
#include "framework/getkey.h"
#include "framework/menubutton.h"
#include "framework/scr_stdadj.h"
#include "framework/frameworkforms.h"
#include "framework/stdforms.h"
#include "framework/stextbox.h"
#include "framework/touchbar.h"
#include "framework/xbrowse.h"

#include "runtime/language.h"

#include <QApplication>
#include <QDirIterator>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace kv::framework;
using kv::db::Value;
using kvtest::RecordFolder;

namespace {

// The attendance document window as the framework lays it out: key box, menu, pointer, grid
// of four columns (the employee column with a lookup box) and both touch bars.
class docwin : public stdforms
{
public:
    // Builds the controls as children of the form, which owns them; the members are plain pointers
    // for the tests to reach them. The key box gets its table and key here, while the menu, the
    // pointer and the grid learn their views in OpenTables, once those are open.
    docwin() : stdforms(QStringLiteral("docwin"))
    {
        setPrivateSession(true);
        form1()->setWindowTitle(kv::runtime::localText(QStringLiteral("出勤資料"), QStringLiteral("Attendance")));
        key = new fgetkey(form1());
        key->setObjectName(QStringLiteral("fgetkey1"));
        key->Label1()->setText(kv::runtime::localText(QStringLiteral("單號"), QStringLiteral("No.")));
        // On the key box this is a yes-or-no flag, while the pointer's member of the same name,
        // set in OpenTables, holds the name of the key field.
        key->pmainkey = true;
        key->pshowselect = QStringLiteral("dayin");
        key->pshowkey = QStringLiteral("tradeno");
        key->pshoworder = QStringLiteral("dayinn");
        menu = new cmdmenu(form1());
        pointer = new fpointer(form1());
        grid = new xbrowse(form1());
        grid->setColumns({{QStringLiteral("line_no"), kv::runtime::localText(QStringLiteral("序號"), QStringLiteral("No."))},
                          {QStringLiteral("salesno"), kv::runtime::localText(QStringLiteral("員工"), QStringLiteral("Employee"))},
                          {QStringLiteral("worktype"), kv::runtime::localText(QStringLiteral("班別"), QStringLiteral("Shift"))},
                          {QStringLiteral("rem"), kv::runtime::localText(QStringLiteral("備註"), QStringLiteral("Note"))}});
        // Editor columns count from 1 and model columns from 0: this is the employee column, which
        // the tests address as index(row, 1). The function makes a new box for each parent it is
        // given, and Qt deletes the box with that parent.
        grid->setColumnEditor(2, [](QWidget* parent) {
            auto* box = new bgetkey(parent);
            box->pshowselect = QStringLiteral("sales");
            box->pshowkey = QStringLiteral("salesno");
            box->pshoworder = QStringLiteral("salesn");
            box->pshowform = QStringLiteral("seeksales");
            return box;
        });
        // A button of size zero is never seen but can still take the focus. The touch bars send
        // the focus here after a click, so that it does not stay in an entry control;
        // touchPictures checks this after undo.
        resting = new QPushButton(form1());
        resting->setObjectName(QStringLiteral("Command9"));
        resting->setFixedSize(0, 0);
        TouchBars::Options o;
        o.browsePicture = true;
        o.printPicture = false;
        o.title = form1()->windowTitle();
        o.restingFocus = QStringLiteral("form1.command9");
        // The touch bars take the menu and the pointer by reference and work through their
        // buttons, so both must exist before this line.
        touch = new TouchBars(*this, *menu, *pointer, form1(), o);
        auto* top = new QHBoxLayout;
        top->addWidget(key);
        top->addWidget(pointer);
        auto* layout = new QVBoxLayout(form1());
        layout->addWidget(touch->toolbar1());
        layout->addWidget(touch->funbar());
        layout->addLayout(top);
        layout->addWidget(grid, 1);
        layout->addWidget(menu);
        layout->addWidget(resting);
        form1()->resize(900, 560);
    }

    // The steps of run() up to the modal loop, with the window shown and active (only shown
    // where no window manager makes it active).
    void open(bool active = true)
    {
        session();
        OpenTables();
        initControls();
        Form1Init();
        Init({});
        form1()->show();
        // The focus tests ask QApplication for the focus widget, which is only set while one of
        // the application's windows is active; being shown is not enough for them.
        QApplication::setActiveWindow(form1());
        if (active)
            QVERIFY(QTest::qWaitForWindowActive(form1()));
        else
            QVERIFY(QTest::qWaitForWindowExposed(form1()));
    }
    kv::db::Cursor* cursor(const QString& alias) { return session().cursor(alias); }

    fgetkey* key;
    cmdmenu* menu;
    fpointer* pointer;
    xbrowse* grid;
    QPushButton* resting;
    TouchBars* touch;

protected:
    // Opens header and details in separate slots and tells every control which view it works on.
    // The menu and the pointer must be given the same names, since one edits and the other moves
    // the same document.
    void OpenTables() override
    {
        kv::db::ViewOptions h;
        h.inNewSlot = true;
        // The header is buffered one row at a time, the details as a whole table, so several
        // changed detail rows can wait together until the document is saved. typingAndSaving
        // relies on this: it changes two rows before its one save.
        h.buffering = kv::db::Buffering::Row;
        QVERIFY(session().openView(QStringLiteral("dayin_v"), {}, h));
        kv::db::ViewOptions d;
        d.inNewSlot = true;
        d.buffering = kv::db::Buffering::Table;
        QVERIFY(session().openView(QStringLiteral("dayitem_v"), {}, d));
        // Leaves the header view selected when the controls start, whatever opening the detail
        // view did to the selection.
        session().select(QStringLiteral("dayin_v"));
        menu->ptablename = pointer->ptablename = QStringLiteral("dayin_v");
        menu->pitemtable = pointer->pitemtable = QStringLiteral("dayitem_v");
        menu->pmainfield = pointer->pmainkey = QStringLiteral("tradeno");
        menu->potom = pointer->potom = true;
        menu->pviewdbf = pointer->pviewdbf = true;
        grid->pbrowselect = QStringLiteral("dayitem_v");
        // The mask has one digit for each grid column, from the left: "1101" lets the line number,
        // the employee and the note be edited and keeps the shift column closed.
        grid->pbrowmark = QStringLiteral("1101");
    }
    // Called when the window is redrawn, this puts the shown document's number into the key box.
    // The base class goes first. The cursor is tested because a redraw may come while the view is
    // not open.
    void refresh() override
    {
        stdforms::refresh();
        if (kv::db::Cursor* c = session().cursor(QStringLiteral("dayin_v")))
            key->Text1()->setValue(c->field(u"tradeno"));
    }
};

// Employees edited in place in a grid, row-buffered, with the command-group menu.
class salesgrid : public stdforms
{
public:
    salesgrid() : stdforms(QStringLiteral("salesgrid"))
    {
        setPrivateSession(true);
        form1()->setWindowTitle(QStringLiteral("員工"));
        menu = new cmdmenu2(form1());
        menu->ptablename = QStringLiteral("sales");
        // False because `sales` is opened as a table; docwin, whose cursors are both views, sets
        // it to true.
        menu->pviewdbf = false;
        grid = new xbrowse(form1());
        grid->pbrowselect = QStringLiteral("sales");
        grid->setColumns({{QStringLiteral("salesno"), QStringLiteral("員工")}, {QStringLiteral("salesname"), QStringLiteral("姓名")}});
        auto* layout = new QVBoxLayout(form1());
        layout->addWidget(grid, 1);
        layout->addWidget(menu);
    }
    // There is no OpenTables override in this window, so the table is opened here, ahead of
    // initControls. Row buffering makes a changed row go to the table when the cursor leaves it,
    // which is the moment refusedRowKeepsTheGrid tests.
    void open()
    {
        kv::db::OpenOptions o;
        o.inNewSlot = true;
        o.buffering = kv::db::Buffering::Row;
        // The order puts E01 in grid row 0 and E02 in row 1, the positions the tests use.
        o.order = QStringLiteral("salesn");
        QVERIFY(session().openTable(QStringLiteral("sales"), o));
        initControls();
        Init({});
        form1()->show();
        QApplication::setActiveWindow(form1());
        QVERIFY(QTest::qWaitForWindowActive(form1()));
    }
    cmdmenu2* menu;
    xbrowse* grid;
};

// A bare window around the maintenance panel. It opens no tables and does not start the panel; the
// test sets the panel's fields and calls its Init itself.
class maintwin : public stdforms
{
public:
    maintwin() : stdforms(QStringLiteral("maintwin"))
    {
        // 3 is the editing mode, as in the rows of gridEntry, where 2 is browsing and 1 a new
        // record.
        pcondflag = 3;
        panel = new gendbc(form1());
        (new QVBoxLayout(form1()))->addWidget(panel);
        form1()->resize(500, 300);
    }
    gendbc* panel;
};

// Returns the text the grid displays, not the stored value: a line number of 4 reads "4.0" here,
// and an empty field gives an empty string.
QString cell(xbrowse* g, int row, int column)
{
    return g->model()->index(row, column).data().toString();
}

// Asks the first row on behalf of the whole column, so the grid needs at least one row. The answer
// counts only after the grid has been entered, because entering is what sets it.
bool editable(xbrowse* g, int column)
{
    return g->model()->flags(g->model()->index(0, column)) & Qt::ItemIsEditable;
}

// The pictures the build draws, put where the windows look for them.
void installPictures(RecordFolder& f)
{
    // The pictures come from the build folder named by KV_BINARY_DIR. QFile::copy does not
    // overwrite, so a picture already in the test folder stays as it is.
    const QString from = qEnvironmentVariable("KV_BINARY_DIR") + QStringLiteral("/install/jpg");
    QDirIterator it(from, {QStringLiteral("*.jpg"), QStringLiteral("*.png"), QStringLiteral("*.bmp")}, QDir::Files);
    while (it.hasNext()) {
        const QString file = it.next();
        QFile::copy(file, f.path(QStringLiteral("kvtools/jpg/") + QFileInfo(file).fileName()));
    }
}

} // namespace

// In each test that opens a window, the window is declared after its RecordFolder and is therefore
// destroyed first, while the data it has open still exists.
class TestRecordWindow : public QObject
{
    Q_OBJECT
private slots:
    // The caption lists follow the order of the button enumerations, because the test walks the
    // buttons from 0 upwards; a button moved in an enumeration must move here too.
    void captions_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QStringList>("menu");
        QTest::addColumn<QString>("closeTip");
        QTest::addColumn<QString>("top");
        QTest::addColumn<QString>("insertTip");
        QTest::addColumn<QStringList>("group");
        QTest::newRow("Chinese") << false
                                 << QStringList{"新增&A", "查詢&R", "修改&E", "刪除&D", "離開&C", "存檔&S", "還原&U", "列印&P", "調整&O"}
                                 << "離開" << "首筆&I" << "插入一行"
                                 << QStringList{"存檔&S", "還原&U", "列印&P", "離開&C", "修改&E", "查詢&R", "調整&O"};
        // The spaces in front of some captions are part of the text. The English close tip is
        // expected to show the characters `\<C` as they stand, while the Chinese tip has no such
        // ending.
        QTest::newRow("English") << true
                                 << QStringList{" New&A", "Read&R", "Edit&E", " Del&D", "Quit&C", "Save&S", "Undo&U", "Print&P", "Modi&O"}
                                 << "Quit\\<C" << " Top&I" << "Insert a row"
                                 << QStringList{"Save&S", "Undo&U", "Print&P", "Quit&C", "Edit&E", "Read&R", "Modi&O"};
    }
    // The captions with their access keys, and the tooltips, in the language in force.
    void captions()
    {
        QFETCH(bool, english);
        QFETCH(QStringList, menu);
        QFETCH(QString, closeTip);
        QFETCH(QString, top);
        QFETCH(QString, insertTip);
        QFETCH(QStringList, group);
        RecordFolder f;
        // The language has to be set before the window is made, because the constructor already
        // fetches its texts.
        f.english(english);
        docwin w;
        w.open();
        QStringList texts;
        for (int b = 0; b < MenuButtonCount; ++b)
            texts << w.menu->button(MenuButton(b))->text();
        QCOMPARE(texts, menu);
        QCOMPARE(w.menu->button(CloseBtn)->toolTip(), closeTip);
        QCOMPARE(w.pointer->button(TopBtn)->text(), top);
        QCOMPARE(w.grid->Scmdbtn1()->toolTip(), insertTip);
        // A window opens in browse mode with nothing to store or take back, so save and undo start
        // disabled.
        QVERIFY(!w.menu->button(SaveBtn)->isEnabled() && !w.menu->button(AbortBtn)->isEnabled());

        salesgrid g;
        g.open();
        texts.clear();
        for (int b = 0; b < GroupMenu::ButtonCount; ++b)
            texts << g.menu->button(GroupMenu::Button(b))->text();
        QCOMPARE(texts, group);
        QVERIFY(g.menu->button(GroupMenu::SaveBtn)->toolTip().isEmpty());
    }

    // Each caption carries its access key: Alt with the letter presses the button (F3 and F4
    // of the entry controls press save and undo this way).
    void accessKeys()
    {
        RecordFolder f;
        docwin w;
        w.open();
        // QKeySequence::mnemonic reads the letter after the `&`, so a caption such as 存檔&S gives
        // Alt+S. A caption without its `&` would give an empty sequence and fail here.
        QCOMPARE(QKeySequence::mnemonic(w.menu->button(SaveBtn)->text()), QKeySequence(Qt::ALT | Qt::Key_S));
        QCOMPARE(QKeySequence::mnemonic(w.menu->button(AbortBtn)->text()), QKeySequence(Qt::ALT | Qt::Key_U));
        QCOMPARE(QKeySequence::mnemonic(w.pointer->button(EndBtn)->text()), QKeySequence(Qt::ALT | Qt::Key_L));
    }

    // Position 29 of `_xSysmark` at "!" hides the pointer's browse button; the four steps stay.
    void browseButtonHidden()
    {
        RecordFolder f;
        f.mark(QString(), 29, QStringLiteral("!"));
        docwin w;
        w.open();
        // isHidden is used because it tells whether the button itself was hidden, whatever the
        // state of the windows around it.
        QVERIFY(w.pointer->button(BrowBtn)->isHidden());
        QVERIFY(!w.pointer->button(TopBtn)->isHidden() && !w.pointer->button(EndBtn)->isHidden());
    }

    // The pictures follow the menu's and the pointer's buttons; a click passes only in its
    // button's mode; the edit picture repeats the empty-table test.
    void touchPictures()
    {
        RecordFolder f;
        // The pictures must be in place before the window is built, or the icon check below would
        // find an empty icon.
        installPictures(f);
        docwin w;
        w.peoffile = QStringLiteral("dayin");
        w.open();
        TouchBars& t = *w.touch;
        // A name with "f" before the extension is the picture of a disabled button: in browse mode
        // save is disabled, while new, top and adjust are enabled.
        QCOMPARE(t.shownPicture(TouchButton::Save), QStringLiteral("savebtnf.jpg"));
        QCOMPARE(t.shownPicture(TouchButton::New), QStringLiteral("newbtn.jpg"));
        QCOMPARE(t.shownPicture(TouchButton::Top), QStringLiteral("topbtn.jpg"));
        QCOMPARE(t.shownPicture(TouchButton::Adjust), QStringLiteral("showbtn.jpg"));
        QVERIFY(!t.picture(TouchButton::New)->icon().isNull());
        QVERIFY(!t.picture(TouchButton::Browse)->isVisible());
        QVERIFY(!t.picture(TouchButton::Print)->isVisible());

        // No document exists, so edit answers with the message and the mode stays 2. The save
        // click after it is dropped without a word, because its button is disabled in that mode.
        t.click(TouchButton::Edit);
        QCOMPARE(f.ui().messages(), QStringList{"S無資料可修改，請點選新增功能"});
        t.click(TouchButton::Save);
        QCOMPARE(w.pcondflag, 2);

        // A new record turns the pictures round: new, browse and the steps become disabled, and
        // save becomes enabled.
        t.click(TouchButton::New);
        QCOMPARE(w.pcondflag, 1);
        QCOMPARE(t.shownPicture(TouchButton::New), QStringLiteral("newbtnf.jpg"));
        QCOMPARE(t.shownPicture(TouchButton::Save), QStringLiteral("savebtn.jpg"));
        QCOMPARE(t.shownPicture(TouchButton::Top), QStringLiteral("topbtnf.jpg"));
        QCOMPARE(t.shownPicture(TouchButton::Browse), QStringLiteral("browbtnf.jpg"));
        t.click(TouchButton::Next); // not in mode 1
        t.click(TouchButton::New);
        QCOMPARE(w.pcondflag, 1);

        // Undo has to bring back both the mode and the pictures of the start, and then park the
        // focus on the resting button.
        t.click(TouchButton::Undo);
        QCOMPARE(w.pcondflag, 2);
        QCOMPARE(t.shownPicture(TouchButton::Top), QStringLiteral("topbtn.jpg"));
        QCOMPARE(t.shownPicture(TouchButton::Save), QStringLiteral("savebtnf.jpg"));
        QCOMPARE(QApplication::focusWidget(), w.resting);
    }

    // Every picture a window looks up in the folder jpg is drawn by the build, so no button
    // falls back to its caption. A swipe picture named without extension is shown as
    // "<name>.jpg" and, disabled, "<name>f.jpg".
    void windowPictures_data()
    {
        QTest::addColumn<QStringList>("files");
        // Makes the enabled and the disabled file name from each base name: "topbtn" gives
        // topbtn.jpg and topbtnf.jpg, so the fourteen names of the touch bars stand for 28 files.
        auto both = [](const QStringList& names) {
            QStringList out;
            for (const QString& n : names)
                out << n + QStringLiteral(".jpg") << n + QStringLiteral("f.jpg");
            return out;
        };
        QTest::newRow("touch bars") << both({"topbtn", "backbtn", "nextbtn", "endbtn", "browbtn", "newbtn", "seabtn", "editbtn",
                                             "delbtn", "savebtn", "abortbtn", "prnbtn", "closebtn", "showbtn"});
        QTest::newRow("pointer and grid") << QStringList{"kvtop.bmp", "kvback.bmp", "kvnext.bmp", "kvend.bmp", "kvbrowse.bmp",
                                                         "kvinst.bmp", "kvcutter.bmp", "kvcopy.bmp"};
        QTest::newRow("dayin") << QStringList{"calendar.png", "stdbtn.jpg", "calbtn.jpg", "editsbtn.jpg", "realbtn.jpg",
                                              "idelbtn.jpg", "icopybtn.jpg", "iinsbtn.jpg"};
        QTest::newRow("dayinsales") << QStringList{"search2.png", "calendar.png", "treadbtn.jpg", "calbtn.jpg", "tsavebtn.jpg",
                                                   "idelbtn.jpg", "showbtn.jpg", "closebtn.jpg"};
        QTest::newRow("dayinsfmt") << QStringList{"search2.png", "calendar.png", "keyboard.png", "ok.png", "cancel.png"};
        QTest::newRow("impfile") << QStringList{"open.png", "search2.png", "calendar.png", "impbtn.jpg", "closebtn.jpg"};
        QTest::newRow("lookdayin") << QStringList{"top_2.png", "back_2.png", "next_2.png", "bottom_2.png", "ok.png", "cancel.png"};
        QTest::newRow("brcard") << both({"idelbtn", "copybtn", "iinsert", "imptbtn", "abbtn"}) + QStringList{"calendar.png"};
        QTest::newRow("pdbrcard") << both({"showbtn", "prnbtn", "prvbtn", "trsbtn", "prtsetbtn", "exportbtn", "closebtn"});
        QTest::newRow("brcfmt, brcardfl") << both({"seabtn", "kybbtn"}) + QStringList{"calendar.png", "ok.png", "del.png"};
        QTest::newRow("setimport, swipe lists") << both({"topbtn", "backbtn", "nextbtn", "endbtn"}) + QStringList{"ok.png", "del.png"};
    }
    void windowPictures()
    {
        QFETCH(QStringList, files);
        // Reads the build's own folder directly, so this test needs neither a window nor
        // installPictures.
        const QDir drawn(qEnvironmentVariable("KV_BINARY_DIR") + QStringLiteral("/install/jpg"));
        for (const QString& file : files) {
            const QImage image(drawn.filePath(file));
            // QImage is null both when the file is missing and when it cannot be decoded, so this
            // one test covers both cases.
            QVERIFY2(!image.isNull(), qPrintable(file + QStringLiteral(" is not drawn")));
            // The pictures have to be square; a wide or tall one fails even if it loads.
            QCOMPARE(image.width(), image.height());
        }
    }

    // With login on, the rights walk hides the refused buttons, and their pictures do nothing.
    void rights()
    {
        RecordFolder f;
        // With a document in the table, edit would otherwise be possible, so the refusal at the
        // end can only come from the rights and not from the empty-table test.
        f.document(QStringLiteral("D01"), 1);
        f.login(true);
        docwin w;
        w.open();
        // The window's start gave it full rights; its menu column's rights say otherwise.
        w.puserright = QStringLiteral("1110011111");
        // The rights were changed after the window had opened, so the activation step is called by
        // hand to apply them to the buttons.
        w.Form1Activate();
        QVERIFY(w.menu->button(EditBtn)->isHidden());
        QVERIFY(w.menu->button(DelBtn)->isHidden());
        QVERIFY(!w.menu->button(NewBtn)->isHidden());
        QVERIFY(!w.menu->button(SaveBtn)->isHidden());
        // The hidden button must not be reachable through its touch picture: the mode stays 2, and
        // D01 is not opened for editing.
        w.touch->click(TouchButton::Edit);
        QCOMPARE(w.pcondflag, 2);
    }

    // In the two input modes the expected text is the grid's own mask; in browse mode the mask
    // counts for nothing and all four columns are closed.
    void gridEntry_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("editable"); // columns 1 to 4 under the mask "1101"
        QTest::newRow("browse") << 2 << "0000";
        QTest::newRow("edit") << 3 << "1101";
        QTest::newRow("new record") << 1 << "1101";
    }
    // Entering the grid decides its editability from the mode and the mask.
    void gridEntry()
    {
        QFETCH(int, mode);
        QFETCH(QString, editable);
        RecordFolder f;
        f.document(QStringLiteral("D01"), 2);
        docwin w;
        w.open();
        // Only these two modes need a click, since the window already opens in mode 2. The click
        // has to come before the focus, because the grid looks at the mode when it is entered.
        if (mode == 3)
            w.menu->editbtnClick();
        else if (mode == 1)
            w.menu->newbtnClick();
        w.grid->Grid1()->setFocus(Qt::TabFocusReason);
        QVERIFY(w.grid->Grid1()->hasFocus());
        QString got;
        // The `::` reaches the helper function, which the fetched variable of the same name hides
        // inside this test.
        for (int c = 0; c < 4; ++c)
            got += ::editable(w.grid, c) ? u'1' : u'0';
        QCOMPARE(got, editable);
        // An empty grid gets its blank row only where it takes input, and moving down past
        // the last row adds one there.
        const int rows = mode == 1 ? 1 : 2;
        // Browse and edit show the two stored rows of D01. A new document has no details, so its
        // single row is the blank one that entering the grid added.
        QCOMPARE(w.grid->model()->rowCount(), rows);
        w.grid->Grid1()->setCurrentIndex(w.grid->model()->index(rows - 1, 0));
        QTest::keyClick(w.grid->Grid1(), Qt::Key_Down);
        // Down on the last row leaves browse mode at two rows, takes edit from two to three and a
        // new record from one to two; the current row follows onto the added one.
        QCOMPARE(w.grid->model()->rowCount(), mode == 2 ? rows : rows + 1);
        QCOMPARE(w.grid->Grid1()->currentIndex().row(), mode == 2 ? rows - 1 : rows);
    }

    // Typing into a cell stores the field; F3 in the first columns takes the cell and saves.
    void typingAndSaving()
    {
        RecordFolder f;
        f.document(QStringLiteral("D01"), 2);
        docwin w;
        w.open();
        w.menu->editbtnClick();
        DetailGridView* g = w.grid->Grid1();
        g->setFocus(Qt::TabFocusReason);
        g->setCurrentIndex(w.grid->model()->index(1, 3));
        // The key goes to the grid, which opens the cell's box with it; from then on the box has
        // the focus, so the remaining letters are sent to the focus widget. Together they give
        // "night".
        QTest::keyClick(g, Qt::Key_N); // the first key opens the cell's box
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ight"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(cell(w.grid, 1, 3), QStringLiteral("night"));
        g->setCurrentIndex(w.grid->model()->index(0, 0));
        QTest::keyClicks(g, QStringLiteral("7"));
        QVERIFY(qobject_cast<TextBox*>(QApplication::focusWidget()));
        // F3 is sent while the box is still open, so the "7" must first be taken into the cell and
        // the document saved after that; otherwise the old line number would be stored.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
        QCOMPARE(w.pcondflag, 2);
        QCOMPARE(f.storedRows(QStringLiteral("D01")), (QStringList{"2:E02", "7:E01"}));
        // Exactly one row may carry a note; it was typed into the other row before the save, which
        // shows that both changed rows were stored together.
        QCOMPARE(f.storedKeys(QStringLiteral("dayitem WHERE rem <> ''"), QStringLiteral("rem")), QStringList{"night"});
    }

    // A code the lookup box refuses keeps the box open with the focus; a known one is taken.
    void lookupColumnKeepsTheFocus()
    {
        RecordFolder f;
        f.mark(QString(), 61, QStringLiteral("1"));
        // E01 is the code already in the cell and E07 the one typed later, so both must exist as
        // employees; ZZ9 is left out on purpose.
        f.employee(QStringLiteral("E01"), QStringLiteral("甲"));
        f.employee(QStringLiteral("E07"), QStringLiteral("乙"));
        f.document(QStringLiteral("D01"), 2);
        docwin w;
        w.open();
        w.menu->editbtnClick();
        DetailGridView* g = w.grid->Grid1();
        g->setFocus(Qt::TabFocusReason);
        g->setCurrentIndex(w.grid->model()->index(0, 1));
        g->edit(g->currentIndex());
        // The cast proves that the column opened the lookup box set by setColumnEditor and not the
        // ordinary text box.
        auto* box = qobject_cast<bgetkey*>(QApplication::focusWidget());
        QVERIFY(box);
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("ZZ9"));
        QTest::keyClick(box, Qt::Key_Tab);
        QCOMPARE(f.ui().messages(), QStringList{"W此資料不在檔內"});
        // The focus may come back only after the event loop has run, so the comparison is retried
        // for a while. The cell must still hold E01, because a refused code never reaches the
        // model.
        QTRY_COMPARE(QApplication::focusWidget(), box);
        QVERIFY(g->editing());
        QCOMPARE(cell(w.grid, 0, 1), QStringLiteral("E01"));

        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("E07"));
        QTest::keyClick(box, Qt::Key_Tab);
        // Still the one message from ZZ9: the accepted code adds none.
        QCOMPARE(f.ui().messages().size(), 1);
        QCOMPARE(cell(w.grid, 0, 1), QStringLiteral("E07"));
        // The grid's text alone could hide a value that never reached the view, so the field of
        // the detail cursor is checked too.
        QCOMPARE(w.cursor(QStringLiteral("dayitem_v"))->field(u"salesno").toText().trimmed(), QStringLiteral("E07"));
    }

    // The cell left is the cell the grid comes back to; the row buttons leave the grid on the
    // row they made.
    void rememberedCellAndRowButtons()
    {
        RecordFolder f;
        f.document(QStringLiteral("D01"), 4);
        docwin w;
        w.open();
        w.menu->editbtnClick();
        DetailGridView* g = w.grid->Grid1();
        g->setFocus(Qt::TabFocusReason);
        g->setCurrentIndex(w.grid->model()->index(2, 3));
        // The grid remembers rows and columns counted from 1, so the model index (2, 3) is kept as
        // row 3 and column 4, along with the record number of that row.
        QCOMPARE(w.grid->pactiverow, 3);
        QCOMPARE(w.grid->pactivecol, 4);
        QCOMPARE(w.grid->pnowrecno, w.cursor(QStringLiteral("dayitem_v"))->recno());
        // Taking the focus away and coming back by Tab must restore the remembered cell; without
        // that, the insert below would work from another row.
        w.menu->button(SaveBtn)->setFocus();
        g->setFocus(Qt::TabFocusReason);
        QCOMPARE(g->currentIndex().row(), 2);
        QCOMPARE(g->currentIndex().column(), 3);

        // The new row goes under the current one: from row 2 of four rows the grid gets five, and
        // stands on row 3 with line number 4.0 and no employee.
        w.grid->Scmdbtn1()->click();
        QCOMPARE(w.grid->model()->rowCount(), 5);
        QCOMPARE(g->currentIndex().row(), 3);
        QCOMPARE(cell(w.grid, 3, 0), QStringLiteral("4.0"));
        QCOMPARE(cell(w.grid, 3, 1), QString());
        QVERIFY(g->hasFocus());
    }

    // A row that cannot be stored as the grid leaves it keeps the pointer and the grid there.
    void refusedRowKeepsTheGrid()
    {
        RecordFolder f;
        f.employee(QStringLiteral("E01"), QStringLiteral("甲"));
        f.employee(QStringLiteral("E02"), QStringLiteral("乙"));
        salesgrid g;
        g.open();
        g.menu->editbtnClick();
        DetailGridView* view = g.grid->Grid1();
        view->setFocus(Qt::TabFocusReason);
        // Writes through the model, so the name lands in the row buffer of E01. The UPDATE that
        // follows changes the same row in the table, which makes the buffered row impossible to
        // store.
        QVERIFY(g.grid->model()->setData(g.grid->model()->index(0, 1), QStringLiteral("丙")));
        f.exec(QStringLiteral("UPDATE sales SET salesname = '丁' WHERE salesno = 'E01'"));
        // Choosing the second row makes the cursor leave E01, and this triggers the write that is
        // refused.
        view->setCurrentIndex(g.grid->model()->index(1, 1));
        QCOMPARE(f.ui().messages(), QStringList{"S存檔不成功!請重存!"});
        QCOMPARE(g.session().cursor(QStringLiteral("sales"))->field(u"salesno").toText().trimmed(), QStringLiteral("E01"));
        // The view has already accepted the new current row when the write fails, so its return to
        // row 0 may need the event loop; the cursor itself is checked at once above.
        QTRY_COMPARE(view->currentIndex().row(), 0);
    }

    // The adjust button of a window without an adjust window opens the general one, which
    // shows the program the window would run.
    void generalAdjustWindow()
    {
        RecordFolder f;
        // The general adjust window is opened by name, so the framework's forms have to be
        // registered first, and the flag after it lets the test interface run them.
        registerFrameworkForms(kv::runtime::ui().forms());
        f.ui().runRegisteredForms = true;
        docwin w;
        w.open();
        QString shown;
        // The driver is set up before the click because the click does not return until the modal
        // window closes. The driver presses `okbtn` on that window to end it.
        kvtest::ModalDriver driver({{QStringLiteral("Form1"), QStringLiteral("okbtn")}});
        // The label is read while the window is still open; after the click has returned, the
        // window may be gone. The text goes into a local captured by reference, which outlives the
        // driver.
        driver.inspect = [&shown](QWidget* window) {
            if (auto* label = window->findChild<QLabel*>(QStringLiteral("Slabel1")))
                shown = label->text();
        };
        w.menu->button(ShowBtn)->click();
        QCOMPARE(f.ui().formsOpened(), QStringList{"scr_stdadj"});
        // The expected program name is "Scr_" followed by the name the window gave itself in its
        // constructor.
        QVERIFY2(shown.contains(QStringLiteral("Scr_docwin")), qPrintable(shown));
    }

    // The maintenance panel: its box starts with "BAK\" and its bar ends full.
    void maintenancePanel()
    {
        RecordFolder f;
        maintwin w;
        w.panel->ptablecount = 1;
        w.panel->Init();
        // The literal is one backslash after BAK, and 60 spaces fill the box up to 64 characters;
        // the test expects that padding as part of the text.
        QCOMPARE(w.panel->Getkey1()->Text1()->text(), QStringLiteral("BAK\\") + QString(60, u' '));
        QCOMPARE(w.panel->Scmdbtn1()->text(), QStringLiteral("執行維護"));
        QCOMPARE(w.panel->Getkey1()->Label1()->text(), QStringLiteral("暫存目錄"));
        // The window has to be on the screen before widths are compared, because the layout gives
        // the controls their final sizes only then.
        w.form1()->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.form1()));
        // A progress value is a width in pixels, not a percentage: the full width of the text box
        // stands for 100 per cent, and the bar must become exactly that wide.
        w.panel->showProgress(w.panel->Stextbox1()->width(), QStringLiteral(" 100%"));
        QCOMPARE(w.panel->Shape2()->width(), w.panel->Stextbox1()->width());
        QCOMPARE(w.panel->Stextbox1()->text(), QStringLiteral(" 100%"));
        w.panel->Scmdbtn4()->click();
        // The click on the fourth button must leave no global variable of this name behind.
        QVERIFY(!kv::runtime::globals().exists(QStringLiteral("cTable1")));
    }

    // Pictures of the window for a person to look at: under Xvfb with KV_SCREENSHOTS naming a
    // folder, the document window in Chinese and English.
    void screenshots()
    {
        const QString folder = qEnvironmentVariable("KV_SCREENSHOTS");
        // Without a folder to write to, the test is reported as skipped, not as passed.
        if (folder.isEmpty())
            QSKIP("KV_SCREENSHOTS names no folder");
        // Each language gets a new folder and a new window, because a window keeps the texts it
        // was built with.
        for (bool english : {false, true}) {
            RecordFolder f;
            installPictures(f);
            f.english(english);
            f.employee(QStringLiteral("E01"), QStringLiteral("王小明"));
            f.document(QStringLiteral("A000000001"), 4);
            f.document(QStringLiteral("A000000002"), 2);
            docwin w;
            // Under Xvfb there may be no window manager to make the window active, so it is enough
            // here that it is exposed.
            w.open(false);
            // Editing mode shows the save and undo buttons enabled and the grid open for input,
            // which makes a fuller picture than browsing.
            w.menu->editbtnClick();
            w.grid->Grid1()->setFocus();
            // Gives the event loop time to finish layout and painting before the window is
            // grabbed.
            QTest::qWait(300);
            w.form1()->grab().save(QDir(folder).filePath(english ? QStringLiteral("docwin-en.png") : QStringLiteral("docwin-zh.png")));
        }
    }
};

// These tests create widgets, so the main has to set up a full QApplication, and a display or an
// offscreen platform is needed to run them.
QTEST_MAIN(TestRecordWindow)
#include "tst_recordwindow.moc"
