// reports/daycard.h: the attendance card (`pdaycard`): day rows per employee for one month
#pragma once
#include "platform/db/field.h"

#include <QDate>
#include <QString>

#include <optional>

namespace kv::script {
class VariableMap;
}

namespace kv::reports {

class WorkTable;

// A month box's six characters: the year in four digits (an AD year, or a ROC year below 1911,
// 1911 added) and the month in two.
struct CardMonth
{
    int year = 0;
    int month = 0;
    QString yearText;  // characters 1 to 4, as typed
    QString monthText; // characters 5 and 6
};

// The month of a month text; nothing when the year is not above 0 or the month not 1 to 12
// ("202413", "2024", "abcdef").
std::optional<CardMonth> parseCardMonth(const QString& text);

// The month box's start: the year and month of `today`, the ROC year with a leading zero
// ("011305") under the ROC date style (position 31 other than "1", "2" and "3"), else the AD
// year ("202405").
QString monthText(const QDate& today, const QString& dateStyle);

struct DayCardRequest
{
    QString month;  // the month box's text
    QString from;   // the employee range, compared as plain text, both ends included
    QString to;
    int half = 1;   // 1 days 1-15 (上半月), 2 days 16-31 (下半月), 3 all
    int format = 1; // 1 A4, 2 A4橫式, 3 收據式
};

enum class CardOutcome
{
    Built,
    BadMonth, // "輸入出勤月份不正確，請檢查"
    NoRows,   // "無此資料"
    Failed,
};

// One card per employee of the range with attendance in the month: a fixed grid of day rows
// 1 to 31 (cut to the half month chosen), each with the weekday, the day's times and hours,
// the overtime minutes and the note of lateness, early leave, leave and absence.
class DayCard
{
public:
    // The 32 columns of the work table, in order.
    static kv::db::FieldList fields();

    // Builds the work table (made anew in `table`) and puts the values the layouts read into
    // `values`: lnYear, lnMonth, lcYear, lcMonth, lcBsalesno, lcEsalesno, lnType, lnRpt.
    static CardOutcome build(WorkTable& table, const DayCardRequest& request, kv::script::VariableMap& values,
                             QString* error);

    // "遲到12分病假*1": each non-zero figure in its order, numbers as whole numbers rounded half
    // away from zero (2.5 days are 3).
    static QString noteText(double lateno, double leftno, const double leave[10]);
    // "日" to "六" for Sunday to Saturday; empty for a day the month lacks.
    static QString weekText(int year, int month, int day);
    static QString layoutFor(bool slot, int format);
};

} // namespace kv::reports
