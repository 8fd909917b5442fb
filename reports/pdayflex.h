// reports/pdayflex.h: the flexible-hours table window
#pragma once
#include "reports/printwindow.h"

namespace kv::framework {
class fgetkey;
class getkey;
class opkey;
class pchoice_x;
} // namespace kv::framework

class QLabel;

namespace kv::reports {

// "彈性工時表": attendance rows of a date range, narrowed by employee, department, document,
// card and shift, one line per employee and day with the day's time pairs, its total hours and
// the standard hours to hold them against. Its window start is its own: no colour from the
// settings, no adjustment program and no change-log row when it opens.
class pdayflex : public PrintWindow
{
    Q_OBJECT
public:
    pdayflex();

    kv::framework::pchoice_x* pchoice_x1() const { return dates_; }
    kv::framework::fgetkey* fgetkey1() const { return salesno_; }  // "員工代號"
    kv::framework::getkey* getkey1() const { return salesname_; }  // "員工名稱"
    kv::framework::getkey* getkey2() const { return deptno_; }     // "部    門"
    kv::framework::fgetkey* fgetkey2() const { return tradeno_; }  // "出勤單號"
    kv::framework::getkey* getkey3() const { return incardno_; }   // "門禁卡號"
    kv::framework::fgetkey* fgetkey3() const { return worktype_; } // "班別代號"
    kv::framework::getkey* getkey4() const { return stdhours_; }   // "標準工時"
    kv::framework::opkey* opkey1() const { return order_; }        // "資料排序"

    void departmentPicture();
    void runbtnClick(int kind, int begin, int end, const QString& exportProgram) override;

protected:
    void OpenTables() override;
    void initControls() override;
    // Only the standard-hours box shown or hidden, by the shift system.
    void Form1Init() override;

private:
    kv::framework::pchoice_x* dates_;
    kv::framework::fgetkey* salesno_;
    kv::framework::getkey* salesname_;
    kv::framework::getkey* deptno_;
    kv::framework::fgetkey* tradeno_;
    kv::framework::getkey* incardno_;
    kv::framework::fgetkey* worktype_;
    kv::framework::getkey* stdhours_;
    QLabel* days_;
    kv::framework::opkey* order_;
};

} // namespace kv::reports
