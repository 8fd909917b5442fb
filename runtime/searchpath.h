// runtime/searchpath.h
#pragma once
#include <QString>
#include <QStringList>

namespace kv::runtime {

// The search path as the main program sets it: the framework folders, then the program
// folders of `_xSyspath` (separated by ";"), in the system's notation.
QStringList searchPathFrom(const QString& syspath);

// A file found in the working folder or along the search path in force, names matched without
// case; the path on this machine, or empty when it is nowhere. A name with a folder in it is
// only looked for where it says.
QString findFile(const QString& name);

} // namespace kv::runtime
