// platform/db/appender.cpp
#include "platform/db/appender.h"

#include "platform/db/session.h"
#include "platform/db/sqlutil.h"

#include <sqlite3.h>

namespace kv::db {

Appender::Appender(DataSession& s, const QString& table, const QStringList& columns) : s_(s), table_(table)
{
    auto ref = s.resolveTable(table, &error_);
    const auto def = s.tableDef(table);
    if (!ref || ref->schema.isEmpty() || !def) {
        if (error_.isEmpty())
            error_ = QStringLiteral("File '%1' does not exist.").arg(table);
        return;
    }
    QStringList names, marks;
    for (const QString& c : columns) {
        const int i = findField(def->fields, c);
        if (i < 0) {
            error_ = QStringLiteral("Variable '%1' is not found in table %2.").arg(c, def->name);
            return;
        }
        fields_.push_back(def->fields[size_t(i)]);
        names << sql::quoteId(def->fields[size_t(i)].name);
        marks << QStringLiteral("?");
    }
    const QString text = QStringLiteral("INSERT INTO %1.%2 (%3) VALUES (%4)")
                             .arg(sql::quoteId(ref->schema), sql::quoteId(ref->table), names.join(u','), marks.join(u','));
    if (sqlite3_prepare_v2(s.handle(), text.toUtf8().constData(), -1, &stmt_, nullptr) != SQLITE_OK) {
        error_ = sql::lastError(s.handle());
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }
}

Appender::~Appender()
{
    sqlite3_finalize(stmt_);
}

bool Appender::append(const std::vector<Value>& values)
{
    if (!stmt_)
        return false;
    sqlite3_reset(stmt_);
    Value fitted;
    for (size_t i = 0; i < fields_.size(); ++i) {
        const Value& v = i < values.size() ? values[i] : fields_[i].blank();
        QString e;
        if (!fields_[i].fit(v, &fitted, &e)) {
            error_ = QStringLiteral("%1 in table %2").arg(e, table_);
            return false;
        }
        sql::bind(stmt_, int(i) + 1, fitted);
    }
    const int rc = sqlite3_step(stmt_);
    sqlite3_reset(stmt_);
    if (rc != SQLITE_DONE) {
        error_ = sql::lastError(s_.handle());
        return false;
    }
    return true;
}

} // namespace kv::db
