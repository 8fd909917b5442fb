// reports/psaldaym.h: the monthly trial attendance card window
#pragma once
#include "reports/printwindow.h"

#include <functional>

namespace kv::framework {
class getkey;
class opkey;
class pchoice_w;
class pchoice_x;
} // namespace kv::framework

namespace kv::reports {

// "月出勤試算" (its caption "出勤卡列印"): a monthly card for each employee who must swipe,
// trimmed by the hours of a day and the overtime of the month typed in the trial rule, one
// report per employee; F4 between two employees stops the run.
class psaldaym : public PrintWindow
{
    Q_OBJECT
public:
    psaldaym();

    kv::framework::getkey* Getkey1() const { return month_; }   // "試算月份"
    kv::framework::pchoice_x* Pchoice_x1() const { return period_; }
    kv::framework::pchoice_w* Pchoice_w1() const { return range_; }
    kv::framework::getkey* Getkey10() const { return hours_; }  // "一天上班"
    kv::framework::getkey* Getkey2() const { return limit_; }   // "小時,加班"
    kv::framework::opkey* Opkey1() const { return kind_; }      // "資料類別"

    // Whether the user asked to stop between two employees; by default an F4 pressed since the
    // run began.
    std::function<bool()> stopRequested;

    // Leaving the month box: the period becomes that month; a text naming no month is told and
    // leaves the period as it was.
    void monthLeft();

    void runbtnClick(int kind, int begin, int end, const QString& exportProgram) override;

protected:
    void initControls() override;

private:
    kv::framework::getkey* month_;
    kv::framework::pchoice_x* period_;
    kv::framework::pchoice_w* range_;
    kv::framework::getkey* hours_;
    kv::framework::getkey* limit_;
    kv::framework::opkey* kind_;
    bool running_ = false;
};

} // namespace kv::reports
