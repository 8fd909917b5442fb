// pos/light/lightpages.cpp
#include "pos/light/lightpages.h"
#include "pos/light/lighttaste.h"

#include "pos/ordering/orderingpages.h"

#include "runtime/globals.h"
#include "runtime/sysmark.h"

using kv::db::Value;

namespace kv::pos {

namespace {

// One key serves two places: each button carries it, and a menu click copies it to the form
// property of the same name, from which the goods pager later rebuilds its list.
const QString kMenuno = QStringLiteral("ptsmenuno");
const QString kGoodsno = QStringLiteral("ptsgno");

// A filled button's looks; a blank font takes the host's default font string whether the
// looks are on or not.
void takeLooks(PageButton& b, const SourceRow& row, const char* back, const char* fore, const char* font)
{
    applyLooks(b, lightLooks(row, back, fore, font), {defaultFontString()});
}

// Row callback handed to both the opening fill and the page turns, so a menu button is built the
// same way on each page. The code stored under `ptsmenuno` is what lightMenuClick reads back from
// the pressed button.
bool fillMenu(PageButton& b, const SourceRow& row)
{
    b.caption = row.text(QStringLiteral("tsmname"));
    b.props.insert(kMenuno, row.text(QStringLiteral("tsmno")));
    takeLooks(b, row, "tsmbcolor", "tsmcolor", "tsmfont");
    return true;
}

bool fillGoods(PageButton& b, const SourceRow& row)
{
    b.caption = row.text(QStringLiteral("goodname"));
    b.props.insert(QStringLiteral("pgoodname"), b.caption);
    b.props.insert(kMenuno, row.text(QStringLiteral("tsmno")));
    b.props.insert(kGoodsno, row.number(QStringLiteral("pkno")));
    // The goods row's own price: no goods master is read for the light screen.
    b.props.insert(QStringLiteral("pprice"), row.number(QStringLiteral("saleprice")));
    takeLooks(b, row, "tsgbcolor", "tsgcolor", "tsgfont");
    return true;
}

} // namespace

const PageFamily& lightMenuFamily()
{
    // Built once and returned by reference. The 1 here and the 2 of the goods family are the
    // levels lightPagerClick compares with the pager's `ppmode`, so they must change together.
    static const PageFamily f{QStringLiteral("kindctn"), QStringLiteral("pktotbtn"), QStringLiteral("ptskpage"),
                              QStringLiteral("ptskpagen"), 1, QStringLiteral("lnTkbtn_default_color"), {kMenuno}, {}};
    return f;
}

const PageFamily& lightGoodsFamily()
{
    static const PageFamily f{QStringLiteral("goodctn"), QStringLiteral("pgtotbtn"), QStringLiteral("ptsgpage"),
                              QStringLiteral("ptsgpagen"), 2, QStringLiteral("lnTgbtn_default_color"),
                              {kMenuno, QStringLiteral("pgoodname")}, {kGoodsno, QStringLiteral("pprice")}};
    return f;
}

bool lightEdition()
{
    auto& g = kv::runtime::globals();
    // Two characters are dropped and the rest is trimmed at both ends, while the light code loses
    // only trailing blanks: "AB12 " gives "12", which equals a stored "12  " but not " 12".
    const QString product = g.text(QStringLiteral("_xProgram")).mid(2).trimmed();
    QString light = g.text(QStringLiteral("_xLightprogram"));
    while (light.endsWith(u' '))
        light.chop(1);
    return product == light;
}

PageList lightMenuList(bool server)
{
    // Local reads keep the index order whatever the edition; only a server read outside the light
    // edition drops it.
    const bool names = server && !lightEdition();
    return {QStringLiteral("tsmenu"), QStringLiteral("ts_"), {{QStringLiteral("showmk"), Value::number(1)}},
            QStringLiteral("tsmname"), {}, names ? QStringLiteral("tsmno") : QStringLiteral("tindex, tsmno"),
            QString()};
}

PageList lightGoodsList(const QString& menu, bool server)
{
    const bool names = server && !lightEdition();
    return {QStringLiteral("tsmenui"), QStringLiteral("ts_"), {{QStringLiteral("tsmno"), Value::text(menuCode(menu))}},
            QStringLiteral("goodname"), {}, names ? QStringLiteral("goodname") : QStringLiteral("tiindex, goodname"),
            QStringLiteral("pkno")};
}

bool fillLightMenuPage(PageHost& host)
{
    const bool ok = openingFill(host, lightMenuFamily(), lightMenuList(host.server()), fillMenu);
    host.redraw({lightMenuFamily().container});
    return ok;
}

bool lightMenuClick(PageHost& host, int button)
{
    ButtonPage* menus = host.pageContainer(lightMenuFamily().container);
    // Buttons count from 1. A missing container or a number out of range returns true, because
    // false is kept for a failed query.
    if (!menus || button < 1 || button > int(menus->buttons.size()))
        return true;
    const QString menu = menus->buttons[size_t(button - 1)].text(kMenuno);
    host.setFormProp(kMenuno, menu);
    // Read before the fill, which can overwrite it: if page 3 was current and the fill fails, 3 is
    // put back.
    const QVariant current = host.formProp(lightGoodsFamily().currentProp);
    // The callback gets the first goods row, and its key becomes the form's `ptsgno`.
    if (!openingFill(host, lightGoodsFamily(), lightGoodsList(menu, host.server()), fillGoods,
                     [&host](const SourceRow& first) { host.setFormProp(kGoodsno, first.number(QStringLiteral("pkno"))); })) {
        // The count may have been written; the current page is the old one until a fill succeeds.
        host.setFormProp(lightGoodsFamily().currentProp, current);
        return false;
    }
    host.redraw({lightMenuFamily().container});
    host.redraw({lightGoodsFamily().container});
    return true;
}

bool lightPagerClick(PageHost& host, const QString& container, Turn turn, const std::function<void()>& gridStep)
{
    ButtonPage* page = host.pageContainer(container);
    // A missing container counts as level 0, which turns nothing but still redraws and lets the
    // grid step run.
    const int level = page ? page->pager.ppmode : 0;
    bool ok = true;
    // The list is built anew for each turn, so its order follows the host's server state at that
    // moment, and the goods follow the menu last stored on the form.
    if (level == 1)
        ok = turnPage(host, lightMenuFamily(), lightMenuList(host.server()), turn, fillMenu);
    else if (level == 2)
        ok = turnPage(host, lightGoodsFamily(), lightGoodsList(host.formProp(kMenuno).toString(), host.server()), turn,
                      fillGoods);
    else
        host.redraw();
    // An empty `gridStep` is allowed; calling it without this test would throw.
    if (ok && gridStep)
        gridStep();
    return ok;
}

} // namespace kv::pos
