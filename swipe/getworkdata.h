// swipe/getworkdata.h: the clock download window "考勤機記錄匯入處理"
#pragma once
#include "swipe/swiperow.h"

#include "framework/stdforms.h"

#include <QList>

class QLabel;
class QPushButton;
class QToolButton;

namespace kv::framework {
class getkey;
class opkey;
}

namespace kv::swipe {

// Opened by the swipe import with the result table open under `cAliast` and the import date in
// `ldBrdate`. "讀取方式" chooses the records not read before (1) or all those of a date range
// (2, which shows the range); "匯入" downloads every configured clock into the result table
// (downloadClocks) and closes; "取消" closes and leaves the table empty. Its result is the
// clocks' marks of a download of unread records (clockMarksResult), nothing otherwise. Its
// form-set name is the file dialog's, `brcardfl`, so both share one adjustment program.
class getworkdata : public kv::framework::stdforms
{
    Q_OBJECT
public:
    getworkdata();

    kv::framework::opkey* readMode() const { return mode_; }
    kv::framework::getkey* fromBox() const { return from_; }
    kv::framework::getkey* toBox() const { return to_; }
    QToolButton* calendar(int i) const { return calendars_.value(i); } // from 0
    QLabel* rangeLabel() const { return rangeLabel_; }
    QPushButton* importButton() const { return import_; }
    QPushButton* cancelButton() const { return cancel_; }

    void importClick();

protected:
    void Load() override;
    void Init(const QVariantList& args) override;
    QVariant Unload() override;

private:
    void showRange(bool on);

    kv::framework::opkey* mode_;
    QLabel* rangeLabel_;
    kv::framework::getkey* from_;
    kv::framework::getkey* to_;
    QList<QToolButton*> calendars_;
    QPushButton* import_;
    QPushButton* cancel_;
    QList<ClockMark> marks_;
};

} // namespace kv::swipe
