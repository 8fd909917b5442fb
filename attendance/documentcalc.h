// attendance/documentcalc.h
#pragma once
#include <QString>

namespace kv::db {
class Cursor;
class DataSession;
}

namespace kv::attendance {

// The recompute of an open attendance document, as the document window's recompute picture
// runs it: only in form modes 1 (new) and 3 (edit). Rows without an employee are deleted; every
// other row, in the cursor's current order, is computed against its shift rule (its own shift
// code, or the employee's when blank) and its figures written into the cursor. The changes stay
// in the cursor's buffer until the document is saved or undone; the pointer ends on the first
// row. False (nothing changed) in any other mode.
bool recomputeDocument(kv::db::DataSession& s, kv::db::Cursor& rows, int formMode, QString* error = nullptr);

} // namespace kv::attendance
