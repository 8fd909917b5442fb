// pos/engine/promotions.cpp
#include "pos/engine/promotions.h"

#include "pos/display/secondscreen.h"
#include "pos/host/salehost.h"
#include "pos/sale/salelines.h"
#include "pos/source/nochannel.h"

#include "runtime/language.h"
#include "runtime/msgbox.h"

#include "platform/db/cursor.h"

using kv::db::Value;

namespace kv::pos {

namespace {

// An invalid date gives an empty text, which sorts before every eight-digit text; this is what
// opens a window with a blank begin date and closes one with a blank end date.
QString dayText(const QDate& d)
{
    return d.isValid() ? d.toString(u"yyyyMMdd") : QString();
}

// Both parts are cut to whole numbers and padded to two digits, so 9 and 5 give "09:05". The
// padding matters because the results are compared as texts: an unpadded "9:05" would sort after
// "18:00".
QString clockText(double hour, double minute)
{
    return QStringLiteral("%1:%2").arg(int(hour), 2, 10, QLatin1Char('0')).arg(int(minute), 2, 10, QLatin1Char('0'));
}

// A read that failed: on the server the channel message of the read, locally a host that
// lacks the table.
void readFailed(bool server, const QString& suffix, const QString& table)
{
    // The suffix appears only in the server's message and the table name only in the local one, so
    // callers pass both.
    if (server)
        kv::runtime::msgbox(noChannelText() + suffix);
    else
        kv::runtime::msgbox(kv::runtime::localText(QStringLiteral("W收銀主視窗未開啟 %1"),
                                                   QStringLiteral("WThe sales window has no %1 open"))
                                .arg(table));
}

} // namespace

bool inPromotionWindow(const SourceRow& row, const QDate& day, const QTime& now)
{
    const QString d = dayText(day);
    const QString begin = dayText(row.date(QStringLiteral("begdate")));
    const QString end = dayText(row.date(QStringLiteral("enddate")));
    // Eight-digit texts sort in date order, "20240131" before "20240201", so plain text comparison
    // is enough.
    if (!(d >= begin && d <= end))
        return false;
    // Seconds are dropped, so a window ending at 18:00 still matches at 18:00:59.
    const QString t = now.toString(u"HH:mm");
    const QString from = clockText(row.number(QStringLiteral("beghour")), row.number(QStringLiteral("begmin")));
    const QString to = clockText(row.number(QStringLiteral("endhour")), row.number(QStringLiteral("endmin")));
    return t >= from && t <= to;
}

bool validOnWeekday(const SourceRow& row, const QDate& day, bool timePromotion)
{
    // A nonzero flag makes the row restricted, but only a flag of exactly 1 admits its day below.
    bool any = false;
    for (int i = 1; i <= 7; ++i)
        any = any || row.number(QStringLiteral("day%1").arg(i)) != 0;
    // With `day10` as the only flag set, the row counts as restricted and no weekday matches.
    // `runPromotions` relies on that false answer to reach its refusal branch.
    if (timePromotion)
        any = any || row.number(QStringLiteral("day10")) != 0;
    if (!any)
        return true;
    // Qt numbers the weekdays from Monday 1 to Sunday 7, which matches the column names directly.
    return row.number(QStringLiteral("day%1").arg(day.dayOfWeek())) == 1;
}

QString timeLimitedMessage()
{
    return QStringLiteral("S 此商品為限時促銷");
}

namespace {

// Bundles the references of one `runPromotions` call. Its methods read and write whichever line is
// current in `lines`, so the caller must position it first.
struct Run
{
    SaleHost& host;
    SaleLines& lines;
    kv::db::Cursor& header;
    PosSource& source;
    const PromotionRules& rules;
    const SaleDecimals& dec;

    // This price is the base for percentages and comparisons, and `setPrices` overwrites it, so a
    // second reading sees the promoted price.
    double price2() const { return lines.number(QStringLiteral("saleprice2")); }
    void setPrices(double p)
    {
        // Both price columns are written together, and the amount follows from the line's quantity
        // where amounts are kept, so the three stay in step.
        lines.set(QStringLiteral("saleprice"), Value::number(p, dec.pri));
        lines.set(QStringLiteral("saleprice2"), Value::number(p, dec.pri));
        if (rules.keepAmounts)
            lines.set(QStringLiteral("gamount"),
                      Value::number(lineAmount(lines.number(QStringLiteral("tradeqty")), p, dec.amo), dec.amo));
    }
    void setKind(const QString& kind) { lines.setText(QStringLiteral("okind"), kind); }

    // Applying a time promotion row to the touched line.
    void apply(const SourceRow& row, bool preset, double limit)
    {
        const double p = row.number(QStringLiteral("promprice"));
        const double d = row.number(QStringLiteral("promdis"));
        // A row with neither a price nor a percentage leaves the line's price and kind alone.
        if (p == 0 && d == 0)
            return;
        // A fixed price wins over a percentage. With no fixed price, `promdis` is the percentage
        // still to pay: 200 at 85 gives 170.
        const double x = p != 0 ? p : ROUND(price2() * d / 100, dec.pri);
        // Without a preset price the promotion price is taken as it is, even when it is higher
        // than the current price or under the lowest price.
        if (!preset) {
            setPrices(x);
            setKind(kPromotion);
            return;
        }
        if (rules.server) {
            // The lower of the two prices; the lowest price is not consulted.
            if (x < price2()) {
                setPrices(x);
                setKind(kPromotion);
            }
            return;
        }
        // A preset price gives way only to a lower promotion price, and never below `limit`. From
        // 100 with a limit of 70, a promotion price of 80 gives 80 and the promotion kind, while
        // 60 gives 70 and leaves the kind unchanged.
        if (price2() > x) {
            if (x < limit) {
                setPrices(limit);
            } else {
                setPrices(x);
                setKind(kPromotion);
            }
        } else if (price2() < limit) {
            // The preset price is already as low as the promotion's and is kept, unless it lies
            // under the lowest price; 50 with a limit of 70 becomes 70.
            setPrices(limit);
        }
    }

    void refreshScreenRow(const QString& name)
    {
        if (!rules.screenLines)
            return;
        // Kind, quantity and price are read back from the current line, so this has to run after
        // the time promotion has settled them.
        SecondScreen(host.saleSession())
            .refreshLines({{lines.key(),
                            {{QStringLiteral("goodname2"), Value::text(name)},
                             {QStringLiteral("okind"), Value::text(lines.text(QStringLiteral("okind")))},
                             {QStringLiteral("tradeqty"), lines.get(QStringLiteral("tradeqty"))},
                             {QStringLiteral("saleprice"), lines.get(QStringLiteral("saleprice"))}}}});
    }
};

// The server's tables carry the same names behind the prefix `st_`, so `promotion1` becomes
// `st_promotion1`.
QString table(const PromotionRules& r, const char* name)
{
    return (r.server ? QStringLiteral("st_") : QString()) + QLatin1String(name);
}

} // namespace

PromotionOutcome runPromotions(SaleHost& host, SaleLines& lines, kv::db::Cursor& header, PosSource& source,
                               const PromotionRules& rules, const PromotionTouch& touch, const SaleDecimals& dec,
                               const GoodsInfo& info, std::vector<qint64>* appendedKeys)
{
    Run run{host, lines, header, source, rules, dec};
    const double limit = rules.server ? 0.0 : touch.limitprice;
    // A local copy, because preset priority clears it; every later step then treats the line as
    // not preset, which also opens the quantity promotion to it.
    bool preset = touch.preset;
    // 1. Preset priority.
    if (rules.presetPriority)
        preset = false;
    // 2. Lowest price without promotions.
    if (!rules.server && !rules.timePromotions && !rules.quantityPromotions && preset && run.price2() < limit)
        run.setPrices(limit);
    // 3. Time promotion.
    bool refused = false;
    if (rules.timePromotions) {
        std::vector<SourceRow> rows;
        if (!source.rows(table(rules, "promotion1"), {{QStringLiteral("goodno"), Value::text(touch.goodno)}}, {},
                         &rows)) {
            readFailed(rules.server, QStringLiteral("prom1"), table(rules, "promotion1"));
            return PromotionOutcome::Failed;
        }
        const SourceRow* found = nullptr;
        // The first row whose window matches decides alone; later overlapping rows are not looked
        // at, even if this one fails on its weekday.
        for (const SourceRow& r : rows)
            if (inPromotionWindow(r, rules.windowDay, rules.now)) {
                found = &r;
                break;
            }
        lines.goToKey(touch.key);
        if (!found) {
            // With no promotion running, a preset price is still held to the lowest price.
            if (preset && run.price2() < limit)
                run.setPrices(limit);
        } else if (validOnWeekday(*found, rules.weekday, true)) {
            // `setPrices` has already replaced the base price on a promoted line: 100 at 90
            // percent became 90, and applying the row again would give 81.
            const bool promoted = lines.text(QStringLiteral("okind")) == kPromotion;
            if (touch.added || !promoted)
                run.apply(*found, preset, limit);
        } else if (found->number(QStringLiteral("day10")) == 1) {
            // Only noted here, so that the screen and quantity steps are skipped and the touched
            // line is current again before the message appears.
            refused = true;
        }
    }
    // 4. The second screen's row of the touched line.
    lines.goToKey(touch.key);
    if (!refused)
        run.refreshScreenRow(touch.goodsName);
    // 5. Quantity promotion.
    if (rules.quantityPromotions && !refused && !preset) {
        std::vector<SourceRow> rows;
        // By now the time promotion may have changed the line, so a failure here can leave new
        // prices behind, unlike a failure of the first read.
        if (!source.rows(table(rules, "promotion2"), {{QStringLiteral("goodno"), Value::text(touch.goodno)}}, {},
                         &rows)) {
            readFailed(rules.server, QStringLiteral("prom2"), table(rules, "promotion2"));
            return PromotionOutcome::Failed;
        }
        const SourceRow* found = nullptr;
        for (const SourceRow& r : rows)
            if (inPromotionWindow(r, rules.windowDay, rules.now)) {
                found = &r;
                break;
            }
        if (found && validOnWeekday(*found, rules.weekday, false)) {
            double bought = 0;
            lines.forEach([&] {
                // The sum runs over all lines of the goods, so 2 on one line and 1 on another
                // reach a threshold of 3. Attached, discount and promotion lines don't count, nor
                // do lines marked "Y" in `gnote15`, which have already earned an add-on.
                const QString kind = lines.get(QStringLiteral("okind")).toText().trimmed();
                if (lines.text(QStringLiteral("goodno")) == touch.goodno && kind != kAttached && kind != kDiscount
                    && kind != kPromotion && lines.get(QStringLiteral("gnote15")).toText().trimmed() != u"Y")
                    bought += ROUND(lines.number(QStringLiteral("tradeqty")), dec.qty);
            });
            const double threshold = found->number(QStringLiteral("tradeqty"));
            // A threshold of 0 would be met by any quantity, so it switches the row off.
            if (threshold > 0 && threshold <= bought) {
                const QString addon = found->text(QStringLiteral("goodno2"));
                const SourceRow a = info(addon);
                WorkingVariables vars;
                vars.set(QStringLiteral("lcMgoodname"), Value::text(touch.goodsName));
                vars.set(QStringLiteral("lcRet_goodno"), Value::text(addon));
                vars.set(QStringLiteral("lcRet_goodname"), Value::text(a.text(QStringLiteral("goodname"))));
                vars.set(QStringLiteral("lnRet_gcost"), Value::number(a.number(QStringLiteral("cost")), 4));
                vars.set(QStringLiteral("lnRet_listprice"), Value::number(a.number(QStringLiteral("listprice")), 4));
                // As the sales window has always reckoned it: the threshold over the quantity.
                const double maxqty = bought == 0 ? 0 : INT(threshold / bought) * found->number(QStringLiteral("tradeqty2"));
                vars.set(QStringLiteral("lnMaxqty"), Value::number(maxqty, dec.qty));
                vars.set(QStringLiteral("lnRet_gqty"), Value::number(1));
                // The answer starts as not confirmed; a line is added only when the dialog leaves
                // `lnRet_ok` at 1 and a quantity above 0.
                vars.set(QStringLiteral("lnRet_ok"), Value::number(0));
                hostCall(QStringLiteral("getitemg"));
                const double gqty = vars.number(QStringLiteral("lnRet_gqty"));
                if (gqty > 0 && vars.number(QStringLiteral("lnRet_ok")) == 1) {
                    const qint64 key = takeKey(header);
                    // Marking waits for the confirmation, so after a cancelled dialog the same
                    // quantity still counts at the next touch.
                    lines.forEach([&] {
                        if (lines.text(QStringLiteral("goodno")) == touch.goodno)
                            lines.setText(QStringLiteral("gnote15"), QStringLiteral("Y"));
                    });
                    const double promprice = found->number(QStringLiteral("promprice"));
                    // The percentage here is taken from the add-on's list price, not from the
                    // price of the goods bought: `promdis` 50 on a list price of 30 gives 15.
                    const double price = promprice > 0
                        ? promprice
                        : ROUND(found->number(QStringLiteral("promdis")) / 100 * a.number(QStringLiteral("listprice")), dec.pri);
                    // The promotion kind and the "Y" mark both keep the add-on's own line out of
                    // later quantity counts.
                    std::vector<std::pair<QString, Value>> f{
                        {QStringLiteral("line_no"), Value::number(lines.lastLineNo() + 1, 1)},
                        {QStringLiteral("goodno"), Value::text(addon)},
                        {QStringLiteral("tradeqty"), Value::number(gqty, dec.qty)},
                        {QStringLiteral("saleprice"), Value::number(price, dec.pri)},
                        {QStringLiteral("saleprice2"), Value::number(price, dec.pri)},
                        {QStringLiteral("cost"), Value::number(a.number(QStringLiteral("cost")), 4)},
                        {QStringLiteral("okind"), Value::text(kPromotion)},
                        {QStringLiteral("gnote15"), Value::text(QStringLiteral("Y"))},
                        {QStringLiteral("pkno"), Value::integer(key)}};
                    if (rules.keepAmounts)
                        f.push_back({QStringLiteral("gamount"), Value::number(lineAmount(gqty, price, dec.amo), dec.amo)});
                    lines.append(f);
                    // The caller learns the key of the extra line this way; it may pass null when
                    // it has no use for it.
                    if (appendedKeys)
                        appendedKeys->push_back(key);
                    if (rules.screenLines)
                        SecondScreen(host.saleSession())
                            .appendLines({{key,
                                           {{QStringLiteral("goodname2"), Value::text(a.text(QStringLiteral("goodname")))},
                                            {QStringLiteral("okind"), Value::text(kPromotion)},
                                            {QStringLiteral("tradeqty"), Value::number(gqty, dec.qty)},
                                            {QStringLiteral("saleprice"), Value::number(price, dec.pri)}}}});
                }
            }
        }
    }
    // Walking the lines and appending can leave another line current, while the caller expects the
    // touched one.
    lines.goToKey(touch.key);
    if (refused) {
        kv::runtime::msgbox(timeLimitedMessage());
        return PromotionOutcome::Refused;
    }
    return PromotionOutcome::Done;
}

} // namespace kv::pos
