// schema/addrfill.cpp
#include "schema/addrfill.h"

#include "platform/db/big5.h"
#include "platform/db/session.h"

#include <QFile>
#include <QStringList>

#include <array>
#include <vector>

using kv::db::Value;

namespace kv::schema {

namespace {

// The columns of addr, in the file's order, with their widths.
constexpr std::array<std::pair<const char*, int>, 6> kColumns{{
    {"serno", 6}, {"fatherno", 6}, {"name", 16}, {"areano", 5}, {"type", 4}, {"scoop", 100}}};

using Row = std::array<QString, kColumns.size()>;

bool parse(const QByteArray& bytes, std::vector<Row>* rows, QString* error)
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
        Row r;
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
    *added = 0;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1 cannot be read: %2").arg(file, f.errorString());
        return false;
    }
    std::vector<Row> rows;
    if (!parse(f.readAll(), &rows, error))
        return false;

    kv::db::DataSession s(dataFolder);
    if (!s.isOpen()) {
        *error = s.lastError();
        return false;
    }
    const Value count = s.scalar(QStringLiteral("SELECT count(*) FROM addr"), {}, error);
    if (count.isNull())
        return false;
    if (count.toDouble() > 0)
        return true;
    kv::db::Transaction t(s, {QStringLiteral("sa")});
    if (!t.ok()) {
        *error = t.error();
        return false;
    }
    kv::db::Query insert(
        s, QStringLiteral("INSERT INTO addr(serno, fatherno, name, areano, type, scoop) VALUES(?, ?, ?, ?, ?, ?)"));
    for (const Row& r : rows) {
        insert.reset();
        for (size_t i = 0; i < r.size(); ++i)
            insert.bind(int(i) + 1, Value::text(r[i]));
        if (insert.exec() < 0) {
            *error = insert.error();
            return false;
        }
    }
    if (!t.commit()) {
        *error = t.error();
        return false;
    }
    *added = qint64(rows.size());
    return true;
}

} // namespace kv::schema
