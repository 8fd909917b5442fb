// pos/sale/pricing.cpp
#include "pos/sale/pricing.h"

#include "pos/sale/posnumbers.h"

namespace kv::pos {

// Works out what a customer pays for goods. customerOf turns the customer row into a level and
// factor, rulePrice applies one pricing rule to them and the goods row, and breakPrice separately
// picks a price by quantity.
double rateFactor(double percent)
{
    return percent == 0 ? 1.0 : percent / 100.0;
}

Customer customerOf(const SourceRow& ctm)
{
    Customer c;
    // A customer not found keeps level 0 and factor 1, so pays the plain list price under rules 1
    // to 3 unless the goods have a discount.
    if (ctm.found()) {
        c.level = int(ctm.number(QStringLiteral("outside")));
        c.factor = rateFactor(ctm.number(QStringLiteral("discrate")));
    }
    return c;
}

double dealerPrice(const SourceRow& goods, int level, int levels)
{
    if (level == 0)
        return goods.number(QStringLiteral("listprice"));
    if (level >= 1 && level <= levels)
        return goods.number(QStringLiteral("listprice%1").arg(level));
    return 0; // no price of its own: the rule falls back on `listprice`, as for a level price of 0

}

RulePrice rulePrice(QChar rule, const SourceRow& goods, const Customer& customer, int levels, int priceDecimals,
                    const std::function<HistoryPrice()>& priceList, const std::function<HistoryPrice()>& lastPrice)
{
    const double list = goods.number(QStringLiteral("listprice"));
    const double dealer = dealerPrice(goods, customer.level, levels);
    const double goodsFactor = rateFactor(goods.number(QStringLiteral("discrate")));
    RulePrice r;
    switch (rule.unicode()) {
    case u'1':
        r.price = dealer;
        // Tested before the fallback below, so a level without a price charges `listprice`
        // unflagged.
        r.preset = customer.level != 0 && dealer != 0;
        break;
    case u'2':
        r.price = ROUND(dealer * goodsFactor, priceDecimals);
        r.preset = goodsFactor != 0 && goodsFactor != 1;
        break;
    case u'3':
        r.price = ROUND(dealer * customer.factor, priceDecimals);
        r.preset = customer.factor != 0 && customer.factor != 1;
        break;
    case u'4':
    case u'5': {
        // Only the lookup of the chosen rule is called; the other rules call neither.
        const HistoryPrice h = rule == u'4' ? priceList() : lastPrice();
        r.price = h.used ? h.price : 0;
        r.preset = h.used;
        break;
    }
    default:
        r.price = list;
        break;
    }
    if (r.price == 0)
        r.price = list;
    return r;
}

double breakPrice(const SourceRow& breaks, double qty, double listprice)
{
    auto maxqty = [&](int i) { return breaks.number(QStringLiteral("maxqty%1").arg(i)); };
    auto mprice = [&](int i) { return breaks.number(QStringLiteral("mprice%1").arg(i)); };
    // Breaks are tried in column order, not sorted. With limits 10 and 50, a quantity of 10 takes
    // break 1, 11 takes break 2, and 80 falls through to the second loop, which also gives break
    // 2.
    for (int i = 1; i <= 10; ++i)
        if (maxqty(i) != 0 && maxqty(i) >= qty)
            return mprice(i);
    for (int i = 10; i >= 1; --i)
        if (maxqty(i) != 0 && maxqty(i) < qty)
            return mprice(i);
    return listprice;
}

} // namespace kv::pos
