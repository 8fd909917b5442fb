// pos/engine/timedserviceengine.cpp
#include "pos/engine/timedserviceengine.h"

#include "pos/display/displaytext.h"
#include "pos/display/secondscreen.h"
#include "pos/engine/touchsupport.h"
#include "pos/host/salehost.h"
#include "pos/sale/salelines.h"
#include "pos/source/nochannel.h"
#include "pos/source/possource.h"

#include "runtime/lookups.h"
#include "runtime/msgbox.h"
#include "runtime/serverquery.h"
#include "runtime/sysmark.h"

#include "platform/db/cursor.h"
#include "platform/db/session.h"

using kv::db::Value;

namespace kv::pos {

namespace {

// A goods field by number: `getfldname` on the local goods, `getsqlname` on the server's,
// where a code padded with blanks would find nothing.
Value goodsField(SaleHost& host, bool server, const QString& goodno, const QString& field)
{
    if (server)
        return kv::runtime::getsqlname(Value::text(kv::db::rtrim(goodno)), QStringLiteral("st_goods"),
                                       QStringLiteral("goodno"), field, field);
    return kv::runtime::getfldname(host.saleSession(), Value::text(goodno), QStringLiteral("goods"),
                                   QStringLiteral("goodno"), field);
}

} // namespace

// The touch runs in a fixed order: open the sale, turn away a stopped item, read the goods row,
// append, then work out every total again from the sale's lines. The early exits come before a key
// is taken or a line appended, so they leave the sale's lines as they were. An unknown item is no
// early exit: after its message the totals and displays are still refreshed from the existing
// lines.
bool thobjmtTouch(SaleHost& host, const QString& pgoodno)
{
    if (pgoodno.trimmed().isEmpty())
        return true;
    // The code is cut or filled to exactly 20 characters, so "A12" gets 17 blanks behind it, and
    // the line stores it in that form.
    const QString code = pgoodno.trimmed().left(20).leftJustified(20, u' ');
    const std::optional<OpenSale> sale = openSale(host, QStringLiteral("outp_v"), QStringLiteral("opitem_v"));
    if (!sale)
        return false;
    kv::db::DataSession& s = host.saleSession();
    const bool server = host.hostProp(QStringLiteral("psqlquery")).toBool();
    const SaleDecimals dec = SaleDecimals::fromGlobals();
    SaleLines lines(*sale->lines);
    kv::db::Cursor& header = *sale->header;

    // 3. A withdrawn item.
    if (goodsField(host, server, code, QStringLiteral("stopmark")).toDouble() == 1) {
        // Turning the item away is not a failure, so the result is true; `outp_v` is left as the
        // selected table.
        kv::runtime::msgbox(QStringLiteral("S 此品項目前停用狀態,請選擇其它品項"));
        s.select(QStringLiteral("outp_v"));
        return true;
    }
    // 4, 5. The goods row by number only.
    const double highest = lines.highestLineNo();
    // The same read serves both sources. A false result means that the read itself failed; a goods
    // number that does not exist is a successful read with `found()` false.
    PosSource src(s, server);
    SourceRow goods;
    if (!src.first(server ? QStringLiteral("st_goods") : QStringLiteral("goods"),
                   {{QStringLiteral("goodno"), Value::text(code)}},
                   {QStringLiteral("listprice"), QStringLiteral("cost"), QStringLiteral("scost"),
                    QStringLiteral("tunitqty")},
                   &goods)) {
        showNoChannel();
        return false;
    }
    // Stays empty when no line is appended, which tells step 9 to go to the last line instead.
    std::optional<qint64> added;
    if (goods.found()) {
        // Mark 267 decides which cost the line keeps: `scost` when it is 1, otherwise `cost`.
        const double cost = goods.number(markIs(QStringLiteral("2"), 267, u'1') ? QStringLiteral("scost")
                                                                               : QStringLiteral("cost"));
        const double price = goods.number(QStringLiteral("listprice"));
        // The key is taken only once the goods row is there, so an unknown item uses none up. It
        // goes into `pkno`, and the new line is found again by it after the totals.
        const qint64 key = takeKey(header);
        lines.append({{QStringLiteral("line_no"), Value::number(highest + 1, 1)},
                      {QStringLiteral("goodno"), Value::text(code)},
                      {QStringLiteral("tradeqty"), Value::number(1)},
                      {QStringLiteral("saleprice"), Value::number(price, dec.pri)},
                      {QStringLiteral("saleprice2"), Value::number(price, dec.pri)},
                      {QStringLiteral("pkno"), Value::integer(key)},
                      {QStringLiteral("cost"), Value::number(cost, 4)},
                      {QStringLiteral("tunitqty"), Value::number(goods.number(QStringLiteral("tunitqty")), 4)}});
        added = key;
    } else {
        kv::runtime::msgbox(QStringLiteral("S 無此貨品,請重新輸入"));
    }

    // 7. Count, time total, amount.
    double minutes = 0, amount = 0;
    // Each line is rounded before it is added, so the totals agree with the rounded lines. One
    // line of 2 at 30 minutes and one of 1 at 45 give 60 + 45 = 105 minutes.
    lines.forEach([&] {
        const double q = lines.number(QStringLiteral("tradeqty"));
        minutes += ROUND(q * lines.number(QStringLiteral("tunitqty")), dec.qty);
        amount += lineAmount(q, lines.number(QStringLiteral("saleprice")), dec.amo);
    });
    // Rounding the sums again removes the small remainders that adding doubles can leave.
    minutes = ROUND(minutes, dec.qty);
    amount = ROUND(amount, dec.amo);
    const qint64 count = lines.count();
    host.setBoxValue(QStringLiteral("stextbox8"), Value::number(double(count)));
    host.setBoxValue(QStringLiteral("stextbox9"), Value::number(minutes, dec.qty));
    // The minutes in hours: 105 / 60 is shown as "(1.75)".
    host.setBoxValue(QStringLiteral("stextbox11"),
                     Value::text(u'(' + STR(ROUND(minutes / 60, 2), 14, 2).trimmed() + u')'));
    host.setBoxValue(QStringLiteral("getkey6"), Value::number(amount, dec.amo));
    // 8. Tax.
    double tax = host.boxValue(QStringLiteral("getkey7")).toDouble();
    if (host.boxValue(QStringLiteral("getkey11")).toText().trimmed() == u"三聯")
        tax = ROUND(amount * header.field(u"taxrate").toDouble() * 0.01, dec.amo);
    // 9. The current line.
    if (!added || !lines.goToKey(*added))
        lines.goLast();
    const QString goodno = lines.text(QStringLiteral("goodno"));
    // A sale without lines has no goods number to look up, so the name stays empty.
    const QString name = lines.atLine() ? kv::db::rtrim(goodsField(host, server, goodno, QStringLiteral("goodname")).toText())
                                        : QString();
    // This writes the tax back to `getkey7`, where the next touch reads it. The byte limit of 0 is
    // not used, since the name is cut to 12 characters.
    showSaleBoxes(host, lines, amount, tax, name, QStringLiteral("tradeqty"), 0, 12);
    const double lq = lines.number(QStringLiteral("tradeqty")), lp = lines.number(QStringLiteral("saleprice"));
    const double lineAmt = lineAmount(lq, lp, dec.amo);
    // 10. Pole display: the 30-column full-width layout or the 20-column PRICE/TOTAL layout.
    if (markIs(QStringLiteral("4"), 67, u'1')) {
        // Mark 70 sets code, mode and width together: 0 gives '1', '0' and 30 columns, anything
        // else '0', '1' and 20. The mode is never '2' here, so the text goes to the pole display
        // and not to the price display.
        const bool fullWidth = markIs(QStringLiteral("4"), 70, u'0');
        // A local name is filled to the width of its goods column; a server name is passed on
        // trimmed.
        const DisplayLine shown{server ? name : storedGoodsName(host, name), lq, lp, lineAmt, amount + tax};
        showOnDisplay(host, fullWidth ? u'1' : u'0', fullWidth ? u'0' : u'1', fullWidth ? 30 : 20, shown, false, dec);
    }
    // 11. Second screen: the summary with the member's data, then every line.
    if (markIs(QStringLiteral("5"), 178, u'1') && markIs(QStringLiteral("5"), 179, u'0')) {
        // The walk over all lines below moves the position, so the current line's key is kept to
        // return to; 0 stands for no line.
        const qint64 current = lines.atLine() ? lines.key() : 0;
        const Value ctmno = header.field(u"ctmno");
        // The member's data comes from `ctm` in the sale session even when the goods are read from
        // the server.
        auto member = [&](const QString& field) {
            return kv::runtime::getfldname(s, ctmno, QStringLiteral("ctm"), QStringLiteral("ctmno"), field);
        };
        auto memberText = [&](const QString& field) { return Value::text(kv::db::rtrim(member(field).toText())); };
        SecondScreen screen(s);
        // The second text line spells out the current line's sum: with no decimals set, 2 at 150
        // reads "2 X 150=300".
        screen.writeSummary(
            {{QStringLiteral("scr_line1"), Value::text(name)},
             {QStringLiteral("scr_line2"), Value::text(STR(lq, 13, dec.qty).trimmed() + QStringLiteral(" X ")
                                                       + STR(lp, 14, dec.pri).trimmed() + u'='
                                                       + STR(lineAmt, 14, dec.amo).trimmed())},
             {QStringLiteral("scr_line3"), Value::text(QString())},
             {QStringLiteral("ItemCount"), Value::integer(count)},
             {QStringLiteral("Tamount"), Value::number(ROUND(amount + tax, dec.amo), 4)},
             {QStringLiteral("Cashpay"), Value::number(0)},
             {QStringLiteral("Retcash"), Value::number(0)},
             {QStringLiteral("ctmno"), Value::text(host.boxValue(QStringLiteral("fgetkey2")).toText())},
             {QStringLiteral("vipno"), memberText(QStringLiteral("vipno"))},
             {QStringLiteral("mobtel"), memberText(QStringLiteral("mobtel"))},
             {QStringLiteral("enddate"), Value::date(member(QStringLiteral("enddate")).toDate())},
             {QStringLiteral("ctmname"), memberText(QStringLiteral("ctmname"))},
             {QStringLiteral("attention"), memberText(QStringLiteral("attention"))},
             {QStringLiteral("prepay"), Value::number(ROUND(member(QStringLiteral("prepay")).toDouble(), dec.amo), 4)},
             {QStringLiteral("photopath"), memberText(QStringLiteral("photo01"))}});
        std::vector<ScreenLine> mirror;
        // Each line looks up its goods name separately, so over the server a long sale costs one
        // lookup per line.
        lines.forEach([&] {
            const QString g = lines.text(QStringLiteral("goodno"));
            mirror.push_back({lines.key(),
                              {{QStringLiteral("goodname2"),
                                Value::text(kv::db::rtrim(goodsField(host, server, g, QStringLiteral("goodname")).toText()))},
                               {QStringLiteral("rem"), Value::text(lines.text(QStringLiteral("rem")))},
                               {QStringLiteral("tradeqty"), lines.get(QStringLiteral("tradeqty"))},
                               {QStringLiteral("saleprice"), lines.get(QStringLiteral("saleprice"))},
                               {QStringLiteral("tunitqty"), lines.get(QStringLiteral("tunitqty"))}}});
        });
        // The complete list goes over in one call, because rows are marked deleted by their
        // absence from it.
        screen.syncLines(mirror);
        if (!current || !lines.goToKey(current))
            lines.goLast();
    }
    return true;
}

} // namespace kv::pos
