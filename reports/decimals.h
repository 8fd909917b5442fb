// reports/decimals.h: the public decimals of quantities and day counts and their input masks
#pragma once
#include <QString>

namespace kv::reports {

// The four publics the print windows set and the layouts read: `cQtydec` and `cDaydec` (one
// character each, positions 264 and 267 of `_xSysmark`) and the masks `cQtypic` and `cDaypic`.
struct DecimalPublics
{
    QString qtydec;
    QString daydec;
    QString qtypic;
    QString daypic;
};

// Thirteen 9s for "0", otherwise 12 − d nines, a point and d nines (d the digit's value).
QString quantityMask(const QString& qtydec);
// Ten 9s for "0", otherwise 9 − d nines, a point and d nines.
QString dayMask(const QString& daydec);

// Reads both positions and sets the four publics among the program's variables.
DecimalPublics setDecimalPublics();

} // namespace kv::reports
