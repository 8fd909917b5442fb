// pos/sale/pricing.h: the price a goods tile charges a customer
#pragma once
#include "pos/source/possource.h"

#include <QChar>
#include <QDate>

#include <functional>

namespace kv::pos {

// A percentage rate as a factor: 90 gives 0.9, 0 (no rate) gives 1.
double rateFactor(double percent);

// The sale's customer: dealer level (`outside`) and price factor (`discrate`).
struct Customer
{
    int level = 0;
    double factor = 1;
};
Customer customerOf(const SourceRow& ctm);

// The dealer price of a level: `listprice` at level 0, `listprice1` to `listprice<levels>` at
// levels 1 to `levels`; 0 for a level beyond the tile's price list, so that the price rules
// charge `listprice` there, as for a level whose price is 0, and set no preset flag.
double dealerPrice(const SourceRow& goods, int level, int levels);

struct RulePrice
{
    double price = 0;
    bool preset = false; // a dealer level, a discount, a price list or a last price gave it
};

// What the customer price list (rule "4") and the last sale (rule "5") answer: the row used
// and its price; `used` false when there is none (or it does not apply).
struct HistoryPrice
{
    bool used = false;
    double price = 0;
};

// The price of the price rules "0" to "5" (any other: `listprice`); a price of 0 then becomes
// `listprice`, the preset flag staying as the rule set it.
RulePrice rulePrice(QChar rule, const SourceRow& goods, const Customer& customer, int levels, int priceDecimals,
                    const std::function<HistoryPrice()>& priceList, const std::function<HistoryPrice()>& lastPrice);

// The price of the quantity breaks for a quantity: the first break (1 to 10) whose upper
// quantity is set and not below it, else the last (10 down to 1) whose quantity is set and
// below it; goods without breaks charge `listprice`.
double breakPrice(const SourceRow& breaks, double qty, double listprice);

} // namespace kv::pos
