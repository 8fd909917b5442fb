// swipe/getworkdata.cpp
#include "swipe/getworkdata.h"

#include "swipe/clockdownload.h"
#include "swipe/daterange.h"
#include "swipe/decimals.h"
#include "swipe/swipeimport.h"
#include "swipe/swipepictures.h"

#include "framework/entrycontrols.h"
#include "framework/getkey.h"
#include "framework/touch.h"

#include "runtime/globals.h"
#include "runtime/init.h"
#include "runtime/msgbox.h"

#include "platform/clock/clockreader.h"
#include "platform/db/cursor.h"
#include "platform/db/session.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <memory>

namespace kv::swipe {

using kv::db::Value;

// Lets the user download clock records into a result table that the caller has already opened. The
// constructor builds the controls, Load prepares the runtime and the decimal settings, and Init
// sets the starting dates and mode. importClick takes the table's alias and import date from the
// globals, runs downloadClocks and collects the marks in `marks_`, which Unload hands back as the
// window's result.
getworkdata::getworkdata() : stdforms(QStringLiteral("brcardfl"))
{
    pcondflag = 3;
    form1()->setWindowTitle(QStringLiteral("出勤刷卡記錄匯入處理"));
    auto* layout = new QGridLayout(form1());
    auto* title = new QLabel(QStringLiteral("考勤機記錄匯入處理"), form1());
    title->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(title, 0, 0, 1, 4);

    auto* modeLabel = new QLabel(QStringLiteral("讀取方式"), form1());
    modeLabel->setObjectName(QStringLiteral("Label2"));
    mode_ = new kv::framework::opkey(form1(), QStringLiteral("Opkey1"));
    mode_->option(1)->setText(QStringLiteral("取未讀取之記錄"));
    mode_->option(2)->setText(QStringLiteral("全部資料"));
    // Only the second option uses the dates, so the range row follows the choice.
    connect(mode_, &kv::framework::opkey::valueChanged, this, [this](int n) { showRange(n == 2); });
    layout->addWidget(modeLabel, 1, 0);
    layout->addWidget(mode_, 1, 1, 1, 3);

    rangeLabel_ = new QLabel(QStringLiteral("匯入日期"), form1());
    rangeLabel_->setObjectName(QStringLiteral("Label3"));
    const DateRange dates = makeDateRange(*this, rangeLabel_, 1, QString());
    from_ = dates.from;
    to_ = dates.to;
    calendars_ = dates.calendars;
    // An empty date value makes both boxes date boxes before Init puts today's date in them.
    for (kv::framework::getkey* box : {from_, to_})
        box->Text1()->setValue(Value::date(QDate()));
    layout->addLayout(dates.row, 2, 0, 1, 4);

    import_ = new QPushButton(QStringLiteral("匯入"), form1());
    import_->setObjectName(QStringLiteral("Command1"));
    cancel_ = new QPushButton(QStringLiteral("取消"), form1());
    cancel_->setObjectName(QStringLiteral("Command2"));
    layout->addWidget(import_, 3, 1);
    layout->addWidget(cancel_, 3, 2);
    connect(import_, &QPushButton::clicked, this, &getworkdata::importClick);
    connect(cancel_, &QPushButton::clicked, this, [this] { release(); });
    showRange(false);
}

void getworkdata::Load()
{
    kv::runtime::Init(2, &session());
    setDecimalPublics();
}

void getworkdata::Init(const QVariantList& args)
{
    stdforms::Init(args);
    const Value today = kv::runtime::globals().value(QStringLiteral("_xToday"));
    from_->Text1()->setValue(today);
    to_->Text1()->setValue(today);
    mode_->setValue(1);
    // Hides the range directly, so it does not depend on setValue reporting a change.
    showRange(false);
}

void getworkdata::showRange(bool on)
{
    rangeLabel_->setVisible(on);
    from_->setVisible(on);
    to_->setVisible(on);
    // `as_const` keeps the loop from detaching the shared list.
    for (QToolButton* c : std::as_const(calendars_))
        c->setVisible(on);
}

void getworkdata::importClick()
{
    auto& g = kv::runtime::globals();
    const QString alias = g.text(importvars::cAliast);
    // Starts from no marks, so the result can only come from this download.
    marks_.clear();
    // Without an alias or an open cursor under it nothing is downloaded, and the window still
    // closes.
    if (kv::db::Cursor* result = alias.isEmpty() ? nullptr : session().cursor(alias)) {
        ClockDownloadRequest request;
        // Every value but 2 is treated as 1, the unread records.
        request.mode = mode_->value() == 2 ? 2 : 1;
        request.from = from_->Text1()->value().toDate();
        request.to = to_->Text1()->value().toDate();
        request.brdate = g.date(importvars::ldBrdate);
        // Declared outside the call so that whatever clockReader places in it lives until the
        // download has ended.
        std::unique_ptr<kv::clock::ClockReader> own;
        QString e;
        if (!downloadClocks(session(), clockReader(&own), request, *result, &marks_, &e)) {
            // Rows already stored may stay, but no clock is told of them.
            marks_.clear();
            kv::runtime::msgbox(QStringLiteral("W") + e);
        }
        // Selects the result table again after success and failure alike.
        session().select(alias);
    }
    release();
}

QVariant getworkdata::Unload()
{
    // After a cancel or a failed download `marks_` is empty, and the result is an invalid
    // QVariant.
    return marks_.isEmpty() ? QVariant() : clockMarksResult(marks_);
}

} // namespace kv::swipe
