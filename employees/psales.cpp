// employees/psales.cpp
#include "employees/psales.h"

#include "employees/distinctlist.h"
#include "employees/padpicture.h"
#include "employees/recordwindow.h"

#include "dialogs/listtable.h"
#include "dialogs/xreport2.h"

#include "framework/aids.h"
#include "framework/boxvalue.h"
#include "framework/entrycontrols.h"
#include "framework/entryrules.h"
#include "framework/pchoice.h"
#include "framework/plaincontrols.h"
#include "framework/prtseter.h"
#include "framework/touch.h"

#include "runtime/globals.h"
#include "runtime/init.h"
#include "runtime/msgbox.h"
#include "runtime/tempfile.h"
#include "runtime/uiservice.h"

#include "platform/db/cursor.h"
#include "platform/db/session.h"
#include "platform/script/variables.h"

#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

using kv::db::Value;
using kv::framework::TextBox;

namespace kv::employees {

namespace {

// Collects ranges of employee codes, departments and birth dates with a status and a sort order,
// and prints the employee list they describe. The constructor wires the boxes, pictures and print
// panel to the methods; the panel's run step reaches runbtn, which reads the boxes through
// request, has a temporary table built, prints from it and erases it. The methods share one data
// session. OpenTables opens the employee table there only if it is not open yet, and openedSales_
// tells Unload whether to close it. Printing and the department list can change the selected
// table, so both select the employee table again when they end.
const QString kTable = QStringLiteral("sales");
const QString kRangeTip = QStringLiteral("按滑鼠二下可瀏覽資料,按滑鼠右鍵可查詢客戶資料");

kv::framework::opkey* optionGroup(QWidget* parent, const QString& name, const QStringList& captions)
{
    auto* g = new kv::framework::opkey(parent, name);
    g->optionLayout()->setDirection(QBoxLayout::LeftToRight);
    for (int i = 0; i < captions.size(); ++i) {
        // Options count from 1. A button the group already has is reused and given the caption,
        // and one is added only where none exists.
        QRadioButton* b = g->option(i + 1) ? g->option(i + 1) : g->addOption(captions[i]);
        b->setText(captions[i]);
    }
    g->setValue(1);
    return g;
}

} // namespace

psales::psales() : stdforms(QStringLiteral("psales"))
{
    pcondflag = 3;
    // The focus steps further down set pobjlabel and pdatatype, so the properties are declared
    // before any box can take the focus.
    for (const char* p : {"pobjname", "pobjlabel", "pdatatype"})
        declareProp(QString::fromLatin1(p), QString());
    kv::framework::Form* form = form1();
    form->setWindowTitle(QString());
    form->setWindowFlag(Qt::FramelessWindowHint, true);

    auto* title = new kv::framework::slabel(form, QStringLiteral("Slabel1"));
    title->setText(QStringLiteral("員工基本資料列印"));
    QFont f = title->font();
    f.setPointSizeF(f.pointSizeF() * 1.5);
    f.setBold(true);
    title->setFont(f);

    salesRange_ = new kv::framework::pchoice_w(form);
    salesRange_->setObjectName(QStringLiteral("pchoice_w1"));
    salesRange_->Slabel1()->setText(QStringLiteral("員工代號 從"));
    deptRange_ = new kv::framework::pchoice_w(form);
    deptRange_->setObjectName(QStringLiteral("pchoice_w2"));
    deptRange_->Slabel1()->setText(QStringLiteral("部門代號 從"));
    // Both panels get the same setup except for the key, order and pick form. Only the employee
    // boxes name a pick form.
    for (kv::framework::pchoice_w* panel : {salesRange_, deptRange_}) {
        const bool sales = panel == salesRange_;
        for (kv::framework::RangeCodeBox* b : {panel->xbeginno(), panel->xendno()}) {
            b->pshowselect = kTable;
            b->pshowkey = sales ? QStringLiteral("salesno") : QStringLiteral("deptno");
            b->pshoworder = sales ? QStringLiteral("salesn") : QString();
            b->pshowform = sales ? QStringLiteral("seeksales") : QString();
            b->setToolTip(kRangeTip);
            b->setFieldWidth(10);
        }
        panel->xendno()->pdispvalue = 2;
        // The department boxes have no pick form, so their double-click is replaced by the same
        // list their pictures open. End 0 is the "from" box and 1 the "to" box, captured by value
        // because the loop variable is gone when the step runs.
        if (!sales)
            for (int end : {0, 1})
                rangeBox(panel, end)->replaced.DblClick = [this, end] { departmentList(end); };
    }
    birthRange_ = new kv::framework::pchoice_x(form);
    birthRange_->setObjectName(QStringLiteral("pchoice_x1"));
    birthRange_->Slabel1()->setText(QStringLiteral("出生日期 從"));

    // Every range box records itself as the box the keyboard picture serves.
    const QList<std::pair<TextBox*, QLabel*>> boxes{
        {salesRange_->xbeginno(), salesRange_->Slabel1()}, {salesRange_->xendno(), salesRange_->Slabel1()},
        {deptRange_->xbeginno(), deptRange_->Slabel1()},   {deptRange_->xendno(), deptRange_->Slabel1()},
        {birthRange_->xbeginno(), birthRange_->Slabel1()}, {birthRange_->xendno(), birthRange_->Slabel1()}};
    for (const auto& [box, label] : boxes) {
        // The label tells the boxes apart: those of the birth date panel report the type "D", the
        // other four "C".
        const bool date = label == birthRange_->Slabel1();
        // The pointers are captured as copies, because the list of boxes is local to the
        // constructor while the step runs later.
        box->replaced.GotFocus = [this, box, label, date] {
            kv::framework::recordFocus(box);
            setProp(QStringLiteral("pobjlabel"), label->text());
            setProp(QStringLiteral("pdatatype"), date ? QStringLiteral("D") : QStringLiteral("C"));
        };
    }

    auto* statusLabel = new kv::framework::slabel(form, QStringLiteral("Slabel2"));
    statusLabel->setText(QStringLiteral("資料類別"));
    // A caption's position is its value, which request hands on: 1 is 在職, 2 離職, 3 全部. Reordering
    // the captions would change which employees are printed.
    status_ = optionGroup(form, QStringLiteral("Opkey1"), {QStringLiteral("在職"), QStringLiteral("離職"), QStringLiteral("全部")});
    auto* orderLabel = new kv::framework::slabel(form, QStringLiteral("Slabel3"));
    orderLabel->setText(QStringLiteral("排序方式"));
    // Numbered in the same way: 1 部門, 2 員工, 3 到職日, 4 通訊地.
    order_ = optionGroup(form, QStringLiteral("Opkey2"),
                         {QStringLiteral("部門"), QStringLiteral("員工"), QStringLiteral("到職日"), QStringLiteral("通訊地")});

    panel_ = new kv::framework::prtseter(form);
    panel_->setObjectName(QStringLiteral("prtseter1"));
    panel_->runbtnClick = [this](int kind, int begin, int end, const QString& program) { runbtn(kind, begin, end, program); };

    // Creates a picture, connects its click and files it under its object name. The layout code
    // below and picture() find it again by that name.
    auto add = [&](const QString& name, const char* file, PadPicture::Drawing d, std::function<void()> step) {
        auto* p = new PadPicture(name, QString::fromLatin1(file), d, form);
        connect(p, &QAbstractButton::clicked, this, std::move(step));
        pictures_.insert(name, p);
        return p;
    };
    // End 0 gives the names ending in 1 and end 1 those ending in 2, so "salesbtn1" serves the
    // "from" box and "salesbtn2" the "to" box.
    for (int end : {0, 1}) {
        const QString n = QString::number(end + 1);
        add(QStringLiteral("salesbtn") + n, "search2.png", PadPicture::Drawing::Search, [this, end] { salesSearch(end); });
        add(QStringLiteral("deptbtn") + n, "search2.png", PadPicture::Drawing::Search, [this, end] { departmentList(end); });
        add(QStringLiteral("birthbtn") + n, "calendar.png", PadPicture::Drawing::Calendar, [this, end] { calendarClick(end); });
    }
    add(QStringLiteral("keybtn"), "keyboard.jpg", PadPicture::Drawing::Keyboard, [this] { keyboardClick(); })->setFixedSize(48, 48);

    auto* grid = new QGridLayout;
    // Takes the common part of two picture names, such as "deptbtn" for "deptbtn1" and "deptbtn2",
    // so the pictures must have been added before.
    auto rangeRow = [&](int row, QWidget* panel, const QString& pictures) {
        grid->addWidget(panel, row, 0);
        auto* h = new QHBoxLayout;
        h->addWidget(pictures_.value(pictures + QStringLiteral("1")));
        h->addWidget(pictures_.value(pictures + QStringLiteral("2")));
        grid->addLayout(h, row, 1);
    };
    rangeRow(0, salesRange_, QStringLiteral("salesbtn"));
    rangeRow(1, deptRange_, QStringLiteral("deptbtn"));
    rangeRow(2, birthRange_, QStringLiteral("birthbtn"));
    auto* options = new QHBoxLayout;
    options->addWidget(statusLabel);
    options->addWidget(status_);
    options->addSpacing(20);
    options->addWidget(orderLabel);
    options->addWidget(order_);
    options->addStretch();
    auto* head = new QHBoxLayout;
    head->addWidget(title);
    head->addStretch();
    head->addWidget(pictures_.value(QStringLiteral("keybtn")));
    auto* layout = new QVBoxLayout(form);
    layout->addLayout(head);
    layout->addLayout(grid);
    layout->addLayout(options);
    layout->addWidget(panel_);
    form->resize(720, 380);
}

psales::~psales() = default;

PadPicture* psales::picture(const QString& name) const
{
    // An unknown name gives null.
    return pictures_.value(name);
}

TextBox* psales::rangeBox(kv::framework::pchoice_w* panel, int end) const
{
    // Any end other than 0 means the "to" box.
    return end == 0 ? static_cast<TextBox*>(panel->xbeginno()) : static_cast<TextBox*>(panel->xendno());
}

void psales::OpenTables()
{
    // The data environment's table, unless the window that opened this one has it open.
    if (session().used(kTable))
        return;
    kv::db::OpenOptions o;
    o.mode = kv::db::OpenMode::Shared;
    o.inNewSlot = true;
    QString e;
    // Stays false when the table was open already, so a caller's table is not closed by this
    // window. A failed open is only logged, and the window still appears.
    openedSales_ = session().openTable(kTable, o, &e) != nullptr;
    if (!openedSales_)
        qWarning().noquote() << "psales:" << e;
}

void psales::Load()
{
    kv::runtime::Init(2, &session());
    // The birth dates start with an empty lower bound and with the global _xToday as the upper
    // one.
    birthRange_->xbeginno()->setValue(Value::date(QDate()));
    birthRange_->xendno()->setValue(Value::date(kv::runtime::globals().date(QStringLiteral("_xToday"))));
}

QVariant psales::Unload()
{
    if (openedSales_)
        session().close(kTable);
    return QVariant();
}

// Copies the boxes' values as they stand, without trimming or checking them. runbtn calls it once,
// so the report variables and the table are made from the same values.
EmployeeListRequest psales::request() const
{
    EmployeeListRequest r;
    r.bsalesno = salesRange_->xbeginno()->value().toText();
    r.esalesno = salesRange_->xendno()->value().toText();
    r.bdeptno = deptRange_->xbeginno()->value().toText();
    r.edeptno = deptRange_->xendno()->value().toText();
    r.bday = birthRange_->xbeginno()->value().toDate();
    r.eday = birthRange_->xendno()->value().toDate();
    r.status = status_->value();
    r.order = order_->value();
    return r;
}

void psales::runbtn(int lnPrint, int lnBpageno, int lnEpageno, const QString& lcXr2exp_prg)
{
    kv::db::DataSession& s = session();
    // Remembered because building and printing may select other tables; it is the fallback at the
    // end when the employee table is not open.
    const QString before = s.selectedAlias();
    const EmployeeListRequest r = request();
    // The report receives the address of this map, so the map has to live until xReport2 returns.
    kv::script::VariableMap vars;
    setListVariables(vars, r);
    // The page total is counted by a run that prints nothing.
    vars.insert(QStringLiteral("nTotpage"), Value::number(-1));
    QString e;
    // The result names the temporary table. Without one there is nothing to print or erase, and
    // the reason in e is both logged and shown.
    const std::optional<QString> work = buildEmployeeList(s, r, &e);
    if (!work) {
        qWarning().noquote() << "psales:" << e;
        kv::runtime::msgbox(QStringLiteral("S") + e);
    } else {
        kv::dialogs::xReport2(kv::dialogs::ReportCaller{s, &vars}, lnPrint, QStringLiteral("rpsales"), lnBpageno,
                              lnEpageno, lcXr2exp_prg);
        // The table may go only after the report has finished with it. A failed erase is logged
        // and does not disturb the user.
        if (!kv::runtime::erasetemp(s, *work, &e))
            qWarning().noquote() << "psales:" << e;
    }
    if (s.used(kTable))
        s.select(kTable);
    else if (!before.isEmpty())
        s.select(before);
}

void psales::salesSearch(int end)
{
    // Opens the same pick form, "seeksales", that the employee boxes name for themselves.
    searchPicture(rangeBox(salesRange_, end), QStringLiteral("seeksales"), 20, false);
}

void psales::departmentList(int end)
{
    TextBox* b = rangeBox(deptRange_, end);
    QString list, e;
    QVariant answer;
    // Only the Built outcome opens the window. The other two leave answer empty, so the box keeps
    // its value further down.
    switch (buildDistinctList(session(), QStringLiteral("deptno"), &list, &e)) {
    case DistinctOutcome::NoEmployees:
        kv::runtime::msgbox(QStringLiteral("S 查無資料"));
        break;
    case DistinctOutcome::Failed:
        qWarning().noquote() << "psales:" << e;
        break;
    case DistinctOutcome::Built:
        // lookdept names neither a view nor a list, so it shows whatever table is selected; the
        // list just built has to be selected at this point. The list is erased only after the form
        // has returned.
        answer = kv::runtime::doForm(QStringLiteral("lookdept"));
        kv::runtime::erasetemp(session(), list);
        break;
    }
    if (session().used(kTable))
        session().select(kTable);
    const QString value = answer.toString();
    // The cancel picture answers the empty text and the list's button 20 blanks, so trimming
    // catches both. A real key is stored untrimmed, with the blanks that pad it to the field's
    // width.
    if (!value.trimmed().isEmpty() && value != QStringLiteral("NOSHOW"))
        b->setBoxValue(Value::text(value));
    // The focus returns to the box after a choice, a cancel or an empty list alike.
    b->setFocus(Qt::OtherFocusReason);
}

void psales::calendarClick(int end)
{
    // As with the other ranges, 0 is the "from" box and any other end the "to" box.
    kv::framework::dateButton(*this, end == 0 ? static_cast<TextBox*>(birthRange_->xbeginno())
                                              : static_cast<TextBox*>(birthRange_->xendno()),
                              false);
}

void psales::keyboardClick()
{
    // No box is passed, because the focus steps have already recorded one. The picture itself
    // takes no focus, so clicking it does not disturb that record.
    keyboardPicture(*this);
}

} // namespace kv::employees
