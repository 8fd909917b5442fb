// pos/display/displaytext.h: the bytes the customer displays are sent
#pragma once
#include "pos/sale/posnumbers.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace kv::pos {

// What a display write shows: the current line's goods name as stored (trailing blanks
// included), its quantity, unit price and amount, and the sale total (amount plus tax).
struct DisplayLine
{
    QString name;
    double qty = 0;
    double price = 0;
    double amount = 0;
    double total = 0;
};

// Every single-byte character in its double-byte form (a blank the ideographic blank).
QString fullWidth(const QString& s);
// Without leading and trailing single-byte blanks; double-byte blanks stay.
QString trimBlanks(const QString& s);
// A row as the pole display takes it: trimmed, then cut to `bytes` (never inside a character)
// and blank-filled to exactly that many Big5 bytes.
QString poleRow(const QString& s, int bytes);
// The display width of a two-character width setting: its number, 30 when that is 0.
int displayWidth(const QString& setting);

// The rows of a pole-display write, after the clear code, for a layout code ("0", "1", "2")
// and a mode ("0" the text layouts, anything but "0" and "2" the PRICE/TOTAL layout) on a
// display `width` bytes wide; empty for a layout code the display does not know, which sends
// nothing. Negative blank counts of narrow displays count 0; odd widths halve downwards.
std::optional<QList<QString>> poleRows(QChar code, QChar mode, int width, const DisplayLine& line,
                                       const SaleDecimals& dec);

// The writes of the 8-digit price display: the unit price (lamp 1) or the sale total (lamp 2).
QList<QByteArray> priceDisplayWrites(bool unitPrice, double price, double total, const SaleDecimals& dec);

} // namespace kv::pos
