// swipe/swipepick.cpp
#include "swipe/swipepick.h"

#include "swipe/swipepictures.h"

#include "runtime/globals.h"
#include "runtime/lookups.h"

#include "platform/db/big5.h"
#include "platform/db/cursor.h"
#include "platform/db/session.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QLabel>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv::swipe {

using kv::db::Value;

namespace {

// The employee's name from `sales` for the number in the column before it.
class SalesNameDelegate : public QStyledItemDelegate
{
public:
    // Builds the windows that list swipe documents or lines and let the user pick one row. The
    // shared base lays out the list and buttons, and routes double clicks, the grid's command
    // button and OK to chooseCurrent, which each window defines for itself. The picker opens its
    // own view and hands the number back through Unload, while the look windows show the cursor
    // that was selected when they opened and write the choice into a global variable. Choosing and
    // cancelling both end in release. This delegate serves the line list, showing a name looked up
    // from the code in the neighbouring column.
    SalesNameDelegate(kv::framework::FormSet& set, QObject* parent) : QStyledItemDelegate(parent), set_(set) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base class fills the option first; called later, it would overwrite the looked-up
        // name with the cell's own text.
        QStyledItemDelegate::initStyleOption(option, index);
        const QString salesno = index.siblingAtColumn(index.column() - 1).data().toString();
        option->text = kv::db::rtrim(kv::runtime::getfldname(set_.session(), Value::text(salesno), QStringLiteral("sales"),
                                                             QStringLiteral("salesno"), QStringLiteral("salesname"))
                                         .toText());
    }

private:
    kv::framework::FormSet& set_;
};

} // namespace

// The choose callback starts empty and is set by the owning window, so each handler tests it
// before calling.
SwipeGrid::SwipeGrid(QWidget* parent) : showgrid(parent) {}

void SwipeGrid::Column1Text1DblClick()
{
    if (choose)
        choose();
}

void SwipeGrid::Column2Text1DblClick()
{
    if (choose)
        choose();
}

// Enter returns true even when enterChooses is off, so the key counts as handled without choosing;
// other keys return false.
bool SwipeGrid::Column1Text1KeyPress(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (enterChooses && choose)
            choose();
        return true;
    }
    return false;
}

void SwipeGrid::Command1Click()
{
    if (choose)
        choose();
}

swipelist::swipelist(const QString& name, const QString& caption, const QString& title) : stdforms(name)
{
    form1()->setWindowTitle(caption);
    auto* layout = new QVBoxLayout(form1());
    auto* label = new QLabel(title, form1());
    label->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(label);
    grid_ = new SwipeGrid(form1());
    // The lambda calls the virtual chooseCurrent when the user acts, by which time the derived
    // window is fully built.
    grid_->choose = [this] { chooseCurrent(); };
    layout->addWidget(grid_, 1);
    auto* bar = new QHBoxLayout;
    // The last number in each entry is the step passed to go: 0 first, -1 and 1 a page, 2 last.
    const struct { const char* name; const char* picture; const char* caption; int step; } pictures[] = {
        {"Image1", "topbtn", "最前", 0}, {"Image2", "backbtn", "上頁", -1}, {"Image3", "nextbtn", "下頁", 1},
        {"Image4", "endbtn", "最後", 2}};
    for (const auto& p : pictures) {
        QToolButton* b = pictureButton(form1(), QString::fromLatin1(p.name), QString::fromLatin1(p.picture), QString::fromUtf8(p.caption));
        // Copied into a local so that the lambda holds its own value, since the table of pictures
        // is gone when the constructor returns.
        const int step = p.step;
        connect(b, &QToolButton::clicked, this, [this, step] { go(step); });
        bar->addWidget(b);
    }
    QToolButton* ok = pictureButton(form1(), QStringLiteral("Image5"), QStringLiteral("ok.png"), QStringLiteral("確定"));
    QToolButton* no = pictureButton(form1(), QStringLiteral("Image6"), QStringLiteral("del.png"), QStringLiteral("取消"));
    connect(ok, &QToolButton::clicked, this, [this] { chooseCurrent(); });
    connect(no, &QToolButton::clicked, this, &swipelist::cancel);
    connect(grid_->Command2(), &QPushButton::clicked, this, &swipelist::cancel);
    bar->addStretch(1);
    bar->addWidget(ok);
    bar->addWidget(no);
    layout->addLayout(bar);
    form1()->resize(520, 420);
}

QToolButton* swipelist::picture(const QString& name) const
{
    return form1()->findChild<QToolButton*>(name);
}

// Moves the active row without choosing it. An empty list is left alone, as there is no row to go
// to and the clamp below would get an upper bound of -1.
void swipelist::go(int step)
{
    const int rows = grid_->model()->rowCount();
    if (rows == 0)
        return;
    // A page is one row less than fits, so a row of the old page stays in view: a height of 300
    // with rows of 30 gives 10 - 1 = 9. Both max calls guard small values, the inner one against
    // division by zero, the outer one against a page of 0 rows.
    const int page = std::max(1, grid_->Grid1()->height() / std::max(1, grid_->Grid1()->rowHeight(0)) - 1);
    int row = grid_->activeRow();
    // With 20 rows and a page of 9, a page down from row 15 aims at 24 and stops at 19; a page up
    // from row 5 aims at -4 and stops at 0.
    row = step == 0 ? 0 : step == 2 ? rows - 1 : std::clamp(row + step * page, 0, rows - 1);
    grid_->setActiveRow(row);
}

// Both members are cleared before the release, so that the picker's Unload yields an empty string
// and not the start number it was opened with.
void swipelist::cancel()
{
    pshowmark = false;
    pkeyvalue = QString();
    release();
}

// --- seekbrc ---------------------------------------------------------------------------------

seekbrc::seekbrc() : swipelist(QStringLiteral("seekdayin"), QStringLiteral("出勤資料選擇視窗"), QStringLiteral("刷卡資料選擇視窗"))
{
    grid_->enterChooses = false;
    // A click on either cell of a row chooses it.
    connect(grid_->Grid1(), &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        // The clicked row is made active first, because chooseCurrent reads the cursor's current
        // row and knows nothing of the click.
        grid_->setActiveRow(i.row());
        chooseCurrent();
    });
}

void seekbrc::Init(const QVariantList& args)
{
    stdforms::Init({});
    // Until a choice is made, pkeyvalue holds the start number, which the view asks for below;
    // chooseCurrent then reuses it for the result.
    pkeyvalue = kv::db::padToWidth(args.value(0).toString(), 10);
    kv::db::DataSession& s = session();
    // A view left open under this alias is closed before the new one takes the name.
    s.close(QStringLiteral("brcard_sv"));
    kv::db::ViewOptions o;
    o.inNewSlot = true;
    // Answers the view's request for pkeyvalue, in any letter case, with the trailing blanks cut;
    // for other names it has no value to offer.
    s.openView(QStringLiteral("brcard_sv"), [this](const QString& name) -> std::optional<Value> {
        if (name.compare(u"pkeyvalue", Qt::CaseInsensitive) == 0)
            return Value::text(kv::db::rtrim(pkeyvalue.toString()));
        return std::nullopt;
    }, o);
    grid_->setRecordSource(QStringLiteral("brcard_sv"), {{QStringLiteral("brcno"), QStringLiteral("記錄單號")},
                                                         {QStringLiteral("brdate"), QStringLiteral("匯入日期")}});
    grid_->Refresh();
}

void seekbrc::chooseCurrent()
{
    kv::db::Cursor* c = session().cursor(QStringLiteral("brcard_sv"));
    // An empty view or a cursor past its end counts as no choice, and the result is then empty.
    pshowmark = c && !c->eof() && c->recCount() > 0;
    pkeyvalue = pshowmark ? kv::db::rtrim(c->field(u"brcno").toText()) : QString();
    release();
}

QVariant seekbrc::Unload()
{
    session().close(QStringLiteral("brcard_sv"));
    // The number was copied into pkeyvalue when chosen, so closing the view just before does not
    // lose it.
    return pshowmark ? pkeyvalue : QVariant(QString());
}

// --- the look windows ------------------------------------------------------------------------

lookbrcard::lookbrcard(bool lines)
    : swipelist(lines ? QStringLiteral("lookdayin") : QStringLiteral("lookbrcard"),
                lines ? QStringLiteral("出勤資料瀏覽視窗") : QStringLiteral("刷卡資料瀏覽視窗"), QStringLiteral("刷卡資料選擇視窗")),
      lines_(lines)
{
}

void lookbrcard::Init(const QVariantList& args)
{
    stdforms::Init(args);
    // Taken at opening, so the caller must have selected the cursor to be shown before it opens
    // this window.
    const QString alias = session().selectedAlias();
    if (lines_) {
        grid_->setRecordSource(alias, {{QStringLiteral("brcno"), QStringLiteral("記錄單號")},
                                       {QStringLiteral("brdate"), QStringLiteral("匯入日期")},
                                       {QStringLiteral("incardno"), QStringLiteral("門禁卡號")},
                                       {QStringLiteral("datadate"), QStringLiteral("出勤日期")},
                                       {QStringLiteral("salesno"), QStringLiteral("員工代號")},
                                       {QStringLiteral("salesname"), QStringLiteral("員工名稱")},
                                       {QStringLiteral("brtime"), QStringLiteral("時間")}});
        // Columns count from 0 here: 5 is the employee name, and the delegate reads the code from
        // column 4, so the two must stay side by side in this order.
        grid_->Grid1()->setItemDelegateForColumn(5, new SalesNameDelegate(*this, grid_));
    } else {
        grid_->setRecordSource(alias, {{QStringLiteral("brcno"), QStringLiteral("記錄單號")},
                                       {QStringLiteral("brdate"), QStringLiteral("出勤日期")}});
    }
    grid_->Refresh();
}

void lookbrcard::chooseCurrent()
{
    // Found through the grid's record source and not the selected alias, which may have changed
    // since the window opened.
    kv::db::Cursor* c = session().cursor(grid_->recordSource());
    if (c && !c->eof() && c->recCount() > 0) {
        auto& g = kv::runtime::globals();
        const Value v = Value::text(kv::db::rtrim(c->field(u"brcno").toText()));
        // An existing lcBrcno is written in place; if set reports failure, the variable is
        // assigned in the working scope instead.
        if (!g.set(QStringLiteral("lcBrcno"), v))
            g.assign(QStringLiteral("lcBrcno"), v, kv::runtime::Scope::Working);
    }
    release();
}

} // namespace kv::swipe
