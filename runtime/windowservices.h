// runtime/windowservices.h
#pragma once
#include <QString>

namespace kv::runtime {

// Small services the windows share.

// Enter (key code 13) in the edit modes (`pcondflag` 1 or 3) becomes a Down-arrow key press
// for the control that has the focus, so that Enter moves a grid being edited to its next row.
// Any other key or mode does nothing.
void appendkey(int keycode, int mode);

// The printer dialogs through the modal-interaction service: with position 60 of `_xSysmark`
// "0" the page setup of the current printer, otherwise the choice of a printer, which then
// becomes the program's current printer. A dialog closed without confirming changes nothing.
void getPrn();

// Whether the object named by the path's part before its first full stop exists: "thisform"
// and "thisformset" name the window the user works in; any other name a window or control of
// that window by its object name (without case). A variable of the registry holds a value,
// never an object, so a variable's name gives false.
bool isnullobj(const QString& path);

} // namespace kv::runtime
