// platform/script/scripterror.h
#pragma once
#include "platform/db/value.h"

#include <QString>
#include <QStringList>

namespace kv::script {

// Where and why a program failed: the file, relative to the working folder when it lies in it
// ("prg/scr_sales.js"; empty for a typed command), the line in that file (0 when the engine
// could not tell), and the engine's message.
struct ScriptError
{
    QString file;
    int line = 0;
    QString message;

    // "prg/scr_sales.js, line 12: TypeError: ..." for messages shown to the user.
    QString text() const;
};

enum class RunStatus : quint8 {
    Done,        // ran (or compiled) to its end
    Missing,     // no program file of that name
    SyntaxError, // refused before anything ran
    Failed,      // stopped by a run-time error
};

// The outcome of a compile, a run or a typed command.
struct ScriptResult
{
    RunStatus status = RunStatus::Done;
    ScriptError error;  // for Missing, SyntaxError and Failed
    db::Value result;   // the program's return value, or the value of a typed command
    QString file;       // the program file that was found (its full path)

    bool ok() const { return status == RunStatus::Done; }
};

// The line of `file` at which an exception was raised, from the engine's stack trace (entries
// "function:line:column:url", innermost first): the innermost frame in that file, so an error
// raised inside the host's own code is placed on the program line that called it. 0 when no
// frame is in the file.
int lineInFile(const QStringList& stackTrace, const QString& file);

} // namespace kv::script
