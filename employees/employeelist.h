// employees/employeelist.h: the work table of the employee list print `psales`
#pragma once
#include <QDate>
#include <QString>

#include <optional>

namespace kv::db {
class DataSession;
}
namespace kv::script {
class VariableMap;
}

namespace kv::employees {

// What the print window's boxes and option groups hold when a report step runs.
struct EmployeeListRequest
{
    QString bsalesno, esalesno; // the employee range, both ends included
    QString bdeptno, edeptno;   // the department range, both ends included
    QDate bday, eday;           // the birth dates; a null date is the empty date
    int status = 1;             // 1 still employed (no leave date), 2 left, 3 all
    int order = 1;              // 1 department, 2 employee, 3 start date, 4 mailing address
};

// The texts the layout reads: "在職員工", "離職員工", "全部員工"; "依部門", "依員工代號",
// "依到職日", "依通訊地址".
QString statusText(int status);
QString orderText(int order);

// The variables set before the report runs: `lcPtype`, `lcStype`, the ranges as
// `lcBsalesno`, `lcEsalesno`, `lcBdeptno`, `lcEdeptno` (each the first 10 characters of its
// box) and `ldBdayno`, `ldEdayno`.
void setListVariables(kv::script::VariableMap& vars, const EmployeeListRequest& request);

// Builds the work table: every column of `sales` in the table's own order, one row for each
// employee in both ranges (compared as text) with the status asked for, `otherdrvid` "年" and
// `langoth` "月" on every row (the employees' own rows keep their values). With a second
// birth date, only employees born from the first date to the second stay (an empty birth date
// comes before every date, so it stays only while the first date is empty too); without one,
// the birth dates filter nothing. The rows are ordered by the key of the order asked for,
// equal keys in employee order. The table is a result set under a new unique name (tempfile
// "F", its bare name in `_xAlias`), open in a free slot, selected and on its first row; its
// alias is returned. The caller erases it (erasetemp) once the report has run.
std::optional<QString> buildEmployeeList(kv::db::DataSession& s, const EmployeeListRequest& request, QString* error);

} // namespace kv::employees
