// attendance/dayin.cpp
#include "attendance/dayin.h"

#include "attendance/codetables.h"
#include "attendance/decimals.h"
#include "attendance/documentcalc.h"
#include "attendance/documentrows.h"
#include "attendance/gridparts.h"
#include "attendance/picture.h"

#include "framework/aids.h"
#include "framework/detailrows.h"
#include "framework/entryrules.h"
#include "framework/fgetkey.h"
#include "framework/fpointer.h"
#include "framework/getkey.h"
#include "framework/bgetkey.h"
#include "framework/plaincontrols.h"
#include "framework/recordsteps.h"
#include "framework/touch.h"

#include "runtime/caller.h"
#include "runtime/docnumber.h"
#include "runtime/globals.h"
#include "runtime/init.h"
#include "runtime/language.h"
#include "runtime/msgbox.h"
#include "runtime/sysmark.h"
#include "runtime/uiservice.h"

#include "platform/db/cursor.h"
#include "platform/db/session.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kv::attendance {

using kv::db::Cursor;
using kv::db::Value;
using kv::runtime::localText;
namespace fw = kv::framework;

namespace {

// Edits one attendance document at a time, its header in boxes above a grid of its detail rows.
// OpenTables opens the two cursors, the menu's hooks prepare them around new, edit, save and
// search, and the picture buttons act on the rows. refresh copies the header into the boxes, and
// writeBox carries typing back. pcondflag, the record mode, decides which steps may act. filling_
// marks the window's own grid writes, so that they are not taken for a typed employee code.
const QString kHeader = QStringLiteral("dayin_v");
const QString kRows = QStringLiteral("dayitem_v");
// The zeros fall on columns 4 and 6: the name, which is looked up, and the department, which
// employeeChanged fills from the employee code.
const QString kEditMask = QStringLiteral("11101011111111111111111111111111111111111111");

// Chooses between two global pictures in Init: Quantity takes cQtypic and Day takes cDaypic. A
// column with None keeps the grid's ordinary delegate.
enum class Mask { None, Quantity, Day };

// One column of the grid, by its number (Column1 ... Column44).
struct Column
{
    // Field name in the rows' view; buildGrid converts it as Latin-1, so it has to stay plain
    // ASCII.
    const char* field;
    const char16_t* single; // caption in the single-shift model
    const char16_t* slot;   // in the slot model
    Mask mask;
};

// The 44 columns in their numbers' order; column 4 shows the employee's name, looked up.
const Column kColumns[44] = {
    {"line_no", u"項次", u"項次", Mask::None},            {"datadate", u"出勤日期", u"出勤日期", Mask::None},
    {"salesno", u"員工代號", u"員工代號", Mask::None},    {"salesname", u"員工名稱", u"員工名稱", Mask::None},
    {"incardno", u"門禁卡號", u"門禁卡號", Mask::None},   {"deptno", u"部門", u"部門", Mask::None},
    {"sttime", u"上班", u"上班1", Mask::None},            {"endtime", u"下班", u"下班1", Mask::None},
    {"noonout", u"中午出", u"上班2", Mask::None},         {"noonin", u"中午進", u"下班2", Mask::None},
    {"addtime", u"加班進", u"上班3", Mask::None},         {"outtime", u"加班出", u"下班3", Mask::None},
    {"addno", u"加班時數", u"出勤時數3", Mask::Quantity}, {"lateno", u"遲到(分)", u"遲到(分)", Mask::Quantity},
    {"leftno", u"早退(分)", u"早退(分)", Mask::Quantity}, {"srday", u"外出", u"外出", Mask::Day},
    {"sday", u"病假(天)", u"病假(天)", Mask::Day},        {"eday", u"事假(天)", u"事假(天)", Mask::Day},
    {"dday", u"喪假(天)", u"喪假(天)", Mask::Day},        {"hday", u"公傷假(天)", u"公傷假(天)", Mask::Day},
    {"fday", u"公假(天)", u"公假(天)", Mask::Day},        {"spday", u"特休假(天)", u"特休假(天)", Mask::Day},
    {"maday", u"婚假(天)", u"婚假(天)", Mask::Day},       {"pday", u"產假(天)", u"產假(天)", Mask::Day},
    {"dother1", u"曠職", u"曠職", Mask::Day},             {"rem", u"說明", u"說明", Mask::None},
    {"sttime2", u"上班", u"上班1", Mask::None},           {"endtime2", u"下班", u"下班1", Mask::None},
    {"noonout2", u"中午出", u"上班2", Mask::None},        {"noonin2", u"中午進", u"下班2", Mask::None},
    {"addtime2", u"加班進", u"上班3", Mask::None},        {"outtime2", u"加班出", u"下班3", Mask::None},
    {"workno", u"出勤時數", u"出勤時數1", Mask::Quantity}, {"workno2", u"出勤時數", u"出勤時數1", Mask::Quantity},
    {"addno2", u"加班時數", u"出勤時數3", Mask::Quantity}, {"noonno", u"午休時數", u"出勤時數2", Mask::Quantity},
    {"noonno2", u"午休時數", u"出勤時數2", Mask::Quantity}, {"waddno1", u"", u"加班1", Mask::Quantity},
    {"waddno2", u"", u"加班2", Mask::Quantity},           {"waddno3", u"", u"加班3", Mask::Quantity},
    {"waddno21", u"", u"加班1", Mask::Quantity},          {"waddno22", u"", u"加班2", Mask::Quantity},
    {"waddno23", u"", u"加班3", Mask::Quantity},          {"lateno2", u"中午遲到(分)", u"中午遲到(分)", Mask::Quantity},
};

// The columns by number in the order they are shown.
const int kShown[44] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 33, 36, 13, 38, 39, 40, 27, 28, 29, 30,
                        31, 32, 34, 37, 35, 41, 42, 43, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 44};
// kActual and kStandard match place by place: 7 (sttime) with 27 (sttime2), 33 (workno) with 34
// (workno2), 13 (addno) with 35 (addno2). Numbers count from 1, so each use subtracts 1 for Qt's
// column index.
const int kActual[] = {7, 8, 9, 10, 11, 12, 33, 36, 13};
const int kStandard[] = {27, 28, 29, 30, 31, 32, 34, 37, 35};
// The three slot overtime figures, waddno1 to waddno3, with waddno21 to waddno23 as their standard
// counterparts below. They have no caption in the single-shift model, where they stay hidden.
const int kSlotActual[] = {38, 39, 40};
const int kSlotStandard[] = {41, 42, 43};

// Exactly "0" means single shift; another value, a blank included, selects the slot model with its
// own captions and overtime columns.
bool singleShiftModel()
{
    return kv::runtime::get2mark(2, 1) == u"0";
}

} // namespace

// --- the menu ------------------------------------------------------------------------------------

dayinmenu::dayinmenu(dayin* window) : cmdmenu(window->form1()), w_(window)
{
}

// Without right 7, or without a form set, the click does nothing and shows no message.
void dayinmenu::showbtnClick()
{
    if (fw::FormSet* set = formSet(); set && set->hasRight(7))
        fw::openAdjustWindow(*set);
}

// The order matters: the final number must be in the header before it is copied into the rows, and
// a false return at each stage leaves the later ones undone.
bool dayinmenu::beforeSave()
{
    // What is typed in a box or cell is taken before anything is stored.
    w_->focus_->setFocus(Qt::OtherFocusReason);
    Cursor* h = w_->header();
    Cursor* r = w_->rows();
    if (!h || !r || h->eof())
        return false;
    Value number = h->field(u"tradeno");
    // Only a new document draws a number. afterNew asked the counter with "0" just to show one;
    // this call passes "1", and its answer replaces the shown number in both header and box, so
    // the two can differ.
    if (w_->pcondflag == 1 && w_->serialNumbers()) {
        kv::runtime::Caller caller(w_->session());
        const QString taken = kv::runtime::getbotno(caller, QStringLiteral("seqno"), QStringLiteral("dayseqno"),
                                                    kv::runtime::get2mark(70, 1), QStringLiteral("1"))
                                  .toText();
        if (taken.isEmpty())
            return false; // the counter said why; nothing is stored
        number = Value::text(taken);
        h->replace(u"tradeno", number);
        w_->number_->Text1()->setValue(number);
    }
    if (kv::db::rtrim(number.toText()).isEmpty()) {
        // Rows are found by their document number: a blank one would mix documents.
        kv::runtime::msgbox(localText(QStringLiteral("S出勤單號未輸入"), QStringLiteral("SThe document number has not been entered")));
        fw::focusControl(w_->number_->Text1());
        return false;
    }
    // Unfilled rows go first, so that the document number is not written into rows that are about
    // to be dropped.
    fw::purgeUnfilledRows(*r);
    QString e;
    if (!fw::writeKeyIntoRows(*r, QStringLiteral("tradeno"), number, &e)) {
        qWarning().noquote() << "dayin:" << e;
        return false;
    }
    return true;
}

// Acts in mode 3 alone and returns true in the others, so the write goes ahead there. The row ids
// are claimed against the counter value that afterEdit remembered, not against whatever the header
// holds by now.
bool dayinmenu::beforeWrite()
{
    Cursor* h = w_->header();
    Cursor* r = w_->rows();
    if (!h || !r || w_->pcondflag != 3)
        return true;
    QString e;
    if (!claimRowIds(w_->session(), *h, *r, w_->readImaxno_, &e)) {
        qWarning().noquote() << "dayin:" << e;
        return false;
    }
    return true;
}

void dayinmenu::afterNew()
{
    Cursor* h = w_->header();
    if (!h)
        return;
    // Clears what an earlier edit left behind; a new document has no row-id counter read from
    // storage.
    w_->readImaxno_ = 0;
    h->replace(u"tradedate", Value::date(kv::runtime::globals().date(QStringLiteral("_xToday"))));
    // This number is a preview for the header and the box. The one that is stored is drawn in
    // beforeSave.
    if (w_->serialNumbers()) {
        kv::runtime::Caller caller(w_->session());
        const Value peek = kv::runtime::getbotno(caller, QStringLiteral("seqno"), QStringLiteral("dayseqno"),
                                                 kv::runtime::get2mark(70, 1), QStringLiteral("0"));
        h->replace(u"tradeno", Value::text(peek.toText()));
        // The number comes from the counter: the box stays closed while the window is open.
        w_->number_->setEnabled(false);
    }
    w_->showRowTools(true);
    w_->refresh();
    // The number box was disabled above, so typing starts in the import file box. With hand-typed
    // numbers the focus is left where it is.
    if (w_->serialNumbers())
        fw::focusControl(w_->boxes_[0]->Text1());
}

void dayinmenu::afterEdit()
{
    Cursor* h = w_->header();
    // Remembered before the user changes a row, because beforeWrite needs the counter as it stood
    // when editing began. Without a header record it is 0.
    w_->readImaxno_ = h && !h->eof() ? h->field(u"imaxno").toInt() : 0;
    w_->showRowTools(true);
    fw::focusControl(w_->boxes_[0]->Text1());
}

void dayinmenu::afterSave(bool saved)
{
    Q_UNUSED(saved);
    w_->showRowTools(false);
    // The rows go back to the first one and the header becomes the selected work area, as
    // OpenTables left it.
    if (Cursor* r = w_->rows())
        r->goTop();
    w_->session().select(kHeader);
    w_->refresh();
}

void dayinmenu::afterUndo()
{
    w_->showRowTools(false);
}

void dayinmenu::afterDelete()
{
    // Mode 2 is browsing, so after a delete quickAdjust is available and the row steps return at
    // once.
    w_->pcondflag = 2;
}

void dayinmenu::seekprg()
{
    fw::FormSet& set = *w_;
    // `lcTradeno` belongs to the search; the query window and its list write it.
    auto& g = kv::runtime::globals();
    // A copy rather than the pointer, since the assign and release below change the variable it
    // points to. An outer lcTradeno comes back afterwards with its old value and scope.
    std::optional<kv::runtime::Variable> saved;
    if (const kv::runtime::Variable* v = g.find(QStringLiteral("lcTradeno")))
        saved = *v;
    g.assign(QStringLiteral("lcTradeno"), Value::text(QString()), kv::runtime::Scope::Working);
    kv::runtime::doForm(QStringLiteral("dayinsfmt"));
    const QString answer = g.text(QStringLiteral("lcTradeno"));
    g.release(QStringLiteral("lcTradeno"));
    if (saved)
        g.declare(saved->name, saved->value, saved->scope);
    // A cancelled search answers "NOSHOW" padded with blanks, so only the first six characters are
    // compared. The header then stays on its present record.
    if (answer.left(6) != u"NOSHOW") {
        Cursor* h = w_->header();
        if (h) {
            // Read again first, so that a document added since the last read can be found.
            h->requery();
            // Answers come padded to ten characters: "A12" arrives with seven blanks behind it.
            // Both sides are trimmed before they are compared.
            const QString key = kv::db::rtrim(answer);
            // An answer that matches no document, such as a deleted one, leads to the first record
            // instead of leaving the cursor wherever the search ended.
            if (!h->locate([&](const Cursor& c) { return kv::db::rtrim(c.field(u"tradeno").toText()) == key; }))
                h->goTop();
            // The rows belong to the document just found, so they are read again once the header
            // has moved.
            fw::requeryCursors(set, {kRows});
            set.session().select(kHeader);
            // Positions count from 0. The state is 1 on the first record, 2 on the last and 3
            // between them; with five records, positions 0, 4 and 2 give 1, 2 and 3. A lone record
            // counts as first.
            if (fw::RecordPointer* p = pointer())
                p->onoffbtn(h->position() == 0 ? 1 : (h->position() == h->recCount() - 1 ? 2 : 3));
        }
    }
    w_->refresh();
}

// --- the grid ------------------------------------------------------------------------------------

dayingrid::dayingrid(dayin* window) : xbrowse(window->form1()), w_(window)
{
}

void dayingrid::Grid1AfterRowColChange(int nColIndex)
{
    xbrowse::Grid1AfterRowColChange(nColIndex);
    // Entering the column is enough, nothing need be typed. In browse mode the row is left
    // untouched, since numbering would change it.
    if (nColIndex == 1 && fw::isEntryMode(w_->pcondflag))
        w_->numberCurrentRow();
}

// --- the window ----------------------------------------------------------------------------------

dayin::dayin() : stdforms(QStringLiteral("dayin"))
{
    setPrivateSession(true);
    peoffile = QStringLiteral("dayin");
    pxytype = 5;
    declareProp(QStringLiteral("pobjname"));
    fw::Form* f = form1();
    f->setObjectName(QStringLiteral("Form1"));
    f->setWindowTitle(localText(QStringLiteral("出勤紀錄管理系統"), QStringLiteral("Attendance documents")));
    f->setWindowFlag(Qt::FramelessWindowHint, true);

    number_ = new fw::fgetkey(f);
    number_->setObjectName(QStringLiteral("Fgetkey1"));
    number_->Label1()->setText(localText(QStringLiteral("出勤單號"), QStringLiteral("Document no.")));
    number_->pmainkey = true;
    kv::framework::lookAttendanceDocuments(*number_);
    number_->Text1()->setFieldWidth(10);
    const char16_t* labels[3][2] = {{u"匯入檔名", u"Import file"}, {u"匯入日期", u"Import date"}, {u"說明", u"Remark"}};
    for (int i = 0; i < 3; ++i) {
        boxes_[i] = new fw::getkey(f);
        boxes_[i]->setObjectName(QStringLiteral("Getkey%1").arg(i + 1));
        boxes_[i]->Label1()->setText(localText(QString::fromUtf16(labels[i][0]), QString::fromUtf16(labels[i][1])));
        boxes_[i]->Text1()->setRecordsFocus(true);
    }
    number_->Text1()->setRecordsFocus(true);
    boxes_[0]->Text1()->setFieldWidth(80);
    // An empty date rather than empty text, so that the box holds a date value before the first
    // refresh.
    boxes_[1]->Text1()->setValue(Value::date(QDate()));
    boxes_[2]->Text1()->setFieldWidth(200);
    boxes_[0]->Text1()->setMinimumWidth(300);
    boxes_[2]->Text1()->setMinimumWidth(300);
    // Qt emits textEdited for typing and not for text set by code. refresh can therefore fill the
    // boxes without writing back, while code that sets a box during entry has to call writeBox
    // itself.
    connect(number_->Text1(), &QLineEdit::textEdited, this, [this] { writeBox(0); });
    for (int i = 0; i < 3; ++i)
        connect(boxes_[i]->Text1(), &QLineEdit::textEdited, this, [this, i] { writeBox(i + 1); });
    // Entering an empty import date gives it the working date.
    fw::GetkeyText* dateBox = boxes_[1]->Text1();
    // This handler takes the place of the box's own, so it calls the built-in one first. The date
    // is set by code, which is why writeBox(2) follows; without it the header would keep the empty
    // date.
    dateBox->replaced.GotFocus = [this, dateBox] {
        dateBox->GetkeyText::GotFocus();
        if (fw::isEntryMode(pcondflag) && !dateBox->value().toDate().isValid()) {
            dateBox->setValue(Value::date(kv::runtime::globals().date(QStringLiteral("_xToday"))));
            writeBox(2);
        }
    };
    calendar_ = makePicture(f, QStringLiteral("Image4"), QStringLiteral("calendar.png"), localText(QStringLiteral("日曆"), QStringLiteral("Calendar")));
    connect(calendar_, &QToolButton::clicked, this, [this] { pickImportDate(); });

    // Menu, pointer and grid have to exist before buildGrid and the touch bars, which are handed
    // references to them.
    menu_ = new dayinmenu(this);
    pointer_ = new fw::fpointer(f);
    grid_ = new dayingrid(this);
    grid_->Scmdbtn1()->hide();
    grid_->Scmdbtn2()->hide();
    grid_->Scmdbtn3()->hide();
    // A one-pixel button that only receives the focus. beforeSave moves the focus here, so the box
    // or cell being edited loses it and delivers what was typed.
    focus_ = new fw::scmdbtn(f, QStringLiteral("Scmdbtn1"));
    focus_->setText(QStringLiteral("focus"));
    focus_->setFixedSize(1, 1);
    buildGrid();

    fw::TouchBars::Options o;
    o.browsePicture = true;
    o.printPicture = false;
    o.title = localText(QStringLiteral("出勤記錄管理系統"), QStringLiteral("Attendance documents"));
    o.restingFocus = QStringLiteral("form1.scmdbtn1");
    touch_ = new fw::TouchBars(*this, *menu_, *pointer_, f, o);
    const char16_t* funs[4][3] = {{u"Image1", u"標準", u"Standard"}, {u"Image2", u"重算", u"Recompute"},
                                  {u"Image3", u"速調", u"Adjust rows"}, {u"Image4", u"實際", u"Actual"}};
    const char* funFiles[4] = {"stdbtn.jpg", "calbtn.jpg", "editsbtn.jpg", "realbtn.jpg"};
    for (int i = 0; i < 4; ++i) {
        fun_[i] = makePicture(touch_->funbar(), QString::fromUtf16(funs[i][0]), QString::fromLatin1(funFiles[i]),
                              localText(QString::fromUtf16(funs[i][1]), QString::fromUtf16(funs[i][2])));
        touch_->funbar()->layout()->addWidget(fun_[i]);
    }
    connect(fun_[0], &QToolButton::clicked, this, [this] { standardView(); });
    connect(fun_[1], &QToolButton::clicked, this, [this] { recompute(); });
    connect(fun_[2], &QToolButton::clicked, this, [this] { quickAdjust(); });
    connect(fun_[3], &QToolButton::clicked, this, [this] { actualView(); });
    const char16_t* tools[3][3] = {{u"Image1", u"刪除一行", u"Delete row"}, {u"Image3", u"覆製一行", u"Copy row"},
                                   {u"Image4", u"插入一行", u"Insert row"}};
    const char* toolFiles[3] = {"idelbtn.jpg", "icopybtn.jpg", "iinsbtn.jpg"};
    for (int i = 0; i < 3; ++i) {
        rowTools_[i] = makePicture(touch_->toolbar1(), QString::fromUtf16(tools[i][0]), QString::fromLatin1(toolFiles[i]),
                                   localText(QString::fromUtf16(tools[i][1]), QString::fromUtf16(tools[i][2])));
        touch_->toolbar1()->layout()->addWidget(rowTools_[i]);
        // Hidden until afterNew or afterEdit turns them on; afterSave and afterUndo hide them
        // again.
        rowTools_[i]->hide();
    }
    connect(rowTools_[0], &QToolButton::clicked, this, [this] { deleteRow(); });
    connect(rowTools_[1], &QToolButton::clicked, this, [this] { copyRow(); });
    connect(rowTools_[2], &QToolButton::clicked, this, [this] { insertRow(); });

    auto* head = new QHBoxLayout;
    head->addWidget(number_);
    head->addWidget(boxes_[0], 1);
    head->addWidget(boxes_[1]);
    head->addWidget(calendar_);
    auto* head2 = new QHBoxLayout;
    head2->addWidget(boxes_[2], 1);
    head2->addWidget(pointer_);
    auto* layout = new QVBoxLayout(f);
    layout->addWidget(touch_->toolbar1());
    layout->addWidget(touch_->funbar());
    layout->addLayout(head);
    layout->addLayout(head2);
    layout->addWidget(grid_, 1);
    layout->addWidget(menu_);
    layout->addWidget(focus_);
    f->resize(1000, 680);
}

dayin::~dayin()
{
    releaseScripts();
}

// Looked up by alias at each call instead of being stored, so callers test for null each time. The
// const_cast is there because session() is not a const method.
Cursor* dayin::header() const
{
    return const_cast<dayin*>(this)->session().cursor(kHeader);
}

Cursor* dayin::rows() const
{
    return const_cast<dayin*>(this)->session().cursor(kRows);
}

// With "0" the counter supplies document numbers and the box is closed for new documents; with
// another value the user types the number, and beforeSave refuses a blank one.
bool dayin::serialNumbers() const
{
    return kv::runtime::get2mark(69, 1) == u"0";
}

void dayin::buildGrid()
{
    QList<fw::GridModel::Column> cols;
    const bool single = singleShiftModel();
    for (const Column& c : kColumns)
        cols.append({QString::fromLatin1(c.field), QString::fromUtf16(single ? c.single : c.slot)});
    grid_->setColumns(cols);
    grid_->pbrowselect = kRows;
    grid_->pbrowmark = kEditMask;
    // setColumnEditor counts columns from 1, so 3 is the employee code here. The Qt delegate call
    // further down counts from 0, where 3 is the name.
    grid_->setColumnEditor(3, [](QWidget* parent) {
        auto* box = new fw::bgetkey(parent);
        box->setObjectName(QStringLiteral("Text1"));
        kv::framework::lookEmployees(*box);
        box->setFieldWidth(10);
        return box;
    });
    QHeaderView* h = grid_->Grid1()->horizontalHeader();
    // Fills the places from left to right, so a move never disturbs those already set. At place 12
    // the list says 33: logical column 32 moves from 32 to 12 and the ones between shift right by
    // one. Logical indexes do not change, so the rest of the code goes on using column numbers.
    for (int visual = 0; visual < 44; ++visual) {
        const int logical = kShown[visual] - 1;
        const int from = h->visualIndex(logical);
        if (from != visual)
            h->moveSection(from, visual);
    }
    grid_->Grid1()->setItemDelegateForColumn(3, new NameColumn(this, 2, grid_));
    // Reacts to a change within one row whose range includes index 2, the employee code. Changes
    // spanning several rows are passed over, and so are the window's own writes while filling_ is
    // set.
    connect(grid_->model(), &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
        // At once: a code typed and then saved straight away is filled in before the rows are.
        if (!filling_ && from.column() <= 2 && to.column() >= 2 && from.row() == to.row())
            employeeChanged(from.row());
    });
}

void dayin::Load()
{
    kv::runtime::Init(2, &session());
    setDecimalPublics();
}

void dayin::OpenTables()
{
    kv::db::DataSession& s = session();
    kv::db::ViewOptions h;
    h.inNewSlot = true;
    // The header is edited as a single record, whereas many rows may change before one save, hence
    // table buffering for the rows below.
    h.buffering = kv::db::Buffering::Row;
    // A failed open is only logged and the window still comes up, so the handlers check their
    // cursors before using them.
    if (!s.openView(kHeader, {}, h))
        qWarning().noquote() << "dayin:" << s.lastError();
    kv::db::ViewOptions d;
    d.inNewSlot = true;
    d.buffering = kv::db::Buffering::Table;
    if (!s.openView(kRows, {}, d))
        qWarning().noquote() << "dayin:" << s.lastError();
    openCodeTables(s);
    s.select(kHeader);
    // Menu and record pointer get the same tables and key, so that moving, saving and deleting
    // concern the same document.
    menu_->ptablename = pointer_->ptablename = kHeader;
    menu_->pitemtable = pointer_->pitemtable = kRows;
    menu_->pmainfield = pointer_->pmainkey = QStringLiteral("tradeno");
    menu_->potom = pointer_->potom = true;
    menu_->pviewdbf = pointer_->pviewdbf = true;
}

void dayin::Init(const QVariantList& args)
{
    stdforms::Init(args);
    puserright = QString(10, u'1');
    // The grid's start: captions by shift model (set as it was made), the standard group and,
    // single-shift, the slot overtime columns hidden, the masks, column 44 by position 139.
    const bool single = singleShiftModel();
    const QString qty = kv::runtime::globals().text(QStringLiteral("cQtypic"));
    const QString day = kv::runtime::globals().text(QStringLiteral("cDaypic"));
    for (int n = 1; n <= 44; ++n) {
        const Mask m = kColumns[n - 1].mask;
        // Columns 38 to 43 need no mask in the single-shift model, because they are never shown
        // there.
        const bool slotOvertime = n >= 38 && n <= 43;
        if (m == Mask::None || (slotOvertime && single))
            continue;
        grid_->Grid1()->setItemDelegateForColumn(n - 1, new MaskColumn(m == Mask::Day ? day : qty, grid_));
    }
    for (int n : kStandard)
        grid_->Grid1()->setColumnHidden(n - 1, true);
    for (int n : kSlotStandard)
        grid_->Grid1()->setColumnHidden(n - 1, true);
    for (int n : kSlotActual)
        grid_->Grid1()->setColumnHidden(n - 1, single);
    // Shown only when the setting is exactly "1", the position daycalc.h describes for noonInUse.
    // Neither standardView nor actualView touches this column, so the choice made here holds.
    grid_->Grid1()->setColumnHidden(43, kv::runtime::getNmark(QStringLiteral("5"), 139, 1) != u"1");
    standard_ = false;
    if (kv::runtime::getmark(328, 1) == u"1")
        applyPlacement(fw::Placement{fw::Placement::At, QPointF(10, 70)});
    refresh();
}

void dayin::refresh()
{
    if (Cursor* h = header()) {
        // At the end of file there is no record to read, so the boxes are blanked instead of
        // keeping the previous document's values.
        const bool none = h->eof();
        number_->Text1()->setValue(none ? Value::text(QString()) : h->field(u"tradeno"));
        boxes_[0]->Text1()->setValue(none ? Value::text(QString()) : h->field(u"importfile"));
        boxes_[1]->Text1()->setValue(none ? Value::date(QDate()) : h->field(u"tradedate"));
        boxes_[2]->Text1()->setValue(none ? Value::text(QString()) : h->field(u"rem"));
    }
    // Names already looked up are dropped before the base class refreshes, so that the column
    // looks them up afresh.
    if (auto* names = dynamic_cast<NameColumn*>(grid_->Grid1()->itemDelegateForColumn(3)))
        names->clear();
    stdforms::refresh();
}

// 0 is the document number and 1 to 3 are the boxes, one ahead of their array index: writeBox(2)
// reads boxes_[1] and stores tradedate. Outside an entry mode nothing is written.
void dayin::writeBox(int n)
{
    Cursor* h = header();
    if (!h || h->eof() || !fw::isEntryMode(pcondflag))
        return;
    static const char16_t* fields[4] = {u"tradeno", u"importfile", u"tradedate", u"rem"};
    fw::TextBox* box = n == 0 ? static_cast<fw::TextBox*>(number_->Text1()) : boxes_[n - 1]->Text1();
    QString e;
    if (!h->replace(QString::fromUtf16(fields[n]), box->value(), &e))
        qWarning().noquote() << "dayin:" << e;
}

void dayin::showRowTools(bool on)
{
    for (QToolButton* b : rowTools_)
        b->setVisible(on);
}

// Swaps whole column groups without touching data. Columns outside the groups, such as lateness
// and leave days, stay visible in both views.
void dayin::standardView()
{
    standard_ = true;
    const bool single = singleShiftModel();
    for (int n : kActual)
        grid_->Grid1()->setColumnHidden(n - 1, true);
    for (int n : kStandard)
        grid_->Grid1()->setColumnHidden(n - 1, false);
    // In the single-shift model Init has hidden both slot groups, and they must stay so.
    if (!single) {
        for (int n : kSlotActual)
            grid_->Grid1()->setColumnHidden(n - 1, true);
        for (int n : kSlotStandard)
            grid_->Grid1()->setColumnHidden(n - 1, false);
    }
}

void dayin::actualView()
{
    standard_ = false;
    const bool single = singleShiftModel();
    for (int n : kStandard)
        grid_->Grid1()->setColumnHidden(n - 1, true);
    for (int n : kActual)
        grid_->Grid1()->setColumnHidden(n - 1, false);
    if (!single) {
        for (int n : kSlotStandard)
            grid_->Grid1()->setColumnHidden(n - 1, true);
        for (int n : kSlotActual)
            grid_->Grid1()->setColumnHidden(n - 1, false);
    }
}

void dayin::recompute()
{
    Cursor* r = rows();
    if (!r || !fw::isEntryMode(pcondflag))
        return;
    QString e;
    // A false result with an empty message is not logged, as there is nothing to report. The grid
    // and boxes are redrawn whatever the outcome.
    if (!recomputeDocument(session(), *r, pcondflag, &e) && !e.isEmpty())
        qWarning().noquote() << "dayin:" << e;
    grid_->Refresh();
    refresh();
}

void dayin::quickAdjust()
{
    // Only in browse mode: the rows read again afterwards would meet no unsaved edit.
    if (pcondflag != 2)
        return;
    {
        // The guard's block ends before the rows are read again, so the selection is back in place
        // by then and the select of the header below has the last word.
        fw::SelectionGuard keep(session());
        kv::runtime::doForm(QStringLiteral("dayinsales"));
    }
    fw::requeryCursors(*this, {kRows});
    session().select(kHeader);
    refresh();
}

void dayin::pickImportDate()
{
    // The calendar sets the box by code, which sends no textEdited, so a picked date has to be
    // written to the header here.
    if (fw::dateButton(*this, boxes_[1]->Text1(), true))
        writeBox(2);
}

void dayin::deleteRow()
{
    Cursor* r = rows();
    if (!r || !fw::isEntryMode(pcondflag))
        return;
    // The rows are selected for the deletion, and the earlier selection returns when this object
    // goes out of scope.
    fw::KeepSelection keep(session());
    session().select(kRows);
    fw::deleteCurrentRow(*r, false);
    grid_->Refresh();
    refresh();
}

void dayin::copyRow()
{
    Cursor* r = rows();
    Cursor* h = header();
    if (!r || !h || !fw::isEntryMode(pcondflag) || r->eof())
        return;
    // Column 1 first, so that a row without a number or an id gets them before it is copied.
    numberCurrentRow();
    QString e;
    // The qualifier is needed: inside this class the plain name finds the member function, which
    // hides the free one in the namespace.
    if (!attendance::copyRow(*h, *r, &e))
        qWarning().noquote() << "dayin:" << e;
    grid_->Refresh();
    // Brings the grid to the row the cursor now stands on.
    grid_->followPointer(0);
    refresh();
}

void dayin::insertRow()
{
    Cursor* r = rows();
    if (!r || !fw::isEntryMode(pcondflag) || r->eof())
        return;
    fw::KeepSelection keep(session());
    session().select(kRows);
    // No number is given to the new row here; it gets one when column 1 becomes active on it.
    fw::insertRowAfter(*r);
    grid_->Refresh();
    grid_->followPointer(0);
    refresh();
}

void dayin::numberCurrentRow()
{
    Cursor* r = rows();
    Cursor* h = header();
    if (!r || !h || r->eof() || h->eof())
        return;
    // The position comes from the grid and the field values from the cursor, so both must stand on
    // the same row.
    const int row = grid_->model()->currentRow();
    if (row < 0)
        return;
    filling_ = true;
    // A number already present is kept, so existing rows are not renumbered. A row at index 4
    // without one gets 5.
    if (r->field(u"line_no").toDouble() == 0)
        grid_->model()->setData(grid_->model()->index(row, 0), QString::number(row + 1));
    QString e;
    if (!numberRow(*h, *r, row + 1, &e))
        qWarning().noquote() << "dayin:" << e;
    filling_ = false;
}

void dayin::employeeChanged(int row)
{
    Cursor* r = rows();
    // moveTo puts the cursor on the changed row first; otherwise the employee's data would land in
    // whichever row was current.
    if (!r || !fw::isEntryMode(pcondflag) || !grid_->model()->moveTo(row))
        return;
    QString e;
    if (!fillFromEmployee(session(), *r, &e)) {
        qWarning().noquote() << "dayin:" << e;
        return;
    }
    // setData signals a change of its own. Should its range include the employee code, the flag
    // keeps this method from being entered again.
    filling_ = true;
    // Through the grid, so that the row it shows is read again.
    grid_->model()->setData(grid_->model()->index(row, 5), kv::db::rtrim(r->field(u"deptno").toText()));
    filling_ = false;
}

} // namespace kv::attendance
