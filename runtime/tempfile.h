// runtime/tempfile.h
#pragma once
#include <QString>

namespace kv::runtime {

// A new name of ten characters, an underscore and nine upper-case letters and digits taken
// from the clock, different from every name made before in this run: a valid alias and file
// name.
QString uniqueName();

// A new unique name, also left in `_xAlias`. For kind "F" the result is the temporary folder
// `_xTemppath` followed by the name (a table path in the system's notation); for any other
// kind the bare name. Nothing is created on disk.
QString tempfile(const QString& kind);

} // namespace kv::runtime
