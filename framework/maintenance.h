// framework/maintenance.h: the database maintenance panel's steps, without its window
#pragma once
#include <QString>
#include <QStringList>

namespace kv::framework {

class FormSet;

// What the option and command box of the panel asks for (its text trimmed). Texts compare
// whole and with case, except "@QUIT".
struct MaintenanceBox
{
    enum Kind {
        Plain,        // nothing special
        Command,      // "@" + a command: run it, touch no table
        Quit,         // "@QUIT" in any case: only the end message
        Zap,          // "ZAP": every listed table but HELPKV emptied after its pack
        Demo,         // "DEMO": "Y範例資料產生" asked for each table, the answer ignored
        TableCommand, // "#" + table + "@" + command: the command run on that table
    };
    Kind kind = Plain;
    QString table;   // TableCommand
    QString command; // Command, TableCommand
};
MaintenanceBox parseMaintenanceBox(const QString& text);

// The progress display after table k of n: the bar's width, the whole part of
// (width / n * k), the full width at the last table; the text, the whole part of
// (k / n * 100) right-aligned in four characters and "%".
int progressWidth(int width, int k, int n);
QString progressText(int k, int n);

// The database maintenance panel `gendbc`: the maintenance (pack and reindex every listed
// table, or run a typed command) and the structure update (the database rebuilt empty by the
// schema program and its tables filled again from a copy) of one database of the folder data,
// and the exit. The subclass names the database and its tables in pTablelist, which sets the
// global variables `cDbcname` and `cTable1` ... `cTable`n (n = `ptablecount`). The window
// (gendbc) holds the box, the progress display and the buttons.
//
// Both need the database to themselves. They take the engine's exclusive hold of it (the
// presence locks of every data session, so a station that merely has it open counts) and give
// way with "W本系統目前有使用使用中,請使用者離線後,再執行", changing nothing, when anyone is in.
// Typed commands run in the window's script host, never in a shell; a failing one is shown and
// the window stays open.
class MaintenancePanel
{
public:
    virtual ~MaintenancePanel();

    int ptablecount = 0;

    // Declares `cDbcname` (empty) and `cTable1` ... `cTable`n (false).
    void declareList();
    // The hook that names the database and its tables; nothing in the panel.
    virtual void pTablelist() {}
    // "1" when a listed table is open in the window's data session, else "0".
    QString pcheckdbf() const;

    virtual void Scmdbtn1Click(); // maintenance
    virtual void Scmdbtn3Click(); // structure update
    virtual void Scmdbtn4Click(); // exit: the list released, the window closed

    virtual FormSet* formSet() const = 0;
    // The box's text as it stands.
    virtual QString boxText() const = 0;

    // The listed tables, in processing order (names that hold no text are left out), and the
    // database.
    QStringList listedTables() const;
    QString databaseName() const;
    // The folder data below the working folder.
    static QString dataFolder();

protected:
    // The window side: the progress display, the box taking the focus again.
    virtual int progressBarWidth() const { return 100; }
    virtual void showProgress(int width, const QString& text) { Q_UNUSED(width); Q_UNUSED(text); }
    virtual void focusBox() {}

private:
    bool runCommand(const QString& command);
    void endRun(FormSet& set, bool release);
};

// "W本系統目前有使用使用中,請使用者離線後,再執行": the database is in use.
void tellDatabaseInUse();

} // namespace kv::framework
