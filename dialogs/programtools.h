// dialogs/programtools.h: the program editor, the compiler and the layout designer as the
// adjust windows (and the settings windows) use them
#pragma once
#include "platform/script/scripterror.h"

#include <QString>

namespace kv::dialogs {

// The names under which the editor and the designer are opened through the modal service
// (so that tests answer them like any window).
inline constexpr QLatin1StringView kProgramEditorForm{"programeditor"};
inline constexpr QLatin1StringView kLayoutDesignerForm{"layoutdesigner"};

// Opens a program file (a path on this machine) in the program editor and waits until the
// user closes it. True when the user saved it.
bool editProgram(const QString& path);

// Opens the layout of that name in the folder `rpt` of the working folder in the report layout
// designer and waits until the user closes it; a missing layout opens as a new one that is
// saved under that name. True when the user saved it.
bool designLayout(const QString& name);

// Compiles the program of that name in the folder `prg` of the working folder: the script
// host's syntax check of the file as last saved. The outcome goes to the log and to the
// caller, who may ignore it.
kv::script::ScriptResult compileProgram(const QString& name);

// The file of the program of that name in the folder `prg` of the working folder, found
// without case; empty when there is none or the name is no bare program name.
QString programFile(const QString& name);

} // namespace kv::dialogs
