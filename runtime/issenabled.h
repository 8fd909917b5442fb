// runtime/issenabled.h
#pragma once
#include "platform/db/value.h"

#include <QString>

class QObject;

namespace kv::runtime {

// The value of a property below a window, named by a path of object names and a property
// name joined by "." ("Command1.Enabled"; "Enabled" names the window's own property). Names
// are matched without case. False when there is no window, or an object or property on the
// path does not exist.
kv::db::Value isSenabled(const QString& path, const QObject* window);

// The same for the active window of the program (through the modal-interaction service).
kv::db::Value isSenabled(const QString& path);

} // namespace kv::runtime
