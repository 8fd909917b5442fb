// pos/light/lightdisplay.h: the customer display of a light-screen touch, one routine for the
// goods button and the taste button, which show the same layouts.
#pragma once
#include "pos/display/displaytext.h"

namespace kv::pos {

class SaleHost;
struct SaleDecimals;

// Layout by position 387 of `_xSysmark`: "0" three full-width rows of 30 and "1" PRICE/TOTAL
// rows of 20 on `kvmscom` (port `pdispport`), after a port test that skips the display
// silently when the port will not open; "2" the price display on `kvmscom2`, no port test.
// The caller checks position 300 of `_xSysmark` first.
void showLightDisplay(SaleHost& host, const DisplayLine& shown, const SaleDecimals& dec);

} // namespace kv::pos
