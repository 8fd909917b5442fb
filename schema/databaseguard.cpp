// schema/databaseguard.cpp
#include "schema/databaseguard.h"

#include "platform/db/lockfile.h"

#include <QDir>
#include <QFile>

namespace kv::schema {

DatabaseGuard::~DatabaseGuard() = default;

QString containerPath(const QString& dataFolder, const QString& database)
{
    return QDir(dataFolder).filePath(database.toLower() + QStringLiteral(".db"));
}

std::unique_ptr<db::LockFile> DatabaseGuard::release()
{
    return std::move(lock_);
}

QString DatabaseGuard::inUseMessage(const QString& database)
{
    return QStringLiteral("資料庫:%1使用中,請離線後,確認無使用者正在使用").arg(database.toUpper());
}

std::unique_ptr<DatabaseGuard> DatabaseGuard::take(const QString& dataFolder, const QString& database, QString* error)
{
    std::unique_ptr<DatabaseGuard> guard(new DatabaseGuard);
    const QString path = containerPath(dataFolder, database);
    // The sessions' presence locks live in the lock file beside the container. Without either
    // file nobody can be in, and nothing is created here.
    const QString lockPath = path + QStringLiteral(".lck");
    if (!QFile::exists(path) && !QFile::exists(lockPath))
        return guard;
    guard->lock_ = db::LockFile::open(lockPath, error);
    if (!guard->lock_)
        return nullptr;
    if (!guard->lock_->exclusiveDatabase()) {
        if (error)
            *error = inUseMessage(database);
        return nullptr;
    }
    return guard;
}

} // namespace kv::schema
