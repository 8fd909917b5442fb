// dialogs/dialogs.h: the shared dialogs and report windows the program opens by name
#pragma once

namespace kv::runtime {
class FormRegistry;
}

namespace kv::dialogs {

// Registers every shared dialog and report window the program opens by name: the windows of the
// report output, "kvpreview" (the preview window with its conversions), "reportpreview" (the
// program's own preview, output kind 2), "frmoptions" (the conversion dialog), "getpageno" (the
// earlier driver's page range); the output procedures (registerOutputForms); the date and year
// pickers and the manual viewer (registerPickerForms); the on-screen keyboard, the adjust
// windows and the program editor (registerKeyboardAndAdjust). Installs the printer of the
// report drivers.
void registerDialogs(kv::runtime::FormRegistry& forms);

} // namespace kv::dialogs
