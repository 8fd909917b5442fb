// dialogs/touchkeyboard.cpp
#include "dialogs/touchkeyboard.h"

#include <QFile>
#include <QProcess>

#include <optional>

#include <signal.h>
#include <sys/types.h>

namespace kv::dialogs {

namespace {

std::optional<TouchKeyboardConfig>& configured()
{
    static std::optional<TouchKeyboardConfig> config;
    return config;
}

// A process as the system knows it: its id and the moment it started (in clock ticks since
// boot), so that an id the system has given to a later process is not taken for it.
struct ProcessIdentity
{
    qint64 pid = 0;
    QByteArray started;
};

// The touch keyboard started last; the one piece of state kept between the keyboard's
// openings, since the program it starts outlives the window.
std::optional<ProcessIdentity>& started()
{
    static std::optional<ProcessIdentity> process;
    return process;
}

// The start time of a running process; nothing when there is no such process or it has
// ended and waits to be reaped.
std::optional<QByteArray> startTimeOf(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray stat = f.readAll();
    // The name in parentheses may hold blanks; the fields after it are plain.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    const QList<QByteArray> fields = stat.mid(close + 1).simplified().split(' ');
    // Field 3 is the state, field 22 the start time.
    if (fields.size() < 20 || fields[0] == "Z" || fields[0] == "X")
        return std::nullopt;
    return fields[19];
}

bool stillRunning(const ProcessIdentity& p)
{
    const std::optional<QByteArray> now = startTimeOf(p.pid);
    return now && *now == p.started;
}

} // namespace

TouchKeyboardConfig defaultTouchKeyboardConfig()
{
    return {QProcess::splitCommand(qEnvironmentVariable("KV_TOUCH_KEYBOARD"))};
}

const TouchKeyboardConfig& touchKeyboardConfig()
{
    if (!configured())
        configured() = defaultTouchKeyboardConfig();
    return *configured();
}

void setTouchKeyboardConfig(const TouchKeyboardConfig& config)
{
    configured() = config;
}

bool startTouchKeyboard(QString* error)
{
    if (touchKeyboardRunning())
        return true;
    const QStringList& command = touchKeyboardConfig().command;
    if (command.isEmpty() || command.first().trimmed().isEmpty()) {
        if (error)
            *error = QStringLiteral("no touch keyboard program is named ($KV_TOUCH_KEYBOARD)");
        return false;
    }
    qint64 pid = 0;
    if (!QProcess::startDetached(command.first(), command.mid(1), QString(), &pid) || pid <= 0) {
        if (error)
            *error = QStringLiteral("%1 could not be started").arg(command.first());
        return false;
    }
    // A program that ends at once has no start time left to read; nothing is then kept.
    if (const std::optional<QByteArray> at = startTimeOf(pid))
        started() = ProcessIdentity{pid, *at};
    else
        started().reset();
    return true;
}

bool touchKeyboardRunning()
{
    return started() && stillRunning(*started());
}

void kybclose()
{
    if (touchKeyboardRunning())
        ::kill(pid_t(started()->pid), SIGTERM);
    started().reset();
}

} // namespace kv::dialogs
