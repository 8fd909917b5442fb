// attendance/attendanceimport.h
#pragma once
#include "attendance/daycalc.h"
#include "attendance/employeebook.h"
#include "attendance/importsettings.h"
#include "attendance/punchselect.h"
#include "attendance/punchtable.h"
#include "attendance/shiftrule.h"

#include <QDate>
#include <QString>

#include <functional>
#include <vector>

namespace kv::db {
class DataSession;
}

namespace kv::attendance {

// What the import window hands to one run: the data kind (1 clock file, 2 stored swipe
// records), the three file boxes, and the employee and swipe-date ranges of kind 2.
struct ImportRequest
{
    int dataKind = 1;
    QString path1, path2, path3;
    QString salesFrom, salesTo;
    QDate dateFrom, dateTo;
};

struct ImportResult
{
    bool stored = false;
    QString tradeno;
    int rows = 0;
};

// The files a special clock format reads, for the import program that reads them.
struct SpecialInput
{
    QStringList paths; // box 1 alone, or the three boxes of the composite (blank when unused)
    ImportSettings settings;
};
using AddPunch = std::function<void(const QString& card, const QDate& date, const QString& time)>;
// Reads the special formats: adds one punch per record and reports failure with a message.
using SpecialReader = std::function<bool(const SpecialInput&, const AddPunch&, QString* error)>;

// One press of the import window's import picture: the checks, the reading of the punches, the
// (employee, date) list, the punch selection of the shift model in force, the day computation
// and the numbering and save of one attendance document. Everything the user is told goes
// through msgbox; the work tables are held in memory and gone when the run ends.
class AttendanceImport
{
public:
    explicit AttendanceImport(kv::db::DataSession& session);

    void setSpecialReader(SpecialReader reader) { special_ = std::move(reader); }
    // Test seams: `beforeSave` runs when the document is about to be numbered and stored (as
    // another station might store the same file just then); `commitCheck` inside the save
    // transaction before the commit, false making it fail.
    void setBeforeSave(std::function<void()> hook) { beforeSave_ = std::move(hook); }
    void setCommitCheck(std::function<bool()> check) { commitCheck_ = std::move(check); }

    ImportResult run(const ImportRequest& request);

    // After a run: the rows as computed, in document order.
    const std::vector<DayRow>& rows() const { return rows_; }

private:
    bool checkFiles(const ImportRequest& r);
    bool duplicateStored(const QString& name, bool show);
    bool readClockFile(const QString& path);
    bool readSpecial(const ImportRequest& r);
    bool readSwipeRecords(const ImportRequest& r);
    void buildRows(PunchSource source);
    void compute();
    ImportResult save(const ImportRequest& r);

    kv::db::DataSession& s_;
    ImportSettings settings_;
    EmployeeBook employees_;
    RuleBook rules_;
    PunchTable punches_;
    std::vector<DayRow> rows_;
    QString importName_;
    SpecialReader special_;
    std::function<void()> beforeSave_;
    std::function<bool()> commitCheck_;
};

} // namespace kv::attendance
