// framework/gobjs.h: the lending shop's goods tile over the server tables
#pragma once
#include "framework/gobj.h"

namespace kv::framework {

// The goods tile `gobj` of a shop whose goods and members live on the database server: after
// a loan it reads the goods row of `st_goods` on the connection `_xConnectionid` (the goods
// number a bound parameter, the row in a temporary result) and the member's name from
// `me_meb`; after a return the goods' name again from `st_goods`. A goods row the server
// cannot read shows "S 無法建立通道,請重新進入系統" and ends the click (false), the tile
// already lent. The lending window's answer refreshes the whole window, the return window's
// this tile, whatever they answered.
class gobjs : public gobj
{
    Q_OBJECT
public:
    explicit gobjs(QWidget* parent = nullptr, const QString& name = QStringLiteral("Gobjs1"));
    bool Shape3Click() override;

private:
    bool reloadFromServer();
};

} // namespace kv::framework
