// reports/psaltot.h: the attendance statistics window
#pragma once
#include "reports/printwindow.h"

namespace kv::framework {
class chkbox;
class pchoice_w;
class pchoice_x;
} // namespace kv::framework

namespace kv::reports {

// "出勤統計表": one line per employee of the ranges, with the sums of hours, overtime,
// lateness, leave and absence, or, with "下班時段次數統計" ticked, the number of days whose
// clock-out fell inside each off-duty window of the settings. The check box shows only when a
// window was complete as the window opened.
class psaltot : public PrintWindow
{
    Q_OBJECT
public:
    psaltot();

    kv::framework::pchoice_x* pchoice_x1() const { return dates_; }
    kv::framework::pchoice_w* pchoice_w1() const { return range_; }
    kv::framework::chkbox* chkbox1() const { return count_; }

    void runbtnClick(int kind, int begin, int end, const QString& exportProgram) override;

protected:
    void initControls() override;
    void Form1Init() override;

private:
    kv::framework::pchoice_x* dates_;
    kv::framework::pchoice_w* range_;
    kv::framework::chkbox* count_;
};

} // namespace kv::reports
