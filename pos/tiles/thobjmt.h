// pos/tiles/thobjmt.h: the timed-service tile
#pragma once
#include "framework/control.h"

#include <QWidget>

class QFrame;

namespace kv::framework {
class slabel;
class stextbox;
} // namespace kv::framework

namespace kv::pos {

// The tile of an item sold by units of time: its name (`Slabel1`), its price (`Stextbox2`),
// the touch surface `Shape1` and its unit time (`Stextbox1`, with the host's price mask). A
// Refresh also sizes the font of the label `slabel1` of the container that holds the tiles.
class thobjmt : public QWidget, public kv::framework::ControlEvents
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

    kv::framework::slabel* Slabel1() const { return label_; }
    kv::framework::stextbox* Stextbox2() const { return price_; }
    QFrame* Shape1() const { return surface_; }
    kv::framework::stextbox* Stextbox1() const { return time_; }

    void Refresh() override;
    virtual void Shape1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    kv::framework::slabel* label_;
    kv::framework::stextbox* price_;
    QFrame* surface_;
    kv::framework::stextbox* time_;
};

} // namespace kv::pos
