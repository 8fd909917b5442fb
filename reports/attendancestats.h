// reports/attendancestats.h: the attendance statistics (`psaltot`)
#pragma once
#include "platform/db/field.h"

#include <QDate>
#include <QList>
#include <QString>

namespace kv::db {
class DataSession;
}
namespace kv::script {
class VariableMap;
}

namespace kv::reports {

class WorkTable;

// An off-duty window of the settings ("下班時段1" to "下班時段5"): a from- and a to-time, HHMM
// text without surrounding blanks. Complete when both are exactly four characters; an
// incomplete window takes no part in anything.
struct OffDutyWindow
{
    QString from;
    QString to;
    bool complete() const { return from.size() == 4 && to.size() == 4; }
    // Both ends included, compared as text: a blank time never lies inside, and a window whose
    // from-time is later than its to-time holds nothing.
    bool holds(const QString& time) const;
};

// The five windows, from `_xSysmark2` positions 86 to 125.
QList<OffDutyWindow> offDutyWindows();
bool anyCompleteWindow(const QList<OffDutyWindow>& windows);

struct StatsRequest
{
    QDate from;        // both ranges include both ends; codes compared as plain text
    QDate to;
    QString fromCode;
    QString toCode;
    bool countWindows = false; // the check box "下班時段次數統計" ticked
};

enum class StatsOutcome
{
    Built,
    NoRows, // "無此資料"
    Failed,
};

// One line per employee of the ranges: the sums of hours, overtime, lateness, leave and absence
// (totals mode), or for each complete off-duty window the number of the employee's rows whose
// clock-out falls inside it (window-count mode, when a window is complete and the box ticked).
class AttendanceStats
{
public:
    // The 72 attendance-row columns in stored order (the 24 summed ones widened: minutes
    // N(10,0), hours N(12,2), days N(14,5), so a long range never overflows), `salesname` and
    // the counters `p1` to `p5`.
    static kv::db::FieldList fields(kv::db::DataSession& session);
    // The summed columns.
    static QStringList summedColumns();
    static QString layoutFor(bool slot, bool counting);

    // Builds the work table anew in `table`; `slotTest` is the settings' slot system for the
    // window test ("1" at position 2 of `_xSysmark2`). `values` receives what the layouts read:
    // cPtitle1 to cPtitle5, cBtime1 to cBtime5, cEtime1 to cEtime5, lnCheck, ldBdate, ldEdate,
    // lcBsalesno, lcEsalesno.
    static StatsOutcome build(WorkTable& table, const StatsRequest& request, const QList<OffDutyWindow>& windows,
                              bool slotTest, kv::script::VariableMap& values, QString* error);
};

} // namespace kv::reports
