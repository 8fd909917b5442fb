// pos/tiles/thobjmp.h: the loyalty-points tile
#pragma once
#include "pos/tiles/timedtile.h"

namespace kv::pos {

// The tile of an item that gives or costs loyalty points: its name (`Slabel1`), its price
// (`Stextbox2`), the touch surface `Shape1` and its points (`Stextbox1`, with the host's price
// mask). A Refresh also sizes the font of the label `slabel1` of the container holding it.
class thobjmp : public TimedTileBase
{
    Q_OBJECT
    Q_PROPERTY(QString pgoodname MEMBER pgoodname)
    Q_PROPERTY(QString pgoodno MEMBER pgoodno)
    Q_PROPERTY(double pprice MEMBER pprice)
    Q_PROPERTY(double ppoint MEMBER ppoint)
public:
    explicit thobjmp(QWidget* parent = nullptr, const QString& name = QStringLiteral("Thobjmp1"));

    QString pgoodname;
    QString pgoodno;
    double pprice = 0;
    double ppoint = 0;

    void Refresh() override;
    void Shape1Click() override;
};

} // namespace kv::pos
