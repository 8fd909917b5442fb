// shell/shell.h: the shell's windows as the program opens them by name
#pragma once

namespace kv::runtime {
class FormRegistry;
}

namespace kv::shell {

// Registers "funsi" (login and main menu), "setmark", "advmark", "settitle" and "adminlogin"
// (the start-up's administrator login), and makes every save of the settings file turn login
// passwords still held as readable text into digests first. The windows the menu opens come
// from the other folders' registrations, by name.
void registerShell(kv::runtime::FormRegistry& forms);

} // namespace kv::shell
