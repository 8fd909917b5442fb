// platform/os/machine.h
#pragma once
#include <QString>

namespace kv::os {

// The computer's network name, as the change log records it.
QString machineName();
// The login name of the user running the program.
QString userName();

} // namespace kv::os
