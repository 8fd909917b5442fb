// reports/departments.h: the department list the department pictures open
#pragma once
#include <QString>

namespace kv::reports {

class WorkTable;

enum class DepartmentList
{
    Made,        // the table holds the departments (it may hold none)
    NoEmployees, // there is no employee at all: the caller says "查無資料"
    Failed,
};

// The distinct departments of all employees (`sales`), ascending in the program's text order,
// without the blank one, made into `table` (one column `deptno` C(10)), which the department
// pick list `lookdept` then lists as its caller's selected table. The table selected before
// stays selected.
DepartmentList makeDepartmentList(WorkTable& table, QString* error);

} // namespace kv::reports
