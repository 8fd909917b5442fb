// employees/pickwindow.cpp
#include "employees/pickwindow.h"

#include "employees/addresspad.h"

#include "dialogs/picturebutton.h"

#include "framework/plaincontrols.h"
#include "framework/showgrid.h"

#include "runtime/tempfile.h"

#include "platform/db/big5.h"
#include "platform/db/cursor.h"
#include "platform/db/session.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDebug>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

using kv::db::Value;
using kv::dialogs::PictureButton;
using kv::framework::showgrid;

namespace kv::employees {

namespace {

// The pick grid of these windows: its choose and cancel steps are the window's.
class ListGrid : public showgrid
{
public:
    // The grid only borrows the owner pointer. Its steps call the owner's virtual choose and
    // cancel, so a window that overrides those also changes what the grid's buttons do.
    ListGrid(PickWindow* owner, QWidget* parent) : showgrid(parent), owner_(owner) {}
    void Column1Text1DblClick() override { owner_->choose(); }
    void Column2Text1DblClick() override { owner_->choose(); }
    void Command1Click() override { owner_->choose(); }
    // True selects the answer in buttonCancel; the cancel picture passes false and gets
    // pictureCancel.
    void Command2Click() override { owner_->cancel(true); }

private:
    PickWindow* owner_;
};

QFont headingFont(const QFont& base)
{
    QFont f = base;
    f.setPointSizeF(base.pointSizeF() * 1.3);
    f.setBold(true);
    return f;
}

} // namespace

// Builds the controls from the setup but attaches no data. The list arrives in Init, so the steps
// wired here must cope with a grid that has no model yet.
PickWindow::PickWindow(const Setup& setup) : stdforms(setup.formName), setup_(setup)
{
    kv::framework::Form* form = form1();
    form->setWindowTitle(setup.caption);
    form->setWindowFlag(Qt::FramelessWindowHint, true);
    form->resize(setup.size);

    heading_ = new kv::framework::slabel(form, QStringLiteral("Slabel1"));
    heading_->setText(setup.heading);
    heading_->setAlignment(Qt::AlignCenter);
    heading_->setFont(headingFont(heading_->font()));

    grid_ = new ListGrid(this, form);
    connect(grid_->Grid1(), &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        // With clickColumns 0, a click in column 1 ends here and chooses nothing; with -1 a click
        // in any column goes on.
        if (setup_.clickColumns >= 0 && index.column() != setup_.clickColumns)
            return;
        // The answer is read from the cursor's current row, so the cursor has to stand on the
        // clicked row before choose runs.
        if (grid_->model())
            grid_->model()->moveCursorTo(index.row());
        choose();
    });

    // The three arrays run in parallel: one index gives a picture's name, file and caption. The
    // captions are not ASCII and are therefore decoded as UTF-8.
    const char* const names[] = {"Image5", "Image1", "Image2", "Image6"};
    const char* const files[] = {"top_2.png", "back_2.png", "next_2.png", "bottom_2.png"};
    const char* const captions[] = {"最前", "上頁", "下頁", "最後"};
    // The moves stand before the grid's own two buttons.
    auto* row = qobject_cast<QBoxLayout*>(grid_->layout()->itemAt(1)->layout());
    for (int i = 0; i < 4; ++i) {
        auto* b = new PictureButton(QString::fromLatin1(names[i]), QString::fromLatin1(files[i]), grid_);
        b->setCaption(QString::fromUtf8(captions[i]));
        b->setFixedSize(40, 50);
        // Indexes 0 to 3 keep the four moves in array order and push what the row already holds to
        // the right.
        row->insertWidget(i, b);
        // The slot comes from the digit in the name: "Image5" gives 5 and so slot 4. This loop
        // fills slots 4, 0, 1 and 5; slots 3 and 2 are filled below by the OK and cancel pictures.
        pictures_[QString::fromLatin1(names[i]).mid(5).toInt() - 1] = b;
    }
    auto* ok = new PictureButton(QStringLiteral("Image4"), QStringLiteral("ok.png"), form);
    auto* del = new PictureButton(QStringLiteral("Image3"), QStringLiteral("del.png"), form);
    for (PictureButton* b : {ok, del})
        b->setFixedSize(44, 44);
    pictures_[3] = ok;
    pictures_[2] = del;
    // These connections go through picture(), which returns null for a slot not yet filled, so
    // they must follow the assignments above.
    connect(picture(5), &QAbstractButton::clicked, this, [this] { moveFirst(); });
    connect(picture(1), &QAbstractButton::clicked, this, [this] { movePage(false); });
    connect(picture(2), &QAbstractButton::clicked, this, [this] { movePage(true); });
    connect(picture(6), &QAbstractButton::clicked, this, [this] { moveLast(); });
    connect(ok, &QAbstractButton::clicked, this, [this] { choose(); });
    connect(del, &QAbstractButton::clicked, this, [this] { cancel(false); });

    auto* bottom = new QHBoxLayout;
    // addTextButton finds this row by its object name, so the two names must stay the same.
    bottom->setObjectName(QStringLiteral("bottom"));
    bottom->addStretch();
    bottom->addWidget(ok);
    bottom->addWidget(del);
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(heading_);
    layout->addWidget(grid_, 1);
    layout->addLayout(bottom);
}

PickWindow::~PickWindow() = default;

PictureButton* PickWindow::picture(int number) const
{
    // Numbers 1 to 6 map to slots 0 to 5.
    return number >= 1 && number <= 6 ? pictures_[number - 1] : nullptr;
}

QPushButton* PickWindow::addTextButton(const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, form1());
    b->setObjectName(name);
    b->setAutoDefault(false);
    auto* bottom = form1()->findChild<QHBoxLayout*>(QStringLiteral("bottom"));
    // The count is read before the new button is appended, so the first goes to index 0 and the
    // second to 1. The buttons keep the order in which they were added and stay left of the
    // stretch.
    bottom->insertWidget(int(textButtons_.size()), b);
    textButtons_.append(b);
    return b;
}

kv::db::Cursor* PickWindow::listCursor() const
{
    return grid_->model() ? grid_->model()->cursor() : nullptr;
}

void PickWindow::Init(const QVariantList& args)
{
    stdforms::Init(args);
    QString source;
    if (!setup_.view.isEmpty()) {
        const QString start = args.isEmpty() ? QString() : args.first().toString();
        // Until choose or cancel replaces it, the answer of a pick window is the start key exactly
        // as it was passed, trailing blanks included.
        pkeyvalue = start;
        kv::db::ViewOptions o;
        // The caller may hold a cursor of the view's name; the list then takes a name of its own.
        o.alias = session().used(setup_.view) ? kv::runtime::tempfile(QStringLiteral("C")) : setup_.view;
        o.buffering = kv::db::Buffering::None;
        o.inNewSlot = true;
        // The view is given the key without its trailing blanks. The lambda below holds its own
        // copy.
        const Value key = Value::text(kv::db::rtrim(start));
        QString e;
        if (session().openView(
                setup_.view,
                [key](const QString& name) -> std::optional<Value> {
                    // Only this one parameter is answered, in any letter case; another name gets
                    // no value from here.
                    if (name.compare(QStringLiteral("pkeyvalue"), Qt::CaseInsensitive) == 0)
                        return key;
                    return std::nullopt;
                },
                o, &e)) {
            // Set only after a successful open, so Unload closes just the view this window opened.
            // A failed open leaves source empty, and the window then appears without a list.
            opened_ = o.alias;
            source = o.alias;
        } else {
            qWarning().noquote() << "pick window" << setup_.view << ":" << e;
        }
    } else {
        // A look window borrows its table and does not note it in opened_, so the table stays open
        // after the window closes.
        source = setup_.list.isEmpty() ? session().selectedAlias() : setup_.list;
    }
    if (source.isEmpty())
        return;
    grid_->setRecordSource(source, setup_.columns);
    // A Qt header ignores a width for a section it does not have, so the widths follow the step
    // that attaches the columns.
    for (int c = 0; c < setup_.widths.size(); ++c)
        grid_->Grid1()->setColumnWidth(c, setup_.widths[c]);
}

// The answer is a text copied into pkeyvalue earlier, so closing the view first does not affect
// it.
QVariant PickWindow::Unload()
{
    if (!opened_.isEmpty())
        session().close(opened_);
    return pkeyvalue;
}

// The requested placement is ignored, whatever the caller or the base class passes.
void PickWindow::applyPlacement(const kv::framework::Placement&)
{
    kv::framework::Placement centred;
    centred.kind = kv::framework::Placement::Centred;
    stdforms::applyPlacement(centred);
}

QString PickWindow::answerFor(kv::db::Cursor* row) const
{
    // No cursor, no current row and no columns all give the empty text, as does a key field the
    // table lacks.
    if (!row || row->eof() || setup_.columns.isEmpty())
        return QString();
    const int i = row->fieldIndex(setup_.columns.first().field);
    if (i < 0)
        return QString();
    // For a Character field 10 wide, the key "A01" is answered with seven blanks after it; a field
    // of another type is answered as its plain text.
    const kv::db::FieldDef& f = row->fieldDef(i);
    const QString text = row->field(i).toText();
    // Keys are answered as the table holds them, filled with blanks to their width.
    return f.type == kv::db::FieldType::Character ? kv::db::padToWidth(text, f.width) : text;
}

void PickWindow::choose()
{
    // A double-click begins with a single click that may already have chosen. The guard keeps the
    // second event from replacing the answer or releasing the window twice.
    if (released())
        return;
    // The row must be read before the release, because Unload closes the view that holds it.
    pkeyvalue = answerFor(listCursor());
    release();
}

void PickWindow::cancel(bool byListButton)
{
    if (released())
        return;
    // Both answers are empty unless the setup gives one. For lookdept the list's button answers 20
    // blanks and the picture the empty text; for seekcity1 both answer "NOSHOW".
    pkeyvalue = byListButton ? setup_.buttonCancel : setup_.pictureCancel;
    release();
}

void PickWindow::moveFirst()
{
    // This moves the table's cursor, not the grid's selection, so the grid has to be refreshed
    // afterwards to show the new row.
    if (kv::db::Cursor* c = listCursor())
        c->goTop();
    grid_->Refresh();
}

void PickWindow::moveLast()
{
    if (kv::db::Cursor* c = listCursor())
        c->goBottom();
    grid_->Refresh();
}

void PickWindow::movePage(bool down)
{
    QTableView* g = grid_->Grid1();
    // The list takes the focus, so further page or arrow keys from the user go to it as well.
    g->setFocus(Qt::OtherFocusReason);
    // Sending a page key leaves it to the grid to work out how many rows make a page. sendEvent
    // delivers at once and does not take ownership, so the event can live on the stack.
    QKeyEvent press(QEvent::KeyPress, down ? Qt::Key_PageDown : Qt::Key_PageUp, Qt::NoModifier);
    QApplication::sendEvent(g, &press);
    g->viewport()->update();
}

// --- the windows ------------------------------------------------------------------------------

namespace {

// Sets no cancel answers, click column or size, so both cancels answer the empty text, a click in
// any column chooses, and the window is 420 by 480.
PickWindow::Setup salesSetup()
{
    PickWindow::Setup s;
    s.formName = QStringLiteral("stdforms");
    s.caption = QStringLiteral("員工選擇視窗");
    s.heading = QStringLiteral("員工資料選擇視窗");
    s.view = QStringLiteral("sales_sv");
    s.columns = {{QStringLiteral("salesno"), QStringLiteral("員工代號")},
                 {QStringLiteral("salesname"), QStringLiteral("員工名稱")},
                 {QStringLiteral("startdate"), QStringLiteral("到職日期")}};
    s.widths = {100, 160, 100};
    return s;
}

PickWindow::Setup shiftSetup()
{
    PickWindow::Setup s;
    s.formName = QStringLiteral("stdforms");
    s.caption = QStringLiteral("班別資料選擇視窗");
    s.heading = s.caption;
    s.view = QStringLiteral("witem_sv");
    s.columns = {{QStringLiteral("worktype"), QStringLiteral("班別代號")},
                 {QStringLiteral("workname"), QStringLiteral("班別名稱")}};
    s.widths = {100, 220};
    s.size = QSize(380, 460);
    return s;
}

PickWindow::Setup documentSetup()
{
    PickWindow::Setup s;
    s.formName = QStringLiteral("seekdayin");
    s.caption = QStringLiteral("出勤資料選擇視窗");
    s.heading = s.caption;
    s.view = QStringLiteral("dayin_sv");
    s.columns = {{QStringLiteral("tradeno"), QStringLiteral("出勤單號")},
                 {QStringLiteral("tradedate"), QStringLiteral("匯入日期")}};
    s.widths = {140, 140};
    s.size = QSize(460, 480);
    return s;
}

// Leaves view and list empty, which makes Init show the table selected when the window opens. The
// blanks argument sets only the answer of the list's button; the cancel picture keeps the empty
// text.
PickWindow::Setup lookSetup(const char* form, const char* caption, const char* field, const char* header, int blanks)
{
    PickWindow::Setup s;
    s.formName = QString::fromLatin1(form);
    s.caption = QString::fromUtf8(caption);
    s.heading = s.caption;
    s.columns = {{QString::fromLatin1(field), QString::fromUtf8(header)}};
    s.widths = {200};
    s.buttonCancel = QString(blanks, u' ');
    s.size = QSize(340, 440);
    return s;
}

PickWindow::Setup citySetup()
{
    PickWindow::Setup s;
    s.formName = QStringLiteral("seekcity1");
    s.caption = QStringLiteral("縣市資料瀏覽");
    s.heading = QStringLiteral("縣市資料選擇視窗");
    s.list = kScratchList;
    s.columns = {{QStringLiteral("name"), QStringLiteral("縣市名稱")}, {QStringLiteral("scoop"), QStringLiteral("備註")}};
    s.widths = {150, 200};
    // Only the name column chooses on a single click, so a click on a remark merely moves within
    // the list.
    s.clickColumns = 0;
    s.pictureCancel = QStringLiteral("NOSHOW");
    s.buttonCancel = QStringLiteral("NOSHOW");
    s.size = QSize(420, 440);
    return s;
}

} // namespace

seeksales::seeksales() : PickWindow(salesSetup()) {}

seekwt::seekwt() : PickWindow(shiftSetup()) {}

// The base constructor has already built the bottom row that addTextButton looks up, so the
// buttons can be added here. They run the same moves as the pictures.
seekdayin::seekdayin() : PickWindow(documentSetup())
{
    connect(addTextButton(QStringLiteral("Scmdbtn1"), QStringLiteral("上頁")), &QPushButton::clicked, this,
            [this] { movePage(false); });
    connect(addTextButton(QStringLiteral("Scmdbtn2"), QStringLiteral("下頁")), &QPushButton::clicked, this,
            [this] { movePage(true); });
    connect(addTextButton(QStringLiteral("Scmdbtn3"), QStringLiteral("最前")), &QPushButton::clicked, this,
            [this] { moveFirst(); });
    connect(addTextButton(QStringLiteral("Scmdbtn4"), QStringLiteral("最後")), &QPushButton::clicked, this,
            [this] { moveLast(); });
}

// The form-set name is "lookkind", while psales opens the window as "lookdept"; the two names
// serve different purposes and are not interchangeable.
lookdept::lookdept() : PickWindow(lookSetup("lookkind", "部門資料選擇視窗", "deptno", "部門代號", 20)) {}

lookeundem::lookeundem() : PickWindow(lookSetup("lookeundem", "學歷資料選擇視窗", "edu", "學歷資料", 10)) {}

seekcity1::seekcity1() : PickWindow(citySetup()) {}

// Reads three fields by name instead of the setup's first column. Without a current row each
// becomes the empty text, and levelAnswer still composes the answer from them.
QString seekcity1::answerFor(kv::db::Cursor* row) const
{
    auto field = [row](const char* name) {
        return row && !row->eof() ? row->field(QString::fromLatin1(name)).toText() : QString();
    };
    return levelAnswer(field("name"), field("serno"), field("areano"));
}

} // namespace kv::employees
