// pos/display/screenstart.h: starting the second customer screen's program
#pragma once
#include <QString>
#include <QStringList>

#include <functional>

namespace kv::db {
class DataSession;
}

namespace kv::pos {

// How the program is started: its full path, no arguments, the working folder; true when it
// started. The default starts it detached, without a shell, so nothing of the name is read
// as a command.
using ScreenProgramStarter = std::function<bool(const QString& program, const QString& folder)>;

enum class ScreenStart
{
    Started,     // the summary asked for it and the program started
    Running,     // the summary says the program runs (`Autoexit` 0 or more): nothing started
    Refused,     // the program name is not a plain file name of the working folder
    Failed,      // the summary could not be made or read, or the program did not start
};

// The second-screen start of the table map: makes `Scr2_data.dbf` in the working folder when
// it is missing (one blank row, `Autoexit` -1); when its `Autoexit` is negative (an empty
// table counts so, and gets its row), empties the summary, sets `Autoexit` to 1 and starts
// `program` from the working folder. The program is a plain file name of that folder: a name
// with a separator or "..", or one that is not there, is refused before anything is written.
ScreenStart startSecondScreen(kv::db::DataSession& session, const QString& program, QString* error = nullptr,
                              const ScreenProgramStarter& starter = {});

} // namespace kv::pos
