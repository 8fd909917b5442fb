// swipe/brcard.cpp
#include "swipe/brcard.h"

#include "swipe/brcardlines.h"
#include "swipe/clockack.h"
#include "swipe/decimals.h"
#include "swipe/swipeimport.h"
#include "swipe/swipepictures.h"
#include "swipe/swipesettings.h"
#include "swipe/workingvariables.h"

#include "framework/bgetkey.h"
#include "framework/detailrows.h"
#include "framework/fgetkey.h"
#include "framework/fpointer.h"
#include "framework/getkey.h"
#include "framework/recordsteps.h"
#include "framework/touch.h"
#include "framework/touchbar.h"

#include "runtime/globals.h"
#include "runtime/init.h"
#include "runtime/lookups.h"
#include "runtime/msgbox.h"
#include "runtime/sysmark.h"
#include "runtime/uiservice.h"

#include "platform/db/big5.h"
#include "platform/db/cursor.h"
#include "platform/db/session.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv::swipe {

using kv::db::Value;
using kv::runtime::msgbox;

namespace {

// Runs the swipe document window: one header record with its lines, shown in boxes and a grid. The
// menu class moves the window through its modes: new and edit open entry, beforeSave copies the
// boxes into the header and the document number into the lines, and save or undo ends entry. An
// import fills the lines and leaves the clocks' marks in marks_, which wait there until the save
// succeeds. The click handlers and refresh ask entryMode about pcondflag first, so outside entry
// the lines stay untouched and the boxes follow the header.
const QString kHeader = QStringLiteral("brcard_v");
const QString kLines = QStringLiteral("brcitem_v");

// Mode 1 is a new document, the only one beforeSave numbers; mode 3 is an existing one being
// edited. Any other value counts as viewing.
bool entryMode(int mode)
{
    return mode == 1 || mode == 3;
}

// Column 4: the employee's name from `sales`, looked up for each row shown.
class NameDelegate : public QStyledItemDelegate
{
public:
    NameDelegate(brcard& w, QObject* parent) : QStyledItemDelegate(parent), w_(w) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Model columns count from 0, so index 2 is the employee code in the third column. The
        // name is looked up again whenever the cell is drawn and is not written to the line, so it
        // follows a changed code without further work.
        const QString salesno = index.siblingAtColumn(2).data().toString();
        // A blank code skips the lookup and shows an empty cell.
        option->text = salesno.trimmed().isEmpty()
            ? QString()
            : kv::db::rtrim(kv::runtime::getfldname(w_.session(), Value::text(salesno), QStringLiteral("sales"),
                                                    QStringLiteral("salesno"), QStringLiteral("salesname"))
                                .toText());
    }

private:
    brcard& w_;
};

// Column 8: the transferred mark as a check box on every row; a click toggles it where the
// grid takes input.
class MarkDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The style draws a check box only when this feature flag is set; the text is cleared
        // below so that the stored number does not appear beside it.
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState = index.data().toInt() != 0 ? Qt::Checked : Qt::Unchecked;
        option->text.clear();
    }
    // Without an editor the cell cannot be opened for typing, which leaves editorEvent as the way
    // to change the mark.
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override { return nullptr; }
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem&, const QModelIndex& index) override
    {
        // Acting on the release alone keeps one click, a press and a release, from toggling twice.
        // Cells the model does not flag as editable ignore the click.
        if (event->type() != QEvent::MouseButtonRelease || !(model->flags(index) & Qt::ItemIsEditable))
            return false;
        // Any nonzero mark turns to 0 and 0 turns to 1, so a stored 2 would become 0 and then 1.
        return model->setData(index, index.data().toInt() != 0 ? 0 : 1);
    }
};

} // namespace

// --- the menu --------------------------------------------------------------------------------

brcardmenu::brcardmenu(brcard& window, QWidget* parent) : cmdmenu(parent), w_(window)
{
    setObjectName(QStringLiteral("cmdmenu1"));
}

// Opens the search dialog and moves the window to the document it names. The dialog answers
// through the working value lcBrcno; a blank answer or one starting with NOSHOW leaves the
// position alone and only refreshes the form.
void brcardmenu::seekprg()
{
    kv::db::DataSession& s = w_.session();
    QString found;
    {
        // The answer has to be read inside this block, while the working values still exist. It
        // starts out blank, so a dialog that sets nothing counts as no choice.
        WorkingVariables vars;
        vars.set(QStringLiteral("lcBrcno"), Value::text(QString()));
        kv::runtime::doForm(QStringLiteral("brcfmt"));
        found = kv::db::padToWidth(kv::db::cutToWidth(vars.text(QStringLiteral("lcBrcno")), 10), 10);
    }
    if (!found.startsWith(QStringLiteral("NOSHOW")) && !found.trimmed().isEmpty()) {
        if (kv::db::Cursor* h = s.cursor(kHeader)) {
            h->requery();
            const int f = h->fieldIndex(u"brcno");
            // Both sides are compared without trailing blanks, because the answer was padded to
            // 10: "A12" with seven blanks still finds "A12". When no header matches, the first one
            // is shown.
            if (!h->locate([&](const kv::db::Cursor& c) { return kv::db::rtrim(c.field(f).toText()) == kv::db::rtrim(found); }))
                h->goTop();
            // The lines depend on the header's current record, so they are queried again only
            // after the header has moved.
            kv::framework::requeryCursors(w_, {kLines});
            if (kv::db::Cursor* l = s.cursor(kLines))
                l->goTop();
            s.select(kHeader);
        }
    }
    w_.refreshForm();
}

// Completes the document before it is stored; returning false stops the save. It settles the
// number first, since the same value goes into the header and into every kept line.
bool brcardmenu::beforeSave()
{
    kv::db::DataSession& s = w_.session();
    kv::db::Cursor* h = s.cursor(kHeader);
    kv::db::Cursor* lines = w_.lines();
    if (!h || !lines)
        return false;
    const SwipeSettings settings = SwipeSettings::current();
    // When an existing document is edited, or numbers are typed by hand, the number box is the
    // source.
    QString number = w_.number_->Text1()->value().toText();
    taken_ = false;
    if (w_.pcondflag == 1 && settings.serialNumbers) {
        // The number shown since afterNew was only a preview. The real one is taken here and may
        // differ if another document took it meanwhile: a preview of 0007 can be saved as 0008, so
        // the box is set again.
        const std::optional<QString> next = takeDocumentNumber(s, settings.prefix);
        if (!next)
            return false;
        number = *next;
        taken_ = true;
        w_.number_->Text1()->setValue(Value::text(number));
    } else if (w_.pcondflag == 1 && number.trimmed().isEmpty()) {
        // Lines go by their document's number: two blank documents would share their lines.
        msgbox(QStringLiteral("S出勤單號未輸入"));
        return false;
    }
    QString e;
    // The steps stop at the first failure, and its text goes into the message. The date comes from
    // the box, because refresh does not copy between box and header during entry.
    if (!h->replace(h->fieldIndex(u"brcno"), Value::text(number), &e)
        || !h->replace(h->fieldIndex(u"brdate"), Value::date(w_.shownDate()), &e)
        || !prepareLinesForSave(*lines, number, &e)) {
        msgbox(QStringLiteral("W") + e);
        return false;
    }
    s.select(kHeader);
    return true;
}

// Prepares the boxes for a new document. With serial numbers the box shows the next number without
// using it up, so an undone document takes none; otherwise it starts blank for typing.
void brcardmenu::afterNew()
{
    const SwipeSettings settings = SwipeSettings::current();
    if (settings.serialNumbers)
        w_.number_->Text1()->setValue(Value::text(peekDocumentNumber(w_.session(), settings.prefix)));
    else
        w_.number_->Text1()->setValue(Value::text(QString()));
    w_.date_->Text1()->setValue(kv::runtime::globals().value(QStringLiteral("_xToday")));
    // Marks left from an earlier document must not be acknowledged with this one.
    w_.marks_.clear();
    w_.showRowTools(true);
    // Init disables the number box under serial numbers, so the date is the first box that can
    // take the cursor.
    if (settings.serialNumbers)
        kv::framework::focusControl(w_.date_->Text1());
}

void brcardmenu::afterEdit()
{
    w_.marks_.clear();
    w_.showRowTools(true);
    kv::framework::focusControl(w_.date_->Text1());
}

void brcardmenu::afterSave(bool saved)
{
    // The clocks count their records as read only once the document holding them is stored;
    // after a failed save they hand the same records out again.
    if (saved && !w_.marks_.isEmpty())
        acknowledgeClocks(w_.marks_);
    w_.marks_.clear();
    w_.showRowTools(false);
    w_.refreshForm();
}

// The undone lines will not be stored, so their marks are dropped without telling the clocks.
void brcardmenu::afterUndo()
{
    w_.marks_.clear();
    w_.showRowTools(false);
    w_.refreshForm();
}

// --- the grid --------------------------------------------------------------------------------

brcardgrid::brcardgrid(QWidget* parent) : xbrowse(parent)
{
    setObjectName(QStringLiteral("xbrowse1"));
    // Fills in the card number when an employee code changes. The test passes only a change whose
    // column range includes index 2, so writing the card into index 1 alone does not start another
    // lookup.
    connect(model(), &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
        if (from.column() > 2 || to.column() < 2)
            return;
        kv::db::Cursor* c = DetailGrid::cursor();
        kv::framework::FormSet* set = formSet();
        // The cursor must stand on the changed row before its fields are read or replaced; if it
        // cannot get there, nothing is filled in. Only the first row of the changed range is
        // handled.
        if (!c || !set || !model()->moveTo(from.row()))
            return;
        const QString code = kv::db::cutToWidth(c->field(u"salesno").toText(), 10);
        if (code.trimmed().isEmpty())
            return;
        const Value card = kv::runtime::getfldname(set->session(), Value::text(code), QStringLiteral("sales"),
                                                   QStringLiteral("salesno"), QStringLiteral("incardno"));
        // An employee without a card number leaves the line's present card as it is, so a number
        // typed or imported earlier is not blanked.
        if (!card.isNull() && !kv::db::rtrim(card.toText()).isEmpty())
            c->replace(c->fieldIndex(u"incardno"), card);
    });
}

// Columns count from 1 here, so 1 is the line number. Rows count from 0, hence the + 1: entering
// the first column of the fifth row passes 5, which is used only if the line has no number yet.
void brcardgrid::Grid1AfterRowColChange(int nColIndex)
{
    xbrowse::Grid1AfterRowColChange(nColIndex);
    if (nColIndex != 1 || !entryMode(mode()))
        return;
    if (kv::db::Cursor* c = DetailGrid::cursor()) {
        numberUnnumberedLine(*c, model()->currentRow() + 1);
        Refresh();
    }
}

// --- the window ------------------------------------------------------------------------------

brcard::brcard() : stdforms(QStringLiteral("brcard"))
{
    peoffile = QStringLiteral("brcard");
    form1()->setWindowTitle(QStringLiteral("刷卡紀錄管理系統"));
    form1()->setWindowFlag(Qt::FramelessWindowHint);

    number_ = new kv::framework::fgetkey(form1());
    number_->setObjectName(QStringLiteral("fgetkey1"));
    number_->Label1()->setText(QStringLiteral("出勤單號"));
    number_->pmainkey = true;
    number_->pshowselect = QStringLiteral("brcard");
    number_->pshowkey = QStringLiteral("brcno");
    number_->pshoworder = QStringLiteral("brcno");
    number_->pshowform = QStringLiteral("seekbrc");
    number_->Text1()->setFieldWidth(10);

    date_ = new kv::framework::getkey(form1());
    date_->setObjectName(QStringLiteral("getkey1"));
    date_->Label1()->setText(QStringLiteral("匯入日期"));
    date_->Text1()->setValue(Value::date(QDate()));
    // An empty date becomes today's when the box gets the focus during entry; a date already there
    // is kept.
    date_->Text1()->replaced.GotFocus = [this] {
        if (entryMode(pcondflag) && !date_->Text1()->value().toDate().isValid())
            date_->Text1()->setValue(kv::runtime::globals().value(QStringLiteral("_xToday")));
    };
    calendar_ = pictureButton(form1(), QStringLiteral("calendar"), QStringLiteral("calendar.png"), QStringLiteral("日曆"));
    connect(calendar_, &QToolButton::clicked, this, &brcard::calendarClick);

    menu_ = new brcardmenu(*this, form1());
    pointer_ = new kv::framework::fpointer(form1());
    pointer_->setObjectName(QStringLiteral("fpointer1"));
    grid_ = new brcardgrid(form1());
    grid_->setColumns({{QStringLiteral("line_no"), QStringLiteral("項次")},
                       {QStringLiteral("incardno"), QStringLiteral("門禁卡號")},
                       {QStringLiteral("salesno"), QStringLiteral("員工代號")},
                       {QStringLiteral("salesname"), QStringLiteral("員工名稱")},
                       {QStringLiteral("datadate"), QStringLiteral("日期")},
                       {QStringLiteral("brtime"), QStringLiteral("時間")},
                       {QStringLiteral("status"), QStringLiteral("狀態")},
                       {QStringLiteral("chkmk"), QStringLiteral("已拋")}});
    // setColumnEditor counts columns from 1 while the delegates below count from 0: editor column
    // 3 is salesno, and delegates 3 and 7 are salesname and chkmk. Adding or moving a column means
    // changing both kinds of number.
    grid_->setColumnEditor(3, [](QWidget* parent) {
        auto* box = new kv::framework::bgetkey(parent);
        box->pshowselect = QStringLiteral("sales");
        box->pshowkey = QStringLiteral("salesno");
        box->pshoworder = QStringLiteral("salesn");
        box->pshowform = QStringLiteral("seeksales");
        return box;
    });
    grid_->Grid1()->setItemDelegateForColumn(3, new NameDelegate(*this, grid_));
    grid_->Grid1()->setItemDelegateForColumn(7, new MarkDelegate(grid_));
    // The row tools are the toolbar's pictures; the grid's own buttons stay out of sight.
    grid_->Scmdbtn1()->hide();
    grid_->Scmdbtn2()->hide();
    grid_->Scmdbtn3()->hide();

    kv::framework::TouchBars::Options o;
    o.browsePicture = true;
    o.printPicture = false;
    o.title = QStringLiteral("刷卡記錄管理系統");
    bars_ = new kv::framework::TouchBars(*this, *menu_, *pointer_, form1(), o);
    // Each button added here also goes into own_, where picture finds it by object name. That name
    // can differ from the picture's, as with impbtn and imptbtn.
    auto addOwn = [this](QWidget* bar, const QString& name, const QString& picture, const QString& caption,
                         void (brcard::*click)()) {
        QToolButton* b = pictureButton(bar, name, picture, caption);
        bar->layout()->addWidget(b);
        connect(b, &QToolButton::clicked, this, click);
        own_ << b;
        return b;
    };
    addOwn(bars_->toolbar1(), QStringLiteral("idelbtn"), QStringLiteral("idelbtn"), QStringLiteral("刪除一行"), &brcard::rowDeleteClick);
    addOwn(bars_->toolbar1(), QStringLiteral("copybtn"), QStringLiteral("copybtn"), QStringLiteral("複製一行"), &brcard::rowCopyClick);
    addOwn(bars_->toolbar1(), QStringLiteral("iinsert"), QStringLiteral("iinsert"), QStringLiteral("插入一行"), &brcard::rowInsertClick);
    addOwn(bars_->funbar(), QStringLiteral("impbtn"), QStringLiteral("imptbtn"), QStringLiteral("匯入"), &brcard::importClick);
    addOwn(bars_->funbar(), QStringLiteral("abbtn"), QStringLiteral("abbtn"), QStringLiteral("清除已拋"), &brcard::clearMarksClick);
    // The import and clear buttons follow the menu's state through this callback, beside the calls
    // made by Init and refresh.
    menu_->onButtonsChanged([this] { syncPictures(); });

    auto* top = new QHBoxLayout;
    top->addWidget(number_);
    top->addWidget(date_);
    top->addWidget(calendar_);
    top->addStretch(1);
    top->addWidget(pointer_);
    auto* layout = new QVBoxLayout(form1());
    layout->addWidget(bars_->toolbar1());
    layout->addWidget(bars_->funbar());
    layout->addLayout(top);
    layout->addWidget(grid_, 1);
    layout->addWidget(menu_);
    // The command menu stands behind the touch bars, which are the window's buttons.
    menu_->hide();
    form1()->resize(900, 600);
    showRowTools(false);
}

// Returns null for an unknown name, so callers check the result. The calendar button is not in
// own_ and is answered separately.
QToolButton* brcard::picture(const QString& name) const
{
    for (QToolButton* b : own_)
        if (b->objectName() == name)
            return b;
    return name == u"calendar" ? calendar_ : nullptr;
}

// Opens the two views and the employee table unless the session already has them, then names them
// to the menu, the pointer and the grid.
void brcard::OpenTables()
{
    kv::db::DataSession& s = session();
    kv::db::ViewOptions h;
    h.inNewSlot = true;
    h.buffering = kv::db::Buffering::Row;
    if (!s.cursor(kHeader))
        s.openView(kHeader, {}, h);
    kv::db::ViewOptions d;
    d.inNewSlot = true;
    // The header buffers one row, but the lines buffer the whole table, since many lines can be
    // changed before the document is saved or undone.
    d.buffering = kv::db::Buffering::Table;
    if (!s.cursor(kLines))
        s.openView(kLines, {}, d);
    if (!s.cursor(QStringLiteral("sales"))) {
        kv::db::OpenOptions o;
        o.inNewSlot = true;
        o.order = QStringLiteral("salesn");
        s.openTable(QStringLiteral("sales"), o);
    }
    // The header is placed on its first record before the lines are queried, so that they belong
    // to the document shown.
    if (kv::db::Cursor* c = s.cursor(kHeader))
        c->goTop();
    kv::framework::requeryCursors(*this, {kLines});
    s.select(kHeader);
    menu_->ptablename = pointer_->ptablename = kHeader;
    menu_->pitemtable = pointer_->pitemtable = kLines;
    menu_->pmainfield = pointer_->pmainkey = QStringLiteral("brcno");
    menu_->potom = pointer_->potom = true;
    menu_->pviewdbf = pointer_->pviewdbf = true;
    grid_->pbrowselect = kLines;
    grid_->pbrowmark = QStringLiteral("111011");
}

void brcard::Load()
{
    kv::runtime::Init(2, &session());
    setDecimalPublics();
}

void brcard::Init(const QVariantList& args)
{
    stdforms::Init(args);
    // Every command is allowed whatever the login: the main menu's gate is the check.
    puserright = QString(10, u'1');
    if (kv::runtime::getmark(328, 1) == u"1")
        form1()->move(10, 70);
    // Serial numbers come from the program, so the user cannot type into the number box.
    if (SwipeSettings::current().serialNumbers)
        number_->setEnabled(false);
    syncPictures();
}

kv::db::Cursor* brcard::lines()
{
    return session().cursor(kLines);
}

QDate brcard::shownDate() const
{
    return date_->Text1()->value().toDate();
}

void brcard::refresh()
{
    stdforms::refresh();
    // While a document is entered its boxes hold what the user typed; the save writes them.
    if (kv::db::Cursor* h = session().cursor(kHeader); h && !entryMode(pcondflag)) {
        number_->Text1()->setValue(h->field(u"brcno"));
        date_->Text1()->setValue(h->field(u"brdate"));
    }
    syncPictures();
}

// Shows or hides the delete, copy and insert buttons. A button not found is skipped.
void brcard::showRowTools(bool on)
{
    for (const char* name : {"idelbtn", "copybtn", "iinsert"})
        if (QToolButton* b = picture(QString::fromLatin1(name)))
            b->setVisible(on);
}

// Brings the import, clear and calendar buttons in line with the current mode. Call it after
// pcondflag changes; it leaves the row tools to showRowTools.
void brcard::syncPictures()
{
    const bool entry = entryMode(pcondflag);
    for (const char* name : {"impbtn", "abbtn"})
        if (QToolButton* b = picture(QString::fromLatin1(name)))
            showPictureState(b, entry);
    calendar_->setEnabled(entry);
}

// Lets the import work on the lines of the document being entered, passing the date in the box
// rather than the one stored in the header.
void brcard::importClick()
{
    kv::db::Cursor* c = lines();
    if (!entryMode(pcondflag) || !c)
        return;
    SwipeImport imp(session());
    const SwipeImportResult r = imp.run(pcondflag, *c, shownDate());
    // Marks must match the lines held. A replacing import swaps them, even for an empty list;
    // otherwise the earlier lines' marks stay due.
    if (r.replaced)
        marks_ = r.marks;
    // Makes the header the selected cursor again, whatever the import selected.
    session().select(kHeader);
    grid_->Refresh();
}

void brcard::clearMarksClick()
{
    if (!entryMode(pcondflag) || !lines())
        return;
    clearMarks(*lines());
    grid_->Refresh();
}

void brcard::calendarClick()
{
    if (entryMode(pcondflag))
        kv::framework::dateButton(*this, date_->Text1(), true);
}

void brcard::rowDeleteClick()
{
    if (!entryMode(pcondflag) || !lines())
        return;
    // Deleting keeps the other lines' numbers.
    kv::framework::deleteCurrentRow(*lines(), false);
    grid_->Refresh();
}

void brcard::rowCopyClick()
{
    if (!entryMode(pcondflag) || !lines())
        return;
    // A pending cell edit is taken first.
    grid_->Grid1()->setFocus();
    // Moving to the first column closes an open cell editor, so the typed value reaches the line
    // before it is copied. With no current row the index would be -1, so row 0 is used.
    grid_->Grid1()->setCurrentIndex(grid_->model()->index(std::max(0, grid_->model()->currentRow()), 0));
    copyLastLines(*lines());
    grid_->Refresh();
}

void brcard::rowInsertClick()
{
    if (!entryMode(pcondflag) || !lines())
        return;
    // The grid is redrawn only if a row was really inserted.
    if (kv::framework::insertRowAfter(*lines()))
        grid_->Refresh();
}

} // namespace kv::swipe
