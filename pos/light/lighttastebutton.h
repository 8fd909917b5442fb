// pos/light/lighttastebutton.h: the light screen's taste button `tamenubtn`
#pragma once

namespace kv::pos {

class PageHost;
class SaleHost;

// `Shape1.Click` of `mbtn`<button> on the taste page `menuctn`: the taste is toggled by the
// button's own mark on the current line of `opitem_v` (the working list `lcGnow_omemo`), every
// button of the page re-marked, the line's `omemo`, `rem` (names in `tasteno` order) and
// `oaddpri` rebuilt from `taste` (`ts_taste` on the server) and its price recomputed; a
// bundle's main line takes its own tastes' price plus its attached lines' `oaddpri`, whichever
// line of the bundle is pressed. Then the totals (`getkey6`, `stextbox3`, `stextbox4`,
// `stextbox5`), the pole or price display of the line shown and the grid's focus. The second
// screen is not written. False after a failed server read (its message shown; the marks and
// `lcGnow_omemo` changed, the line not).
bool lightTastePress(SaleHost& sale, PageHost& page, int button);

} // namespace kv::pos
