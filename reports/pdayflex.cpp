// reports/pdayflex.cpp
#include "reports/pdayflex.h"

#include "reports/decimals.h"
#include "reports/flextable.h"
#include "reports/shiftsystem.h"
#include "reports/worktable.h"

#include "framework/entrycontrols.h"
#include "framework/fgetkey.h"
#include "framework/getkey.h"
#include "framework/pchoice.h"
#include "framework/prtseter.h"

#include "runtime/globals.h"
#include "runtime/language.h"
#include "runtime/lookups.h"
#include "runtime/msgbox.h"
#include "runtime/uiservice.h"

#include "platform/db/session.h"

#include <QDebug>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

using kv::db::Value;
using kv::runtime::msgbox;

namespace kv::reports {

namespace {

// Six characters, one of them the decimal point and two the decimals, leave three whole digits,
// hence 999.99. The check of the box and the clamp in runbtnClick share this limit.
constexpr double kMostStandardHours = 999.99; // what `worktime` N(6,2) holds

// The form is the Qt parent and so owns the box. The object name matters beyond display:
// searchPicture builds its own name from it, so "fgetkey1" gives "fgetkey1_search". The caller
// still has to attach a lookup.
kv::framework::fgetkey* codeBox(QWidget* form, const char* name, const char* caption)
{
    auto* b = new kv::framework::fgetkey(form);
    b->setObjectName(QString::fromLatin1(name));
    b->Label1()->setText(QString::fromUtf8(caption));
    return b;
}

// A plain box without lookup; length caps what can be typed into it. Like codeBox it belongs to
// the form.
kv::framework::getkey* textBox(QWidget* form, const char* name, const char* caption, int length)
{
    auto* b = new kv::framework::getkey(form);
    b->setObjectName(QString::fromLatin1(name));
    b->Label1()->setText(QString::fromUtf8(caption));
    b->Text1()->setMaxLength(length);
    return b;
}

} // namespace

// Builds the boxes first, then their focus hooks, then the layout. The lookups have to be attached
// before the layout part, because searchPicture copies the setup of a box when the picture is
// made.
pdayflex::pdayflex() : PrintWindow(QStringLiteral("pdayflex"), QStringLiteral("彈性工時表"))
{
    kv::framework::Form* form = form1();
    form->resize(780, 460);
    dates_ = dateRange();
    salesno_ = codeBox(form, "fgetkey1", "員工代號");
    kv::framework::lookEmployees(*salesno_);
    salesname_ = textBox(form, "getkey1", "員工名稱", 20);
    deptno_ = textBox(form, "getkey2", "部    門", 20);
    tradeno_ = codeBox(form, "fgetkey2", "出勤單號");
    kv::framework::lookAttendanceDocuments(*tradeno_);
    incardno_ = textBox(form, "getkey3", "門禁卡號", 20);
    worktype_ = codeBox(form, "fgetkey3", "班別代號");
    kv::framework::lookShiftRules(*worktype_);
    stdhours_ = textBox(form, "getkey4", "標準工時", 13);
    days_ = new QLabel(QStringLiteral("(天)"), form);
    order_ = new kv::framework::opkey(form, QStringLiteral("opkey1"));
    order_->option(1)->setText(QStringLiteral("依日期"));
    order_->option(2)->setText(QStringLiteral("依員工"));

    // The two date boxes are absent here because dateRange() has already hooked them.
    recordsFocus(salesno_->Text1(), QStringLiteral("員工代號"));
    recordsFocus(salesname_->Text1(), QStringLiteral("員工名稱"));
    recordsFocus(deptno_->Text1(), QStringLiteral("部    門"));
    recordsFocus(tradeno_->Text1(), QStringLiteral("出勤單號"));
    recordsFocus(incardno_->Text1(), QStringLiteral("門禁卡號"));
    recordsFocus(worktype_->Text1(), QStringLiteral("班別代號"));
    recordsFocus(stdhours_->Text1(), QStringLiteral("標準工時"));
    // The name is looked up in `sales` when the code box is left. It is there for the user to
    // read: runbtnClick does not put it into the request.
    salesno_->Text1()->replaced.LostFocus = [this] {
        salesname_->Text1()->setBoxValue(kv::runtime::getfldname(session(), salesno_->Text1()->value(),
                                                                 QStringLiteral("sales"), QStringLiteral("salesno"),
                                                                 QStringLiteral("salesname")));
    };
    // Returning false refuses the entry. Both ends are allowed: 0 and 999.99 pass, while -1 and
    // 1000 bring the message.
    stdhours_->Text1()->replaced.Valid = [this] {
        const double v = stdhours_->Text1()->value().toDouble();
        if (v >= 0 && v <= kMostStandardHours)
            return true;
        msgbox(kv::runtime::localText(QStringLiteral("S標準工時須在0至999.99之間"),
                                      QStringLiteral("SStandard hours must lie between 0 and 999.99")));
        return false;
    };

    auto* layout = new QVBoxLayout(form);
    layout->addWidget(titleBar(form->windowTitle(), {QStringLiteral("showbtn.jpg")}));
    auto* boxes = new QGridLayout;
    boxes->addWidget(dates_, 0, 0, 1, 3);
    auto* calendars = new QHBoxLayout;
    calendars->addWidget(calendarPicture(dates_->xbeginno()));
    calendars->addWidget(calendarPicture(dates_->xendno()));
    boxes->addLayout(calendars, 0, 3);
    boxes->addWidget(salesno_, 1, 0);
    boxes->addWidget(searchPicture(salesno_->Text1(), *salesno_), 1, 1);
    boxes->addWidget(salesname_, 1, 2);
    boxes->addWidget(deptno_, 2, 0);
    // The department box has no lookup setup to give to searchPicture, so its picture is built by
    // hand and opens the department list.
    auto* dept = new ReportPicture(QStringLiteral("getkey2_search"), QStringLiteral("search2.png"), QString(), form);
    connect(dept, &QToolButton::clicked, this, [this] { departmentPicture(); });
    boxes->addWidget(dept, 2, 1);
    boxes->addWidget(tradeno_, 2, 2);
    boxes->addWidget(searchPicture(tradeno_->Text1(), *tradeno_), 2, 3);
    boxes->addWidget(incardno_, 3, 0);
    boxes->addWidget(worktype_, 3, 2);
    boxes->addWidget(searchPicture(worktype_->Text1(), *worktype_), 3, 3);
    boxes->addWidget(stdhours_, 4, 0);
    boxes->addWidget(days_, 4, 1);
    boxes->addWidget(new QLabel(QStringLiteral("資料排序"), form), 4, 2);
    boxes->addWidget(order_, 5, 2);
    layout->addLayout(boxes);
    layout->addWidget(prtseter1());
    layout->addWidget(outputBar());
}

void pdayflex::OpenTables()
{
    kv::db::DataSession& s = session();
    const std::pair<const char*, const char*> tables[] = {
        {"sales", "salesn"}, {"witem", "witemt"}, {"dayin", "dayinn"}, {"dayitem", "dayitemn"}};
    for (const auto& [name, tag] : tables) {
        // A table already open in the session is left as it is, including its current order.
        if (s.used(QString::fromLatin1(name)))
            continue;
        kv::db::OpenOptions o;
        o.inNewSlot = true;
        o.order = QString::fromLatin1(tag);
        QString e;
        // A table that fails to open is only logged, and the loop goes on with the next one.
        if (!s.openTable(QString::fromLatin1(name), o, &e))
            qWarning().noquote() << "pdayflex:" << e;
    }
}

// The base runs first, so the values written here are the ones the window starts with. dateRange()
// left both dates empty; the begin date stays so.
void pdayflex::initControls()
{
    PrintWindow::initControls();
    dates_->xendno()->setValue(Value::date(today()));
    stdhours_->Text1()->setValue(Value::number(0, 2));
}

// Hiding does not clear the box: its number is still read by runbtnClick, which passes the shift
// system along beside it.
void pdayflex::Form1Init()
{
    const bool slot = slotSystem();
    stdhours_->setVisible(slot);
    days_->setVisible(slot);
}

void pdayflex::departmentPicture()
{
    pickDepartment(deptno_->Text1());
}

void pdayflex::runbtnClick(int kind, int begin, int end, const QString& exportProgram)
{
    // Load sets these too. Setting them again puts them in place before the rows are built and the
    // layout reads them.
    setDecimalPublics();
    FlexRequest r;
    r.from = dates_->xbeginno()->value().toDate();
    r.to = dates_->xendno()->value().toDate();
    r.salesno = salesno_->Text1()->value().toText();
    r.deptno = deptno_->Text1()->value().toText();
    r.tradeno = tradeno_->Text1()->value().toText();
    r.incardno = incardno_->Text1()->value().toText();
    r.worktype = worktype_->Text1()->value().toText();
    r.order = order_->value();
    // The on-screen keyboard writes into a box without running its check, so the number is limited
    // once more: 1200 becomes 999.99 and -5 becomes 0.
    r.stdHours = qBound(0.0, stdhours_->Text1()->value().toDouble(), kMostStandardHours);
    const bool slot = slotSystem();
    // The work table is local to this call, so each run builds its rows anew.
    WorkTable table(session());
    QString e;
    // The values() map given to the build is the same one that handOver passes to the report
    // driver. On failure the reason is shown and nothing is printed.
    if (!FlexTable::build(table, r, slot, values(), &e)) {
        msgbox(QStringLiteral("W") + e);
        return;
    }
    // The layout is chosen from the same shift system and order that the build received, so that
    // rows and layout agree.
    handOver(table, kind, FlexTable::layoutFor(slot, r.order), begin, end, exportProgram);
}

} // namespace kv::reports
