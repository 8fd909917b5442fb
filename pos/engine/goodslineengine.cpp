// pos/engine/goodslineengine.cpp
#include "pos/engine/goodslineengine.h"

#include "pos/display/customerdisplay.h"
#include "pos/display/scale.h"
#include "pos/display/secondscreen.h"
#include "pos/display/serialportcontrol.h"
#include "pos/engine/touchreads.h"
#include "pos/engine/touchsupport.h"
#include "pos/host/salehost.h"
#include "pos/sale/pricing.h"
#include "pos/sale/salelines.h"
#include "pos/source/nochannel.h"
#include "pos/source/possource.h"

#include "runtime/msgbox.h"
#include "runtime/sysmark.h"
#include "runtime/tempfile.h"

#include "platform/db/cursor.h"
#include "platform/db/session.h"
#include "platform/os/pathmap.h"

#include <QDir>
#include <QHash>

#include <algorithm>
#include <optional>

using kv::db::Value;

namespace kv::pos {

namespace {


// One touch of a goods tile, built fresh by goodsLineTouch and used once: run finds the goods and
// changes or adds a line, then finish totals the sale and shows it. It keeps references to the
// host, the session and the sale header, so it must not outlive the call.
class GoodsTouch
{
public:
    // The members are set in the order they are declared, and two depend on earlier ones: src_
    // takes server_, and word_ is made from english_. Moving those declarations would read values
    // not yet set.
    GoodsTouch(SaleHost& host, const OpenSale& sale, GoodsTileKind kind)
        : host_(host), s_(host.saleSession()), kind_(kind), server_(host.hostProp(QStringLiteral("psqlquery")).toBool()),
          src_(s_, server_), header_(*sale.header), lines_(*sale.lines), dec_(SaleDecimals::fromGlobals()),
          english_(markIs(QStringLiteral("0"), 97, u'!')), word_(attachWord(english_))
    {
    }
    bool run(const QString& code);

private:
    QString table(const QString& name) const { return server_ ? QStringLiteral("st_") + name : name; }
    // A read of the current data source; a failed server statement shows the message (with
    // its suffix) and answers false, which ends the touch.
    bool read(const QString& name, const SourceKeys& keys, const QStringList& columns, SourceRow* row,
              const QString& suffix = QString())
    {
        // A row that does not exist is not a failure: the answer is then true and the caller asks
        // row->found(). False means only that the statement itself could not be run.
        if (src_.first(table(name), keys, columns, row))
            return true;
        kv::runtime::msgbox(noChannelText() + suffix);
        return false;
    }
    // A goods name, as the name look-ups read it: a server that gives up yields a blank name.
    QString goodsName(const QString& goodno)
    {
        SourceRow r;
        if (!goodsRead(goodno, {QStringLiteral("goodname")}, &r))
            return QString();
        return r.value(QStringLiteral("goodname")).toText();
    }
    bool goodsRead(const QString& goodno, const QStringList& columns, SourceRow* row);
    void prefetchGoods();
    void settleGoods();
    std::optional<QString> resolve(const QString& code);
    std::optional<QString> variant(const QString& code);
    bool weighing(const SourceRow& goods) const;
    ScaleReading weigh(double tare);
    bool finish(qint64 key);

    SaleHost& host_;
    kv::db::DataSession& s_;
    GoodsTileKind kind_;
    bool server_;
    PosSource src_;
    kv::db::Cursor& header_;
    SaleLines lines_;
    SaleDecimals dec_;
    bool english_;
    QString word_;
    // The host's own goods rows read in this touch, by code, with the columns of both of its
    // passes over the lines (tax, second-screen names); the touch writes no goods.
    QHash<QString, SourceRow> goodsRows_;
    // Both are set together by a real read, while an answer out of goodsRows_ sets only
    // goodsWanted_. A difference between them therefore means the host's cursor still has to be
    // moved.
    QString goodsWanted_, goodsAt_; // the row last asked for, the row the goods cursor is on
};

// The columns a row in goodsRows_ holds. A read that asks for a column outside this list goes
// round the kept rows, so a new pass over the lines that needs another column must add it here to
// gain from them.
const QStringList& keptGoodsColumns()
{
    static const QStringList c{QStringLiteral("goodname"), QStringLiteral("notaxmk"), QStringLiteral("staxmk"),
                               QStringLiteral("stax"),     QStringLiteral("shmark"),  QStringLiteral("zmark")};
    return c;
}

// Locally each line's goods row is read once per touch, not once per pass: on a long sale the
// reads were nearly all of a touch. The server path reads as before (its statements are
// counted). Columns a table lacks read null either way on the host's cursor.
bool GoodsTouch::goodsRead(const QString& goodno, const QStringList& columns, SourceRow* row)
{
    const QString goods = QStringLiteral("goods");
    // Rows are kept only for local reads with the goods table open and with every asked column in
    // the kept list. A read of `goodname` alone qualifies; one that also wanted `unit` would go to
    // the table.
    const bool keep = !server_ && s_.cursor(goods)
        && std::all_of(columns.begin(), columns.end(), [](const QString& c) { return keptGoodsColumns().contains(c); });
    if (!keep)
        return src_.first(table(goods), {{QStringLiteral("goodno"), Value::text(goodno)}}, columns, row);
    // A hit leaves the goods cursor where it is and only notes which row was wanted; settleGoods
    // makes up for the move later.
    if (const auto it = goodsRows_.constFind(goodno); it != goodsRows_.constEnd()) {
        *row = *it;
        goodsWanted_ = goodno;
        return true;
    }
    // The full kept list is read here, not just the asked columns, because the row may first serve
    // the tax pass and then the name pass.
    if (!src_.first(goods, {{QStringLiteral("goodno"), Value::text(goodno)}}, keptGoodsColumns(), row))
        return false; // refused before the cursor moved
    goodsWanted_ = goodsAt_ = goodno;
    // A code without a goods row is kept too, as a row not found, so further lines with that code
    // cause no second search.
    goodsRows_.insert(goodno, *row);
    return true;
}

// The goods of every line in one statement where that reads what one read per line would.
void GoodsTouch::prefetchGoods()
{
    // Server reads are left one by one, and without an open goods cursor goodsRead would not use
    // the kept rows anyway.
    if (server_ || !s_.cursor(QStringLiteral("goods")))
        return;
    QStringList codes;
    const int g = lines_.cursor().fieldIndex(u"goodno");
    lines_.forEach([&] {
        const QString code = kv::db::rtrim(lines_.cursor().field(g).toText());
        // Nothing is added to goodsRows_ during the loop, so two lines of the same goods put their
        // code in the list twice.
        if (!goodsRows_.contains(code))
            codes << code;
    });
    QHash<QString, SourceRow> rows;
    // When the joint read is refused nothing is kept, and goodsRead then fetches each row as the
    // passes ask for it. The result is the same, only slower.
    if (src_.firstOfEach(QStringLiteral("goods"), QStringLiteral("goodno"), codes, keptGoodsColumns(), &rows))
        goodsRows_.insert(rows);
}

// A read moves the host's goods cursor; it ends on the row the last read asked for, as when
// every read went to the table.
void GoodsTouch::settleGoods()
{
    // Example: goods A and B were read in turn, then A was answered from the kept rows. Wanted is
    // A, the cursor is on B, so one short read brings it back to A. With no reads at all both are
    // empty and nothing happens.
    if (goodsWanted_ != goodsAt_) {
        SourceRow r;
        src_.first(QStringLiteral("goods"), {{QStringLiteral("goodno"), Value::text(goodsWanted_)}},
                   {QStringLiteral("goodno")}, &r);
        goodsAt_ = goodsWanted_;
    }
}

// Turns what was touched into a goods number: first taken as a number, then as a barcode. If
// neither matches, the code comes back unchanged, so that run finds no goods row and shows its own
// message. An empty optional means a failed read, already reported.
std::optional<QString> GoodsTouch::resolve(const QString& code)
{
    SourceRow r;
    if (!read(QStringLiteral("goods"), {{QStringLiteral("goodno"), Value::text(code)}}, {QStringLiteral("goodno")}, &r))
        return std::nullopt;
    if (!r.found()
        && !read(QStringLiteral("goods"), {{QStringLiteral("gbarcode"), Value::text(code)}}, {QStringLiteral("goodno")}, &r))
        return std::nullopt;
    return r.found() ? r.text(QStringLiteral("goodno")) : code;
}

// The unit variants of a goods item: its own row and every row naming it as parent, in a work
// table the host's `lookpgood` shows; the code it answers replaces the touched one.
std::optional<QString> GoodsTouch::variant(const QString& code)
{
    // Each kind decides whether variants are offered and from which table. Plain follows the data
    // source and uses a different setting for each; Colour leaves `server` false, so it reads the
    // local goods even when the rest of the touch reads the server twins.
    bool on = false;
    bool server = false;
    switch (kind_) {
    case GoodsTileKind::Plain:
        on = server_ ? markIs(QStringLiteral("6"), 348, u'1') : markIs(QStringLiteral("7"), 66, u'1');
        server = server_;
        break;
    case GoodsTileKind::Commission:
        return code;
    case GoodsTileKind::Colour:
        on = markIs(QStringLiteral("7"), 66, u'1');
        break;
    }
    if (!on)
        return code;
    PosSource src(s_, server);
    const QString goods = server ? QStringLiteral("st_goods") : QStringLiteral("goods");
    const QStringList columns{QStringLiteral("goodno"), QStringLiteral("goodname"), QStringLiteral("unit"),
                              QStringLiteral("pgoodno"), QStringLiteral("pqty")};
    std::vector<SourceRow> children, own;
    // The second read is skipped when the first fails, so one failure gives one message.
    const bool ok = src.rows(goods, {{QStringLiteral("pgoodno"), Value::text(code)}}, columns, &children)
        && src.rows(goods, {{QStringLiteral("goodno"), Value::text(code)}}, columns, &own);
    if (!ok) {
        // The colour tile reads the local table in both modes; without it there are no variants.
        if (!server)
            return code;
        kv::runtime::msgbox(noChannelText() + QStringLiteral("002"));
        return std::nullopt;
    }
    // The goods' own row goes in first and is skipped among the children, because an item that
    // names itself as its parent would otherwise be listed twice.
    std::vector<SourceRow> rows = own;
    for (const SourceRow& c : children)
        if (c.text(QStringLiteral("goodno")) != code)
            rows.push_back(c);
    std::stable_sort(rows.begin(), rows.end(), [](const SourceRow& a, const SourceRow& b) {
        return a.text(QStringLiteral("goodno")) < b.text(QStringLiteral("goodno"));
    });
    // A single row leaves nothing to choose, so the host is not asked. An item that is its own and
    // only child ends here.
    if (rows.size() <= 1)
        return code;
    // The unit of the touched goods is written to every row as `ounit`, beside each variant's own
    // `unit`. It is blank when only children were found.
    const QString ounit = own.empty() ? QString() : own.front().text(QStringLiteral("unit"));

    using kv::db::FieldDef;
    const kv::db::FieldList fields{FieldDef::character(QStringLiteral("goodno"), 20),
                                   FieldDef::character(QStringLiteral("goodname"), 20),
                                   FieldDef::character(QStringLiteral("unit"), 10),
                                   FieldDef::character(QStringLiteral("pgoodno"), 20),
                                   FieldDef::numeric(QStringLiteral("pqty"), 10, 3),
                                   FieldDef::character(QStringLiteral("ounit"), 10)};
    const QString file = kv::runtime::tempfile(QStringLiteral("F"));
    const QString path = QDir::current().absoluteFilePath(kv::os::findPath(file) + QStringLiteral(".dbf"));
    QString e;
    // The selected work area is noted before the table is made, since the host's look-up needs the
    // new table selected and the caller's selection has to be put back afterwards.
    const int slot = s_.selectedSlot();
    kv::db::Cursor* t = s_.createTable(path, fields, &e, true);
    if (!t)
        return code; // no work table, no choice: the touched goods as they are
    const QString alias = t->alias();
    for (const SourceRow& r : rows) {
        t->appendBlank();
        for (const QString& c : {QStringLiteral("goodno"), QStringLiteral("goodname"), QStringLiteral("unit"),
                                 QStringLiteral("pgoodno")})
            t->replace(c, Value::text(r.text(c)));
        const double pqty = r.number(QStringLiteral("pqty"));
        // A quantity per unit of zero counts as 1, the same rule run applies to the chosen goods.
        t->replace(QStringLiteral("pqty"), Value::number(pqty == 0 ? 1 : pqty, 3));
        t->replace(QStringLiteral("ounit"), Value::text(ounit));
    }
    t->goTop();
    s_.select(alias);
    const std::optional<QVariant> answer = hostCall(QStringLiteral("lookpgood"), {2, 2, code});
    // The host's method may already have closed the table, so the alias is looked up again before
    // closing. The close comes before erasetemp, so the file is no longer open in this session
    // when it is erased.
    if (s_.cursor(alias))
        s_.close(alias);
    kv::runtime::erasetemp(s_, file);
    s_.selectSlot(slot > 0 ? slot : 1);
    // No answer, an invalid one or blanks all mean that no variant was picked, and the touched
    // code stands.
    if (answer && answer->isValid() && !answer->toString().trimmed().isEmpty())
        return answer->toString().trimmed();
    return code;
}

// The goods must be marked for weighing and two settings must agree before the kind is looked at.
// Plain and Commission also need a third setting, Commission can be switched off by the host's
// `pnoweight`, and Colour has no further condition.
bool GoodsTouch::weighing(const SourceRow& goods) const
{
    if (goods.number(QStringLiteral("weightmk")) != 1 || !markIs(QStringLiteral("0"), 172, u'1')
        || !markIs(QStringLiteral("0"), 173, u'0'))
        return false;
    switch (kind_) {
    case GoodsTileKind::Plain:
        return markIs(QStringLiteral("0"), 183, u'0');
    case GoodsTileKind::Commission:
        return markIs(QStringLiteral("0"), 183, u'0') && !host_.hostProp(QStringLiteral("pnoweight")).toBool();
    case GoodsTileKind::Colour:
        return true;
    }
    return false;
}

// Reads the scale through the host's `readweight` and gives the net weight at the sale's quantity
// decimals. The message for a zero weight is shown here, so callers only decide what a zero does
// to the line.
ScaleReading GoodsTouch::weigh(double tare)
{
    const int tries = int(VAL(kv::runtime::getNmark(QStringLiteral("0"), 177, 2)));
    const double parameter = VAL(kv::runtime::getNmark(QStringLiteral("0"), 174, 2));
    // The setting decides the form of the scale's answer only for Colour and for Plain on local
    // tables; the other cases use the text form whatever it says.
    bool textForm = markIs(QStringLiteral("0"), 184, u'1');
    if (kind_ == GoodsTileKind::Commission || (kind_ == GoodsTileKind::Plain && server_))
        textForm = true;
    QObject* scale = host_.serialControl(QStringLiteral("kvmscomqty"));
    ScaleReading r = readScale(
        [&] { return hostCall(QStringLiteral("readweight"), {QVariant::fromValue(scale), parameter}); }, tries,
        textForm, tare);
    r.net = ROUND(r.net, dec_.qty);
    if (r.zero()) {
        r.net = 0;
        kv::runtime::msgbox(zeroWeightMessage());
    }
    return r;
}

bool GoodsTouch::run(const QString& touched)
{
    QString code = touched;
    // 2, 3. Highest line number, customer terms.
    const double highest = lines_.highestLineNo();
    SourceRow ctm;
    if (!read(QStringLiteral("ctm"), {{QStringLiteral("ctmno"), Value::text(customerBox(host_))}},
              {QStringLiteral("outside"), QStringLiteral("discrate")}, &ctm))
        return false;
    const Customer customer = customerOf(ctm);

    // 4-6. Goods code, unit variant, goods row.
    const std::optional<QString> resolved = resolve(code);
    if (!resolved)
        return false;
    const std::optional<QString> chosen = variant(*resolved);
    if (!chosen)
        return false;
    // From here on the chosen variant stands for the touched goods: its row gives the price, cost
    // and weight, and its number is what the line and the search for an equal line use.
    code = *chosen;
    SourceRow goods;
    if (!read(QStringLiteral("goods"), {{QStringLiteral("goodno"), Value::text(code)}}, {}, &goods))
        return false;

    // Names the line finish shows as the current one. It stays 0 when the goods are unknown, and
    // finish goes to the last line if no line has the key.
    qint64 key = 0;
    bool peopleLine = false; // the lines stand on the line that takes the number of people
    if (goods.found()) {
        // 7.1, 7.2. Goods values and price.
        const double cost = goods.number(markIs(QStringLiteral("6"), 40, u'1') ? QStringLiteral("scost")
                                                                              : QStringLiteral("cost"));
        const double stax = goods.number(QStringLiteral("stax"));
        // Bundles are recognised on local tables only; on the server path the goods become an
        // ordinary line whatever `bommark` says.
        const bool bundle = !server_ && goods.number(QStringLiteral("bommark")) == 1;
        // The tare handed to the scale is the goods' `gw`, or 0 when the setting is off.
        const double tare = markIs(QStringLiteral("0"), 172, u'1') ? goods.number(QStringLiteral("gw")) : 0;
        // The number of base units in one sold unit. Commission ignores the column and zero counts
        // as 1, so `wtradeqty` is not wiped out by an empty column.
        double pqty = kind_ == GoodsTileKind::Commission ? 0 : goods.number(QStringLiteral("pqty"));
        if (pqty == 0)
            pqty = 1;
        // Two settings must both be on before the shares are copied, and Commission on the server
        // asks a different pair from all other cases.
        const bool shares = kind_ == GoodsTileKind::Commission && server_
            ? markIs(QStringLiteral("5"), 324, u'1') && markIs(QStringLiteral("5"), 325, u'1')
            : markIs(QStringLiteral("5"), 293, u'1') && markIs(QStringLiteral("5"), 400, u'1');
        // Any setting outside 0 to 3, a blank included, falls back to rule 0 so that rulePrice
        // gets a rule in that range.
        QChar rule = markChar(QStringLiteral("6"), 32);
        if (rule < u'0' || rule > u'3')
            rule = u'0';
        const double price = rulePrice(rule, goods, customer, 5, dec_.pri, {}, {}).price;
        const bool weighed = weighing(goods);

        // 7.3. Accumulation.
        bool done = false;
        // With this setting on, a second touch of the same goods raises the line already there.
        // Lines whose `okind` is the attached word do not count, since they follow another line's
        // quantity.
        if (markIs(QStringLiteral("6"), 34, u'1')) {
            const int g = lines_.cursor().fieldIndex(u"goodno"), k = lines_.cursor().fieldIndex(u"okind");
            if (lines_.cursor().goTop() && lines_.cursor().locate([&](const kv::db::Cursor& c) {
                    return kv::db::rtrim(c.field(g).toText()) == code && c.field(k).toText().trimmed() != word_;
                })) {
                // The key is noted before weighing, because the scale and its message run host
                // code that may move the lines; goToKey then returns to the line before anything
                // is written.
                key = lines_.key();
                // A scale that gives no weight yields 0 here, so the line keeps its quantity and
                // the rest of the touch still runs.
                const double q = weighed ? weigh(tare).net : 1;
                lines_.goToKey(key);
                const double qty = ROUND(lines_.number(QStringLiteral("tradeqty")) + q, dec_.qty);
                lines_.setNumber(QStringLiteral("tradeqty"), qty);
                const bool units = kind_ == GoodsTileKind::Colour || (kind_ == GoodsTileKind::Plain && server_);
                // Example: with 12 base units per sold unit, a line at 2 with `wtradeqty` 24 goes
                // to 3 and 36.
                if (units)
                    lines_.setNumber(QStringLiteral("wtradeqty"),
                                     ROUND(lines_.number(QStringLiteral("wtradeqty")) + q * pqty, dec_.qty));
                // The amount is made anew from the whole quantity and the price on the line, not
                // from the price just worked out, so a price already on the line stays in force.
                if (kind_ == GoodsTileKind::Plain && server_)
                    lines_.setNumber(QStringLiteral("gamount"),
                                     lineAmount(qty, lines_.number(QStringLiteral("saleprice")), dec_.amo));
                lines_.followAttached(code, qty, word_, dec_.qty);
                // Moves the lines away from the raised one, to the last line, where step 9 writes
                // the number of people; `key` still names the raised line for finish.
                lines_.goLast();
                peopleLine = true;
                done = true;
            } else {
                key = lines_.goLast() ? lines_.key() : 0;
            }
        }
        if (!done) {
            // 7.4, 7.5. Quantity; a scale that gave no weight adds nothing.
            double q = 1;
            QString weightText = QStringLiteral("   ");
            bool zero = false;
            if (weighed) {
                const ScaleReading r = weigh(tare);
                q = r.net;
                weightText = r.weightText;
                zero = r.zero();
            }
            if (zero) {
                // No new key is taken for a failed weighing. The header's `imaxno` as it stands
                // points finish at an existing line, if one has that key.
                key = header_.field(u"imaxno").toInt();
                if (markIs(QStringLiteral("6"), 34, u'1')) {
                    lines_.goLast();
                    peopleLine = true;
                }
            } else {
                // 7.6. The new line, or the host's bundle dialog.
                key = takeKey(header_);
                peopleLine = true;
                if (bundle && markIs(QString(), 399, u'!')) {
                    hostCall(QStringLiteral("bomadd"));
                } else {
                    // These columns are common to the three kinds; the blocks below add those only
                    // some kinds keep. `saleprice2` starts equal to `saleprice`, and `rem` holds
                    // the scale's text, or three blanks for goods not weighed.
                    std::vector<std::pair<QString, Value>> f{
                        {QStringLiteral("line_no"), Value::number(highest + 1, 1)},
                        {QStringLiteral("goodno"), Value::text(code)},
                        {QStringLiteral("tradeqty"), Value::number(q, dec_.qty)},
                        {QStringLiteral("saleprice"), Value::number(price, dec_.pri)},
                        {QStringLiteral("saleprice2"), Value::number(price, dec_.pri)},
                        {QStringLiteral("pkno"), Value::integer(key)},
                        {QStringLiteral("rem"), Value::text(weightText)},
                        {QStringLiteral("cost"), Value::number(cost, 4)},
                        {QStringLiteral("stax"), Value::number(stax, 4)}};
                    if (kind_ != GoodsTileKind::Commission) {
                        f.push_back({QStringLiteral("goodno2"), Value::text(goods.text(QStringLiteral("pgoodno")))});
                        f.push_back({QStringLiteral("wtradeqty"), Value::number(q * pqty, 6)});
                    }
                    // Quantity times price: 1.5 at 40 gives 60.
                    if (kind_ == GoodsTileKind::Commission || (kind_ == GoodsTileKind::Plain && server_))
                        f.push_back({QStringLiteral("gamount"), Value::number(q * price, 6)});
                    // Copies `gdrate1` to `gdrate5` of the goods into `rate1` to `rate5` of the
                    // line.
                    if (shares)
                        for (int i = 1; i <= 5; ++i)
                            f.push_back({QStringLiteral("rate%1").arg(i),
                                         Value::number(goods.number(QStringLiteral("gdrate%1").arg(i)), 2)});
                    lines_.append(f);
                }
            }
        }
    } else {
        // 8.
        kv::runtime::msgbox(english_ ? QStringLiteral("S The absence of such goods, please re-enter")
                                     : QStringLiteral("S 無此貨品,請重新輸入"));
    }

    // 9. Number of people of a ticket, on the server only; a mark the server does not give
    // asks nothing.
    if (server_ && markIs(QStringLiteral("5"), 123, u'1')) {
        // The line's key is kept because the host's `peopleadd` may move the lines. Without a line
        // to write to, the number is asked for but not stored.
        const bool atLine = peopleLine && lines_.atLine();
        const qint64 at = atLine ? lines_.key() : 0;
        SourceRow mark;
        // This read goes to src_ directly and not through read, so a failure shows no message and
        // does not end the touch.
        if (src_.first(QStringLiteral("st_goods"), {{QStringLiteral("goodno"), Value::text(code)}},
                       {QStringLiteral("peoplemk")}, &mark)
            && mark.found() && mark.number(QStringLiteral("peoplemk")) == 1) {
            WorkingVariables vars;
            // Set to 0 first, so a dialog that closes without writing a number stores 0 people.
            vars.set(QStringLiteral("lnPeopkeqty"), Value::number(0));
            hostCall(QStringLiteral("peopleadd"), {0, 0, 0});
            if (atLine && lines_.goToKey(at))
                lines_.setNumber(QStringLiteral("peopleqty"), vars.number(QStringLiteral("lnPeopkeqty")));
        }
    }
    return finish(key);
}

// Works everything out again from the lines and not from what the touch added, so it serves a
// raised line, a new line, the host's bundle lines and a refused touch alike. The order matters:
// totals feed the tax, and the tax feeds the boxes and both displays.
bool GoodsTouch::finish(qint64 key)
{
    // 11. Counts and amount.
    const int q = lines_.cursor().fieldIndex(u"tradeqty"), p = lines_.cursor().fieldIndex(u"saleprice");
    // Gives the amount of the line the cursor stands on, so it is meaningful only inside a pass
    // over the lines; the tax pass below shares it, which keeps both sums built from the same line
    // amounts.
    auto amountOf = [&] { return lineAmount(lines_.cursor().field(q).toDouble(), lines_.cursor().field(p).toDouble(), dec_.amo); };
    double qty = 0, amount = 0;
    lines_.forEach([&] {
        qty += lines_.cursor().field(q).toDouble();
        amount += amountOf();
    });
    // The sums are rounded again because adding binary fractions leaves traces: 0.1 + 0.2 is not
    // exactly 0.3.
    qty = ROUND(qty, dec_.qty);
    amount = ROUND(amount, dec_.amo);
    host_.setBoxValue(QStringLiteral("stextbox8"), Value::number(double(lines_.count())));
    host_.setBoxValue(QStringLiteral("stextbox9"), Value::number(qty, dec_.qty));
    host_.setBoxValue(QStringLiteral("getkey6"), Value::number(amount, dec_.amo));

    // 12. Taxable amounts.
    const bool perGoods = markIs(QStringLiteral("6"), 41, u'1');
    // Without the setting per goods, the whole amount is the taxable amount and nothing is
    // zero-rated.
    InvoiceAmounts inv{amount, 0};
    if (perGoods) {
        // One read transaction for the pass: a statement of its own takes and gives back the
        // database's read lock each time, which was a third of a long sale's pass.
        kv::db::Transaction reading(s_);
        prefetchGoods();
        const bool ok = perGoodsAmounts(
            lines_, dec_.amo,
            [&](const QString& goodno, TaxFlags* f) {
                SourceRow r;
                if (!goodsRead(goodno, goodsTaxColumns(), &r))
                    return false;
                *f = goodsTaxFlagsOf(r);
                return true;
            },
            amountOf, &inv);
        // The transaction is closed before the result is looked at, so it is no longer open while
        // a failure message waits on the screen.
        if (reading.ok())
            reading.commit();
        if (!ok) {
            // On failure the goods cursor is still settled; the lines and the three boxes written
            // above stay as they are.
            settleGoods();
            showNoChannel();
            return false;
        }
    }
    header_.replace(QStringLiteral("taxamount"), Value::number(inv.taxable, dec_.amo));
    header_.replace(QStringLiteral("taxamount0"), Value::number(inv.zeroRated, dec_.amo));

    // 13. Tax of a taxed invoice, at 5 %.
    double tax = host_.boxValue(QStringLiteral("getkey7")).toDouble();
    const QString taxed = english_ ? QStringLiteral("Plus_tax") : QStringLiteral("三聯");
    if (host_.boxValue(QStringLiteral("getkey11")).toText().trimmed() == taxed)
        tax = ROUND((perGoods ? inv.taxable - inv.zeroRated : amount) * 0.05, dec_.amo);

    // 14. The current line and the host's boxes.
    if (!lines_.goToKey(key))
        lines_.goLast();
    // Whether there is a line, and its key, are kept because the second-screen pass below moves
    // through all lines and has to come back here.
    const bool at = lines_.atLine();
    const qint64 current = at ? lines_.key() : 0;
    const QString name = at ? goodsName(lines_.text(QStringLiteral("goodno"))) : QString();
    showSaleBoxes(host_, lines_, amount, tax, name, QStringLiteral("tradeqty"), 12);

    // 15. Pole display.
    const double lq = lines_.number(QStringLiteral("tradeqty")), lp = lines_.number(QStringLiteral("saleprice"));
    const DisplayLine shown{storedGoodsName(host_, name), lq, lp, lineAmount(lq, lp, dec_.amo), amount + tax};
    if (markIs(QString(), 300, u'1'))
        showTileDisplay(host_, markChar(QString(), 387), shown, markIs(QStringLiteral("0"), 171, u'0'), dec_);

    // 16. Second screen: the summary, then every line mirrored with delete marks.
    if (markIs(QStringLiteral("6"), 84, u'1') && markIs(QStringLiteral("6"), 85, u'0')) {
        SecondScreen screen(s_);
        screen.writeSummary(
            {{QStringLiteral("scr_line1"), Value::text(name)},
             {QStringLiteral("scr_line2"), Value::text(STR(lq, 13, dec_.qty).trimmed() + QStringLiteral(" X ")
                                                       + STR(lp, 14, dec_.pri).trimmed() + u'='
                                                       + STR(shown.amount, 14, dec_.amo).trimmed())},
             {QStringLiteral("scr_line3"), Value::text(QString())},
             {QStringLiteral("ItemCount"), Value::integer(qint64(std::llround(qty)))},
             {QStringLiteral("Tamount"), Value::number(ROUND(amount + tax, dec_.amo), 4)},
             {QStringLiteral("Cashpay"), Value::number(0)},
             {QStringLiteral("Retcash"), Value::number(0)}});
        // The rows are gathered in full first and handed over in one call, each with its line key.
        // The names come from the rows the tax pass kept, if it ran on local tables.
        std::vector<ScreenLine> rows;
        lines_.forEach([&] {
            rows.push_back({lines_.key(),
                            {{QStringLiteral("goodname2"), Value::text(goodsName(lines_.text(QStringLiteral("goodno"))))},
                             {QStringLiteral("okind"), Value::text(lines_.text(QStringLiteral("okind")))},
                             {QStringLiteral("rem"), Value::text(lines_.get(QStringLiteral("rem")).toText())},
                             {QStringLiteral("tradeqty"), Value::number(lines_.number(QStringLiteral("tradeqty")), 6)},
                             {QStringLiteral("saleprice"), Value::number(lines_.number(QStringLiteral("saleprice")), 6)},
                             {QStringLiteral("prtmark"), Value::number(lines_.number(QStringLiteral("prtmark")))}}});
        });
        screen.syncLines(rows);
        if (!at || !lines_.goToKey(current))
            lines_.goLast();
    }
    // Has to follow the last name look-up and precede the hook, so that host code started by the
    // hook finds the goods cursor on the expected row.
    settleGoods();

    // 17. End hook.
    if (markIs(QStringLiteral("6"), 33, u'1')
        || (kind_ == GoodsTileKind::Commission && markIs(QStringLiteral("0"), 181, u'1')))
        host_.clickHook(QStringLiteral("shape9"));
    return true;
}

} // namespace

// Only layout 2 passes priceLamp on; the two text layouts hand over false whatever the caller
// gave.
void showTileDisplay(SaleHost& host, QChar layout, const DisplayLine& line, bool priceLamp, const SaleDecimals& dec)
{
    if (layout == u'0')
        showOnDisplay(host, u'1', u'0', 30, line, false, dec);
    else if (layout == u'1')
        showOnDisplay(host, u'0', u'1', 20, line, false, dec);
    else if (layout == u'2')
        showOnDisplay(host, u'0', u'2', 30, line, priceLamp, dec);
}

// Trims the code, opens the sale and runs one touch. Without an open sale it answers true and
// changes nothing, because false is kept for failed statements.
bool goodsLineTouch(SaleHost& host, const QString& pgoodno, GoodsTileKind kind)
{
    const QString code = pgoodno.trimmed();
    if (code.isEmpty())
        return true;
    const std::optional<OpenSale> sale = openSale(host, QStringLiteral("outp_v"), QStringLiteral("opitem_v"));
    if (!sale)
        return true;
    return GoodsTouch(host, *sale, kind).run(code);
}

} // namespace kv::pos
