// attendance/daycalc.h
#pragma once
#include "attendance/dayrow.h"
#include "attendance/shiftrule.h"

namespace kv::attendance {

// Import: the full computation over the import's rows (overtime split, punches placed by the
// selection's hints, actual and standard columns). Document: the recompute of an open
// attendance document (no split, no hints, mostly the actual columns).
enum class CalcVariant { Import, Document };

struct CalcOptions
{
    CalcVariant variant = CalcVariant::Import;
    bool singleShift = true;  // position 2 of _xSysmark2 is "0"
    bool noonInUse = false;   // position 139 of _xSysmark5: places a crossing shift's lunch break
    bool noonMerged = false;  // position 140: noon figures go into lateno
    bool noonEarly = false;   // position 142: noon early leave counted
    int hourDecimals = 2;     // position 267 of _xSysmark
};

struct ImportSettings;
// The options of a variant under the settings in force.
CalcOptions calcOptions(const ImportSettings& settings, CalcVariant variant);

// Late minutes, noon lateness, early leave, absence, work hours and overtime of one row,
// measured against its rule (none: every rule value blank or zero).
void daycalc(DayRow& row, const ShiftRule* rule, const CalcOptions& options);

} // namespace kv::attendance
