// pos/engine/touchsupport.h: what the goods tiles' touches share
#pragma once
#include "pos/display/displaytext.h"
#include "pos/sale/posnumbers.h"

#include <QString>

#include <optional>

namespace kv::db {
class Cursor;
}

namespace kv::pos {

class SaleHost;
class SaleLines;

// The open sale of the host: its header and line views.
struct OpenSale
{
    kv::db::Cursor* header = nullptr;
    kv::db::Cursor* lines = nullptr;
};
// The views open under their names in the host's session; a host without them is a host
// error: a message naming the view, and no sale.
std::optional<OpenSale> openSale(SaleHost& host, const QString& header, const QString& lines);

// The setting characters the tiles read (a blank string reads blank).
QChar markChar(const QString& suffix, int pos);
bool markIs(const QString& suffix, int pos, QChar c);

// The customer number of the host's customer box `fgetkey2`, trimmed.
QString customerBox(SaleHost& host);

// A goods name as the goods table stores it: padded to its column's width (the displays show
// the stored name, trailing blanks included).
QString storedGoodsName(SaleHost& host, const QString& name);

// The sale's boxes after a touch: the tax into `getkey7`, amount plus tax into `stextbox3`,
// the grid redrawn, and the current line's name, line number and quantity into `stextbox1`
// (cut to `nameBytes` Big5 bytes, or to `nameChars` characters when that is set), `stextbox2`
// and `stextbox10`. Without a current line the three boxes get empty values.
void showSaleBoxes(SaleHost& host, const SaleLines& lines, double amount, double tax, const QString& goodsName,
                   const QString& qtyField, int nameBytes, int nameChars = 0);

// The customer display of one write: with mode "2" the 8-digit price display on `kvmscom2`
// (the unit price when `priceLamp` is set, else the total), otherwise the pole display on
// `kvmscom` at the host's `pdispport` in the layout of `code` and `mode`.
void showOnDisplay(SaleHost& host, QChar code, QChar mode, int width, const DisplayLine& line, bool priceLamp,
                   const SaleDecimals& dec);

} // namespace kv::pos
