// Fixtures of the report tests: the attendance layouts and a work table of 120 rows.
#pragma once
#include "platform/db/value.h"
#include "platform/report/layout.h"
#include "platform/report/memorysource.h"
#include "platform/report/renderscope.h"

#include <QString>

#include <vector>

namespace fixture {

// tests/fixtures/report/<name>
QString path(const QString& name);
kv::report::ReportLayout layout(const QString& name);

// Department sizes of the 120 rows, in order.
inline const std::vector<int> kDeptSizes{30, 45, 25, 20};
// Rows: deptno C(4), salesno C(10), salesname C(20), workdate D, workno N(6,2).
kv::report::MemorySource attendanceRows(int count = 120);
double workOf(int row); // workno of a row (0-based)

// _xTitle "測試公司" and nTotpage as given.
kv::report::RenderScope scope(int totpage = 0);

} // namespace fixture
