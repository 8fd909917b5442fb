// pos/tiles/mgobj.h: the lending-status tile of a lending shop's point-of-sale screen
#pragma once
#include "framework/gobj.h"

namespace kv::pos {

// The lending tile whose date is the expected return date ("預計歸還:"): otherwise the
// framework's goods tile `gobj` over the local `goods` and `ctm`, keeping the goods' name
// after a return. Whatever its dialog answers, a free tile's click redraws the whole window
// and a lent tile's click redraws the tile.
class mgobj : public kv::framework::gobj
{
    Q_OBJECT
public:
    explicit mgobj(QWidget* parent = nullptr, const QString& name = QStringLiteral("Mgobj1"));
    bool Shape3Click() override;
};

} // namespace kv::pos
