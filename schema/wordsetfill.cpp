// schema/wordsetfill.cpp
#include "schema/wordsetfill.h"

#include "platform/db/big5.h"
#include "platform/db/session.h"

#include <QFile>
#include <QStringList>

#include <vector>

using kv::db::Value;

namespace kv::schema {

namespace {

constexpr int kWidth = 10; // every column of wordset is text 10

struct Row
{
    QString word;
    QStringList symbols;
};

bool parse(const QByteArray& bytes, std::vector<Row>* rows, QString* error)
{
    const QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u'\t');
        bool ok = fields.size() >= 2 && fields.size() <= 5;
        for (const QString& f : fields)
            ok = ok && !f.trimmed().isEmpty() && kv::db::big5Width(f.trimmed()) <= kWidth;
        if (!ok) {
            *error = QStringLiteral("line %1 is no dictionary row: %2").arg(n + 1).arg(line);
            return false;
        }
        Row r{fields[0].trimmed(), {}};
        for (qsizetype i = 1; i < fields.size(); ++i)
            r.symbols << fields[i].trimmed();
        rows->push_back(std::move(r));
    }
    return true;
}

} // namespace

bool fillWordset(const QString& dataFolder, const QString& file, qint64* added, QString* error)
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
    const Value count = s.scalar(QStringLiteral("SELECT count(*) FROM wordset"), {}, error);
    if (count.isNull())
        return false;
    if (count.toDouble() > 0)
        return true;
    kv::db::Transaction t(s, {QStringLiteral("si")});
    if (!t.ok()) {
        *error = t.error();
        return false;
    }
    kv::db::Query insert(s, QStringLiteral("INSERT INTO wordset(wdname, s1, s2, s3, s4) VALUES(?, ?, ?, ?, ?)"));
    for (const Row& r : rows) {
        insert.reset();
        insert.bind(1, Value::text(r.word));
        for (int i = 0; i < 4; ++i)
            insert.bind(i + 2, Value::text(r.symbols.value(i)));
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
