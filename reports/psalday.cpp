// reports/psalday.cpp
#include "reports/psalday.h"

#include "reports/shiftsystem.h"

#include "framework/fgetkey.h"
#include "framework/getkey.h"
#include "framework/gridmodel.h"
#include "framework/pchoice.h"
#include "framework/prtseter.h"
#include "framework/entrycontrols.h"
#include "framework/xbrowse.h"

#include "runtime/globals.h"
#include "runtime/lookups.h"
#include "runtime/msgbox.h"
#include "runtime/sysmark.h"
#include "runtime/uiservice.h"

#include "platform/db/cursor.h"
#include "platform/db/session.h"
#include "platform/report/format.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using kv::db::Value;
using kv::runtime::msgbox;

namespace kv::reports {

namespace {

// The grid of the result: read-only in every column, adding no rows whatever the mode, its row
// tools hidden. A cell taking the focus leaves the keyboard without a target.
class ResultGrid : public kv::framework::xbrowse
{
public:
    ResultGrid(psalday* owner, QWidget* parent) : xbrowse(parent), owner_(owner)
    {
        // The grid shows a query result, so the three row buttons of the base have no use here.
        for (QPushButton* b : {Scmdbtn1(), Scmdbtn2(), Scmdbtn3()})
            b->hide();
        // Editing is shut off twice: the view starts no editor, and the model below reports each
        // column as not editable.
        Grid1()->setEditTriggers(QAbstractItemView::NoEditTriggers);
        model()->editable = [](int) { return false; };
    }
    // Sets the two flags each time it runs instead of relying on their earlier state. With
    // `pobjname` empty, keyboardPicture returns at once, so the keyboard cannot write into a
    // filter box left earlier.
    void Grid1When() override
    {
        Grid1()->setProperty("kvEditable", false);
        Grid1()->setProperty("kvAddRows", false);
        owner_->setProp(QStringLiteral("pobjname"), QString());
        Refresh();
    }

private:
    // Used to reach the window's properties; the grid does not own it.
    psalday* owner_;
};

// A column shown through a mask of the public decimals.
class MaskDelegate : public QStyledItemDelegate
{
public:
    // Keeps the model to read the stored value instead of the text the view would show. Rows and
    // columns are passed on unchanged, so the view has to show this very model, with no sorting or
    // filtering model between.
    MaskDelegate(kv::framework::GridModel* model, QString mask, QObject* parent)
        : QStyledItemDelegate(parent), model_(model), mask_(std::move(mask))
    { }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const Value v = model_->value(index.row(), index.column());
        // A null cell keeps the text and alignment that the base has set.
        if (v.isNull())
            return;
        // Trimming removes padding left by the mask, so the right alignment alone decides where
        // the number stands.
        option->text = kv::report::formatValue(v, mask_, kv::report::DateStyle::Ymd).trimmed();
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }

private:
    kv::framework::GridModel* model_;
    QString mask_;
};

// Reads the global at the time of the call. bindGrid copies the result into the delegates, so a
// later change of the global does not reach columns already bound.
QString publicText(const char* name)
{
    return kv::runtime::globals().text(QString::fromLatin1(name));
}

} // namespace

// Builds the filters, the result grid and the function bar. No table is touched here: the work
// table is made in OpenTables, and the grid gets its columns in initControls.
psalday::psalday() : PrintWindow(QStringLiteral("psalday"), QStringLiteral("出勤明細查詢系統"))
{
    // Has to be set before Load reads it. Load then skips Init(2), so the window keeps the working
    // date already in force.
    loadType2_ = false;
    kv::framework::Form* form = form1();
    // Without a frame there is no system close button; the close picture in the title bar takes
    // that part.
    form->setWindowFlag(Qt::FramelessWindowHint, true);
    form->resize(1000, 680);
    // Declared empty here and filled in OpenTables, once the work table has a path and an alias.
    declareProp(QStringLiteral("pgridtfile"), QString());
    declareProp(QStringLiteral("pgridalias"), QString());

    // Made directly and not through dateRange(), so the focus hooks of its two boxes have to be
    // set below.
    dates_ = new kv::framework::pchoice_x(form);
    dates_->setObjectName(QStringLiteral("pchoice_x1"));
    dates_->Slabel1()->setText(QStringLiteral("出勤期間 從"));
    tradeno_ = new kv::framework::fgetkey(form);
    tradeno_->setObjectName(QStringLiteral("fgetkey2"));
    tradeno_->Label1()->setText(QStringLiteral("出勤單號"));
    kv::framework::lookAttendanceDocuments(*tradeno_);
    salesno_ = new kv::framework::fgetkey(form);
    salesno_->setObjectName(QStringLiteral("fgetkey1"));
    salesno_->Label1()->setText(QStringLiteral("員工代號"));
    kv::framework::lookEmployees(*salesno_);
    salesname_ = new kv::framework::getkey(form);
    salesname_->setObjectName(QStringLiteral("getkey1"));
    salesname_->Label1()->setText(QStringLiteral("員工名稱"));
    incardno_ = new kv::framework::getkey(form);
    incardno_->setObjectName(QStringLiteral("getkey3"));
    incardno_->Label1()->setText(QStringLiteral("門禁卡號"));
    incardno_->Text1()->setMaxLength(20);
    deptno_ = new kv::framework::getkey(form);
    deptno_->setObjectName(QStringLiteral("getkey2"));
    deptno_->Label1()->setText(QStringLiteral("部    門"));
    deptno_->Text1()->setMaxLength(20);
    order_ = new kv::framework::opkey(form, QStringLiteral("opkey1"));
    order_->option(1)->setText(QStringLiteral("依日期"));
    order_->option(2)->setText(QStringLiteral("依員工+日期"));
    kind_ = new kv::framework::opkey(form, QStringLiteral("opkey2"));
    kind_->option(1)->setText(QStringLiteral("實際"));
    kind_->option(2)->setText(QStringLiteral("標準"));
    grid_ = new ResultGrid(this, form);
    prtseter1()->hide(); // its buttons are reached through the pictures only

    // The keyboard's targets: the six filter boxes; the name box and the options leave it.
    recordsFocus(dates_->xbeginno(), QStringLiteral("出勤期間 從"));
    recordsFocus(dates_->xendno(), QStringLiteral("至"));
    recordsFocus(tradeno_->Text1(), QStringLiteral("出勤單號"));
    recordsFocus(salesno_->Text1(), QStringLiteral("員工代號"));
    recordsFocus(incardno_->Text1(), QStringLiteral("門禁卡號"));
    recordsFocus(deptno_->Text1(), QStringLiteral("部    門"));
    // As the code box is left, the name is fetched from `sales`. query() does not filter by this
    // name.
    salesno_->Text1()->replaced.LostFocus = [this] {
        kv::db::DataSession& s = session();
        salesname_->Text1()->setBoxValue(kv::runtime::getfldname(s, salesno_->Text1()->value(), QStringLiteral("sales"),
                                                                 QStringLiteral("salesno"), QStringLiteral("salesname")));
    };
    // Switching between the two kinds only hides and shows columns; no new query is needed. The
    // order option has no such hook, so a change there reaches the rows at the next query.
    connect(kind_, &kv::framework::opkey::valueChanged, this, [this] { showKind(); });

    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addWidget(titleBar(form->windowTitle(), {QStringLiteral("showbtn.jpg"), QStringLiteral("keyboard.jpg"),
                                                     QStringLiteral("closebtn.jpg")}));
    auto* filters = new QGridLayout;
    filters->addWidget(dates_, 0, 0, 1, 2);
    auto* calendars = new QHBoxLayout;
    calendars->addWidget(calendarPicture(dates_->xbeginno()));
    calendars->addWidget(calendarPicture(dates_->xendno()));
    filters->addLayout(calendars, 0, 2);
    filters->addWidget(tradeno_, 1, 0);
    filters->addWidget(searchPicture(tradeno_->Text1(), *tradeno_), 1, 1);
    filters->addWidget(salesno_, 2, 0);
    filters->addWidget(searchPicture(salesno_->Text1(), *salesno_), 2, 1);
    filters->addWidget(salesname_, 2, 2);
    filters->addWidget(incardno_, 3, 0);
    filters->addWidget(deptno_, 3, 2);
    auto* dept = new ReportPicture(QStringLiteral("getkey2_search"), QStringLiteral("search2.png"), QString(), form);
    connect(dept, &QToolButton::clicked, this, [this] { departmentPicture(); });
    filters->addWidget(dept, 3, 3);
    auto* orderLabel = new QLabel(QStringLiteral("排序"), form);
    auto* kindLabel = new QLabel(QStringLiteral("資料型態"), form);
    filters->addWidget(orderLabel, 0, 4);
    filters->addWidget(order_, 1, 4, 2, 1);
    filters->addWidget(kindLabel, 0, 5);
    filters->addWidget(kind_, 1, 5, 2, 1);
    layout->addLayout(filters);

    // Takes the place of outputBar(), because this window also needs pictures for querying,
    // clearing and moving through the grid. Leaving is done by the close picture in the title bar.
    auto* functions = new QWidget(form);
    functions->setObjectName(QStringLiteral("Container2"));
    auto* row = new QHBoxLayout(functions);
    row->setContentsMargins(0, 0, 0, 0);
    addPicture(row, QStringLiteral("readbtn.jpg"), [this] { query(); });
    addPicture(row, QStringLiteral("clearbtn.jpg"), [this] { clear(); });
    addPicture(row, QStringLiteral("ptop.jpg"), [this] { gridTop(); });
    addPicture(row, QStringLiteral("ppageup.jpg"), [this] { gridPage(false); });
    addPicture(row, QStringLiteral("ppagedown.jpg"), [this] { gridPage(true); });
    addPicture(row, QStringLiteral("pend.jpg"), [this] { gridBottom(); });
    // The output pictures call the hidden panel, which comes back to runbtnClick with the output
    // kind and the pages.
    addPicture(row, QStringLiteral("prtbtn.jpg"), [this] { prtseter1()->prtbtnClick(); });
    addPicture(row, QStringLiteral("prvbtn.jpg"), [this] { prtseter1()->prvbtnClick(); });
    addPicture(row, QStringLiteral("trsbtn.jpg"), [this] { prtseter1()->trsbtnClick(); });
    addPicture(row, QStringLiteral("prtsetbtn.jpg"), [this] { prtseter1()->prtsetbtnClick(); });
    addPicture(row, QStringLiteral("exportbtn.jpg"), [this] { prtseter1()->exportbtnClick(); });
    row->addStretch();
    layout->addWidget(functions);
    layout->addWidget(grid_, 1);
    // A hidden widget takes no room in the layout.
    layout->addWidget(prtseter1());
}

psalday::~psalday() = default;

// Makes sure `sales` is open for the name lookup, then creates the work table that query, grid and
// printing share until Unload.
void psalday::OpenTables()
{
    kv::db::DataSession& s = session();
    if (!s.used(QStringLiteral("sales"))) {
        kv::db::OpenOptions o;
        o.inNewSlot = true;
        o.order = QStringLiteral("salesn");
        QString e;
        if (!s.openTable(QStringLiteral("sales"), o, &e))
            qWarning().noquote() << "psalday:" << e;
    }
    // The order is fixed: the query is constructed on the work table, so the table has to exist
    // first and must not be replaced while the query is in use.
    table_ = std::make_unique<WorkTable>(s);
    detail_ = std::make_unique<DetailQuery>(*table_);
    QString e;
    // Created at once with the query's fields but without rows, so the grid has something to bind
    // to before the first query. A failure is shown and the window still opens.
    if (!table_->create(DetailQuery::fields(), &e))
        msgbox(QStringLiteral("W") + e);
    setProp(QStringLiteral("pgridtfile"), table_->path());
    setProp(QStringLiteral("pgridalias"), table_->alias());
}

// OpenTables has to come first, since the work table's alias is read here. The columns are set
// before the base runs; masks and hiding follow, as both address columns by their position.
void psalday::initControls()
{
    // Read once and kept, so headers, visible columns and the print layout follow the same shift
    // system.
    slot_ = slotSystem();
    dates_->xbeginno()->setValue(Value::date(QDate()));
    dates_->xendno()->setValue(Value::date(kv::runtime::globals().date(QStringLiteral("_xToday"))));
    grid_->pbrowselect = table_->alias();
    QList<kv::framework::GridModel::Column> columns;
    // Each column has two headers, and the shift system decides which one is shown.
    for (const DetailColumn& c : DetailQuery::gridColumns())
        columns << kv::framework::GridModel::Column{c.field, slot_ ? c.slotHeader : c.header};
    grid_->setColumns(columns);
    PrintWindow::initControls();
    bindGrid();
    showKind();
}

// Picks a number mask by field name, and the first match wins. A name beginning with "workno"
// takes `cQtypic`, "lateno" takes four whole digits, and one ending in "day" takes `cDaypic`.
// Positions agree with the grid because initControls took its columns from the same list.
void psalday::bindGrid()
{
    QTableView* view = grid_->Grid1();
    const QString qty = publicText("cQtypic"), day = publicText("cDaypic");
    const QList<DetailColumn> columns = DetailQuery::gridColumns();
    for (int i = 0; i < columns.size(); ++i) {
        const QString f = columns[i].field;
        QString mask;
        if (f.startsWith(u"workno") || f.startsWith(u"noonno") || f.startsWith(u"addno") || f.startsWith(u"totadd"))
            mask = qty;
        else if (f == u"lateno" || f == u"leftno")
            mask = QStringLiteral("9999");
        else if (f.endsWith(u"day") || f == u"dother1")
            mask = f == u"datadate" ? QString() : day;
        // Fields without a mask keep the view's own delegate. The view does not take ownership of
        // a column delegate, so it is made the parent here to have the delegate deleted with it.
        if (!mask.isEmpty())
            view->setItemDelegateForColumn(i, new MaskDelegate(grid_->model(), mask, view));
    }
    grid_->Refresh();
}

// Goes through every column, so those hidden for the other kind come back. The rows and the work
// table are not touched.
void psalday::showKind()
{
    const int kind = kind_->value();
    const QList<DetailColumn> columns = DetailQuery::gridColumns();
    for (int i = 0; i < columns.size(); ++i)
        grid_->Grid1()->setColumnHidden(i, !DetailQuery::shows(columns[i], slot_, kind));
}

// Collects the filters as they stand in the boxes and lets the query fill the work table. The
// employee name is left out, because the code already identifies the employee.
void psalday::query()
{
    DetailFilters f;
    f.from = dates_->xbeginno()->value().toDate();
    f.to = dates_->xendno()->value().toDate();
    f.tradeno = tradeno_->Text1()->value().toText();
    f.salesno = salesno_->Text1()->value().toText();
    f.incardno = incardno_->Text1()->value().toText();
    f.deptno = deptno_->Text1()->value().toText();
    f.order = order_->value();
    QString e;
    // Only a query that found rows changes `ldBdate` and `ldEdate`. After the other two outcomes
    // they keep the period of the last query that succeeded.
    switch (detail_->run(f, nullptr, &e)) {
    case QueryOutcome::NotFound: msgbox(QStringLiteral("S查無資料")); break;
    case QueryOutcome::Failed: msgbox(QStringLiteral("W") + e); break;
    case QueryOutcome::Found:
        // The period of the rows the work table now holds, for the layouts' headings.
        values().insert(QStringLiteral("ldBdate"), Value::date(f.from));
        values().insert(QStringLiteral("ldEdate"), Value::date(f.to));
        break;
    }
    // Done after each outcome, a failure included, so the grid shows what the work table really
    // holds.
    grid_->Refresh();
}

// Concerns the result only: the filter boxes and the period in values() stay as they are.
void psalday::clear()
{
    QString e;
    if (!detail_->clear(&e))
        msgbox(QStringLiteral("W") + e);
    grid_->Refresh();
}

// Moves the work table's own position; the refresh then brings the grid in line. Without a cursor
// only the refresh takes place.
void psalday::gridTop()
{
    if (kv::db::Cursor* c = table_->cursor())
        c->goTop();
    grid_->Refresh();
}

// The counterpart of gridTop, with the same allowance for a missing cursor.
void psalday::gridBottom()
{
    if (kv::db::Cursor* c = table_->cursor())
        c->goBottom();
    grid_->Refresh();
}

// Leaves the size of a page to the view by sending it the key a user would press. The picture
// takes no focus itself, so the grid is given it first.
void psalday::gridPage(bool down)
{
    QTableView* view = grid_->Grid1();
    view->setFocus(Qt::OtherFocusReason);
    // The grid is now in use, so the keyboard loses its target, as in Grid1When.
    setProp(QStringLiteral("pobjname"), QString());
    const QModelIndex at = view->currentIndex();
    if (grid_->model()->rowCount() > 0) {
        // The first column shown.
        int column = 0;
        // Hidden columns are skipped so that the current cell is one the user can see: with
        // columns 0 and 1 hidden, the search stops at 2.
        while (column < grid_->model()->columnCount() && view->isColumnHidden(column))
            ++column;
        // Paging starts from the current row, or from row 0 when no cell was current yet.
        view->setCurrentIndex(grid_->model()->index(at.isValid() ? at.row() : 0, column));
    }
    QKeyEvent press(QEvent::KeyPress, down ? Qt::Key_PageDown : Qt::Key_PageUp, Qt::NoModifier);
    // sendEvent() delivers the key before it returns. That is why the event may live on the stack,
    // and why the move is complete when the repaint is asked for.
    QApplication::sendEvent(view, &press);
    view->viewport()->update();
}

void psalday::departmentPicture()
{
    pickDepartment(deptno_->Text1());
}

void psalday::runbtnClick(int kind, int begin, int end, const QString& exportProgram)
{
    kv::db::Cursor* c = table_ ? table_->cursor() : nullptr;
    // Covers a window whose table was never made as well as one with no query yet, an empty result
    // or cleared rows. Printing works on the rows already fetched and starts no query of its own.
    if (!c || c->recCount() == 0) {
        msgbox(QStringLiteral("S明細無資料"));
        return;
    }
    // The options as they are now; the rows as the last query ordered them.
    handOver(*table_, kind, DetailQuery::layoutFor(slot_, kind_->value(), order_->value()), begin, end, exportProgram);
    // The report works on the same table as the grid, so the grid is brought up to date
    // afterwards.
    grid_->Refresh();
}

// The table can be missing if the window ends before OpenTables has made it. Only its data is
// erased here; the object itself stays, as the query was built on it.
QVariant psalday::Unload()
{
    if (table_)
        table_->erase();
    return QVariant();
}

} // namespace kv::reports
