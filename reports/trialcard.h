// reports/trialcard.h: the monthly trial attendance card (`psaldaym`)
#pragma once
#include "platform/db/field.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace kv::script {
class VariableMap;
}

namespace kv::reports {

class WorkTable;

// The first and last day of the month a month box names (as the attendance card reads it);
// nothing when it names no month.
std::optional<std::pair<QDate, QDate>> monthPeriod(const QString& monthText);

// Minutes from a to b on one day, HHMM texts: negative when b is earlier; 0 when either is
// blank.
int span(const QString& a, const QString& b);

struct TrialRequest
{
    QDate from;            // the period
    QDate to;
    QString fromCode;      // the employee range, each bound over its own length
    QString toCode;
    double hours = 0;      // H: the cap of one day, in hours
    double limit = 0;      // L: the overtime of the month, in hours
    int kind = 1;          // 1 actual, 2 standard
};

enum class TrialOutcome
{
    Done,
    NoAttendance, // "S無此出勤資料": no attendance row of any employee in the range and period
    Stopped,      // the card callback asked to stop (F4 between employees)
    Failed,
};

// The trial: for each employee of the range who must swipe (`kclock`) and is not paid otherwise
// (`npaytype` false), one line per day of the period, filled from the attendance rows and
// trimmed by the cap of a day and the limit of the month's overtime. In the slot system the
// overtime values are minutes, so the limit there counts L × 60 minutes.
class TrialCard
{
public:
    // The 43 columns of a card's work table, in order.
    static kv::db::FieldList fields();
    static QString layoutFor(bool slot, int kind);

    // One card per employee, made anew in `table` and given to `card`, which hands it to the
    // report driver when it holds a line; `card` returning false stops the run after that
    // employee. The table is erased after each card. `values` receives the run's values the
    // layouts may read (ldBdate, ldEdate, lcBsalesno, lcEsalesno, lnHours, lnLimit, lnKind).
    static TrialOutcome run(WorkTable& table, const TrialRequest& request, bool slot, kv::script::VariableMap& values,
                            const std::function<bool(WorkTable&)>& card, QString* error);
};

} // namespace kv::reports
