// framework/databasecopy.h: whole database files copied by SQLite's online backup and checked
#pragma once
#include <QString>

struct sqlite3;

namespace kv::framework {

// Copies the database open on `source` into the file `target` (replaced) page by page, as the
// engine reads it, so a copy taken while nobody writes is a consistent database; then checks
// the copy (quick_check). False with the reason, and no copy left behind, when either fails.
bool backupDatabase(sqlite3* source, const QString& target, QString* error);
// The same from a database file.
bool backupDatabaseFile(const QString& source, const QString& target, QString* error);
// Replaces the contents of the database open on `target` with the database file `source` in one
// write transaction, then checks it; when the copy fails, `target` is as it was.
bool restoreDatabase(const QString& source, sqlite3* target, QString* error);
// SQLite's quick_check: true when it finds the database sound.
bool quickCheck(sqlite3* db, QString* error);

} // namespace kv::framework
