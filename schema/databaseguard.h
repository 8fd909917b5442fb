// schema/databaseguard.h
#pragma once
#include <QString>

#include <memory>

namespace kv::db {
class LockFile;
}

namespace kv::schema {

// Holds a database of the data folder so that no data session, in this program or on another
// workstation, can open it while it is held. A rebuild replaces the database's file; a station
// that still had the old file open would go on writing into a file nobody reads any more.
class DatabaseGuard
{
public:
    ~DatabaseGuard();

    // Takes the database ("sa" or "si") exclusively. Refuses with the message that names the
    // database while anyone has it open. A database that does not exist yet is free.
    static std::unique_ptr<DatabaseGuard> take(const QString& dataFolder, const QString& database, QString* error);

    // Hands the hold over (to the builder that replaces the database); null when the database
    // did not exist when it was taken.
    std::unique_ptr<db::LockFile> release();

    // The message that a database is in use: "資料庫:SA使用中,請離線後,確認無使用者正在使用".
    static QString inUseMessage(const QString& database);

private:
    DatabaseGuard() = default;
    std::unique_ptr<db::LockFile> lock_;
};

// The file of a database's container in the data folder: data/sa.db, data/si.db.
QString containerPath(const QString& dataFolder, const QString& database);

} // namespace kv::schema
