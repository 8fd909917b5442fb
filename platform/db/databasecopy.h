// platform/db/databasecopy.h: whole database files copied consistently and checked
#pragma once
#include <QString>

struct sqlite3;

namespace kv::db {

struct DatabaseCopyOptions
{
    // How long a source that another connection is writing is waited for before the copy
    // fails; negative waits without end.
    int busyWaitMs = -1;
};

// Copies the database open on `source` into the file `target` (replaced) as one consistent
// state, even while other connections write: the source is read inside one read transaction,
// which no writer can commit past. The copy is flushed to the disk and passes SQLite's
// quick_check before it counts. False with the reason, and no copy left behind, when any of it
// fails.
bool copyDatabase(sqlite3* source, const QString& target, QString* error, const DatabaseCopyOptions& options = {});
// The same from a database file, opened read-only for the copy.
bool copyDatabaseFile(const QString& source, const QString& target, QString* error,
                      const DatabaseCopyOptions& options = {});
// Replaces the contents of the database open on `target` with the database file `source` in one
// write transaction, the source and the result both checked; when the copy fails, `target` is
// as it was.
bool restoreDatabase(const QString& source, sqlite3* target, QString* error);
// SQLite's quick_check: true when it finds the database sound; its findings otherwise.
bool quickCheck(sqlite3* db, QString* error);

} // namespace kv::db
