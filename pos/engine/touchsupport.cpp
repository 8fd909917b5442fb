// pos/engine/touchsupport.cpp
#include "pos/engine/touchsupport.h"

#include "pos/display/customerdisplay.h"
#include "pos/host/salehost.h"
#include "pos/sale/salelines.h"

#include "runtime/language.h"
#include "runtime/msgbox.h"
#include "runtime/sysmark.h"

#include "platform/db/big5.h"
#include "platform/db/cursor.h"
#include "platform/db/session.h"

using kv::db::Value;

namespace kv::pos {

// Holds the steps that sale touches share: opening the sale's two cursors, testing single
// characters of the stored marks, and showing the result in the host's boxes and on the customer
// display. `openSale` comes first, since a touch needs both cursors; it returns nothing, after a
// message, when either is missing. The display functions change no sale line and read the line the
// caller has moved to.
std::optional<OpenSale> openSale(SaleHost& host, const QString& header, const QString& lines)
{
    OpenSale s{host.saleSession().cursor(header), host.saleSession().cursor(lines)};
    // The header is checked first, so with both missing the message names only the header.
    for (const auto& [cursor, name] : {std::pair{s.header, header}, std::pair{s.lines, lines}})
        if (!cursor) {
            kv::runtime::msgbox(kv::runtime::localText(QStringLiteral("W收銀主視窗未開啟 %1"),
                                                       QStringLiteral("WThe sales window has no %1 open"))
                                    .arg(name));
            return std::nullopt;
        }
    return s;
}

QChar markChar(const QString& suffix, int pos)
{
    const QString c = kv::runtime::getNmark(suffix, pos, 1);
    // A mark that is not there counts as a blank, so a test for '0' or '1' fails on it.
    return c.isEmpty() ? QChar(u' ') : c.at(0);
}

bool markIs(const QString& suffix, int pos, QChar c)
{
    return markChar(suffix, pos) == c;
}

QString customerBox(SaleHost& host)
{
    return host.boxValue(QStringLiteral("fgetkey2")).toText().trimmed();
}

QString storedGoodsName(SaleHost& host, const QString& name)
{
    const kv::db::Cursor* goods = host.saleSession().cursor(QStringLiteral("goods"));
    // Without an open goods table or its `goodname` column there is no width to fill to, and the
    // name is returned as it is.
    const int i = goods ? goods->fieldIndex(u"goodname") : -1;
    return i < 0 ? name : kv::db::padToWidth(name, goods->fieldDef(i).width);
}

void showSaleBoxes(SaleHost& host, const SaleLines& lines, double amount, double tax, const QString& goodsName,
                   const QString& qtyField, int nameBytes, int nameChars)
{
    host.setBoxValue(QStringLiteral("getkey7"), Value::number(tax, 4));
    host.setBoxValue(QStringLiteral("stextbox3"), Value::number(amount + tax, 4));
    host.refreshGrid();
    // When the position is on no line, the name is emptied and the two numbers become 0, so
    // nothing of an earlier line stays in the boxes.
    const bool at = lines.atLine();
    // A character limit above 0 takes precedence; only without one is the name cut by `nameBytes`.
    const QString name = nameChars > 0 ? goodsName.left(nameChars) : kv::db::cutToWidth(goodsName, nameBytes);
    host.setBoxValue(QStringLiteral("stextbox1"), Value::text(at ? name : QString()));
    host.setBoxValue(QStringLiteral("stextbox2"), Value::number(at ? lines.number(QStringLiteral("line_no")) : 0, 1));
    host.setBoxValue(QStringLiteral("stextbox10"), Value::number(at ? lines.number(qtyField) : 0, 4));
}

void showOnDisplay(SaleHost& host, QChar code, QChar mode, int width, const DisplayLine& line, bool priceLamp,
                   const SaleDecimals& dec)
{
    // Mode '2' is the price display on its own serial control; `code` and `width` play no part
    // there, and `priceLamp` matters only there.
    if (mode == u'2') {
        writePriceDisplay(host.serialControl(QStringLiteral("kvmscom2")),
                          priceDisplayWrites(priceLamp, line.price, line.total, dec));
        return;
    }
    const std::optional<QList<QString>> rows = poleRows(code, mode, width, line, dec);
    // Without rows for this code and mode nothing is sent to the port.
    if (!rows)
        return;
    writePoleDisplay(host.serialControl(QStringLiteral("kvmscom")),
                     int(host.hostProp(QStringLiteral("pdispport")).toDouble()), *rows);
}

} // namespace kv::pos
