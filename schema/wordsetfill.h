// schema/wordsetfill.h: the installation's rows of the keyboard dictionary
#pragma once
#include <QString>

namespace kv::schema {

// Fills the keyboard dictionary `wordset` of the database si in the data folder from a
// dictionary file (one row a line: `wdname` and one to four phonetic symbols `s1` .. `s4`,
// tab-separated, UTF-8; blank lines and lines beginning with "#" are skipped), all rows in
// one transaction. A dictionary that already holds rows is left as it is. The rows added go to
// `added`. False, with why, for a line that is no row (nothing is added then) or a database
// that cannot be written.
bool fillWordset(const QString& dataFolder, const QString& file, qint64* added, QString* error);

} // namespace kv::schema
