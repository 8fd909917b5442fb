// dialogs/keyboardforms.h
#pragma once

namespace kv::runtime {
class FormRegistry;
}

namespace kv::dialogs {

// Registers the on-screen keyboard `kvkeyboard` with `kybclose`, the thirteen adjust windows
// (`scr_sales` ... `scr_psaltot`) and the program editor and layout designer they open. Called
// after the framework's stand-ins, whose names it takes over.
void registerKeyboardAndAdjust(kv::runtime::FormRegistry& forms);

} // namespace kv::dialogs
