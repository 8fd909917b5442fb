// reports/shiftsystem.h: the shift system the attendance reports print for
#pragma once

namespace kv::reports {

// Position 2 of `_xSysmark2`: "0" the one-shift system (班別制), any other value the slot system
// (班次制, up to three time slots a day). It decides the captions, the grid headers and the
// layouts.
bool slotSystem();

} // namespace kv::reports
