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
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace kv::db {
class Appender;
class DataSession;
}

namespace kv::attendance {

// What the import window hands to one run: the data kind (1 clock file, 2 stored swipe
// records), the three file boxes, the employee and swipe-date ranges of kind 2, the settings
// and the working date the document is dated with.
struct ImportRequest
{
    int dataKind = 1;
    QString path1, path2, path3;
    QString salesFrom, salesTo;
    QDate dateFrom, dateTo;
    ImportSettings settings;
    QDate today; // `_xToday`

    // A request with the settings and the working date in force.
    static ImportRequest inForce();
};

enum class ImportOutcome
{
    Stored,    // the document is stored
    Refused,   // a check stopped the import before anything was stored
    Failed,    // reading or storing failed; nothing is stored
    Cancelled, // the user stopped it before the numbering; nothing is stored
};

enum class ImportReason
{
    None,            // stored
    MissingFile,     // a file box names no file
    AlreadyImported, // a document already records the file's name
    NoSpecialReader, // the program for special clock formats is not available
    NoRecords,       // no stored swipe record in the ranges that is not transferred yet
    NothingToStore,  // no row is left for the document
    TypedNumbers,    // attendance documents are not numbered serially
    NoNumber,        // the counter handed out no number (and has told the user why)
    ReadFailed,      // the file or the program for special formats could not be read
    QueryFailed,     // the employees, the shift rules, the swipe records or the documents could not be read
    SaveFailed,      // the document could not be stored
    Cancelled,       // the user stopped the run before the numbering
};

// The stages of one run, as the window shows them while it runs.
enum class ImportStep
{
    Reading,   // the punches of the file, the special program or the stored swipe records
    Selecting, // the (employee, date) list
    Computing, // the punch selection and day computation of every pair
    Saving,    // the numbering and the save transaction: no longer stoppable
};
// Told how far a run is: `done` of `total` (`total` 0 when the end is not known). False asks the
// run to stop, which it does until the numbering begins; from then on the answer is ignored.
using ImportProgress = std::function<bool(ImportStep step, qint64 done, qint64 total)>;

// How a run ended. The import shows nothing itself: the caller shows `message` through msgbox
// (a text whose first character is its kind, as msgbox takes it). `detail` is the error behind
// a failure (the engine's, the file's or the program's), for the change log and the program's
// output; the user is shown only the system's message.
struct ImportResult
{
    ImportOutcome outcome = ImportOutcome::Failed;
    ImportReason reason = ImportReason::None;
    QString message; // empty when there is nothing more to show
    QString detail;
    QString tradeno; // the document's number; after a failed save the number it used up
    int rows = 0;    // rows stored

    bool stored() const { return outcome == ImportOutcome::Stored; }
};

// The files a special clock format reads, for the import program that reads them.
struct SpecialInput
{
    QStringList paths; // box 1 alone, or the three boxes of the composite (blank when unused)
    ImportSettings settings;
    // True once the user has stopped the import: the program stops reading and returns (what it
    // returns is not stored either way).
    std::function<bool()> cancelled = [] { return false; };
};
using AddPunch = std::function<void(const QString& card, const QDate& date, const QString& time)>;
// Reads the special formats: adds one punch per record and reports failure with a message.
using SpecialReader = std::function<bool(const SpecialInput&, const AddPunch&, QString* error)>;

// One press of the import window's import picture: the checks, the reading of the punches, the
// (employee, date) list, the punch selection of the shift model in force, the day computation
// and the numbering and save of one attendance document. The punches are held in memory for the
// run; each row is computed and written in turn, so no list of rows is ever held.
class AttendanceImport
{
public:
    explicit AttendanceImport(kv::db::DataSession& session);

    void setSpecialReader(SpecialReader reader) { special_ = std::move(reader); }
    // With a progress listener the run computes every row once before it takes the number, so
    // that the user can stop it until then; the rows are computed again as they are written,
    // since holding them all would cost more memory than the second pass costs time.
    void setProgress(ImportProgress progress) { progress_ = std::move(progress); }
    // Test seams: `beforeSave` runs when the document is about to be numbered and stored (as
    // another station might store the same file just then); `commitCheck` inside the save
    // transaction before the commit, false making it fail.
    void setBeforeSave(std::function<void()> hook) { beforeSave_ = std::move(hook); }
    void setCommitCheck(std::function<bool()> check) { commitCheck_ = std::move(check); }

    ImportResult run(const ImportRequest& request);

private:
    // One (employee, date) pair of the list: the employee's code, the date and the pair's first
    // punch in reading order.
    struct PairKey
    {
        qint32 employee;
        Day day;
        qint32 first;
    };

    std::optional<ImportResult> checkFiles(const ImportRequest& r);
    // The first document recording the name, as the message that refuses it; empty when there
    // is none; a failed query is a failure of its own.
    std::optional<ImportResult> duplicateStored(const QString& name);
    std::optional<ImportResult> readClockFile(const QString& path);
    std::optional<ImportResult> readSpecial(const ImportRequest& r);
    std::optional<ImportResult> readSwipeRecords(const ImportRequest& r);
    void listPairs();
    // The next row of the document, selected and computed; false after the last.
    bool nextRow(DayRow* row);
    ImportResult save(const ImportRequest& r, DayRow* row);
    // Writes `row` and every row after it.
    bool writeRows(kv::db::Appender& out, const QString& tradeno, DayRow* row, int* count);
    ImportResult saveFailed(const QString& tradeno, const QString& detail);
    // Tells the listener how far the run is; false once the user has asked to stop.
    bool report(ImportStep step, qint64 done, qint64 total);
    // The first pass of a run with a listener: every row selected and computed, counted, then
    // the selection's marks and place reset for the pass that writes. False when the user
    // stopped it.
    bool countRows(qint64* rows);

    kv::db::DataSession& s_;
    ImportSettings settings_;
    PunchSource source_ = PunchSource::ClockFile;
    EmployeeBook employees_;
    RuleBook rules_;
    PunchTable punches_;
    std::vector<PairKey> pairs_;
    size_t nextPair_ = 0;
    // The employee of the pairs being computed, looked up once for all of them.
    struct Current
    {
        qint32 employee = -1;
        const Employee* person = nullptr;
        const ShiftRule* rule = nullptr;
        DayPair pair;
        qint32 card = -1; // of the pair's first punch
    } current_;
    bool thinned_ = false;
    CalcOptions calc_;
    QString importName_;
    SpecialReader special_;
    ImportProgress progress_;
    bool cancelled_ = false;
    qint64 expectedRows_ = 0;
    std::function<void()> beforeSave_;
    std::function<bool()> commitCheck_;
};

} // namespace kv::attendance
