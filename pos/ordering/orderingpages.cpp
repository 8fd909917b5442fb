// pos/ordering/orderingpages.cpp
#include "pos/ordering/orderingpages.h"

#include "runtime/globals.h"

#include "platform/db/value.h"

#include <QDebug>
#include <QHash>

#include <memory>

namespace kv::pos {

namespace {

const QString kMenuno = QStringLiteral("ptsmenuno");
const QString kKindno = QStringLiteral("ptskno");
const QString kGoodsno = QStringLiteral("ptsgno");

bool looksOn()
{
    return kv::runtime::globals().text(QStringLiteral("lcFont_Default_mark")).trimmed() == u"1";
}

RowLooks rowLooks(const SourceRow& row, const char* back, const char* fore, const char* font)
{
    return {qint64(row.number(QString::fromLatin1(back))), qint64(row.number(QString::fromLatin1(fore))),
            row.text(QString::fromLatin1(font))};
}

PageButton* buttonAt(PageHost& host, const QString& container, int button)
{
    ButtonPage* page = host.pageContainer(container);
    if (!page || button < 1 || button > int(page->buttons.size()))
        return nullptr;
    return &page->buttons[size_t(button - 1)];
}

bool fillMenu(PageButton& b, const SourceRow& row)
{
    b.caption = row.text(QStringLiteral("tsmname"));
    b.props.insert(kMenuno, row.text(QStringLiteral("tsmno")));
    if (looksOn())
        applyLooks(b, rowLooks(row, "tsmbcolor", "tsmcolor", "tsmfont"), {defaultFontString()});
    return true;
}

bool fillKind(PageButton& b, const SourceRow& row)
{
    b.caption = row.text(QStringLiteral("mkdname"));
    b.props.insert(kMenuno, row.text(QStringLiteral("tsmno")));
    b.props.insert(kKindno, row.number(QStringLiteral("pkno")));
    if (looksOn())
        applyLooks(b, rowLooks(row, "tskbcolor", "tskcolor", "tskfont"), {defaultFontString()});
    return true;
}

// The looks a kind lends its goods: its font colour and font string.
struct KindLooks
{
    qint64 fore = 0;
    QString font;
};

bool readKindLooks(PageHost& host, const QString& menu, double kind, KindLooks* out)
{
    *out = {};
    const bool server = host.server();
    PosSource source(host.pageSession(), server);
    SourceRow row;
    if (!source.first(server ? QStringLiteral("ts_tsmmk") : QStringLiteral("tsmmk"),
                      {{QStringLiteral("pkno"), kv::db::Value::number(kind)},
                       {QStringLiteral("tsmno"), kv::db::Value::text(menu)}},
                      {QStringLiteral("tskcolor"), QStringLiteral("tskfont")}, &row)) {
        pageQueryFailed();
        return false;
    }
    if (row.found())
        *out = {qint64(row.number(QStringLiteral("tskcolor"))), row.text(QStringLiteral("tskfont"))};
    return true;
}

// The master's list prices of one goods page, by goods code, read in one statement for the
// whole page. Locally only where the host's `goods` is a plain table (a code the master holds
// twice, or a `goods` the batch cannot stand for, is read by itself). A refused server read
// stops the page at its first button, the one that read priced first.
class PagePrices
{
public:
    explicit PagePrices(PageHost& host) : host_(host) {}
    void prepare(const std::vector<SourceRow>& rows)
    {
        batch_.clear();
        failed_ = false;
        QStringList codes;
        for (const SourceRow& r : rows)
            codes << r.text(QStringLiteral("goodno"));
        const bool server = host_.server();
        PosSource source(host_.pageSession(), server);
        const QStringList columns{QStringLiteral("listprice")};
        if (server) {
            failed_ = !source.firstOfEachOnServer(QStringLiteral("st_goods"), QStringLiteral("goodno"), codes, columns, &batch_);
            if (failed_)
                qWarning().noquote() << "goods page prices refused:" << source.lastError();
        } else if (!source.firstOfEach(QStringLiteral("goods"), QStringLiteral("goodno"), codes, columns, &batch_)) {
            batch_.clear();
        }
    }
    // False when the read fails.
    bool price(const QString& goodno, double* out)
    {
        if (failed_)
            return false;
        auto it = batch_.constFind(kv::db::rtrim(goodno));
        SourceRow master;
        if (it != batch_.constEnd()) {
            master = *it;
        } else {
            const bool server = host_.server();
            PosSource source(host_.pageSession(), server);
            if (!source.first(server ? QStringLiteral("st_goods") : QStringLiteral("goods"),
                              {{QStringLiteral("goodno"), kv::db::Value::text(goodno)}}, {QStringLiteral("listprice")},
                              &master))
                return false;
        }
        *out = master.number(QStringLiteral("listprice"));
        return true;
    }

private:
    PageHost& host_;
    QHash<QString, SourceRow> batch_;
    bool failed_ = false;
};

// A goods button: its keys, its name and the master's list price (the row's own when the
// master has none); page turns price the same way, so one button never shows two prices.
FillButton goodsFiller(const KindLooks& kind, const std::shared_ptr<PagePrices>& prices)
{
    return [kind, prices](PageButton& b, const SourceRow& row) {
        const QString goodno = row.text(QStringLiteral("goodno"));
        b.caption = row.text(QStringLiteral("goodname2"));
        b.props.insert(QStringLiteral("pgoodname"), b.caption);
        b.props.insert(QStringLiteral("pgoodno"), goodno);
        b.props.insert(kMenuno, row.text(QStringLiteral("tsmno")));
        b.props.insert(kKindno, row.number(QStringLiteral("kpkno")));
        b.props.insert(kGoodsno, row.number(QStringLiteral("pkno")));
        if (looksOn()) {
            RowLooks looks = rowLooks(row, "tsgbcolor", "tsgcolor", "tsgfont");
            if (looks.fore == 0)
                looks.fore = kind.fore;
            applyLooks(b, looks, {kind.font, defaultFontString()});
        }
        double price = 0;
        if (!prices->price(goodno, &price))
            return false; // the button stays shown at price 0
        b.props.insert(QStringLiteral("pprice"), price != 0 ? price : row.number(QStringLiteral("listprice")));
        return true;
    };
}

PreparePage pricesOfPage(const std::shared_ptr<PagePrices>& prices)
{
    return [prices](const std::vector<SourceRow>& rows) { prices->prepare(rows); };
}

bool fillGoods(PageHost& host, const QString& menu, double kind)
{
    KindLooks looks;
    if (!readKindLooks(host, menu, kind, &looks))
        return false;
    const auto prices = std::make_shared<PagePrices>(host);
    return openingFill(
        host, goodsFamily(), goodsList(menu, kind), goodsFiller(looks, prices),
        [&host](const SourceRow& first) { host.setFormProp(kGoodsno, first.number(QStringLiteral("pkno"))); },
        pricesOfPage(prices));
}

} // namespace

const PageFamily& menuFamily()
{
    static const PageFamily f{QStringLiteral("menuctn"), QStringLiteral("pmtotbtn"), QStringLiteral("ptsmpage"),
                              QStringLiteral("ptsmpagen"), 1, QStringLiteral("lnTmbtn_default_color"), {kMenuno}, {}};
    return f;
}

const PageFamily& kindFamily()
{
    static const PageFamily f{QStringLiteral("kindctn"), QStringLiteral("pktotbtn"), QStringLiteral("ptskpage"),
                              QStringLiteral("ptskpagen"), 2, QStringLiteral("lnTkbtn_default_color"), {kMenuno},
                              {kKindno}};
    return f;
}

const PageFamily& goodsFamily()
{
    static const PageFamily f{QStringLiteral("goodctn"), QStringLiteral("pgtotbtn"), QStringLiteral("ptsgpage"),
                              QStringLiteral("ptsgpagen"), 3, QStringLiteral("lnTgbtn_default_color"),
                              {kMenuno, QStringLiteral("pgoodno"), QStringLiteral("pgoodname")},
                              {kKindno, kGoodsno, QStringLiteral("pprice")}};
    return f;
}

QString menuCode(const QString& code)
{
    return code.left(10).leftJustified(10, u' ');
}

PageList menuList()
{
    return {QStringLiteral("tsmenu"), QStringLiteral("ts_"), {}, QStringLiteral("tsmname"),
            {QStringLiteral("tsmno"), QStringLiteral("tsmname"), QStringLiteral("tsmcolor"), QStringLiteral("tsmbcolor"),
             QStringLiteral("tsmfont")},
            QStringLiteral("tsmno"), QString()};
}

PageList kindList(const QString& menu)
{
    return {QStringLiteral("tsmmk"), QStringLiteral("ts_"), {{QStringLiteral("tsmno"), kv::db::Value::text(menuCode(menu))}},
            QStringLiteral("mkdname"),
            {QStringLiteral("tsmno"), QStringLiteral("pkno"), QStringLiteral("line_no"), QStringLiteral("mkdname"),
             QStringLiteral("tskcolor"), QStringLiteral("tskbcolor"), QStringLiteral("tskfont")},
            QStringLiteral("line_no"), QStringLiteral("pkno")};
}

PageList goodsList(const QString& menu, double kind)
{
    return {QStringLiteral("tsmmg"), QStringLiteral("ts_"),
            {{QStringLiteral("tsmno"), kv::db::Value::text(menuCode(menu))}, {QStringLiteral("kpkno"), kv::db::Value::number(kind)}},
            QStringLiteral("goodname2"),
            {QStringLiteral("tsmno"), QStringLiteral("kpkno"), QStringLiteral("pkno"), QStringLiteral("line_no"),
             QStringLiteral("goodno"), QStringLiteral("goodname2"), QStringLiteral("listprice"), QStringLiteral("tsgcolor"),
             QStringLiteral("tsgbcolor"), QStringLiteral("tsgfont")},
            QStringLiteral("line_no"), QStringLiteral("pkno")};
}

bool fillMenuPage(PageHost& host)
{
    const bool ok = openingFill(host, menuFamily(), menuList(), fillMenu);
    host.redraw({menuFamily().container});
    return ok;
}

bool menuClick(PageHost& host, int button)
{
    PageButton* b = buttonAt(host, menuFamily().container, button);
    if (!b)
        return true;
    host.setFormProp(kMenuno, b->text(kMenuno));
    const QString menu = menuCode(b->text(kMenuno));
    for (const PageFamily* f : {&kindFamily(), &goodsFamily()})
        if (ButtonPage* page = familyPage(host, *f))
            resetPage(*page, *f);
    if (!openingFill(host, kindFamily(), kindList(menu), fillKind,
                     [&host](const SourceRow& first) { host.setFormProp(kKindno, first.number(QStringLiteral("pkno"))); }))
        return false;
    if (!fillGoods(host, menu, host.formProp(kKindno).toDouble()))
        return false;
    host.redraw({menuFamily().container, kindFamily().container, goodsFamily().container});
    return true;
}

bool kindClick(PageHost& host, int button)
{
    PageButton* b = buttonAt(host, kindFamily().container, button);
    if (!b)
        return true;
    host.setFormProp(kMenuno, b->text(kMenuno));
    host.setFormProp(kKindno, b->number(kKindno));
    if (ButtonPage* page = familyPage(host, goodsFamily()))
        resetPage(*page, goodsFamily());
    if (!fillGoods(host, menuCode(b->text(kMenuno)), b->number(kKindno)))
        return false;
    host.redraw({menuFamily().container, kindFamily().container, goodsFamily().container});
    return true;
}

bool pagerClick(PageHost& host, const QString& container, Turn turn)
{
    ButtonPage* page = host.pageContainer(container);
    const int level = page ? page->pager.ppmode : 0;
    const QString menu = menuCode(host.formProp(kMenuno).toString());
    switch (level) {
    case 1:
        return turnPage(host, menuFamily(), menuList(), turn, fillMenu);
    case 2:
        return turnPage(host, kindFamily(), kindList(menu), turn, fillKind);
    case 3: {
        const double kind = host.formProp(kKindno).toDouble();
        if (ButtonPage* goods = familyPage(host, goodsFamily()))
            resetPage(*goods, goodsFamily());
        KindLooks looks;
        if (!readKindLooks(host, menu, kind, &looks))
            return false;
        const auto prices = std::make_shared<PagePrices>(host);
        return turnPage(host, goodsFamily(), goodsList(menu, kind), turn, goodsFiller(looks, prices), pricesOfPage(prices));
    }
    default:
        host.redraw();
        return true;
    }
}

void captionClick(PageHost& host, const QString& container, int button)
{
    if (PageButton* b = buttonAt(host, container, button)) {
        b->sunken = true;
        host.redraw({container});
    }
}

} // namespace kv::pos
