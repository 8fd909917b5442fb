// schema/index.cpp
#include "schema/index.h"

#include "schema/databaseguard.h"
#include "schema/indexsa.h"
#include "schema/indexsi.h"

#include <QDir>

namespace kv::schema {

QString dataFolderOf(const QString& workFolder)
{
    return QDir(workFolder).filePath(QStringLiteral("data"));
}

bool _index(const QString& workFolder, const NoteSink& note, QString* error)
{
    const QString data = dataFolderOf(workFolder);
    // Both are taken before either is replaced, so that a station working in si never finds
    // sa rebuilt beneath it; each hold passes to its builder's new container.
    auto sa = DatabaseGuard::take(data, QStringLiteral("sa"), error);
    if (!sa)
        return false;
    auto si = DatabaseGuard::take(data, QStringLiteral("si"), error);
    if (!si)
        return false;
    if (!_indexsa(data, note, error, std::move(sa)))
        return false;
    return _indexsi(data, note, error, std::move(si));
}

} // namespace kv::schema
