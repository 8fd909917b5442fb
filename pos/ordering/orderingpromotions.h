// pos/ordering/orderingpromotions.h: the ordering screen's promotion steps on a new goods line
#pragma once
#include "pos/ordering/goodsbutton.h"

#include <QDate>
#include <QString>

namespace kv::pos {

class SourceRow;

// The window of a rule row: today within `begdate`-`enddate` and the time of day within
// "HH:MM" of the begin and end fields, compared as text, both ends included (a window whose
// end lies before its begin never matches).
bool windowActive(const SourceRow& row, const QDateTime& now);
// The day rule over the flags `day1`..`day<last>` a step reads: all 0 applies any day; else
// today's weekday flag (`day1` Monday ... `day7` Sunday), or (with `holidayFlag`) `day9` on a
// holiday; `day8` on a holiday then does not apply.
bool dayAllows(const SourceRow& row, int last, bool holiday, bool holidayFlag, const QDate& today);

// The steps switched on in `_xSysmark8` 362-366, in their order: A the time-limited sale, B the
// time promotion, C the quantity promotion (the host picker `getitemg`), D the amount
// threshold, E the combination promotion (the host picker `gettsmenui2` on a work table of
// our own temporary path, erased after it).
PromotionOutcome orderingPromotions(SaleHost& host, const OpenSale& sale, const PromotionInput& in);

} // namespace kv::pos
