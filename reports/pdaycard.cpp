// reports/pdaycard.cpp
#include "reports/pdaycard.h"

#include "reports/daycard.h"
#include "reports/decimals.h"
#include "reports/shiftsystem.h"
#include "reports/worktable.h"

#include "framework/entrycontrols.h"
#include "framework/getkey.h"
#include "framework/pchoice.h"
#include "framework/prtseter.h"

#include "runtime/msgbox.h"
#include "runtime/sysmark.h"

#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

using kv::db::Value;
using kv::runtime::msgbox;

namespace kv::reports {

// Sets up the print window of the attendance cards and turns its boxes into one DayCardRequest.
// The constructor creates the controls and places them, initControls() presets the month, and
// runbtnClick() reads the boxes afresh for each output. It then builds a work table and hands it
// to the report driver, but only when the build succeeded.
pdaycard::pdaycard() : PrintWindow(QStringLiteral("pdaycard"), QStringLiteral("出勤卡列印"))
{
    kv::framework::Form* form = form1();
    form->resize(760, 420);
    month_ = new kv::framework::getkey(form);
    month_->setObjectName(QStringLiteral("getkey1"));
    month_->Label1()->setText(QStringLiteral("出勤月份"));
    month_->Text1()->setMaxLength(6);
    recordsFocus(month_->Text1(), QStringLiteral("出勤月份"));
    range_ = employeeRange();
    half_ = new kv::framework::opkey(form, QStringLiteral("opkey1"));
    // The first two options exist already and only get their captions; the third has to be added.
    // The format box below works the same way.
    half_->option(1)->setText(QStringLiteral("上半月"));
    half_->option(2)->setText(QStringLiteral("下半月"));
    half_->addOption(QStringLiteral("全月"));
    format_ = new kv::framework::opkey(form, QStringLiteral("opkey2"));
    format_->option(1)->setText(QStringLiteral("A4"));
    format_->option(2)->setText(QStringLiteral("A4橫式"));
    format_->addOption(QStringLiteral("收據式"));

    auto* layout = new QVBoxLayout(form);
    layout->addWidget(titleBar(form->windowTitle(), {QStringLiteral("showbtn.jpg"), QStringLiteral("helpbtn.jpg"),
                                                     QStringLiteral("keyboard.jpg")}));
    auto* boxes = new QGridLayout;
    boxes->addWidget(month_, 0, 0);
    boxes->addWidget(new QLabel(QStringLiteral("(例:010501)"), form), 0, 1);
    boxes->addWidget(range_, 1, 0);
    auto* searches = new QHBoxLayout;
    // After a pick through the begin box's picture the code is first shown in a note that waits.
    searches->addWidget(searchPicture(range_->xbeginno(), *range_->xbeginno(),
                                      [](const QString& code) { msgbox(QStringLiteral("D") + code); }));
    // No callback is given here, so a pick for the end box shows no note.
    searches->addWidget(searchPicture(range_->xendno(), *range_->xendno()));
    boxes->addLayout(searches, 1, 1);
    boxes->addWidget(new QLabel(QStringLiteral("資料型態"), form), 2, 0);
    boxes->addWidget(half_, 3, 0);
    boxes->addWidget(new QLabel(QStringLiteral("報表格式"), form), 2, 1);
    boxes->addWidget(format_, 3, 1);
    layout->addLayout(boxes);
    layout->addWidget(prtseter1());
    layout->addWidget(outputBar());
}

void pdaycard::initControls()
{
    // The base class goes first, so the month is put into the box after its set-up is done.
    PrintWindow::initControls();
    month_->Text1()->setBoxValue(Value::text(monthText(today(), kv::runtime::getmark(31, 1))));
}

void pdaycard::runbtnClick(int kind, int begin, int end, const QString& exportProgram)
{
    setDecimalPublics();
    DayCardRequest r;
    r.month = month_->Text1()->value().toText();
    r.from = range_->xbeginno()->value().toText();
    r.to = range_->xendno()->value().toText();
    r.half = half_->value();
    r.format = format_->value();
    // Belongs to this one run: it lives until handOver() has returned, and ends with the early
    // returns below as well.
    WorkTable table(session());
    QString e;
    // Each outcome other than Built shows its message and returns, so the driver is not opened for
    // a bad month, an empty result or a failure. Only Failed shows the text in e.
    switch (DayCard::build(table, r, values(), &e)) {
    case CardOutcome::BadMonth: msgbox(QStringLiteral("S輸入出勤月份不正確，請檢查")); return;
    case CardOutcome::NoRows: msgbox(QStringLiteral("W無此資料")); return;
    case CardOutcome::Failed: msgbox(QStringLiteral("W") + e); return;
    case CardOutcome::Built: break;
    }
    // The layout is chosen with the format kept in r, the same one the table was built with, and
    // not by reading the box again.
    handOver(table, kind, DayCard::layoutFor(slotSystem(), r.format), begin, end, exportProgram);
}

} // namespace kv::reports
