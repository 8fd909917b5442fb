// pos/light/lightpages.h: the light ordering screen's menu and goods pages (`tmenubtn`, `pointbtnt`)
#pragma once
#include "pos/pages/buttonpage.h"

#include <functional>

namespace kv::pos {

// The two levels of the light screen: the menus in `kindctn` (`kbtn`, pager level 1) and the
// goods of the menu last opened in `goodctn` (`gbtn`, level 2). The taste page `menuctn` is
// the taste pager's.
const PageFamily& lightMenuFamily();
const PageFamily& lightGoodsFamily();

// Whether the running program is the light edition: its product code (`_xProgram` from the
// third character, trimmed) equals the installation's light-edition code `_xLightprogram`
// (blank unless the installation sets it), trailing blanks ignored.
bool lightEdition();

// The lists: the menus whose `showmk` is 1 by `tindex`, then `tsmno`; the goods of menu m by
// `tiindex`, then `goodname`. On the server outside the light edition the menus go by
// `tsmno` alone and the goods by `goodname` alone.
PageList lightMenuList(bool server);
PageList lightGoodsList(const QString& menu, bool server);

// The host's first fill of the menu page: page 1 of the shown menus, the page count and
// current page written, the pager at level 1 when there is more than one page.
bool fillLightMenuPage(PageHost& host);

// `Shape1` of `kbtn`<n>: the menu's goods on page 1 of the goods page, `ptsmenuno`,
// `ptsgno`, `ptsgpage`, `ptsgpagen` written. False after a failed server query (its message
// shown; the new menu and a count already read stay, the current page and first item keep
// their values).
bool lightMenuClick(PageHost& host, int button);

// `point1` of `kindctn` or `goodctn`: turns the page its `ppmode` names (any other value turns
// nothing), then the form set is redrawn and `gridStep` runs: the order grid's step after a
// turn (refresh, focus, the cell one row down). False after a failed server query, its message
// shown and the grid left alone.
bool lightPagerClick(PageHost& host, const QString& container, Turn turn, const std::function<void()>& gridStep);

} // namespace kv::pos
