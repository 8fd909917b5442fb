// reports/printwindow.h: what the five attendance print windows share
#pragma once
#include "framework/stdforms.h"

#include "platform/script/variables.h"

#include <QToolButton>

#include <functional>

class QBoxLayout;
class QLabel;

namespace kv::framework {
class LookupSetup;
class TextBox;
class bgetkey;
class fgetkey;
class pchoice_w;
class pchoice_x;
class prtseter;
} // namespace kv::framework

namespace kv::reports {

class WorkTable;

// A picture of a print window's bars ("prtbtn.jpg" ...): the picture file of the program's
// picture folder when the installation has one, else a drawing of the style's, with its
// caption below. It acts at once when clicked and never takes the focus, so the box the user
// left keeps its place as the keyboard's target.
class ReportPicture : public QToolButton
{
    Q_OBJECT
public:
    ReportPicture(const QString& name, const QString& file, const QString& caption, QWidget* parent);
    QString file() const { return file_; }

private:
    QString file_;
};

// The print window: a form set whose mode is 3 for its whole life, so that every filter box
// takes input; the print panel `prtseter1`, whose hidden `runbtn` runs the window's request; the
// picture bars that run the panel's actions directly (also where positions 108 and 111 of
// `_xSysmark` hide its export and adjust buttons); the boxes recording themselves for the
// on-screen keyboard; and the working values (`values()`) that the layouts read while the
// report runs, besides the public decimals.
class PrintWindow : public kv::framework::stdforms
{
    Q_OBJECT
public:
    PrintWindow(const QString& name, const QString& caption);
    ~PrintWindow() override;

    kv::framework::prtseter* prtseter1() const { return panel_; }
    ReportPicture* picture(const QString& name) const;
    kv::script::VariableMap& values() { return values_; }

    // The request of the window: what the panel's `runbtn` does with the output kind (1 printer,
    // 2 preview, 3 preview window, 6 export), the first and last page (0 and 0 for all) and,
    // for export, the program "ex_" + the window's name.
    virtual void runbtnClick(int kind, int begin, int end, const QString& exportProgram) = 0;

    // The keyboard picture: the on-screen keyboard on the box `pobjname` names (nothing while it
    // names none); with Enter its answer goes into the box in the box's kind, closed without
    // Enter a text box becomes empty and a date or number box keeps its value. The selected
    // table is selected again afterwards; no check of the box runs.
    void keyboardPicture();

protected:
    // The load step: the mode, `Init` with load type 2 (unless the window keeps the start-up's
    // working date) and the public decimals.
    void Load() override;
    bool loadType2_ = true;
    // The form-set start: every right, and the place: left 10 and top 70 when position 328 of
    // `_xSysmark` is "1", otherwise the centre.
    void Init(const QVariantList& args) override;
    // The controls' Init, then the employee ranges' own tooltip.
    void initControls() override;

    // The parts of a window.
    QWidget* titleBar(const QString& heading, const QStringList& pictures);
    QWidget* outputBar(const std::function<void()>& beforeOutput = {});
    ReportPicture* addPicture(QBoxLayout* row, const QString& file, const std::function<void()>& action);

    // A box records itself for the keyboard when it gets the focus: `pobjname` (its path),
    // `pobjlabel` (its label's caption) and `pdatatype` ("C", "D" or "N").
    void recordsFocus(kv::framework::TextBox* box, const QString& label);
    // The calendar picture of a date box.
    ReportPicture* calendarPicture(kv::framework::TextBox* box);
    // The search picture of a code box: the pick window from blanks; a non-blank answer goes
    // into the box, which takes the focus also after a cancel.
    ReportPicture* searchPicture(kv::framework::TextBox* box, const kv::framework::LookupSetup& setup,
                                 const std::function<void(const QString&)>& picked = {});
    // The department picture: the pick list `lookdept` over the departments of all employees;
    // a non-blank pick goes into the box, which takes the focus. "查無資料" without employees.
    void pickDepartment(kv::framework::TextBox* box);
    // The date range "出勤期間 從" … "至", `pchoice_x1`: the begin box empty, the end box the
    // working date.
    kv::framework::pchoice_x* dateRange();
    // The employee range "員工代號 從" … "至", `pchoice_w1`: two lookup boxes over `sales`, the
    // begin box empty, the end box the highest code.
    kv::framework::pchoice_w* employeeRange();
    // The working date at the time the window loaded.
    QDate today() const;

    // Hands a work table to the report driver with the window's values.
    void handOver(WorkTable& table, int kind, const QString& layout, int begin, int end, const QString& exportProgram);

private:
    kv::framework::prtseter* panel_;
    kv::script::VariableMap values_;
};

} // namespace kv::reports
