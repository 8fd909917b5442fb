// employees/distinctlist.h: the lists of departments and education levels the look windows show
#pragma once
#include <QString>

namespace kv::db {
class DataSession;
}

namespace kv::employees {

enum class DistinctOutcome
{
    Built,       // the list is open and selected, on its first row (it may hold no rows)
    NoEmployees, // `sales` holds no employee: the caller says "S 查無資料"
    Failed,      // the query failed; `error` says why
};

// The distinct values of the text column `field` of the stored employees, for `lookdept`
// (`deptno`) and `lookeundem` (`edu`): one row for each value that differs from the others in
// any character (leading blanks and letter case count), in the program's text order, blank
// values left out. The list is a result set under a new unique name (tempfile, also in
// `_xAlias`), opened in a free slot and selected; `alias` names it. The caller closes it with
// erasetemp and selects its own table again. A field `sales` does not have fails.
DistinctOutcome buildDistinctList(kv::db::DataSession& s, const QString& field, QString* alias, QString* error);

} // namespace kv::employees
