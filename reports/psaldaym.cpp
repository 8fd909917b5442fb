// reports/psaldaym.cpp
#include "reports/psaldaym.h"

#include "reports/daycard.h"
#include "reports/decimals.h"
#include "reports/keywatch.h"
#include "reports/shiftsystem.h"
#include "reports/trialcard.h"
#include "reports/worktable.h"

#include "framework/entrycontrols.h"
#include "framework/getkey.h"
#include "framework/pchoice.h"
#include "framework/prtseter.h"

#include "runtime/msgbox.h"
#include "runtime/sysmark.h"

#include "platform/db/cursor.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <optional>

using kv::db::Value;
using kv::runtime::msgbox;

namespace kv::reports {

// Lets a user choose a month, an employee range, a trial rule and a data kind, then prints one
// attendance card per employee. The month text is turned into the first and last day shown in the
// period boxes, and the run reads those boxes, not the month. runbtnClick packs the boxes into a
// request for TrialCard::run, which fills the work table for one employee at a time and calls back
// to have it handed to the output. So the month box must have been left before a run starts, which
// the output bar sees to.
psaldaym::psaldaym() : PrintWindow(QStringLiteral("psaldaym"), QStringLiteral("出勤卡列印"))
{
    kv::framework::Form* form = form1();
    form->resize(760, 440);
    month_ = new kv::framework::getkey(form);
    month_->setObjectName(QStringLiteral("Getkey1"));
    month_->Label1()->setText(QStringLiteral("試算月份"));
    month_->Text1()->setMaxLength(6);
    recordsFocus(month_->Text1(), QStringLiteral("試算月份"));
    month_->Text1()->replaced.LostFocus = [this] { monthLeft(); };
    period_ = dateRange();
    period_->setObjectName(QStringLiteral("Pchoice_x1"));
    period_->xbeginno()->setEnabled(false);
    period_->xendno()->setEnabled(false);
    range_ = employeeRange();
    range_->setObjectName(QStringLiteral("Pchoice_w1"));
    hours_ = new kv::framework::getkey(form);
    hours_->setObjectName(QStringLiteral("Getkey10"));
    hours_->Label1()->setText(QStringLiteral("一天上班"));
    recordsFocus(hours_->Text1(), QStringLiteral("一天上班"));
    limit_ = new kv::framework::getkey(form);
    limit_->setObjectName(QStringLiteral("Getkey2"));
    limit_->Label1()->setText(QStringLiteral("小時,加班"));
    recordsFocus(limit_->Text1(), QStringLiteral("小時,加班"));
    kind_ = new kv::framework::opkey(form, QStringLiteral("Opkey1"));
    kind_->option(1)->setText(QStringLiteral("實際"));
    kind_->option(2)->setText(QStringLiteral("標準"));

    auto* layout = new QVBoxLayout(form);
    layout->addWidget(titleBar(QStringLiteral("月出勤試算"), {QStringLiteral("showbtn.jpg")}));
    auto* boxes = new QGridLayout;
    boxes->addWidget(month_, 0, 0);
    boxes->addWidget(new QLabel(QStringLiteral("(例:010501)"), form), 0, 1);
    boxes->addWidget(period_, 1, 0);
    auto* calendars = new QHBoxLayout;
    for (kv::framework::TextBox* b : {static_cast<kv::framework::TextBox*>(period_->xbeginno()),
                                      static_cast<kv::framework::TextBox*>(period_->xendno())}) {
        // Disabled like the two date boxes: the period comes from the month alone, so a calendar
        // must not set it to anything else.
        ReportPicture* p = calendarPicture(b);
        p->setEnabled(false);
        calendars->addWidget(p);
    }
    boxes->addLayout(calendars, 1, 1);
    boxes->addWidget(range_, 2, 0);
    auto* searches = new QHBoxLayout;
    searches->addWidget(searchPicture(range_->xbeginno(), *range_->xbeginno()));
    searches->addWidget(searchPicture(range_->xendno(), *range_->xendno()));
    boxes->addLayout(searches, 2, 1);
    auto* rule = new QHBoxLayout;
    rule->addWidget(new QLabel(QStringLiteral("試算規則:"), form));
    rule->addWidget(hours_);
    rule->addWidget(limit_);
    rule->addWidget(new QLabel(QStringLiteral("小時計算"), form));
    boxes->addLayout(rule, 3, 0, 1, 2);
    boxes->addWidget(new QLabel(QStringLiteral("資料類別"), form), 4, 0);
    boxes->addWidget(kind_, 5, 0);
    layout->addLayout(boxes);
    layout->addWidget(prtseter1());
    // The output pictures first take the focus to the hours box, so that a month just typed
    // has set the period.
    layout->addWidget(outputBar([this] {
        // With the focus anywhere else, the month box has already been left and the period is
        // settled.
        if (!month_->Text1()->hasFocus())
            return;
        // Moving the focus is what triggers monthLeft. User input is kept out of the event
        // processing so that a waiting key or click is not handled between this move and the run.
        hours_->Text1()->setFocus(Qt::OtherFocusReason);
        // The box checks a focus moved away from it once the move is done: now, before the run.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }));
}

void psaldaym::initControls()
{
    PrintWindow::initControls();
    // The period is set here directly, so that a run without any visit to the month box already
    // has the current month.
    const QDate first(today().year(), today().month(), 1);
    month_->Text1()->setBoxValue(Value::text(monthText(today(), kv::runtime::getmark(31, 1))));
    period_->xbeginno()->setValue(Value::date(first));
    // The day before the first of the next month, which suits months of any length: from 1
    // February 2024 it goes to 1 March and back to 29 February.
    period_->xendno()->setValue(Value::date(first.addMonths(1).addDays(-1)));
    // The hours and the overtime limit start from the settings; what the user types over them is
    // only read by the run and not written back here.
    hours_->Text1()->setBoxValue(Value::text(kv::runtime::get2mark(9, 2)));
    limit_->Text1()->setBoxValue(Value::text(kv::runtime::get2mark(11, 2)));
}

void psaldaym::monthLeft()
{
    // Both dates come from one parsed month, so they change together or not at all.
    const auto period = monthPeriod(month_->Text1()->value().toText());
    if (!period) {
        msgbox(QStringLiteral("S輸入出勤月份不正確，請檢查"));
        return;
    }
    period_->xbeginno()->setValue(Value::date(period->first));
    period_->xendno()->setValue(Value::date(period->second));
}

void psaldaym::runbtnClick(int kind, int begin, int end, const QString& exportProgram)
{
    // Keys delivered between two employees must not start a second run inside this one.
    if (running_)
        return;
    // Set before anything that can let events through. The only reset is at the end of this
    // method, so an early return added in between would block every later run of this window.
    running_ = true;
    setDecimalPublics();
    TrialRequest r;
    r.from = period_->xbeginno()->value().toDate();
    r.to = period_->xendno()->value().toDate();
    r.fromCode = range_->xbeginno()->value().toText();
    r.toCode = range_->xendno()->value().toText();
    r.hours = kv::db::textToNumber(hours_->Text1()->value().toText());
    r.limit = kv::db::textToNumber(limit_->Text1()->value().toText());
    r.kind = kind_->value();
    const bool slot = slotSystem();
    const QString layout = TrialCard::layoutFor(slot, r.kind);
    // The key watch exists only when no stopRequested is set. It is made before the first employee
    // and lives until the method ends, so that an F4 pressed during any card is still found by the
    // test after it.
    std::optional<KeyWatch> keys;
    if (!stopRequested)
        keys.emplace();
    // One table object serves all the cards: TrialCard::run creates and erases its contents for
    // each employee.
    WorkTable table(session());
    QString e;
    // Called once per employee while the table holds that card. A table without a cursor or rows
    // is not handed over, but the stop test is still made; returning false ends the run before the
    // next employee.
    const TrialOutcome outcome = TrialCard::run(table, r, slot, values(), [&](WorkTable& card) {
        if (card.cursor() && card.cursor()->recCount() > 0)
            handOver(card, kind, layout, begin, end, exportProgram);
        return !(stopRequested ? stopRequested() : keys->takeF4());
    }, &e);
    // A run that is done or stopped by the user ends without a message. Cards handed over before a
    // failure are not taken back.
    if (outcome == TrialOutcome::NoAttendance)
        msgbox(QStringLiteral("S無此出勤資料"));
    else if (outcome == TrialOutcome::Failed)
        msgbox(QStringLiteral("W") + e);
    running_ = false;
}

} // namespace kv::reports
