// pos/engine/promotions.h: time and quantity promotions on the line a touch placed
#pragma once
#include "pos/sale/posnumbers.h"
#include "pos/source/possource.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <functional>
#include <vector>

namespace kv::db {
class Cursor;
}

namespace kv::pos {

class SaleHost;
class SaleLines;

// Whether a promotion row is in its window on `day` at `now`: the day within `begdate` to
// `enddate` as eight-digit texts (a blank begin date opens the window, a blank end date closes
// it), the time within `beghour:begmin` to `endhour:endmin` as "HH:MM" texts, both ends
// included (a window whose begin lies after its end never matches).
bool inPromotionWindow(const SourceRow& row, const QDate& day, const QTime& now);
// Whether a row is valid on the weekday of `day`: every day when `day1` to `day7` (and, for a
// time promotion, `day10`) are all 0, otherwise when the weekday's flag (Monday `day1`) is 1.
bool validOnWeekday(const SourceRow& row, const QDate& day, bool timePromotion);

// How one engine runs the promotion steps.
struct PromotionRules
{
    bool timePromotions = false;     // time promotions switched on
    bool quantityPromotions = false; // quantity promotions switched on
    bool presetPriority = false;     // true: promotions replace preset prices without comparison
    bool server = false;             // the server tile: no lowest price, lower of the two prices
    QDate windowDay;                 // the day the windows are tested on
    QDate weekday;                   // the day whose weekday the flags are tested on
    QTime now;                       // the clock time the windows are tested at
    bool screenLines = false;        // the second screen's line rows are kept
    bool keepAmounts = false;        // lines keep `gamount` (the server tile)
};

// The touch the steps act on.
struct PromotionTouch
{
    QString goodno;
    QString goodsName;        // for the add-on dialog
    double limitprice = 0;    // the goods' lowest price
    bool preset = false;      // the line's price is a preset price
    qint64 key = 0;           // the touched line
    bool added = true;        // the touch appended the line (false: it added to it)
};

enum class PromotionOutcome
{
    Done,    // the touched line is current
    Refused, // a time-limited sale: the caller takes the touch back
    Failed,  // a server read failed; its message is shown
};

// Name, cost and list price of a goods item (the add-on of a quantity promotion).
using GoodsInfo = std::function<SourceRow(const QString& goodno)>;

// The promotion steps on the touched line, which must be current: preset priority, lowest price
// without promotions, time promotion, the second screen's row, quantity promotion with the
// host's add-on dialog `getitemg`. A line of kind "促" that the touch only added to is not
// priced by a time promotion again, so a percentage never compounds.
PromotionOutcome runPromotions(SaleHost& host, SaleLines& lines, kv::db::Cursor& header, PosSource& source,
                               const PromotionRules& rules, const PromotionTouch& touch, const SaleDecimals& dec,
                               const GoodsInfo& info, std::vector<qint64>* appendedKeys);

// The messages of a refused time-limited sale and of the failed promotion reads.
QString timeLimitedMessage();

} // namespace kv::pos
