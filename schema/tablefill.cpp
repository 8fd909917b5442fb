// schema/tablefill.cpp
#include "schema/tablefill.h"

#include "platform/db/session.h"

#include <QFile>

using kv::db::Value;

namespace kv::schema {

bool fillTable(const QString& dataFolder, const QString& file, const QString& database, const QString& table,
               const QStringList& columns, const FillParser& parse, qint64* added, QString* error)
{
    *added = 0;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1 cannot be read: %2").arg(file, f.errorString());
        return false;
    }
    // The whole file is parsed before the database is opened, so a bad line near the end still
    // leaves the table as it was.
    std::vector<FillRow> rows;
    if (!parse(f.readAll(), &rows, error))
        return false;

    kv::db::DataSession s(dataFolder);
    if (!s.isOpen()) {
        *error = s.lastError();
        return false;
    }
    const Value count = s.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table), {}, error);
    // count(*) gives 0 for an empty table, not NULL, so a null value here means the query itself
    // failed, and scalar was handed error for the reason.
    if (count.isNull())
        return false;
    // True with *added still 0; a file without rows ends the same way, so the count alone does not
    // tell the two apart.
    if (count.toDouble() > 0)
        return true;
    kv::db::Transaction t(s, {database});
    if (!t.ok()) {
        *error = t.error();
        return false;
    }
    const QStringList marks(columns.size(), QStringLiteral("?"));
    kv::db::Query insert(s, QStringLiteral("INSERT INTO %1(%2) VALUES(%3)")
                                .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    for (const FillRow& r : rows) {
        insert.reset();
        // Parameters count from 1 while the row counts from 0. QStringList::value gives an empty
        // string past the end, so a short row is padded with empty text, and values beyond the
        // columns are ignored.
        for (qsizetype i = 0; i < columns.size(); ++i)
            insert.bind(int(i) + 1, Value::text(r.value(i)));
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
