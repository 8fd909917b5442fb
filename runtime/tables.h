// runtime/tables.h
#pragma once
#include "runtime/caller.h"

#include <QString>

namespace kv::runtime {

// Opens the table named by `cTablename` (a table of the databases, a free table's bare name, or
// a path in the system's notation) shared in the selected slot.
bool openfile(Caller& c, QString* error = nullptr);
// The same, exclusively. A table the caller's own session has open under that alias cannot be
// opened again: the message "W檔案使用中(...)" is shown once and the call fails.
bool openonly(Caller& c, QString* error = nullptr);

// Locks of the selected table, each attempt retried until it succeeds, with the message
// between attempts.
void lockfdb(Caller& c);
void lockrdb(Caller& c);
// Appends a blank row to the selected table and locks it.
bool appenddb(Caller& c, QString* error = nullptr);
void unlockdb(Caller& c);

// Creates the table at `path` from `nFldn` and `cFld1`.., opens it exclusively in a free slot
// and selects it; the slot selected before is selected again when there was one.
bool createdbf(Caller& c, const QString& path, QString* error = nullptr);

// Does nothing: the whole load step of small windows.
void nothing();

} // namespace kv::runtime
