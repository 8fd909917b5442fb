// shell/standins.h: stand-ins of the windows the menu and the settings open before they exist
#pragma once
#include <QStringList>

namespace kv::runtime {
class FormRegistry;
}

namespace kv::shell {

// The windows the menu window and the general settings window open by name that other parts
// of the program provide: the shift windows `witem` and `witem2`, the employees `sales`, the
// import `impfile`, the attendance documents `dayin`, the reports `psalday`, `pdaycard`,
// `psaldaym`, `psaltot` and `pdayflex`, the swipe module `brcardmodule` and the composite
// format window `setimport`.
const QStringList& standinNames();

// Registers a stand-in under each of those names that no window holds yet: a small window
// (object name the window's name) that says what it stands for, shows its arguments, closes
// by `closebtn` and returns nothing.
void registerShellStandins(kv::runtime::FormRegistry& forms);

} // namespace kv::shell
