// pos/ordering/orderingpromotions.cpp
#include "pos/ordering/orderingpromotions.h"

#include "pos/display/secondscreen.h"
#include "pos/host/salehost.h"
#include "pos/sale/salelines.h"
#include "pos/source/nochannel.h"
#include "pos/source/possource.h"

#include "runtime/globals.h"
#include "runtime/tempfile.h"
#include "runtime/msgbox.h"

#include "platform/db/cursor.h"
#include "platform/os/clock.h"
#include "platform/os/pathmap.h"

#include <QDebug>
#include <QDir>

using kv::db::Value;

namespace kv::pos {

namespace {

// Pads both parts to two digits so that comparing texts gives the same order as comparing times: 9
// and 5 become "09:05", which sorts before "10:00", while an unpadded "9:05" would sort after it.
QString hhmm(double h, double m)
{
    return QStringLiteral("%1:%2").arg(int(h), 2, 10, QChar(u'0')).arg(int(m), 2, 10, QChar(u'0'));
}

// Holds one pass over the promotion rules for one ordered line. The step methods share the line
// cursor in `lines_`, so a step that needs the ordered line goes to `in_.lineKey` first. Prices,
// kinds and the `gnote15` mark are written straight to the sale lines, which is how an earlier
// step influences a later one.
class Steps
{
public:
    // `source_` is built from `server_`, and members are initialised in the order they are
    // declared, so `server_` must stay declared before `source_`. The clock is read once here, so
    // that all steps judge dates and times by the same moment even if a picker stays open past
    // midnight.
    Steps(SaleHost& host, const OpenSale& sale, const PromotionInput& in)
        : host_(host), sale_(sale), lines_(*sale.lines), in_(in),
          server_(host.hostProp(QStringLiteral("psqlquery")).toBool()), source_(host.saleSession(), server_),
          now_(kv::os::Clock::now())
    {
    }
    PromotionOutcome run();

private:
    // Reads the rule rows of the ordered menu and item, from the `ts_` table when `server_` is
    // set. With `activeOnly`, rows outside their window are dropped, so an empty result can mean
    // no rule or no current rule. On failure the message is shown and `out` is left untouched.
    bool read(const QString& table, std::vector<SourceRow>* out, bool activeOnly)
    {
        std::vector<SourceRow> all;
        if (!source_.rows(server_ ? QStringLiteral("ts_") + table : table,
                          {{QStringLiteral("tsmno"), Value::text(in_.menu)}, {QStringLiteral("gpkno"), Value::number(in_.item)}},
                          {}, &all)) {
            showNoChannel();
            return false;
        }
        out->clear();
        // The window is tested before the row is moved, since a moved row can no longer be read.
        for (SourceRow& r : all)
            if (!activeOnly || windowActive(r, now_))
                out->push_back(std::move(r));
        return true;
    }
    // Reads the `holdate` column of the whole holiday table and looks for today's date in it. A
    // false return means the read failed, not that today is an ordinary day; that answer is in
    // `out`.
    bool holiday(bool* out)
    {
        std::vector<SourceRow> rows;
        if (!source_.rows(server_ ? QStringLiteral("sa_holitem") : QStringLiteral("holitem"), {}, {QStringLiteral("holdate")},
                          &rows)) {
            showNoChannel();
            return false;
        }
        *out = false;
        for (const SourceRow& r : rows)
            if (r.date(QStringLiteral("holdate")) == now_.date())
                *out = true;
        return true;
    }
    // The size rule: the row of the chosen size, else the first row (price and rate only).
    std::pair<double, double> priceAndRate(const std::vector<SourceRow>& rows) const
    {
        // Without a chosen size the first row matches at once. If a size is given and no row
        // carries it, the result is 0 and 0, which `priceRule` takes as no change.
        const QString size = in_.sizeName.trimmed();
        for (const SourceRow& r : rows)
            if (size.isEmpty() || r.text(QStringLiteral("gsize")).trimmed() == size)
                return {r.number(QStringLiteral("promprice")), r.number(QStringLiteral("promdis"))};
        return {0, 0};
    }
    // Reprices the ordered line. A price other than 0 wins over the rate, and the rate is a
    // percentage of the current `saleprice2`, so the rates of successive steps multiply: 100 at 90
    // gives 90, and a later step at 80 gives 72.
    void priceRule(double price, double rate)
    {
        if (price == 0 && rate == 0)
            return;
        if (!lines_.goToKey(in_.lineKey))
            return;
        const int pri = SaleDecimals::fromGlobals().pri;
        double p2 = lines_.number(QStringLiteral("saleprice2"));
        p2 = price != 0 ? price : ROUND(p2 * rate * 0.01, pri);
        // `saleprice2` holds the price without the additions and `saleprice` the price with them.
        // With `saleprice2` at 80, `oaddpri` 5 and `paddpri` 3, `saleprice` becomes 88. Both must
        // be written together, as the next rate starts from `saleprice2`.
        lines_.set(QStringLiteral("saleprice2"), Value::number(p2, 4));
        lines_.set(QStringLiteral("saleprice"), Value::number(p2 + lines_.number(QStringLiteral("oaddpri"))
                                                                  + lines_.number(QStringLiteral("paddpri")), 4));
        // This kind also takes the line out of `countedQuantity`, so a line repriced by step A or
        // B no longer counts towards the thresholds of steps C and E.
        lines_.set(QStringLiteral("okind"), Value::text(kPromotion));
    }
    // Sends the ordered line's current values to the second screen. It has to run after the step
    // has written its price, and it moves the line cursor to the ordered line.
    void refreshMirror()
    {
        if (!mirror() || !lines_.goToKey(in_.lineKey))
            return;
        ScreenLine l;
        l.pkno = in_.lineKey;
        for (const char* f : {"goodname2", "okind", "gnote2", "rem", "tradeqty", "saleprice", "prtmark"})
            l.fields.push_back({QString::fromLatin1(f), lines_.get(QString::fromLatin1(f))});
        SecondScreen(host_.saleSession()).refreshLines({l});
    }
    bool quantityStep();
    bool combinationStep();
    // Reads the name, list price, goods number and kind key of one menu item. The callers stop
    // their step on false and need no message of their own, because it is shown here.
    bool menuItem(const QString& menu, double pkno, SourceRow* out)
    {
        if (source_.first(server_ ? QStringLiteral("ts_tsmmg") : QStringLiteral("tsmmg"),
                          {{QStringLiteral("tsmno"), Value::text(menu)}, {QStringLiteral("pkno"), Value::number(pkno)}},
                          {QStringLiteral("goodno"), QStringLiteral("goodname2"), QStringLiteral("listprice"),
                           QStringLiteral("kpkno")},
                          out))
            return true;
        showNoChannel();
        return false;
    }
    // The ordered item's quantity not yet used for a promotion.
    double countedQuantity()
    {
        // Each quantity is rounded before it is added, and codes are compared trimmed because they
        // can be padded with blanks. Lines of 2 and 1 count as 3; if the line of 2 already has
        // `gnote15` at "Y", only 1 is left.
        const int qd = SaleDecimals::fromGlobals().qty;
        double count = 0;
        lines_.forEach([&] {
            const QString k = lines_.text(QStringLiteral("okind")).trimmed();
            if (k == kAttached || k == QStringLiteral("刪") || k == kDiscount || k == kPromotion
                || lines_.text(QStringLiteral("gnote15")).trimmed() == u"Y")
                return;
            if (lines_.text(QStringLiteral("tsmno")).trimmed() == in_.menu.trimmed()
                && lines_.number(QStringLiteral("tsgno")) == in_.item)
                count += ROUND(lines_.number(QStringLiteral("tradeqty")), qd);
        });
        return count;
    }
    void promotionLine(const SourceRow& offered, const QString& menu2, double item2, double qty, double price, double cost,
                       bool used = true);
    // Both settings must hold before anything is sent to the second screen; `refreshMirror` and
    // `promotionLine` share this test.
    static bool mirror()
    {
        return markIs(QStringLiteral("3"), 91, u'2') && markIs(QStringLiteral("8"), 390, u'1');
    }

    SaleHost& host_;
    OpenSale sale_;
    SaleLines lines_;
    PromotionInput in_;
    bool server_;
    PosSource source_;
    QDateTime now_;
};

// Runs the enabled steps in a fixed order, each working on the lines as the previous one left
// them. A refusal or a failed read ends the run at once, and what earlier steps wrote to the lines
// is not taken back here.
PromotionOutcome Steps::run()
{
    const auto on = [](int pos) { return markIs(QStringLiteral("8"), pos, u'1'); };
    bool isHoliday = false, holidayRead = false;
    // Reads the holiday table at most once successfully for steps B and D, and only when one of
    // them has a rule that needs it. `holidayRead` is set after a good read, so a failure is not
    // remembered as an ordinary day.
    auto holidayToday = [&](bool* out) {
        if (!holidayRead && !holiday(&isHoliday))
            return false;
        holidayRead = true;
        *out = isHoliday;
        return true;
    };
    // A. The time-limited sale: the first row's window, or the item is refused.
    if (on(362)) {
        std::vector<SourceRow> rows;
        // Rows outside their window are kept here on purpose: the item is refused because such a
        // row exists. Filtering them out would make an expired rule look like no rule, and the
        // item would be sold as usual.
        if (!read(QStringLiteral("promotion3"), &rows, false))
            return PromotionOutcome::Failed;
        if (!rows.empty()) {
            if (!windowActive(rows.front(), now_))
                return PromotionOutcome::RefusedSale;
            const auto [price, rate] = priceAndRate(rows);
            priceRule(price, rate);
        }
        refreshMirror(); // the second screen shows the price step A left
    }
    // B. The time promotion.
    if (on(363)) {
        std::vector<SourceRow> rows;
        if (!read(QStringLiteral("promotion1"), &rows, true))
            return PromotionOutcome::Failed;
        if (!rows.empty()) {
            const SourceRow& first = rows.front();
            bool anyFlag = false;
            for (int d = 1; d <= 10; ++d)
                anyFlag = anyFlag || first.number(QStringLiteral("day%1").arg(d)) == 1;
            bool allows = true;
            // The holiday table is read only if some day flag is set; with all ten at 0 the rule
            // applies on any day.
            if (anyFlag) {
                bool h = false;
                if (!holidayToday(&h))
                    return PromotionOutcome::Failed;
                allows = dayAllows(first, 10, h, true, now_.date());
            }
            if (allows) {
                const auto [price, rate] = priceAndRate(rows);
                // On a day the rule does not cover, `day10` decides between refusing the item and
                // keeping it at its present price. With `day3` and `day10` set, a Wednesday gets
                // the promotion price and an ordinary Thursday is refused.
                priceRule(price, rate);
            } else if (first.number(QStringLiteral("day10")) == 1) {
                return PromotionOutcome::RefusedPromo;
            }
        }
        refreshMirror();
    }
    // C. The quantity promotion.
    if (on(364) && !quantityStep())
        return PromotionOutcome::Failed;
    // D. The amount threshold over the order without the item just ordered.
    if (on(365)) {
        std::vector<SourceRow> rows;
        if (!read(QStringLiteral("promotion4"), &rows, true))
            return PromotionOutcome::Failed;
        const SourceRow* first = nullptr;
        for (const SourceRow& r : rows)
            if (r.number(QStringLiteral("dstype")) == 2) {
                // Points into `rows`, so `rows` must not be changed while `first` is in use.
                first = &r;
                break;
            }
        if (first) {
            bool h = false;
            if (!holidayToday(&h))
                return PromotionOutcome::Failed;
            if (dayAllows(*first, 8, h, false, now_.date())) {
                const int amo = SaleDecimals::fromGlobals().amo;
                // The lines of one bundle share `bpkno`, so leaving out the ordered line's bundle
                // also leaves out the lines that belong to it.
                qint64 bundle = 0;
                if (lines_.goToKey(in_.lineKey))
                    bundle = qint64(lines_.number(QStringLiteral("bpkno")));
                double total = 0;
                lines_.forEach([&] {
                    if (lines_.text(QStringLiteral("okind")).trimmed() != QStringLiteral("刪")
                        && qint64(lines_.number(QStringLiteral("bpkno"))) != bundle)
                        total += lineAmount(lines_.number(QStringLiteral("tradeqty")), lines_.number(QStringLiteral("saleprice")), amo);
                });
                const double setamo = first->number(QStringLiteral("setamo"));
                // Reaching the amount exactly is enough. With other lines of 2 x 50 and 1 x 30 the
                // total is 130, so a `setamo` of 120 or 130 applies and 131 does not. Only the
                // ordered line is repriced, not the lines that made up the total.
                if (total != 0 && setamo != 0 && total >= setamo)
                    priceRule(first->number(QStringLiteral("promprice")), first->number(QStringLiteral("promdis")));
            }
        }
        refreshMirror();
    }
    // E. The combination promotion.
    if (on(366) && !combinationStep())
        return PromotionOutcome::Failed;
    // Makes the ordered line current again for the caller, wherever the steps left the cursor. The
    // refused and failed returns do not pass here.
    lines_.goToKey(in_.lineKey);
    return PromotionOutcome::Kept;
}

// Offers companion items once enough of the ordered item is on the order. The first active rule
// row gives the days, the threshold and the promotion number; the companions then come from all
// rows with that number. False means a failed query; every other way out without a new line
// returns true, so the item is kept.
bool Steps::combinationStep()
{
    std::vector<SourceRow> rows;
    if (!read(QStringLiteral("promotion5"), &rows, true))
        return false;
    if (rows.empty())
        return true;
    const SourceRow first = rows.front();
    bool h = false;
    if (!holiday(&h))
        return false;
    if (!dayAllows(first, 8, h, false, now_.date()))
        return true;
    SourceRow main;
    if (!menuItem(in_.menu, in_.item, &main))
        return false;
    // The threshold is compared with the unused quantity only: 2 is reached by a count of 3. A
    // threshold of 0 or less turns the offer off. If step C has just added a line, the ordered
    // item's lines are marked as used and the count here is 0.
    const double threshold = first.number(QStringLiteral("tradeqty"));
    if (threshold <= 0 || threshold > countedQuantity())
        return true;
    std::vector<SourceRow> offer;
    if (!source_.rows(server_ ? QStringLiteral("ts_promotion5") : QStringLiteral("promotion5"),
                      {{QStringLiteral("promno"), Value::text(first.text(QStringLiteral("promno")))}}, {}, &offer,
                      QStringLiteral("line_no"))) {
        showNoChannel();
        return false;
    }
    // The picker's table: the promotion's rows, each with its companion's name, kind and price.
    kv::db::FieldList fields{kv::db::FieldDef::character(QStringLiteral("tsmno2"), 10),
                             kv::db::FieldDef::numeric(QStringLiteral("gpkno2"), 8),
                             kv::db::FieldDef::numeric(QStringLiteral("line_no"), 6, 1),
                             kv::db::FieldDef::character(QStringLiteral("goodname2"), 60),
                             kv::db::FieldDef::character(QStringLiteral("mkdname"), 30),
                             kv::db::FieldDef::numeric(QStringLiteral("saleprice"), 12, 4),
                             kv::db::FieldDef::numeric(QStringLiteral("promprice"), 12, 4),
                             kv::db::FieldDef::numeric(QStringLiteral("promdis"), 6, 2),
                             kv::db::FieldDef::numeric(QStringLiteral("tradeqty2"), 10, 2),
                             kv::db::FieldDef::numeric(QStringLiteral("chkmark"), 1),
                             kv::db::FieldDef::numeric(QStringLiteral("selqty"), 14, 4)};
    const QString file = kv::runtime::tempfile(QStringLiteral("F"));
    // The path is made absolute because it is also handed to the host's picker, which then does
    // not depend on the current directory.
    const QString path = QDir::current().absoluteFilePath(kv::os::findPath(file) + QStringLiteral(".dbf"));
    QString e;
    kv::db::Cursor* pick = host_.saleSession().createTable(path, fields, &e, true);
    // Without a work table the offer is dropped with a log entry and the order goes on, unlike a
    // failed query, which ends the run.
    if (!pick) {
        qWarning().noquote() << "combination picker table not made:" << e;
        return true;
    }
    const QString alias = pick->alias();
    const int pri = SaleDecimals::fromGlobals().pri;
    for (const SourceRow& r : offer) {
        SourceRow companion, kind;
        // Brings the code to the 10 characters with trailing blanks that the tables hold, as the
        // lookups below compare it with their `tsmno`.
        const QString menu2 = r.text(QStringLiteral("tsmno2")).left(10).leftJustified(10, u' ');
        if (!menuItem(menu2, r.number(QStringLiteral("gpkno2")), &companion)
            || !source_.first(server_ ? QStringLiteral("ts_tsmmk") : QStringLiteral("tsmmk"),
                              {{QStringLiteral("tsmno"), Value::text(menu2)},
                               {QStringLiteral("pkno"), Value::number(companion.number(QStringLiteral("kpkno")))}},
                              {QStringLiteral("mkdname")}, &kind)) {
            // The work table has to be closed on this early way out too, since closing is what
            // erases its files.
            host_.saleSession().close(alias);
            return false;
        }
        const double list = companion.number(QStringLiteral("listprice"));
        // A fixed price wins; at 0 the price is the percentage of the companion's list price, so a
        // list price of 120 with `promdis` 50 gives 60.
        double promprice = r.number(QStringLiteral("promprice"));
        if (promprice == 0)
            promprice = ROUND(list * 0.01 * r.number(QStringLiteral("promdis")), pri);
        pick->appendBlank();
        pick->replace(QStringLiteral("tsmno2"), Value::text(menu2));
        pick->replace(QStringLiteral("gpkno2"), Value::number(r.number(QStringLiteral("gpkno2"))));
        pick->replace(QStringLiteral("line_no"), Value::number(r.number(QStringLiteral("line_no")), 1));
        pick->replace(QStringLiteral("goodname2"), Value::text(companion.text(QStringLiteral("goodname2"))));
        pick->replace(QStringLiteral("mkdname"), Value::text(kind.text(QStringLiteral("mkdname"))));
        pick->replace(QStringLiteral("saleprice"), Value::number(list, 4));
        pick->replace(QStringLiteral("promprice"), Value::number(promprice, 4));
        pick->replace(QStringLiteral("tradeqty2"), Value::number(r.number(QStringLiteral("tradeqty2")), 2));
        // No row starts out chosen, and the quantity starts at the one the rule offers. The picker
        // answers through these two columns.
        pick->replace(QStringLiteral("chkmark"), Value::number(0));
        pick->replace(QStringLiteral("selqty"), Value::number(r.number(QStringLiteral("tradeqty2")), 4));
    }
    {
        WorkingVariables v;
        v.set(QStringLiteral("lcMgoodname2"), Value::text(main.text(QStringLiteral("goodname2"))));
        // The call's result is not used: only rows with `chkmark` at 1 count afterwards, so a
        // picker left without marks adds nothing.
        hostCall(QStringLiteral("gettsmenui2"), {path, alias});
    }
    struct Chosen
    {
        QString menu;
        double item = 0;
        double qty = 0;
        double price = 0;
    };
    // The choices are copied out first because the table is closed, and its fields are gone,
    // before the sale lines are added.
    std::vector<Chosen> chosen;
    for (bool more = pick->goTop() && !pick->eof(); more; more = pick->skip() && !pick->eof())
        if (pick->field(QStringLiteral("chkmark")).toDouble() == 1)
            chosen.push_back({pick->field(QStringLiteral("tsmno2")).toText(), pick->field(QStringLiteral("gpkno2")).toDouble(),
                              pick->field(QStringLiteral("selqty")).toDouble(),
                              pick->field(QStringLiteral("promprice")).toDouble()});
    host_.saleSession().close(alias); // erases the table's files
    // Each choice is looked up and added in turn, so a failed query stops here with the earlier
    // choices already on the order.
    for (const Chosen& c : chosen) {
        SourceRow companion, master;
        if (!menuItem(c.menu, c.item, &companion))
            return false;
        if (!source_.first(server_ ? QStringLiteral("st_goods") : QStringLiteral("goods"),
                           {{QStringLiteral("goodno"), Value::text(companion.text(QStringLiteral("goodno")))}},
                           {QStringLiteral("cost")}, &master)) {
            showNoChannel();
            return false;
        }
        promotionLine(companion, c.menu, c.item, c.qty, c.price, master.number(QStringLiteral("cost")), false);
    }
    return true;
}

// Offers one other item when enough of the ordered item has been taken. All data the picker shows
// is read before it opens, so a failed query ends the step without a dialog or a new line.
bool Steps::quantityStep()
{
    std::vector<SourceRow> rows;
    if (!read(QStringLiteral("promotion2"), &rows, true))
        return false;
    if (rows.empty())
        return true;
    const SourceRow& rule = rows.front();
    bool h = false;
    if (!holiday(&h))
        return false;
    // Only `day1` to `day8` are read for this rule, so a holiday can rule it out through `day8`
    // but `day9` and `day10` have no effect.
    if (!dayAllows(rule, 8, h, false, now_.date()))
        return true;
    SourceRow ordered, offered, master;
    const QString menu2 = rule.text(QStringLiteral("tsmno2"));
    const double item2 = rule.number(QStringLiteral("gpkno2"));
    if (!menuItem(in_.menu, in_.item, &ordered) || !menuItem(menu2.left(10).leftJustified(10, u' '), item2, &offered))
        return false;
    if (!source_.first(server_ ? QStringLiteral("st_goods") : QStringLiteral("goods"),
                       {{QStringLiteral("goodno"), Value::text(offered.text(QStringLiteral("goodno")))}},
                       {QStringLiteral("cost")}, &master)) {
        showNoChannel();
        return false;
    }
    const double count = countedQuantity();
    const double threshold = rule.number(QStringLiteral("tradeqty"));
    // Kept as the goods tiles' picker has it: the whole part of threshold / count, times the offer.
    const double maxqty = count == 0 ? 0 : INT(threshold / count) * rule.number(QStringLiteral("tradeqty2"));
    if (threshold <= 0 || threshold > count)
        return true;
    // These variables carry the exchange with `getitemg`, so `v` must live until the answers have
    // been read below.
    WorkingVariables v;
    const QString name = ordered.text(QStringLiteral("goodname2"));
    v.set(QStringLiteral("lcMgoodname"), Value::text(name));
    v.set(QStringLiteral("lcMgoodname2"), Value::text(name));
    v.set(QStringLiteral("lcRet_goodno"), Value::text(offered.text(QStringLiteral("goodno"))));
    v.set(QStringLiteral("lcRet_goodname"), Value::text(offered.text(QStringLiteral("goodname2"))));
    v.set(QStringLiteral("lnRet_gcost"), Value::number(master.number(QStringLiteral("cost")), 4));
    v.set(QStringLiteral("lnRet_listprice"), Value::number(offered.number(QStringLiteral("listprice")), 4));
    v.set(QStringLiteral("lnMaxqty"), Value::number(maxqty, 4));
    // The starting values are a quantity of 1 and an answer of 0. As `lnRet_ok` has to be 1
    // afterwards, a picker that leaves it alone counts as declined.
    v.set(QStringLiteral("lnRet_gqty"), Value::number(1));
    v.set(QStringLiteral("lnRet_ok"), Value::number(0));
    if (!hostCall(QStringLiteral("getitemg")))
        return true;
    const double qty = v.number(QStringLiteral("lnRet_gqty"));
    if (qty <= 0 || v.number(QStringLiteral("lnRet_ok")) != 1)
        return true;
    const double promprice = rule.number(QStringLiteral("promprice"));
    // With no fixed price the offered item costs the percentage of its list price: `promdis` 50 on
    // 80 gives 40.
    const double price = promprice > 0 ? promprice
                                       : ROUND(rule.number(QStringLiteral("promdis")) * 0.01 * offered.number(QStringLiteral("listprice")),
                                               SaleDecimals::fromGlobals().pri);
    promotionLine(offered, menu2, item2, qty, price, master.number(QStringLiteral("cost")));
    return true;
}

// Adds the offered item as a line with its own key and its own bundle number, and uses up the
// ordered item's quantity. `used` sets the new line's own `gnote15`; without it the line still
// stays out of `countedQuantity` because of its kind.
void Steps::promotionLine(const SourceRow& offered, const QString& menu2, double item2, double qty, double price,
                          double cost, bool used)
{
    const qint64 key = takeKey(*sale_.header);
    const qint64 bundle = takeKey(*sale_.header, QStringLiteral("bmaxno"));
    // Marks every line of the ordered item, not just the newest, so the same quantity cannot earn
    // a second promotion. With a threshold of 2, two items earn one offer, and a third item then
    // counts as 1. This runs before the append, so it does not touch the new line.
    lines_.forEach([&] {
        if (lines_.text(QStringLiteral("tsmno")).trimmed() == in_.menu.trimmed() && lines_.number(QStringLiteral("tsgno")) == in_.item)
            lines_.set(QStringLiteral("gnote15"), Value::text(QStringLiteral("Y")));
    });
    const double lineNo = lines_.highestLineNo() + 1;
    lines_.append({{QStringLiteral("tradeno"), sale_.header->field(QStringLiteral("tradeno"))},
                   {QStringLiteral("pkno"), Value::integer(key)},
                   {QStringLiteral("bpkno"), Value::integer(bundle)},
                   {QStringLiteral("line_no"), Value::number(lineNo, 1)},
                   {QStringLiteral("goodno"), Value::text(offered.text(QStringLiteral("goodno")))},
                   {QStringLiteral("goodname2"), Value::text(offered.text(QStringLiteral("goodname2")))},
                   {QStringLiteral("tskno"), Value::number(offered.number(QStringLiteral("kpkno")))},
                   {QStringLiteral("tsmno"), Value::text(menu2)},
                   {QStringLiteral("tsgno"), Value::number(item2)},
                   {QStringLiteral("tradeqty"), Value::number(qty, 3)},
                   {QStringLiteral("saleprice"), Value::number(price, 4)},
                   {QStringLiteral("saleprice2"), Value::number(price, 4)},
                   {QStringLiteral("cost"), Value::number(cost, 4)},
                   {QStringLiteral("okind"), Value::text(kPromotion)},
                   {QStringLiteral("gnote15"), Value::text(used ? QStringLiteral("Y") : QString())}});
    if (mirror()) {
        ScreenLine l;
        l.pkno = key;
        for (const char* f : {"goodname2", "okind", "rem", "tradeqty", "saleprice", "prtmark", "bpkno"})
            l.fields.push_back({QString::fromLatin1(f), lines_.get(QString::fromLatin1(f))});
        // The screen needs the same key as the sale line, because `refreshMirror` later addresses
        // lines by it.
        l.fields.push_back({QStringLiteral("pkno"), Value::integer(key)});
        SecondScreen(host_.saleSession()).appendLines({l});
    }
}

} // namespace

bool windowActive(const SourceRow& row, const QDateTime& now)
{
    const QDate b = row.date(QStringLiteral("begdate")), e = row.date(QStringLiteral("enddate"));
    const QDate today = now.date();
    // A row with a missing or invalid date is never active; it does not count as open-ended.
    if (!b.isValid() || !e.isValid() || today < b || today > e)
        return false;
    // Seconds are dropped, so an end of 14:00 still matches at 14:00:59 and stops matching at
    // 14:01.
    const QString t = now.time().toString(QStringLiteral("HH:mm"));
    const QString from = hhmm(row.number(QStringLiteral("beghour")), row.number(QStringLiteral("begmin")));
    const QString to = hhmm(row.number(QStringLiteral("endhour")), row.number(QStringLiteral("endmin")));
    return t >= from && t <= to;
}

bool dayAllows(const SourceRow& row, int last, bool holiday, bool holidayFlag, const QDate& today)
{
    bool any = false;
    for (int d = 1; d <= last; ++d)
        any = any || row.number(QStringLiteral("day%1").arg(d)) == 1;
    if (!any)
        return true;
    // Qt numbers the days from 1 for Monday to 7 for Sunday, which gives the flag's name directly:
    // on a Wednesday `day3` is read.
    bool allows = row.number(QStringLiteral("day%1").arg(today.dayOfWeek())) == 1;
    if (holidayFlag && holiday && row.number(QStringLiteral("day9")) == 1)
        allows = true;
    // This test comes last so that `day8` wins over both the weekday and `day9`: on a Wednesday
    // holiday with `day3`, `day8` and `day9` all set, the rule does not apply.
    if (holiday && row.number(QStringLiteral("day8")) == 1)
        allows = false;
    return allows;
}

// Every call builds a new object, so the time and the holiday answer are never carried over from
// one ordered item to the next.
PromotionOutcome orderingPromotions(SaleHost& host, const OpenSale& sale, const PromotionInput& in)
{
    return Steps(host, sale, in).run();
}

} // namespace kv::pos
