// reports/psaltot.cpp
#include "reports/psaltot.h"

#include "reports/attendancestats.h"
#include "reports/decimals.h"
#include "reports/shiftsystem.h"
#include "reports/worktable.h"

#include "framework/entrycontrols.h"
#include "framework/pchoice.h"
#include "framework/prtseter.h"

#include "runtime/msgbox.h"
#include "runtime/sysmark.h"

#include <QGridLayout>
#include <QVBoxLayout>

using kv::db::Value;
using kv::runtime::msgbox;

namespace kv::reports {

// Collects a date range, an employee range and an optional count of clock-outs per off-duty
// window, and prints one statistics table from them. The off-duty windows are read twice: at
// opening, to decide whether the check box shows, and at each run, to build the figures.
// runbtnClick has AttendanceStats build the work table, and hands it over with the matching layout
// only when that succeeded.
psaltot::psaltot() : PrintWindow(QStringLiteral("psaltot"), QStringLiteral("出勤統計表"))
{
    kv::framework::Form* form = form1();
    form->resize(720, 380);
    dates_ = dateRange();
    range_ = employeeRange();
    count_ = new kv::framework::chkbox(form, QStringLiteral("chkbox1"));
    count_->setText(QStringLiteral("下班時段次數統計"));
    count_->setChecked(false);

    auto* layout = new QVBoxLayout(form);
    layout->addWidget(titleBar(form->windowTitle(), {QStringLiteral("showbtn.jpg"), QStringLiteral("helpbtn.jpg"),
                                                     QStringLiteral("keyboard.jpg")}));
    auto* boxes = new QGridLayout;
    boxes->addWidget(dates_, 0, 0);
    auto* calendars = new QHBoxLayout;
    calendars->addWidget(calendarPicture(dates_->xbeginno()));
    calendars->addWidget(calendarPicture(dates_->xendno()));
    boxes->addLayout(calendars, 0, 1);
    boxes->addWidget(range_, 1, 0);
    auto* searches = new QHBoxLayout;
    searches->addWidget(searchPicture(range_->xbeginno(), *range_->xbeginno()));
    searches->addWidget(searchPicture(range_->xendno(), *range_->xendno()));
    boxes->addLayout(searches, 1, 1);
    boxes->addWidget(count_, 2, 0);
    layout->addLayout(boxes);
    layout->addWidget(prtseter1());
    layout->addWidget(outputBar());
}

void psaltot::initControls()
{
    PrintWindow::initControls();
    // Only the end date is set here; the begin date stays as the base class left it, so the base
    // call must come first.
    dates_->xendno()->setValue(Value::date(today()));
}

void psaltot::Form1Init()
{
    PrintWindow::Form1Init();
    // Decided once, by the windows as they are when the window opens.
    count_->setVisible(anyCompleteWindow(offDutyWindows()));
}

void psaltot::runbtnClick(int kind, int begin, int end, const QString& exportProgram)
{
    setDecimalPublics();
    // Read afresh, since the settings may have changed while the window stood open.
    const QList<OffDutyWindow> windows = offDutyWindows();
    StatsRequest r;
    r.from = dates_->xbeginno()->value().toDate();
    r.to = dates_->xendno()->value().toDate();
    r.fromCode = range_->xbeginno()->value().toText();
    r.toCode = range_->xendno()->value().toText();
    // A box hidden at opening has no effect.
    r.countWindows = count_->isVisibleTo(form1()) && count_->isChecked();
    // The table belongs to this call and must outlive the handover at the end.
    WorkTable table(session());
    QString e;
    // Both failing outcomes return here, so the handover below can rely on a built table.
    switch (AttendanceStats::build(table, r, windows, kv::runtime::get2mark(2, 1) == u"1", values(), &e)) {
    case StatsOutcome::NoRows: msgbox(QStringLiteral("W無此資料")); return;
    case StatsOutcome::Failed: msgbox(QStringLiteral("W") + e); return;
    case StatsOutcome::Built: break;
    }
    // The tick alone is not enough: if no window is complete any more at the time of the run, the
    // layout without the counts is chosen.
    const bool counting = r.countWindows && anyCompleteWindow(windows);
    handOver(table, kind, AttendanceStats::layoutFor(slotSystem(), counting), begin, end, exportProgram);
}

} // namespace kv::reports
