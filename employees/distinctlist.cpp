// employees/distinctlist.cpp
#include "employees/distinctlist.h"

#include "runtime/tempfile.h"

#include "platform/db/cursor.h"
#include "platform/db/session.h"
#include "platform/db/sqlutil.h"

namespace kv::employees {

DistinctOutcome buildDistinctList(kv::db::DataSession& s, const QString& field, QString* alias, QString* error)
{
    const auto def = s.tableDef(QStringLiteral("sales"));
    const int column = def ? kv::db::findField(def->fields, field.trimmed()) : -1;
    if (column < 0) {
        if (error)
            *error = QStringLiteral("Variable '%1' is not found in table sales.").arg(field);
        return DistinctOutcome::Failed;
    }
    const QString name = kv::db::sql::quoteId(def->fields[size_t(column)].name);
    QString e;
    const kv::db::Value any = s.scalar(QStringLiteral("SELECT 1 FROM sales LIMIT 1"), {}, &e);
    if (!e.isEmpty()) {
        if (error)
            *error = e;
        return DistinctOutcome::Failed;
    }
    if (any.isNull())
        return DistinctOutcome::NoEmployees;
    // Texts are stored without trailing blanks, so a blank value is the empty text; DISTINCT
    // and ORDER BY go by the column's own collation (Big5 order, letter case counted).
    const QString list = kv::runtime::tempfile(QStringLiteral("C"));
    s.selectSlot(0);
    if (!s.query(QStringLiteral("SELECT DISTINCT %1 FROM sales WHERE %1 <> '' ORDER BY %1").arg(name), {}, list, &e)) {
        if (error)
            *error = e;
        return DistinctOutcome::Failed;
    }
    if (alias)
        *alias = list;
    return DistinctOutcome::Built;
}

} // namespace kv::employees
