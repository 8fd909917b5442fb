// platform/os/screen.h
#pragma once
#include <QSize>

namespace kv::os {

// Size in pixels of the screen the program's main window is on; empty without a screen.
QSize screenSize();
int screenWidth();

} // namespace kv::os
