// runtime/tempfile.h
#pragma once
#include <QString>

namespace kv::db {
class DataSession;
}

namespace kv::runtime {

// A new name of ten characters, an underscore and nine upper-case letters and digits: five
// taken from the clock and four drawn at random for this run, so that stations sharing one
// temporary folder make different names. Different from every name made before in this run;
// a valid alias and file name.
QString uniqueName();

// Whether a name (without folder and extension) has the form uniqueName() gives.
bool isUniqueName(const QString& name);

// A new unique name, also left in `_xAlias`. For kind "F" the result is the temporary folder
// `_xTemppath` followed by the name (a table path in the system's notation); for any other
// kind the bare name. Nothing is created on disk.
QString tempfile(const QString& kind);

// Removes a temporary table: a table or result open under the alias `name` in the session is
// closed; for a path, every file of the temporary folder named like the table, whatever its
// extension (the table with its journal and lock companions), is deleted, and a table of the
// session open on that file is closed first. Only names that tempfile() makes, lying in the
// temporary folder, are deleted: any other path deletes nothing. A bare alias deletes nothing.
// False when a file could not be deleted.
bool erasetemp(kv::db::DataSession& s, const QString& name, QString* error = nullptr);

} // namespace kv::runtime
