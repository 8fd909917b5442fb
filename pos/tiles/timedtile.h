// pos/tiles/timedtile.h: the parts the timed-service and loyalty-points tiles share
#pragma once
#include "framework/control.h"

#include "platform/db/value.h"

#include <QWidget>

class QFrame;

namespace kv::framework {
class slabel;
class stextbox;
} // namespace kv::framework

namespace kv::pos {

struct TimedTileLook;

// A tile of the timed-service look: its name (`Slabel1`), its price (`Stextbox2`), the touch
// surface `Shape1` and one more disabled box `Stextbox1` (with the host's price mask) whose
// meaning each tile gives. A left click on the surface is the tile's Shape1Click. No Q_OBJECT:
// each tile's class still sits right under QWidget for whoever reads its meta-object.
class TimedTileBase : public QWidget, public kv::framework::ControlEvents
{
public:
    kv::framework::slabel* Slabel1() const { return label_; }
    kv::framework::stextbox* Stextbox2() const { return price_; }
    QFrame* Shape1() const { return surface_; }
    kv::framework::stextbox* Stextbox1() const { return box_; }

    virtual void Shape1Click() = 0;

protected:
    // `box` is the value `Stextbox1` starts with.
    TimedTileBase(QWidget* parent, const QString& name, const kv::db::Value& box);

    // The name, `box` into `Stextbox1`, the look's price, whether the parts show, and the
    // font size of the label `slabel1` of the container holding the tile.
    void showLook(const QString& name, const QString& box, const TimedTileLook& look);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    kv::framework::slabel* label_;
    kv::framework::stextbox* price_;
    QFrame* surface_;
    kv::framework::stextbox* box_;
};

} // namespace kv::pos
