// schema/addrfill.cpp
#include "schema/addrfill.h"

#include "schema/tablefill.h"

#include "platform/db/big5.h"

#include <QStringList>

#include <array>
#include <vector>

namespace kv::schema {

namespace {

// The columns of addr, in the file's order, with their widths.
constexpr std::array<std::pair<const char*, int>, 6> kColumns{{
    {"serno", 6}, {"fatherno", 6}, {"name", 16}, {"areano", 5}, {"type", 4}, {"scoop", 100}}};

bool parse(const QByteArray& bytes, std::vector<FillRow>* rows, QString* error)
{
    const QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.trimmed().startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u'\t');
        bool ok = fields.size() >= 3 && fields.size() <= int(kColumns.size());
        FillRow r(kColumns.size());
        for (size_t i = 0; ok && i < kColumns.size(); ++i) {
            // The table keeps text without trailing blanks; a three-digit postal code is
            // padded back to its five places where the pad reads it.
            r[i] = qsizetype(i) < fields.size() ? fields[qsizetype(i)].trimmed() : QString();
            ok = kv::db::big5Width(r[i]) <= kColumns[i].second;
        }
        ok = ok && !r[0].isEmpty() && !r[2].isEmpty();
        if (!ok) {
            *error = QStringLiteral("line %1 is no address row: %2").arg(n + 1).arg(line);
            return false;
        }
        rows->push_back(r);
    }
    return true;
}

} // namespace

bool fillAddr(const QString& dataFolder, const QString& file, qint64* added, QString* error)
{
    QStringList columns;
    for (const auto& c : kColumns)
        columns << QString::fromLatin1(c.first);
    return fillTable(dataFolder, file, QStringLiteral("sa"), QStringLiteral("addr"), columns, parse, added, error);
}

} // namespace kv::schema
