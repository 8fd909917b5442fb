// reports/flextable.h: the flexible-hours table (`pdayflex`)
#pragma once
#include "platform/db/field.h"

#include <QDate>
#include <QString>

namespace kv::db {
class DataSession;
}
namespace kv::script {
class VariableMap;
}

namespace kv::reports {

class WorkTable;

struct FlexRequest
{
    QDate from;       // the date range, both ends included (an empty begin: no lower bound)
    QDate to;
    QString salesno;  // filters: each applies when not blank, over the shorter text
    QString deptno;
    QString tradeno;
    QString incardno;
    QString worktype;
    int order = 1;    // 1 by date and employee, 2 by employee and date
    double stdHours = 0; // the typed standard hours of the slot system, 0 to 999.99
};

// One line per attendance row of the filters, with all columns of the row, the employee's name,
// the standard hours of the day and the day's filled time pairs as one remark; `workno` holds
// the day's total hours.
class FlexTable
{
public:
    // The 72 attendance-row columns in stored order, then `salesname`, `worktime`, `remark`.
    static kv::db::FieldList fields(kv::db::DataSession& session);
    static QString layoutFor(bool slot, int order);

    // The filled pairs of start/end, noon out/in and overtime in/out, each "first~second" without
    // blanks; the first followed by a carriage return, the second appended after the text's
    // trailing blanks and followed by one, the third appended without. Blank when no time is.
    static QString remark(const QString& sttime, const QString& endtime, const QString& noonout,
                          const QString& noonin, const QString& addtime, const QString& outtime);

    // Builds the work table anew in `table` (an empty selection gives an empty table, printed
    // as it is) and puts the values the layouts read into `values`: ldBdayno, ldEdayno,
    // lcSalesno, lcDeptno, lcTradeno, lcIncardno, lcWorktype, lcSalesname, lnType, lnStdhour.
    static bool build(WorkTable& table, const FlexRequest& request, bool slot, kv::script::VariableMap& values,
                      QString* error);
};

} // namespace kv::reports
