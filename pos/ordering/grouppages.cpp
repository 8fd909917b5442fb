// pos/ordering/grouppages.cpp
#include "pos/ordering/grouppages.h"

#include "pos/ordering/choicememo.h"
#include "pos/ordering/orderingpages.h"

#include "runtime/globals.h"
#include "runtime/lookups.h"
#include "runtime/serverquery.h"
#include "runtime/sysmark.h"

using kv::db::Value;

namespace kv::pos {

namespace {

const QString kGroup = QStringLiteral("ptsgsno");

QString memo(bool setMeal)
{
    return kv::runtime::globals().text(setMeal ? QStringLiteral("lcPmemo") : QStringLiteral("lcOmemo"));
}

bool itemLooksOn()
{
    return kv::runtime::getNmark(QStringLiteral("6"), 55, 1) == u"1";
}

// The caption of a flavour group: its header's name in `tstst`, blank without one. Locally
// the dialog keeps `tstst` open; on the server the name lookup retries as it always does.
QString flavourGroupName(PageHost& host, const QString& gtstno)
{
    const Value v = host.server()
        ? kv::runtime::getsqlname(Value::text(gtstno), QStringLiteral("ts_tstst"), QStringLiteral("gtstno"),
                                  QStringLiteral("gtstno, gtstname"), QStringLiteral("gtstname"))
        : kv::runtime::getfldname(host.pageSession(), Value::text(gtstno), QStringLiteral("tstst"),
                                  QStringLiteral("gtstno"), QStringLiteral("gtstname"));
    return v.toText().trimmed();
}

FillButton itemFiller(const QString& group, bool setMeal, bool setMode)
{
    return [group, setMeal, setMode](PageButton& b, const SourceRow& row) {
        if (itemLooksOn())
            applyLooks(b, {qint64(row.number(QStringLiteral("bbackcolor"))), qint64(row.number(QStringLiteral("gfontcolor"))),
                           row.text(QStringLiteral("gfontname"))});
        b.caption = row.text(setMeal ? QStringLiteral("pkgoodname") : QStringLiteral("tstname"));
        b.props.insert(QStringLiteral("pprice"), row.number(QStringLiteral("addprice")));
        b.props.insert(QStringLiteral("ppkno"), row.number(QStringLiteral("pkno")));
        if (setMode)
            b.props.insert(QStringLiteral("pmode"), setMeal ? 2 : 1);
        const QString key = choiceKey(group, row.number(QStringLiteral("pkno")));
        const QString m = memo(setMeal);
        const bool chosen = memoHas(m, key);
        b.props.insert(QStringLiteral("pselect"), chosen);
        if (setMeal)
            b.props.insert(QStringLiteral("pqty"), chosen ? memoQuantity(m, key) : 0.0);
        return true;
    };
}

bool groupClick(PageHost& host, const PageFamily& groups, const PageFamily& items, int button, bool setMeal)
{
    ButtonPage* page = host.pageContainer(groups.container);
    if (!page || button < 1 || button > int(page->buttons.size()))
        return true;
    host.setFormProp(kGroup, page->buttons[size_t(button - 1)].text(kGroup));
    const QString group = groupCode(host.formProp(kGroup).toString());
    if (!openingFill(host, items, setMeal ? setItemList(group) : flavourItemList(group), itemFiller(group, setMeal, true),
                     [&host](const SourceRow& first) {
                         host.setFormProp(QStringLiteral("ptsgxno"), first.number(QStringLiteral("pkno")));
                     }))
        return false;
    host.redraw({items.container});
    return true;
}

bool itemTurn(PageHost& host, const PageFamily& items, Turn turn, bool setMeal)
{
    const QString group = groupCode(host.formProp(kGroup).toString());
    return turnPage(host, items, setMeal ? setItemList(group) : flavourItemList(group), turn,
                    itemFiller(group, setMeal, false));
}

} // namespace

ChoiceContext ChoiceContext::of(const PageHost& host)
{
    ChoiceContext c;
    c.menu = menuCode(host.formProp(QStringLiteral("ptsmenuno")).toString());
    c.kind = host.formProp(QStringLiteral("ptskno")).toDouble();
    c.item = host.formProp(QStringLiteral("ptsgno")).toDouble();
    c.group = groupCode(host.formProp(kGroup).toString());
    c.kindGroups = host.formProp(QStringLiteral("podatatype")).toString().trimmed() != u"0";
    return c;
}

const PageFamily& flavourGroupFamily()
{
    static const PageFamily f{QStringLiteral("menuctno"), QStringLiteral("pmtotbtno"), QStringLiteral("ptsmpageo"),
                              QStringLiteral("ptsmpageon"), 2, QStringLiteral("lnTkbtn_default_color"),
                              {QStringLiteral("ptsmenuno")}, {QStringLiteral("ptskno")}, true};
    return f;
}

const PageFamily& flavourItemFamily()
{
    static const PageFamily f{QStringLiteral("menuctnoi"), QStringLiteral("pmtotbtnoi"), QStringLiteral("ptsmpageoi"),
                              QStringLiteral("ptsmpageoin"), 3, QStringLiteral("lnTsmbtn_default_color"), {},
                              {QStringLiteral("ppkno"), QStringLiteral("pprice"), QStringLiteral("pselect")}};
    return f;
}

const PageFamily& setGroupFamily()
{
    static const PageFamily f{QStringLiteral("menuctnp"), QStringLiteral("pmtotbtnp"), QStringLiteral("ptsmpagep"),
                              QStringLiteral("ptsmpagepn"), 2, QStringLiteral("lnTkbtn_default_color"),
                              {QStringLiteral("ptsmenuno")}, {QStringLiteral("ptskno")}, true};
    return f;
}

const PageFamily& setItemFamily()
{
    static const PageFamily f{QStringLiteral("menuctnpi"), QStringLiteral("pmtotbtnpi"), QStringLiteral("ptsmpagepi"),
                              QStringLiteral("ptsmpagepin"), 3, QStringLiteral("lnTsmbtn_default_color"), {},
                              {QStringLiteral("ppkno"), QStringLiteral("pprice"), QStringLiteral("pselect"),
                               QStringLiteral("pqty")}};
    return f;
}

PageList flavourGroupList(const ChoiceContext& c)
{
    if (c.kindGroups)
        return {QStringLiteral("tsmmkt"), QStringLiteral("ts_"),
                {{QStringLiteral("tsmno"), Value::text(c.menu)}, {QStringLiteral("kpkno"), Value::number(c.kind)}},
                QStringLiteral("gtstno"), {QStringLiteral("gtstno"), QStringLiteral("line_no")}, QStringLiteral("line_no"),
                QStringLiteral("gtstno")};
    return {QStringLiteral("tsmmgt"), QStringLiteral("ts_"),
            {{QStringLiteral("tsmno"), Value::text(c.menu)},
             {QStringLiteral("kpkno"), Value::number(c.kind)},
             {QStringLiteral("gpkno"), Value::number(c.item)}},
            QStringLiteral("gtstno"), {QStringLiteral("gtstno"), QStringLiteral("line_no")}, QStringLiteral("line_no"),
            QStringLiteral("gtstno")};
}

PageList flavourItemList(const QString& group)
{
    return {QStringLiteral("tststm"), QStringLiteral("ts_"), {{QStringLiteral("gtstno"), Value::text(groupCode(group))}},
            QStringLiteral("tstname"),
            {QStringLiteral("pkno"), QStringLiteral("line_no"), QStringLiteral("tstname"), QStringLiteral("addprice"),
             QStringLiteral("bbackcolor"), QStringLiteral("gfontcolor"), QStringLiteral("gfontname")},
            QStringLiteral("line_no"), QStringLiteral("pkno")};
}

PageList setGroupList(const ChoiceContext& c)
{
    return {QStringLiteral("tsmmgp"), QStringLiteral("ts_"),
            {{QStringLiteral("tsmno"), Value::text(c.menu)},
             {QStringLiteral("kpkno"), Value::number(c.kind)},
             {QStringLiteral("gpkno"), Value::number(c.item)}},
            QStringLiteral("pkname"), {QStringLiteral("gtstno"), QStringLiteral("pkname"), QStringLiteral("line_no")},
            QStringLiteral("line_no"), QStringLiteral("gtstno")};
}

PageList setItemList(const QString& group)
{
    return {QStringLiteral("tststgi"), QStringLiteral("ts_"), {{QStringLiteral("gtstno"), Value::text(groupCode(group))}},
            QStringLiteral("pkgoodname"),
            {QStringLiteral("pkno"), QStringLiteral("line_no"), QStringLiteral("pkgoodname"), QStringLiteral("addprice"),
             QStringLiteral("bbackcolor"), QStringLiteral("gfontcolor"), QStringLiteral("gfontname")},
            QStringLiteral("line_no"), QStringLiteral("pkno")};
}

bool flavourGroupClick(PageHost& host, int button)
{
    return groupClick(host, flavourGroupFamily(), flavourItemFamily(), button, false);
}

bool setGroupClick(PageHost& host, int button)
{
    return groupClick(host, setGroupFamily(), setItemFamily(), button, true);
}

bool flavourPagerClick(PageHost& host, const QString& container, Turn turn)
{
    ButtonPage* page = host.pageContainer(container);
    switch (page ? page->pager.ppmode : 0) {
    case 2: {
        auto fill = [&host](PageButton& b, const SourceRow& row) {
            const QString code = row.text(QStringLiteral("gtstno"));
            b.caption = flavourGroupName(host, code);
            b.props.insert(kGroup, code);
            b.props.insert(QStringLiteral("pprice"), 0);
            return true;
        };
        return turnPage(host, flavourGroupFamily(), flavourGroupList(ChoiceContext::of(host)), turn, fill);
    }
    case 3:
        return itemTurn(host, flavourItemFamily(), turn, false);
    default: // 1, the size page, has nothing to turn
        host.redraw();
        return true;
    }
}

bool setMealPagerClick(PageHost& host, const QString& container, Turn turn)
{
    ButtonPage* page = host.pageContainer(container);
    switch (page ? page->pager.ppmode : 0) {
    case 2: {
        auto fill = [](PageButton& b, const SourceRow& row) {
            b.caption = row.text(QStringLiteral("pkname"));
            b.props.insert(kGroup, row.text(QStringLiteral("gtstno")));
            b.props.insert(QStringLiteral("pprice"), 0);
            return true;
        };
        return turnPage(host, setGroupFamily(), setGroupList(ChoiceContext::of(host)), turn, fill);
    }
    case 3:
        return itemTurn(host, setItemFamily(), turn, true);
    default:
        host.redraw();
        return true;
    }
}

void groupCaptionClick(PageHost& host, const QString& container, int button)
{
    captionClick(host, container, button);
}

void markItems(ButtonPage& page, const QString& group, bool setMeal)
{
    const QString m = memo(setMeal);
    for (PageButton& b : page.buttons) {
        const QString key = choiceKey(group, b.number(QStringLiteral("ppkno")));
        const bool chosen = memoHas(m, key);
        b.props.insert(QStringLiteral("pselect"), chosen);
        if (setMeal)
            b.props.insert(QStringLiteral("pqty"), chosen ? memoQuantity(m, key) : 0.0);
    }
}

} // namespace kv::pos
