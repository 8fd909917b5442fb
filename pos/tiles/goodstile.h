// pos/tiles/goodstile.h: the picture goods tiles of a point-of-sale screen
#pragma once
#include "framework/control.h"

#include <QLabel>
#include <QWidget>

class QFrame;

namespace kv::framework {
class slabel;
class stextbox;
} // namespace kv::framework

namespace kv::pos {

class SaleHost;

// A goods tile: one goods item's picture or name and its price, under the touch surface
// `Shape3` whose click is the tile's engine. The host sets `pgoodno`, `pgoodname`, `ppath` and
// `pprice` and refreshes the tile; Refresh takes the host form set's `pshowpic` and
// `pshowpri`. Parts in stacking order: `Image1`, `Slabel1`, `Shape1`, `Stextbox1` (the price,
// with the host's price mask `cPripic`), `Shape2`, `Stextbox2` (the name), `Shape3`. The boxes
// are disabled, so nobody types into a tile.
class GoodsTile : public QWidget, public kv::framework::ControlEvents
{
    Q_OBJECT
    Q_PROPERTY(QString pgoodno MEMBER pgoodno)
    Q_PROPERTY(QString pgoodname MEMBER pgoodname)
    Q_PROPERTY(QString ppath MEMBER ppath)
    Q_PROPERTY(double pprice MEMBER pprice)
    Q_PROPERTY(bool pshowpic MEMBER pshowpic)
    Q_PROPERTY(bool pshowpri MEMBER pshowpri)
    Q_PROPERTY(bool pshowname MEMBER pshowname)
public:
    GoodsTile(QWidget* parent, const QString& name);

    QString pgoodno;
    QString pgoodname;
    QString ppath;
    double pprice = 0;
    bool pshowpic = false;
    bool pshowpri = false;
    bool pshowname = false;

    QLabel* Image1() const { return image_; }
    kv::framework::slabel* Slabel1() const { return label_; }
    QFrame* Shape1() const { return shape1_; }
    kv::framework::stextbox* Stextbox1() const { return price_; }
    QFrame* Shape2() const { return shape2_; }
    kv::framework::stextbox* Stextbox2() const { return name_; }
    QWidget* Shape3() const { return surface_; }

    void Refresh() override;
    // The touch; each tile's engine.
    virtual void Shape3Click() = 0;

protected:
    // The host window the tile sits on; null on a window that is none.
    SaleHost* host() const;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* image_;
    kv::framework::slabel* label_;
    QFrame* shape1_;
    kv::framework::stextbox* price_;
    QFrame* shape2_;
    kv::framework::stextbox* name_;
    QWidget* surface_;
};

// A line over the local tables with price rules, composite barcodes, the scale, accumulation,
// quantity breaks, assembly bills, promotions, tax and the customer displays.
class thobj : public GoodsTile
{
    Q_OBJECT
public:
    explicit thobj(QWidget* parent = nullptr, const QString& name = QStringLiteral("Thobj1"));
    void Shape3Click() override;
};

// The same line over the server tables.
class thobjs : public GoodsTile
{
    Q_OBJECT
public:
    explicit thobjs(QWidget* parent = nullptr, const QString& name = QStringLiteral("Thobjs1"));
    void Shape3Click() override;
};

// A process item with its option dialog.
class thobjpr : public GoodsTile
{
    Q_OBJECT
public:
    explicit thobjpr(QWidget* parent = nullptr, const QString& name = QStringLiteral("Thobjpr1"));
    void Shape3Click() override;
};

// A rental line.
class thobjr : public GoodsTile
{
    Q_OBJECT
public:
    explicit thobjr(QWidget* parent = nullptr, const QString& name = QStringLiteral("Thobjr1"));
    void Shape3Click() override;
};

// Fills the weighing entry window's goods boxes and reads the scale.
class thobje : public GoodsTile
{
    Q_OBJECT
public:
    explicit thobje(QWidget* parent = nullptr, const QString& name = QStringLiteral("Thobje1"));
    void Shape3Click() override;
};

// The goods tile of sales in a foreign currency: a touch adds one unit at the list price,
// in currency mode also priced in the sale's currency.
class thobjtax : public GoodsTile
{
    Q_OBJECT
public:
    explicit thobjtax(QWidget* parent = nullptr, const QString& name = QStringLiteral("Thobjtax1"));
    void Shape3Click() override;
};

} // namespace kv::pos
