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
    // Both are tested before either is replaced, so that a station working in si never finds
    // sa rebuilt beneath it. si stays held while sa is built; sa is let go only for its own
    // builder, which takes it again.
    auto sa = DatabaseGuard::take(data, QStringLiteral("sa"), error);
    if (!sa)
        return false;
    auto si = DatabaseGuard::take(data, QStringLiteral("si"), error);
    if (!si)
        return false;
    sa.reset();
    if (!_indexsa(data, note, error))
        return false;
    si.reset();
    return _indexsi(data, note, error);
}

} // namespace kv::schema
