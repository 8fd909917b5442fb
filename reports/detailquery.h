// reports/detailquery.h: the attendance detail query (`psalday`): its work table, query and layouts
#pragma once
#include "platform/db/field.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace kv::reports {

class WorkTable;

// The filters of one query, as the boxes hold them when the query starts. Text filters apply
// when they are not blank after trimming and compare as queries do (over the shorter text).
struct DetailFilters
{
    QDate from;      // empty: no lower bound
    QDate to;        // empty: only rows of the empty date
    QString tradeno;
    QString salesno;
    QString incardno;
    QString deptno;
    int order = 1;   // 1 by date, 2 by employee and date
};

enum class QueryOutcome
{
    Found,    // the rows replaced the work table's
    NotFound, // nothing qualified: the work table keeps the previous result
    Failed,
};

// One column of the result grid: the work-table field, its header in each shift system, and
// the views it shows in.
struct DetailColumn
{
    enum class Shows { Always, Actual, Standard };
    QString field;
    QString header;     // one-shift system
    QString slotHeader; // slot system
    Shows shows = Shows::Always;
    bool slotOnly = false; // the overtime totals: never in the one-shift system
};

// The detail query over `dayitem` with the employees' names, into the window's work table (made
// when the window opens and kept until it closes).
class DetailQuery
{
public:
    // The 44 columns of the work table, in order (the raw export writes them so).
    static kv::db::FieldList fields();

    explicit DetailQuery(WorkTable& table);

    // The selection of the filters as one statement: the SELECT with its parameters, its result
    // columns named by the work-table columns they fill.
    struct Selection
    {
        QString sql;
        std::vector<kv::db::Value> params;
        QStringList columns;
    };
    static Selection selection(const DetailFilters& filters);

    // The rows of the filters, ordered as chosen, with `totadd` and `totadd2` summed, in place
    // of the work table's rows; when none qualifies the work table is left as it was. The work
    // table's cursor stands on its first row afterwards.
    QueryOutcome run(const DetailFilters& filters, qint64* rows, QString* error);
    // Empties the work table.
    bool clear(QString* error);

    // The layout of the shift system, the data kind (1 actual, 2 standard) and the order.
    static QString layoutFor(bool slot, int kind, int order);

    // The grid's 38 columns in display order, and whether one shows in a shift system and data
    // kind.
    static QList<DetailColumn> gridColumns();
    static bool shows(const DetailColumn& column, bool slot, int kind);

private:
    WorkTable& table_;
};

} // namespace kv::reports
