// employees/psales.h: the employee list print window
#pragma once
#include "employees/employeelist.h"

#include "framework/stdforms.h"

#include <QString>

namespace kv::framework {
class TextBox;
class opkey;
class pchoice_w;
class pchoice_x;
class prtseter;
} // namespace kv::framework

namespace kv::employees {

class PadPicture;

// The employee list "員工基本資料列印": the employee range `pchoice_w1` (picked through
// `seeksales`), the department range `pchoice_w2` (picked from the list of departments), the
// birth dates `pchoice_x1`, the status `Opkey1` ("在職", "離職", "全部") and the order `Opkey2`
// ("部門", "員工", "到職日", "通訊地"), the print panel `prtseter1`, the search pictures
// `salesbtn1`, `salesbtn2`, `deptbtn1`, `deptbtn2`, the calendar pictures `birthbtn1`,
// `birthbtn2` and the keyboard picture `keybtn`. Every press of an output builds a fresh work
// table of the chosen employees and hands it to `xReport2` with the layout `rpsales`, then
// erases it. It works in its caller's data session (the program's default one from the main
// menu), always in form mode 3; it has no caption and no title bar.
class psales : public kv::framework::stdforms
{
    Q_OBJECT
public:
    psales();
    ~psales() override;

    kv::framework::pchoice_w* employees() const { return salesRange_; }
    kv::framework::pchoice_w* departments() const { return deptRange_; }
    kv::framework::pchoice_x* birthDates() const { return birthRange_; }
    kv::framework::opkey* status() const { return status_; }
    kv::framework::opkey* order() const { return order_; }
    kv::framework::prtseter* panel() const { return panel_; }
    PadPicture* picture(const QString& name) const;

    // What the boxes and option groups ask for now.
    EmployeeListRequest request() const;
    // The report step the print panel calls: output kind, first and last page, export program.
    void runbtn(int lnPrint, int lnBpageno, int lnEpageno, const QString& lcXr2exp_prg);

    // The pictures' and the department boxes' steps.
    void salesSearch(int end);
    void departmentList(int end);
    void calendarClick(int end);
    void keyboardClick();

protected:
    void OpenTables() override;
    void Load() override;
    QVariant Unload() override;

private:
    kv::framework::TextBox* rangeBox(kv::framework::pchoice_w* panel, int end) const;

    kv::framework::pchoice_w* salesRange_;
    kv::framework::pchoice_w* deptRange_;
    kv::framework::pchoice_x* birthRange_;
    kv::framework::opkey* status_;
    kv::framework::opkey* order_;
    kv::framework::prtseter* panel_;
    QHash<QString, PadPicture*> pictures_;
    bool openedSales_ = false;
};

} // namespace kv::employees
