// swipe/pdbrcard.cpp
#include "swipe/pdbrcard.h"

#include "swipe/decimals.h"
#include "swipe/employeerange.h"
#include "swipe/periodswipes.h"
#include "swipe/swipepictures.h"

#include "dialogs/xreport2.h"

#include "framework/pchoice.h"
#include "framework/prtseter.h"

#include "runtime/globals.h"
#include "runtime/init.h"
#include "runtime/msgbox.h"
#include "runtime/tempfile.h"

#include "platform/db/cursor.h"
#include "platform/db/session.h"
#include "platform/script/variables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv::swipe {

using kv::db::Value;

// Builds the window of the period swipe report and runs the report from it. The constructor lays
// out the conditions and connects the picture buttons to the print panel, whose run callback leads
// to runReport. OpenTables provides the employee table, and Init fills in the default date and
// employee ranges. A run copies the conditions into a PeriodSwipes request, lets periodSwipes
// build a work table under a temporary alias, hands that to the report and closes it afterwards.
pdbrcard::pdbrcard() : stdforms(QStringLiteral("pdbrcard"))
{
    pcondflag = 3;
    form1()->setWindowTitle(QStringLiteral("期間刷卡記錄明細表"));

    auto* heading = new QFrame(form1());
    heading->setObjectName(QStringLiteral("Container3"));
    auto* headingLayout = new QHBoxLayout(heading);
    auto* title = new QLabel(QStringLiteral("期間刷卡記錄明細"), heading);
    title->setObjectName(QStringLiteral("Label1"));
    headingLayout->addWidget(title, 1);
    QToolButton* adjust = pictureButton(heading, QStringLiteral("Image1"), QStringLiteral("showbtn"));
    headingLayout->addWidget(adjust);

    left_ = new QCheckBox(QStringLiteral("排除離職"), form1());
    left_->setObjectName(QStringLiteral("Chkbox1"));
    sales_ = makeEmployeeRange(form1());
    for (auto* box : {sales_->xbeginno(), sales_->xendno()})
        box->setToolTip(QStringLiteral("按滑鼠二下可瀏覽資料,按滑鼠右鍵可查詢客戶資料"));
    dates_ = new kv::framework::pchoice_x(form1());
    dates_->setObjectName(QStringLiteral("Pchoice_x1"));
    dates_->Slabel1()->setText(QStringLiteral("刷卡日期 從"));
    auto* statusLabel = new QLabel(QStringLiteral("狀態"), form1());
    status_ = new QComboBox(form1());
    status_->setObjectName(QStringLiteral("Combo1"));
    // Typed text is possible too; runReport sorts out what is no entry of the list.
    status_->setEditable(true);
    // The blank entry stands for every status.
    status_->addItem(QString());
    status_->addItems(periodStatusChoices());

    panel_ = new kv::framework::prtseter(form1());
    panel_->setObjectName(QStringLiteral("Prtseter1"));
    panel_->runbtnClick = [this](int kind, int b, int e, const QString& exportProgram) { runReport(kind, b, e, exportProgram); };

    auto* bar = new QFrame(form1());
    bar->setObjectName(QStringLiteral("Container2"));
    auto* barLayout = new QHBoxLayout(bar);
    // Ties each picture to the panel method it triggers, so a further button takes one more row
    // here.
    const struct { const char* name; const char* picture; void (kv::framework::prtseter::*action)(); } pictures[] = {
        {"Image1", "prnbtn", &kv::framework::prtseter::prtbtnClick},
        {"Image2", "prvbtn", &kv::framework::prtseter::prvbtnClick},
        {"Image3", "trsbtn", &kv::framework::prtseter::trsbtnClick},
        {"Image4", "prtsetbtn", &kv::framework::prtseter::prtsetbtnClick},
        {"Image5", "exportbtn", &kv::framework::prtseter::exportbtnClick},
        {"Image6", "closebtn", &kv::framework::prtseter::exitbtnClick}};
    for (const auto& p : pictures) {
        QToolButton* b = pictureButton(bar, QString::fromLatin1(p.name), QString::fromLatin1(p.picture));
        barLayout->addWidget(b);
        // Copied so that the lambda holds the method pointer itself; the table is gone once the
        // constructor returns.
        auto action = p.action;
        connect(b, &QToolButton::clicked, this, [this, action] { (panel_->*action)(); });
    }
    // The heading's adjust picture works also where the panel hides its own.
    connect(adjust, &QToolButton::clicked, this, [this] { panel_->prgsetbtnClick(); });

    auto* layout = new QVBoxLayout(form1());
    layout->addWidget(heading);
    layout->addWidget(bar);
    layout->addWidget(left_);
    layout->addWidget(sales_);
    layout->addWidget(dates_);
    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(statusLabel);
    statusRow->addWidget(status_, 1);
    layout->addLayout(statusRow);
    layout->addWidget(panel_);
    form1()->resize(520, 420);
}

void pdbrcard::OpenTables()
{
    // A cursor the session already has under this alias is left as it is.
    if (!session().cursor(QStringLiteral("sales"))) {
        kv::db::OpenOptions o;
        o.inNewSlot = true;
        o.order = QStringLiteral("salesn");
        session().openTable(QStringLiteral("sales"), o);
    }
}

void pdbrcard::Load()
{
    // The qualified name is needed: a plain Init here would find this class's own method.
    kv::runtime::Init(2, &session());
    setDecimalPublics();
}

void pdbrcard::Init(const QVariantList& args)
{
    stdforms::Init(args);
    const QDate today = kv::runtime::globals().date(QStringLiteral("_xToday"));
    // The default period is the whole month of `_xToday`: 15 February 2024 gives 1 to 29 February.
    // Going a month on and a day back gets the month's length right, leap years included.
    const QDate first(today.year(), today.month(), 1);
    dates_->xbeginno()->setValue(Value::date(first));
    dates_->xendno()->setValue(Value::date(first.addMonths(1).addDays(-1)));
    // Blank means no lower bound in periodSwipes.
    sales_->xbeginno()->setValue(Value::text(QString()));
    // The highest number is taken in BIG5 order, the same collation periodSwipes compares the
    // employee bounds with; under another order the default range could leave employees out.
    kv::db::Query q(session(), QStringLiteral("SELECT max(salesno COLLATE BIG5) FROM sales"));
    sales_->xendno()->setValue(Value::text(q.next() ? q.value(0).toText() : QString()));
}

bool pdbrcard::runReport(int kind, int beginPage, int endPage, const QString& exportProgram)
{
    PeriodSwipes r;
    r.from = dates_->xbeginno()->value().toDate();
    r.to = dates_->xendno()->value().toDate();
    r.salesFrom = sales_->xbeginno()->value().toText();
    r.salesTo = sales_->xendno()->value().toText();
    r.excludeLeft = left_->isChecked();
    // A typed text that is no entry of the list is no status chosen.
    const QString status = status_->currentText().trimmed();
    if (periodStatusChoices().contains(status))
        r.status = status;
    kv::db::DataSession& s = session();
    // Remembered because periodSwipes and the report change the selected slot; it is selected
    // again after the report.
    const QString before = s.selectedAlias();
    // Only the base name of the temporary path is used, as the alias of the work table.
    const QString alias = QFileInfo(kv::runtime::tempfile(QStringLiteral("C"))).completeBaseName();
    QString e;
    kv::db::Cursor* work = periodSwipes(s, r, alias, &e);
    if (!work) {
        kv::runtime::msgbox(QStringLiteral("W") + e);
        return false;
    }
    // With no punches the work table is closed here, as the report and the close after it are not
    // reached.
    if (work->recCount() == 0) {
        s.close(alias);
        kv::runtime::msgbox(QStringLiteral("S 查無資料"));
        return false;
    }
    kv::script::VariableMap vars;
    // The report gets the address of this map, so it has to live until xReport2 returns.
    vars.insert(QStringLiteral("nTotpage"), Value::number(-1));
    // The report call names no alias, so the work table must be the selected one, on its first
    // row, before the call.
    s.select(alias);
    work->goTop();
    kv::dialogs::xReport2(kv::dialogs::ReportCaller{s, &vars}, kind, QStringLiteral("rpdbrcard"), beginPage, endPage, exportProgram);
    s.close(alias);
    // Blank when nothing was selected before the run; then there is nothing to go back to.
    if (!before.isEmpty())
        s.select(before);
    return true;
}

} // namespace kv::swipe
