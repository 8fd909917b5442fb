// attendance/decimals.h
#pragma once
#include <QString>

namespace kv::attendance {

// The input mask of a number column from its decimals character: `width` nines when it is
// "0"; otherwise width − d − 1 nines, a point and d nines, where a character that is no digit
// counts as 0 decimals and still gives the point.
QString numberMask(QChar decimals, int width);
// The decimals a mask shows (the nines after its point; 0 without one).
int maskDecimals(const QString& mask);

// The load step of the attendance windows: `cQtydec` and `cDaydec` from positions 264 and 267
// of `_xSysmark`, and the masks `cQtypic` (13 characters) and `cDaypic` (10) made from them.
void setDecimalPublics();

} // namespace kv::attendance
