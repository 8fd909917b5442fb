// pos/engine/currencytileengine.cpp
#include "pos/engine/currencytileengine.h"

#include "pos/display/customerdisplay.h"
#include "pos/engine/goodslineengine.h"
#include "pos/engine/touchreads.h"
#include "pos/engine/touchsupport.h"
#include "pos/host/salehost.h"
#include "pos/sale/salelines.h"
#include "pos/source/nochannel.h"
#include "pos/source/possource.h"

#include "runtime/formatting.h"
#include "runtime/globals.h"
#include "runtime/msgbox.h"
#include "runtime/sysmark.h"

#include "platform/db/cursor.h"
#include "platform/db/session.h"

#include <algorithm>
#include <optional>

using kv::db::Value;

namespace kv::pos {

namespace {

// Adds one unit of a touched goods code to the open sale as a new line, then works out the sale's
// totals again from all its lines. `thobjtaxTouch` also handles foreign prices and the invoice's
// taxable amounts; `thobjmpTouch` handles suspended goods, points and a once-a-day warning. Both
// read goods through `PosSource`, append to the line table, total it, go back to the new line and
// fill the host's boxes and the customer display. An unknown code shows a message but the totals
// still run, since the lines themselves are the source of each figure.
const QString kNotFound = QStringLiteral("S 無此貨品,請重新輸入");

// The foreign decimals the host keeps beside the local ones; blank reads 0.
int foreignDigit(const QString& name)
{
    const Value v = kv::runtime::globals().value(name);
    // A value kept as text goes through `VAL` and is rounded to a whole number.
    const int d = int(v.isNumeric() ? v.toInt() : std::lround(VAL(v.toText())));
    // Keeps the count usable for rounding: -1 becomes 0 and 12 becomes 9.
    return std::clamp(d, 0, 9);
}

struct Sums
{
    double qty = 0;
    double amount = 0;
};

// Each line's amount is worked out with the sale's amount decimals before it is added. The last
// `ROUND` removes what adding doubles leaves behind: 0.1 + 0.2 is slightly over 0.3 until it is
// rounded.
Sums sums(const SaleLines& lines, const SaleDecimals& dec)
{
    Sums s;
    lines.forEach([&] {
        const double q = lines.number(QStringLiteral("tradeqty"));
        s.qty += q;
        s.amount += lineAmount(q, lines.number(QStringLiteral("saleprice")), dec.amo);
    });
    s.amount = ROUND(s.amount, dec.amo);
    return s;
}

// A failed read gives an empty name instead of ending the touch, because the callers ask for the
// name when the sale line is already written.
QString goodsName(PosSource& src, const QString& table, const QString& goodno)
{
    SourceRow r;
    if (!src.first(table, {{QStringLiteral("goodno"), Value::text(goodno)}}, {QStringLiteral("goodname")}, &r))
        return QString();
    return r.value(QStringLiteral("goodname")).toText();
}

} // namespace

// True also covers touches that add nothing: a blank code, no open sale, goods not found. False
// means a read failed, and the no-channel message has then been shown.
bool thobjtaxTouch(SaleHost& host, const QString& pgoodno)
{
    const QString code = pgoodno.trimmed();
    if (code.isEmpty())
        return true;
    const std::optional<OpenSale> sale = openSale(host, QStringLiteral("outp_v"), QStringLiteral("opitem_v"));
    if (!sale)
        return true;
    // The same flag picks the table name and the source's mode, so the two must change together.
    const bool server = host.hostProp(QStringLiteral("psqlquery")).toBool();
    const QString goodsTable = server ? QStringLiteral("st_goods") : QStringLiteral("goods");
    PosSource src(host.saleSession(), server);
    kv::db::Cursor& header = *sale->header;
    SaleLines lines(*sale->lines);
    const SaleDecimals dec = SaleDecimals::fromGlobals();
    const int opri = foreignDigit(QStringLiteral("cOpridec")), oamo = foreignDigit(QStringLiteral("cOamodec"));
    const bool currency = markIs(QStringLiteral("2"), 340, u'1');

    // 2, 3. Highest line number; the goods by code, then by barcode.
    const double highest = lines.highestLineNo();
    // Tells a failed read from an empty one: it returns false only when the read itself failed,
    // and a code without a row returns true with `found()` false.
    auto read = [&](const SourceKeys& keys, const QStringList& columns, SourceRow* row) {
        if (src.first(goodsTable, keys, columns, row))
            return true;
        showNoChannel();
        return false;
    };
    SourceRow r;
    if (!read({{QStringLiteral("goodno"), Value::text(code)}}, {QStringLiteral("goodno")}, &r))
        return false;
    // The barcode is tried only when no goods number matched. If barcode 4710001 belongs to goods
    // A12, the first read finds nothing, this one gives A12, and the read below fetches the price
    // of A12.
    if (!r.found() && !read({{QStringLiteral("gbarcode"), Value::text(code)}}, {QStringLiteral("goodno")}, &r))
        return false;
    // With neither match the code itself goes on, so the price read finds no goods and the
    // not-found message follows.
    const QString goodno = r.found() ? r.text(QStringLiteral("goodno")) : code;
    SourceRow goods;
    if (!read({{QStringLiteral("goodno"), Value::text(goodno)}},
              {QStringLiteral("listprice"), QStringLiteral("stax")}, &goods))
        return false;

    // 4. One unit as a new line.
    qint64 key = 0;
    if (goods.found()) {
        const double list = goods.number(QStringLiteral("listprice"));
        // Taken only once the goods are known, so an unknown code uses up no key.
        key = takeKey(header);
        std::vector<std::pair<QString, Value>> f{{QStringLiteral("line_no"), Value::number(highest + 1, 1)},
                                                 {QStringLiteral("goodno"), Value::text(goodno)},
                                                 {QStringLiteral("tradeqty"), Value::number(1)},
                                                 {QStringLiteral("pkno"), Value::integer(key)},
                                                 {QStringLiteral("stax"), Value::number(goods.number(QStringLiteral("stax")), 4)},
                                                 {QStringLiteral("amount"), Value::number(list, 4)},
                                                 {QStringLiteral("saleprice"), Value::number(list, 4)}};
        if (currency) {
            double rate = header.field(u"exrate").toDouble();
            // A blank or zero rate counts as 1, which keeps the division below from dividing by
            // zero.
            if (rate == 0)
                rate = 1;
            // With the mark set, a list price of 100 at rate 30 and 2 decimals is stored as 3.33;
            // otherwise the list price is stored unconverted.
            const double foreign = markIs(QStringLiteral("2"), 344, u'1') ? ROUND(list / rate, opri) : list;
            f.push_back({QStringLiteral("oprice"), Value::number(foreign, 4)});
            f.push_back({QStringLiteral("oamount"), Value::number(foreign, 4)});
        }
        lines.append(f);
    } else {
        kv::runtime::msgbox(kNotFound);
    }

    // 6, 7. Amount and foreign total.
    const double amount = sums(lines, dec).amount;
    host.setBoxValue(QStringLiteral("getkey6"), Value::number(amount, dec.amo));
    if (currency) {
        double foreign = 0;
        lines.forEach([&] {
            // Rounded line by line, so the total agrees with the rounded lines: two lines of 1.4
            // at 0 decimals give 1 + 1 = 2, where rounding their sum would give 3.
            foreign += ROUND(lines.number(QStringLiteral("tradeqty")) * lines.number(QStringLiteral("oprice")), oamo);
        });
        foreign = ROUND(foreign, oamo);
        QString curtype = kv::db::rtrim(header.field(u"curtype").toText()).trimmed();
        if (curtype.isEmpty())
            curtype = QStringLiteral("NTD");
        host.setBoxValue(QStringLiteral("getkey8"), Value::number(foreign, oamo));
        host.setBoxValue(QStringLiteral("stextbox2"),
                         Value::text(curtype + QStringLiteral("$ ") + kv::runtime::getcomma(foreign, 14, oamo).trimmed()));
    }

    // 8. Invoice amounts.
    const bool perGoods = markIs(QStringLiteral("2"), 339, u'!');
    // Without the per-goods mark the whole amount counts as taxable and nothing as zero-rated.
    InvoiceAmounts inv{amount, 0};
    if (perGoods) {
        // The amount callback takes no line argument; it reads the line the table stands on.
        const bool ok = perGoodsAmounts(
            lines, dec.amo,
            [&](const QString& g, TaxFlags* t) { return goodsTaxFlags(src, goodsTable, g, t); },
            [&] { return lineAmount(lines.number(QStringLiteral("tradeqty")), lines.number(QStringLiteral("saleprice")), dec.amo); },
            &inv);
        // This exit comes after the line was appended and the amount box set; those stay, while
        // the header's tax amounts keep their earlier values.
        if (!ok) {
            showNoChannel();
            return false;
        }
    }
    header.replace(QStringLiteral("taxamount"), Value::number(inv.taxable, dec.amo));
    header.replace(QStringLiteral("taxamount0"), Value::number(inv.zeroRated, dec.amo));

    // 9. Tax by receipt type.
    double tax = host.boxValue(QStringLiteral("getkey7")).toDouble();
    if (host.boxValue(QStringLiteral("getkey11")).toText().trimmed() == u"應稅") {
        const double rate = header.field(u"taxrate").toDouble();
        // The rate is a percentage: an amount of 1000 at 5 gives 50. With per-goods amounts the
        // base is the difference, so 1000 taxable and 200 zero-rated give 800 and a tax of 40. A
        // `recptype` other than 1 sets the tax to 0.
        tax = header.field(u"recptype").toDouble() == 1
            ? ROUND((perGoods ? inv.taxable - inv.zeroRated : amount) * rate * 0.01, dec.amo)
            : 0;
    }

    // 10-12. The current line, the boxes, the display.
    if (!lines.goToKey(key))
        lines.goLast();
    host.setBoxValue(QStringLiteral("getkey7"), Value::number(tax, 4));
    host.setBoxValue(QStringLiteral("stextbox3"), Value::number(amount + tax, 4));
    host.refreshGrid();
    if (markIs(QString(), 341, u'1')) {
        const double lq = lines.number(QStringLiteral("tradeqty")), lp = lines.number(QStringLiteral("saleprice"));
        // In a sale without lines there is no goods number to look up, so the name stays empty.
        const QString name = lines.atLine() ? goodsName(src, goodsTable, lines.text(QStringLiteral("goodno"))) : QString();
        showTileDisplay(host, markChar(QString(), 344),
                        {storedGoodsName(host, name), lq, lp, lineAmount(lq, lp, dec.amo), amount + tax},
                        markIs(QString(), 345, u'0'), dec);
    }
    return true;
}

// Returns as `thobjtaxTouch` does: false only for a failed goods read, here before a line is
// added; a suspended item counts as a handled touch.
bool thobjmpTouch(SaleHost& host, const QString& pgoodno)
{
    const QString trimmed = pgoodno.trimmed();
    if (trimmed.isEmpty())
        return true;
    // Padded with blanks to 20 characters, and used in this form both for the reads and in the
    // stored line. `leftJustified` does not cut a longer code.
    const QString code = trimmed.leftJustified(20, u' ');
    const std::optional<OpenSale> sale = openSale(host, QStringLiteral("outp_v"), QStringLiteral("opitem_v"));
    if (!sale)
        return true;
    const bool server = host.hostProp(QStringLiteral("psqlquery")).toBool();
    const QString goodsTable = server ? QStringLiteral("st_goods") : QStringLiteral("goods");
    PosSource src(host.saleSession(), server);
    kv::db::Cursor& header = *sale->header;
    SaleLines lines(*sale->lines);
    const SaleDecimals dec = SaleDecimals::fromGlobals();

    // 2. Suspended goods end the touch before anything changes; a stop mark the server does
    // not give counts 0.
    SourceRow stop;
    // Only a mark of exactly 1 stops the touch. A failed read here falls through to the goods read
    // below, which reports the failure if it fails too.
    if (src.first(goodsTable, {{QStringLiteral("goodno"), Value::text(code)}}, {QStringLiteral("stopmark")}, &stop)
        && stop.number(QStringLiteral("stopmark")) == 1) {
        kv::runtime::msgbox(QStringLiteral("S 此品項目前停用狀態,請選擇其它品項"));
        return true;
    }

    // 3-5. The goods by code only, one unit as a new line.
    const double highest = lines.highestLineNo();
    SourceRow goods;
    if (!src.first(goodsTable, {{QStringLiteral("goodno"), Value::text(code)}}, {}, &goods)) {
        showNoChannel();
        return false;
    }
    qint64 key = 0;
    if (goods.found()) {
        const double stored = goods.number(QStringLiteral("pointqty"));
        const int kind = int(goods.number(QStringLiteral("pointtype")));
        // Type 1 earns nothing, type 3 takes points away and other types add them: a stored 5
        // becomes 0, -5 or 5.
        const double points = kind == 1 ? 0 : kind == 3 ? -stored : stored;
        const double cost = goods.number(markIs(QStringLiteral("2"), 267, u'1') ? QStringLiteral("scost")
                                                                               : QStringLiteral("cost"));
        const double list = goods.number(QStringLiteral("listprice"));
        key = takeKey(header);
        // Both price fields start from the list price. No line amount is stored here; `sums` takes
        // it from quantity and price.
        lines.append({{QStringLiteral("line_no"), Value::number(highest + 1, 1)},
                      {QStringLiteral("goodno"), Value::text(code)},
                      {QStringLiteral("tradeqty"), Value::number(1)},
                      {QStringLiteral("saleprice"), Value::number(list, 4)},
                      {QStringLiteral("saleprice2"), Value::number(list, 4)},
                      {QStringLiteral("pkno"), Value::integer(key)},
                      {QStringLiteral("cost"), Value::number(cost, 4)},
                      {QStringLiteral("pointqty"), Value::number(points, 4)},
                      {QStringLiteral("goodno2"), Value::text(goods.text(QStringLiteral("pgoodno")))}});
        // 6. Once a day: the saved sales of the customer on the sale's date (on the server its
        // twin); a read that fails warns nothing, and the line stays either way.
        if (goods.number(QStringLiteral("repeat")) == 1) {
            // The sale's own date from its box is compared, not the machine's clock.
            Value day = host.boxValue(QStringLiteral("getkey1"));
            SourceRow earlier;
            if (src.first(server ? QStringLiteral("st_opitem") : QStringLiteral("opitem"),
                          {{QStringLiteral("ctmno"), host.boxValue(QStringLiteral("fgetkey2"))},
                           {QStringLiteral("tradedate"), day},
                           {QStringLiteral("goodno"), Value::text(code)}},
                          {QStringLiteral("goodno")}, &earlier)
                && earlier.found())
                kv::runtime::msgbox(QStringLiteral("S 此商品今日已購入過!"));
        }
    } else {
        kv::runtime::msgbox(kNotFound);
    }

    // 8-10. Line count, points, amount, tax.
    double points = 0;
    lines.forEach([&] {
        // `pointqty` is per unit and carries its sign, so 2 units at -5 take 10 points off the
        // total.
        points += ROUND(lines.number(QStringLiteral("tradeqty")) * lines.number(QStringLiteral("pointqty")), dec.qty);
    });
    host.setBoxValue(QStringLiteral("stextbox8"), Value::number(double(lines.count())));
    host.setBoxValue(QStringLiteral("stextbox9"), Value::number(ROUND(points, dec.qty), dec.qty));
    const double amount = sums(lines, dec).amount;
    host.setBoxValue(QStringLiteral("getkey6"), Value::number(amount, dec.amo));
    // As in the other touch the existing tax is the default; here only 三聯 works it out anew, on
    // the whole amount and without looking at `recptype`: 800 at 5 gives 40.
    double tax = host.boxValue(QStringLiteral("getkey7")).toDouble();
    if (host.boxValue(QStringLiteral("getkey11")).toText().trimmed() == u"三聯")
        tax = ROUND(amount * header.field(u"taxrate").toDouble() * 0.01, dec.amo);

    // 11-13. The current line, the boxes, the display (the line amount in place of the price).
    if (!lines.goToKey(key))
        lines.goLast();
    const QString name = lines.atLine() ? goodsName(src, goodsTable, lines.text(QStringLiteral("goodno"))) : QString();
    showSaleBoxes(host, lines, amount, tax, name, QStringLiteral("tradeqty"), 12);
    if (markIs(QStringLiteral("4"), 67, u'1')) {
        const double lq = lines.number(QStringLiteral("tradeqty")), lp = lines.number(QStringLiteral("saleprice"));
        const double la = lineAmount(lq, lp, dec.amo);
        const QChar layout = markChar(QStringLiteral("4"), 70);
        // Layout 2 together with this mark bypasses the tile display and writes the line amount
        // straight to the control `kvmscom2`.
        if (layout == u'2' && markIs(QStringLiteral("4"), 322, u'0'))
            writePriceDisplay(host.serialControl(QStringLiteral("kvmscom2")),
                              {CHR(27) + "QA" + STR(la, 7, dec.amo).trimmed().toLatin1() + CHR(13), CHR(27) + "s1"});
        else
            showTileDisplay(host, layout, {storedGoodsName(host, name), lq, lp, la, amount + tax}, false, dec);
    }
    return true;
}

} // namespace kv::pos
