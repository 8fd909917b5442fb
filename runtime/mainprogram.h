// runtime/mainprogram.h
#pragma once
#include <QSize>
#include <QString>

namespace kv::db {
class DataSession;
}

namespace kv::runtime {

// The program's version, that of its data structure too.
inline constexpr char16_t kProgramVersion[] = u"07.00.0073";

// Screen class from the screen width: 1366 pixels or more class 1, exactly 1288 class 2, any
// other width class 3; with the width the manual viewer takes.
struct ScreenClass
{
    int checkmode;
    int helpwidth;
};
ScreenClass screenClassFor(int width);

// The main window's caption: product, company name without blanks, version.
QString mainCaption(const QString& title, const QString& version);

// What start-up does to the main window; the Qt main window implements it, tests a recorder.
class MainWindowPort
{
public:
    virtual ~MainWindowPort();
    virtual void setCaption(const QString& caption) = 0;
    virtual void setIcon(const QString& localFile) = 0;       // empty: none
    virtual void setBackground(const QString& localFile) = 0; // empty: none
    // No title bar, no border, no close box, maximised.
    virtual void setFramelessMaximised() = 0;
    // The fixed layout: the given size, with a title bar, still without a close box.
    virtual void setFixedLayout(int width, int height) = 0;
    virtual void showWindow() = 0;
    virtual QSize windowSize() const = 0;
    virtual int screenWidth() const = 0;
    // Runs the event loop until an event handler ends it.
    virtual void runEventLoop() = 0;
    // Caption, icon and picture empty, the standard frame back, maximised.
    virtual void restoreDefaults() = 0;
};

// How a run of the program ended.
enum class ProgramEnd
{
    Normal,         // through the shut-down
    StartFailed,    // the settings or the data folder were not usable; the user was told
    Console,        // the marker file opened the maintenance console
    RebuildRefused, // the user refused the structure rebuild
    BackupEnded,    // the exit backup ran its copy step
};

// The main program `kvlumo_si`: start-up (with the archive of an overgrown change log when the
// log is on), the login and main-menu window `funsi`, the exit backup `backup7`, shut-down.
// The windows it opens come from the modal-interaction service by name: `kvtool` (through
// Init), `adminlogin` and `autondx`, `funsi`, `backup7`.
//
// `adminlogin` (only with login on, before the rebuild question) asks for the administrator's
// account and password and gives true when they were given; anything else (false, empty, a
// cancel) means they were not, and the start goes on without the rebuild.
//
// `funsi` is opened with the main window's width and height; its result is true when the
// exit backup it ran itself has ended the program. `backup7` gives true when its copy step
// ran (the program then ends at once) and false when it stopped before.
class MainProgram
{
public:
    MainProgram(MainWindowPort& window, kv::db::DataSession* session);
    ProgramEnd run();

private:
    bool rebuildCheck(); // false when the user refused
    MainWindowPort& window_;
    kv::db::DataSession* session_;
};

} // namespace kv::runtime
