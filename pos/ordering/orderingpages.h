// pos/ordering/orderingpages.h: the full ordering screen's menu, kind and goods pages
#pragma once
#include "pos/pages/buttonpage.h"

namespace kv::pos {

// The three levels of the ordering screen: menus in `menuctn` (`mbtn`, pager level 1), the
// current menu's kinds in `kindctn` (`kbtn`, level 2) and the current kind's goods in
// `goodctn` (`gbtn`, level 3).
const PageFamily& menuFamily();
const PageFamily& kindFamily();
const PageFamily& goodsFamily();

// A menu code as the tables hold it: padded with blanks or cut to 10 characters.
QString menuCode(const QString& code);

// The lists of the levels: every menu in `tsmno` order; the kinds of menu m in `line_no`
// order; the goods rows of menu m and kind k in `line_no` order.
PageList menuList();
PageList kindList(const QString& menu);
PageList goodsList(const QString& menu, double kind);

// The clicks. Each returns false after a failed server query (its message shown; what was
// already reset or written stays so) and true otherwise.
// `mbtn`<n>'s Shape1: the menu's kinds on page 1, its first kind current, that kind's goods.
bool menuClick(PageHost& host, int button);
// `kbtn`<n>'s Shape1: the kind's goods on page 1.
bool kindClick(PageHost& host, int button);
// `point1` of `menuctn`, `kindctn` or `goodctn`: turns the level its `ppmode` names; any other
// level only redraws.
bool pagerClick(PageHost& host, const QString& container, Turn turn);
// `gname` of a menu or kind button: the button looks pressed from now on.
void captionClick(PageHost& host, const QString& container, int button);

// The host's first fill of the menu page: page 1 of every menu, page count and current page
// written, the pager at level 1 when there is more than one page.
bool fillMenuPage(PageHost& host);

} // namespace kv::pos
