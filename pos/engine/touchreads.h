// pos/engine/touchreads.h: the reads and totals the process-item and server tiles' touches share
#pragma once
#include "pos/source/nochannel.h"
#include "pos/source/possource.h"

#include <QString>
#include <QStringList>

namespace kv::pos {

class SaleHost;
class SaleLines;
struct SaleDecimals;
struct TaxFlags;

// The first row of `table`; false, with the no-channel message shown, when the read failed.
bool readOrSay(PosSource& src, const QString& table, const SourceKeys& keys, const QStringList& columns,
               SourceRow* row);

// The goods number `code` stands for in `goodsTable`: a goods number, else a barcode, else
// `code` itself. False (the message shown) when a read failed.
bool goodsNumberOf(PosSource& src, const QString& goodsTable, const QString& code, QString* goodno);

// The tax flags of a goods item from `goodsTable`, all 0 for an item it does not find; false
// when the read failed (no message: the caller says what failed).
bool goodsTaxFlags(PosSource& src, const QString& goodsTable, const QString& goodno, TaxFlags* flags);

// The goods columns the tax flags are read from, and the flags of a row read with them (for a
// caller that reads the goods its own way).
const QStringList& goodsTaxColumns();
TaxFlags goodsTaxFlagsOf(const SourceRow& row);

// The sale's line count, quantity and amount into `stextbox8`, `stextbox9` and `getkey6`.
void showTouchTotals(SaleHost& host, const SaleLines& lines, double qty, double amount, const SaleDecimals& dec);

} // namespace kv::pos
