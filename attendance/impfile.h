// attendance/impfile.h: the attendance import window
#pragma once
#include "attendance/attendanceimport.h"

#include "framework/stdforms.h"

class QLabel;
class QToolButton;

namespace kv::framework {
class opkey;
class pchoice_w;
class pchoice_x;
class stextbox;
}

namespace kv::attendance {

// `impfile` ("出勤匯入處理"): the clock file (or the three files of the composite) or the
// employee and swipe-date ranges of the stored swipe records, and one import per press of the
// import picture `Image4`, with a progress dialog that can stop it until the numbering begins.
// The window stays open after every import and keeps its values; `Image3` closes it. It runs
// in the program's data session, in form mode 3, and its form start only arranges the controls.
class impfile : public kv::framework::stdforms
{
    Q_OBJECT
public:
    impfile();

    kv::framework::stextbox* fileBox(int n) const { return files_[n - 1]; }
    QToolButton* browsePicture(int n) const { return browse_[n - 1]; }
    QLabel* formatLabel(int n) const { return formats_[n - 1]; }
    kv::framework::opkey* Opkey1() const { return kind_; }
    kv::framework::pchoice_w* employeeRange() const { return employees_; }
    kv::framework::pchoice_x* dateRange() const { return dates_; }
    QToolButton* searchPicture(int n) const { return search_[n - 1]; }
    QToolButton* calendarPicture(int n) const { return calendar_[n - 1]; }
    QToolButton* Image4() const { return import_; }
    QToolButton* Image3() const { return close_; }

    // The program that reads the special clock formats (`getimpfile`); none until it is given.
    void setSpecialReader(SpecialReader reader) { special_ = std::move(reader); }
    // What the next import will be asked, from the window's values.
    ImportRequest request() const;
    // The import picture: one import with the window's values; its message shown.
    ImportResult runImport();

protected:
    void Load() override;
    void Form1Init() override;

private:
    void browse(int n);
    void showKind();
    void searchEmployee(int n);

    QLabel* heading_;
    kv::framework::stextbox* files_[3];
    QToolButton* browse_[3];
    QLabel* fileLabels_[3];
    QLabel* formats_[3];
    QLabel* kindLabel_;
    kv::framework::opkey* kind_;
    kv::framework::pchoice_w* employees_;
    kv::framework::pchoice_x* dates_;
    QToolButton* search_[2];
    QToolButton* calendar_[2];
    QToolButton* import_;
    QToolButton* close_;
    SpecialReader special_;
};

// The texts the import's progress dialog shows for each stage.
QString importStepText(ImportStep step);

} // namespace kv::attendance
