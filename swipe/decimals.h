// swipe/decimals.h: the decimal settings the swipe windows hand to their layouts
#pragma once

namespace kv::swipe {

// `cQtydec` and `cDaydec` from positions 264 and 267 of `_xSysmark`, and their input masks
// `cQtypic` (thirteen 9s without decimals, else 12 - d 9s, a point and d 9s) and `cDaypic`
// (ten 9s, else 9 - d 9s, a point and d 9s), as the windows set them when they load.
void setDecimalPublics();

} // namespace kv::swipe
