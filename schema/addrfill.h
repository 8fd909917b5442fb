// schema/addrfill.h: the installation's rows of the address tree
#pragma once
#include <QString>

namespace kv::schema {

// Fills the address tree `addr` of the database sa in the data folder from a file of its rows
// (one node a line: `serno`, `fatherno`, `name`, `areano`, `type` and `scoop`, tab-separated,
// UTF-8; `fatherno` empty for a county, the last columns may be left off; blank lines and lines
// beginning with "#" are skipped), all rows in one transaction. A tree that already holds rows
// is left as it is. The rows added go to `added`. False, with why, for a line that is no row
// (a missing node number or name, a value wider than its column; nothing is added then) or a
// database that cannot be written.
bool fillAddr(const QString& dataFolder, const QString& file, qint64* added, QString* error);

} // namespace kv::schema
