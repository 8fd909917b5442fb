// dialogs/touchkeyboard.h: the installation's touch keyboard, started by the on-screen keyboard
#pragma once
#include <QString>
#include <QStringList>

namespace kv::dialogs {

// The touch keyboard program the installation names: the program and its arguments. Empty
// when it names none, as a new installation does.
struct TouchKeyboardConfig
{
    QStringList command;
};

// The configuration in force; until set, defaultTouchKeyboardConfig().
const TouchKeyboardConfig& touchKeyboardConfig();
void setTouchKeyboardConfig(const TouchKeyboardConfig& config);

// From $KV_TOUCH_KEYBOARD, a command line split into a program and its arguments the way a
// shell would split words (quotes group, nothing is expanded).
TouchKeyboardConfig defaultTouchKeyboardConfig();

// Starts the configured program with its argument list, never through a shell, and returns
// at once; while the one it started last still runs, it starts no second one. False, with
// why, when no program is named or it cannot be started.
bool startTouchKeyboard(QString* error = nullptr);

// Whether the program startTouchKeyboard() started is still running.
bool touchKeyboardRunning();

// `kybclose`: ends the program startTouchKeyboard() started, when it still runs; any other
// process, whatever its name, is left alone. Reports nothing.
void kybclose();

} // namespace kv::dialogs
