// reports/pdaycard.h: the attendance card window
#pragma once
#include "reports/printwindow.h"

namespace kv::framework {
class getkey;
class opkey;
class pchoice_w;
} // namespace kv::framework

namespace kv::reports {

// "出勤卡列印": one card per employee for a month, day rows 1 to 31 cut to the half month
// chosen, printed on A4, A4 landscape or a receipt form.
class pdaycard : public PrintWindow
{
    Q_OBJECT
public:
    pdaycard();

    kv::framework::getkey* getkey1() const { return month_; }     // "出勤月份"
    kv::framework::pchoice_w* pchoice_w1() const { return range_; }
    kv::framework::opkey* opkey1() const { return half_; }        // "資料型態"
    kv::framework::opkey* opkey2() const { return format_; }      // "報表格式"

    void runbtnClick(int kind, int begin, int end, const QString& exportProgram) override;

protected:
    void initControls() override;

private:
    kv::framework::getkey* month_;
    kv::framework::pchoice_w* range_;
    kv::framework::opkey* half_;
    kv::framework::opkey* format_;
};

} // namespace kv::reports
