// pos/tiles/thobjmt.h: the timed-service tile
#pragma once
#include "pos/tiles/timedtile.h"

namespace kv::pos {

// The tile of an item sold by units of time: its name (`Slabel1`), its price (`Stextbox2`),
// the touch surface `Shape1` and its unit time (`Stextbox1`, with the host's price mask). A
// Refresh also sizes the font of the label `slabel1` of the container that holds the tiles.
class thobjmt : public TimedTileBase
{
    Q_OBJECT
    Q_PROPERTY(QString pgoodname MEMBER pgoodname)
    Q_PROPERTY(QString pgoodno MEMBER pgoodno)
    Q_PROPERTY(double ptunitqty MEMBER ptunitqty)
    Q_PROPERTY(double pprice MEMBER pprice)
public:
    explicit thobjmt(QWidget* parent = nullptr, const QString& name = QStringLiteral("Thobjmt1"));

    QString pgoodname;
    QString pgoodno;
    double ptunitqty = 0;
    double pprice = 0;

    void Refresh() override;
    void Shape1Click() override;
};

} // namespace kv::pos
