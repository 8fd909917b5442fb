// reports/psalday.h: the attendance detail query window
#pragma once
#include "reports/detailquery.h"
#include "reports/printwindow.h"
#include "reports/worktable.h"

#include <memory>

namespace kv::framework {
class fgetkey;
class getkey;
class opkey;
class pchoice_x;
class xbrowse;
} // namespace kv::framework

namespace kv::reports {

// "出勤明細查詢系統": attendance rows chosen by a date range and optional document, employee,
// card and department filters, listed in a read-only grid with the punched (實際) or the
// standard (標準) figures, and printed in one of eight layouts with the rows the last query
// left in the work table. Unlike the other print windows it keeps the working date of the
// start-up (no load type 2), and its work table lives from opening to closing.
class psalday : public PrintWindow
{
    Q_OBJECT
public:
    psalday();
    ~psalday() override;

    kv::framework::pchoice_x* pchoice_x1() const { return dates_; }
    kv::framework::fgetkey* fgetkey1() const { return salesno_; }
    kv::framework::fgetkey* fgetkey2() const { return tradeno_; }
    kv::framework::getkey* getkey1() const { return salesname_; }
    kv::framework::getkey* getkey2() const { return deptno_; }
    kv::framework::getkey* getkey3() const { return incardno_; }
    kv::framework::opkey* opkey1() const { return order_; }
    kv::framework::opkey* opkey2() const { return kind_; }
    kv::framework::xbrowse* xbrowse1() const { return grid_; }
    WorkTable* workTable() const { return table_.get(); }

    // The pictures' actions.
    void query();          // "readbtn.jpg": the hidden button "資料代入"
    void clear();          // "clearbtn.jpg": "清除"
    void gridTop();        // "ptop.jpg"
    void gridBottom();     // "pend.jpg"
    void gridPage(bool down); // "ppageup.jpg", "ppagedown.jpg"
    void departmentPicture();
    // The data-kind switch: the actual or the standard columns, at once.
    void showKind();

    void runbtnClick(int kind, int begin, int end, const QString& exportProgram) override;

protected:
    void OpenTables() override;
    void initControls() override;
    QVariant Unload() override;

private:
    void bindGrid();

    std::unique_ptr<WorkTable> table_; // made by the table setup, erased at closing
    std::unique_ptr<DetailQuery> detail_;
    bool slot_ = false;
    kv::framework::pchoice_x* dates_;
    kv::framework::fgetkey* tradeno_;
    kv::framework::fgetkey* salesno_;
    kv::framework::getkey* salesname_;
    kv::framework::getkey* incardno_;
    kv::framework::getkey* deptno_;
    kv::framework::opkey* order_;
    kv::framework::opkey* kind_;
    kv::framework::xbrowse* grid_;
};

} // namespace kv::reports
