// schema/datamaintenance.h: the runs of the data-maintenance window, without its window
#pragma once
#include <QDateTime>
#include <QString>

#include <vector>

namespace kv::framework {
class FormSet;
}

namespace kv::schema {

// A table the data maintenance keeps: its database ("sa", "si") and its name as the list
// writes it, in the letter case the "#" form of the command box must match.
struct MaintainedTable
{
    QString database;
    QString name;
};

// The ten tables, in the order of both runs and of the progress display.
const std::vector<MaintainedTable>& maintainedTables();

// The progress display after step k of the ten: the bar W * k / 10 wide, cut to a whole
// unit, and k * 10 right-aligned in four characters with "%" ("  10%" ... " 100%"). Once a
// run has finished every table, the full bar and "100%".
int maintenanceBarWidth(int width, int step);
QString maintenancePercent(int step);
inline constexpr char16_t kMaintenanceDone[] = u"100%";

// The dated folder of a structure update inside `bak`: the clock's date as eight digits, "_"
// and its time as six ("20240505_173009"); when a folder of that name exists already (a second
// update within the second), the name with "_2", "_3" ... The path on this machine.
QString datedFolderName(const QDateTime& moment);
QString freeDatedFolder(const QString& bak, const QDateTime& moment);

// Where the structure update takes the rows from, for the command box's text (trimmed):
// "BAK\" in any case the folder bak of the working folder, "SMP\" the folder SMP; any other
// text names the folder it ends with (so it must end with a separator), relative to the data
// folder unless it is absolute. An empty text names the data folder itself. `folder` is the
// path on this machine, empty when the text names no folder; `shown` is the folder as the user
// wrote it, for messages.
struct RestoreSource
{
    QString folder;
    QString shown;
};
RestoreSource restoreSource(const QString& boxText, const QString& workFolder);

// The data-maintenance window's two runs over the ten tables of both databases, in the
// working folder `workFolder`, in the window's data session (whose databases they close first):
//
// - maintain(): the maintenance button. "@" + a command runs the command in the window's
//   script host and leaves the window open ("@QUIT" in any case only says so). Otherwise it
//   holds both databases to itself (refusing, with the message naming the first one someone
//   has open, before anything is touched), and for each table in turn packs it, empties it for
//   "ZAP", asks the sample question for "DEMO", runs the command of "#" + table + "@" +
//   command when the name matches exactly, rebuilds its tags and moves the progress display;
//   then closes the window.
// - update(): the structure update. Copies the data folder into bak, holds both databases
//   (refusing as above, nothing rebuilt, the fresh copy left in bak), copies the data folder
//   into bak again and into a new dated folder, builds both databases anew beside the data,
//   fills their tables from the source the box names (not for "NEW"), and only then puts them
//   in the place of the old ones; then closes the window. A value a changed column cannot
//   take is stored empty and listed, with the values stored cut or rounded, in the dated
//   folder's restore.log. A source that holds none of the tables, or is the data folder itself,
//   rebuilds nothing and says so.
//
// Typed commands run in the window's script host, never in a shell.
class DataMaintenance
{
public:
    DataMaintenance(kv::framework::FormSet& set, const QString& workFolder);
    virtual ~DataMaintenance();

    void maintain(const QString& boxText);
    void update(const QString& boxText);

    QString workFolder() const { return work_; }
    QString dataFolder() const;
    QString bakFolder() const;

protected:
    // The window side: the bar's full width, the display, the box taking the focus again.
    virtual int progressBarWidth() const { return 100; }
    virtual void showProgress(int width, const QString& text);
    virtual void focusBox() {}

private:
    void progress(int step);
    void finished();
    bool runCommand(const QString& command);
    void close();

    kv::framework::FormSet& set_;
    QString work_;
};

} // namespace kv::schema
