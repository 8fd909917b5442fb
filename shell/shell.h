// shell/shell.h: the shell's windows as the program opens them by name
#pragma once

namespace kv::runtime {
class FormRegistry;
}

namespace kv::shell {

// Registers "funsi" (login and main menu), "setmark", "advmark", "settitle" and "adminlogin"
// (the start-up's administrator login), then the stand-ins of the windows they open that no
// one has registered yet (standins.h); and makes every save of the settings file turn login
// passwords still held as readable text into digests first. Call it after the other parts of
// the program have registered their windows.
void registerShell(kv::runtime::FormRegistry& forms);

} // namespace kv::shell
