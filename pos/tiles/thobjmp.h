// pos/tiles/thobjmp.h: the loyalty-points tile
#pragma once
#include "framework/control.h"

#include <QWidget>

class QFrame;

namespace kv::framework {
class slabel;
class stextbox;
} // namespace kv::framework

namespace kv::pos {

// The tile of an item that gives or costs loyalty points: its name (`Slabel1`), its price
// (`Stextbox2`), the touch surface `Shape1` and its points (`Stextbox1`, with the host's price
// mask). A Refresh also sizes the font of the label `slabel1` of the container holding it.
class thobjmp : public QWidget, public kv::framework::ControlEvents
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

    kv::framework::slabel* Slabel1() const { return label_; }
    kv::framework::stextbox* Stextbox2() const { return price_; }
    QFrame* Shape1() const { return surface_; }
    kv::framework::stextbox* Stextbox1() const { return points_; }

    void Refresh() override;
    void Shape1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    kv::framework::slabel* label_;
    kv::framework::stextbox* price_;
    QFrame* surface_;
    kv::framework::stextbox* points_;
};

} // namespace kv::pos
