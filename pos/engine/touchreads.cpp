// pos/engine/touchreads.cpp
#include "pos/engine/touchreads.h"

#include "pos/host/salehost.h"
#include "pos/sale/posnumbers.h"
#include "pos/sale/salelines.h"

using kv::db::Value;

namespace kv::pos {

// Reads goods data for tile touches through a `PosSource`, so the same code serves whichever table
// name the caller passes. A failed read is kept apart from a row that is not there: the first
// returns false, the second leaves `found()` false and counts as success. The last function puts a
// touch's totals into the host's boxes.
bool readOrSay(PosSource& src, const QString& table, const SourceKeys& keys, const QStringList& columns,
               SourceRow* row)
{
    if (src.first(table, keys, columns, row))
        return true;
    showNoChannel();
    return false;
}

bool goodsNumberOf(PosSource& src, const QString& goodsTable, const QString& code, QString* goodno)
{
    *goodno = code;
    SourceRow row;
    if (!readOrSay(src, goodsTable, {{QStringLiteral("goodno"), Value::text(code)}}, {QStringLiteral("goodno")}, &row))
        return false;
    // The barcode is tried only when the goods number found no row, so a code that is both counts
    // as a goods number.
    if (!row.found() && !readOrSay(src, goodsTable, {{QStringLiteral("gbarcode"), Value::text(code)}},
                                   {QStringLiteral("goodno")}, &row))
        return false;
    // With neither found, the code set at the start stays, and the result is still true.
    if (row.found())
        *goodno = row.text(QStringLiteral("goodno"));
    return true;
}

bool goodsTaxFlags(PosSource& src, const QString& goodsTable, const QString& goodno, TaxFlags* flags)
{
    SourceRow r;
    // `first` is called directly because `readOrSay` would show a message; on failure `flags` is
    // left unchanged.
    if (!src.first(goodsTable, {{QStringLiteral("goodno"), Value::text(goodno)}}, goodsTaxColumns(), &r))
        return false;
    *flags = goodsTaxFlagsOf(r);
    return true;
}

const QStringList& goodsTaxColumns()
{
    static const QStringList columns{QStringLiteral("notaxmk"), QStringLiteral("staxmk"), QStringLiteral("stax"),
                                     QStringLiteral("shmark"), QStringLiteral("zmark")};
    return columns;
}

TaxFlags goodsTaxFlagsOf(const SourceRow& row)
{
    // The values follow the field order of `TaxFlags`, with `stax` last, which is not the order of
    // the column list.
    return {int(row.number(QStringLiteral("notaxmk"))), int(row.number(QStringLiteral("staxmk"))),
            int(row.number(QStringLiteral("shmark"))), int(row.number(QStringLiteral("zmark"))),
            row.number(QStringLiteral("stax"))};
}

void showTouchTotals(SaleHost& host, const SaleLines& lines, double qty, double amount, const SaleDecimals& dec)
{
    host.setBoxValue(QStringLiteral("stextbox8"), Value::number(double(lines.count())));
    host.setBoxValue(QStringLiteral("stextbox9"), Value::number(qty, dec.qty));
    host.setBoxValue(QStringLiteral("getkey6"), Value::number(amount, dec.amo));
}

} // namespace kv::pos
