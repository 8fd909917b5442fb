// reports/departments.cpp
#include "reports/departments.h"

#include "reports/worktable.h"

#include "platform/db/session.h"

using kv::db::FieldDef;

namespace kv::reports {

// Fills the caller's work table with the distinct department codes that are not blank in sales. A
// one-row probe comes first, so an empty sales table is told apart from one whose codes are all
// blank.
DepartmentList makeDepartmentList(WorkTable& table, QString* error)
{
    kv::db::DataSession& s = table.session();
    const kv::db::Value any = s.scalar(QStringLiteral("SELECT 1 FROM sa!sales LIMIT 1"), {}, error);
    if (error && !error->isEmpty())
        return DepartmentList::Failed;
    if (any.isNull())
        return DepartmentList::NoEmployees;
    const QString before = s.selectedAlias();
    if (!table.create({FieldDef::character(QStringLiteral("deptno"), 10)}, error))
        return DepartmentList::Failed;
    const bool ok = s.exec(QStringLiteral("INSERT INTO %1(deptno) SELECT DISTINCT deptno FROM sa!sales"
                                          " WHERE deptno <> '' ORDER BY deptno")
                               .arg(table.sqlName()),
                           {}, error)
                        >= 0
                    && table.reload(error);
    // Runs before ok is looked at, so the earlier selection comes back after a failed insert or
    // reload too.
    if (!before.isEmpty())
        s.select(before);
    return ok ? DepartmentList::Made : DepartmentList::Failed;
}

} // namespace kv::reports
