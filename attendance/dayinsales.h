// attendance/dayinsales.h: the attendance quick adjustment
#pragma once
#include "attendance/quickadjust.h"

#include "framework/stdforms.h"
#include "framework/xbrowse.h"

class QLabel;
class QToolButton;

namespace kv::framework {
class fgetkey;
class pchoice_x;
class stextbox;
}

namespace kv::attendance {

// The work grid: entering it always starts at the first row's first column.
class QuickGrid : public kv::framework::xbrowse
{
    Q_OBJECT
public:
    using xbrowse::xbrowse;
    void Grid1When() override;
};

// `dayinsales` ("出勤紀錄速調"): the stored rows of a date range (of one document, of one
// employee) read into a grid, their standard times corrected, their standard hours (and slot
// overtime) recomputed and totalled, and the standard columns written back. Its own data
// session, always in form mode 3; nothing reaches `dayitem` but what its save writes.
class dayinsales : public kv::framework::stdforms
{
    Q_OBJECT
public:
    dayinsales();

    kv::framework::fgetkey* Fgetkey1() const { return number_; }
    kv::framework::fgetkey* Fgetkey2() const { return employee_; }
    kv::framework::pchoice_x* dateRange() const { return dates_; }
    QuickGrid* Xbrowse1() const { return grid_; }
    kv::framework::stextbox* total(int n) const { return totals_[n - 1]; }
    QToolButton* picture(const QString& name) const;

    void read();
    void recompute();
    void save();
    void deleteRow();
    void adjust();

protected:
    void Load() override;
    void OpenTables() override;
    void Form1Init() override;
    void Init(const QVariantList& args) override;

private:
    void showTotals(const QuickTotals& t);

    kv::framework::fgetkey* number_;
    kv::framework::fgetkey* employee_;
    kv::framework::pchoice_x* dates_;
    QuickGrid* grid_;
    kv::framework::stextbox* totals_[4];
    QLabel* totalLabels_[4];
};

} // namespace kv::attendance
