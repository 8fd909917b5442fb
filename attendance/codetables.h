// attendance/codetables.h: the tables the attendance windows' code fields look in
#pragma once

namespace kv::db {
class DataSession;
}

namespace kv::attendance {

// Opens `sales` and `witem` (ordered on `witemt`), each in a new slot, for the employee and
// shift-rule lookups of the document and quick adjustment windows. The selected table is the
// last one opened; the caller selects its own afterwards.
void openCodeTables(kv::db::DataSession& s);

} // namespace kv::attendance
