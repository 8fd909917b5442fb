// pos/tiles/thobjp.h: the goods tiles of the line engine with variants, scale and second screen
#pragma once
#include "pos/tiles/goodstile.h"

#include "framework/control.h"

#include <QWidget>

class QFrame;

namespace kv::framework {
class slabel;
class stextbox;
} // namespace kv::framework

namespace kv::pos {

// The picture tile of the line engine: customer prices, unit variants, the scale,
// accumulation, tax, the displays and the second screen, over the local or the server tables.
class thobjp : public GoodsTile
{
    Q_OBJECT
public:
    explicit thobjp(QWidget* parent = nullptr, const QString& name = QStringLiteral("Thobjp1"));
    void Shape3Click() override;
};

// The same face; the commission-and-ticket line (no variants, the host's `pnoweight`).
class thobjps : public GoodsTile
{
    Q_OBJECT
public:
    explicit thobjps(QWidget* parent = nullptr, const QString& name = QStringLiteral("Thobjps1"));
    void Shape3Click() override;
};

// The colour tile: a face in `pshowcolor` (red + 256 x green + 65536 x blue) with the name
// and the price, no picture. Parts in stacking order: `Shape1` (the face), `Stextbox1` (the
// price, mask `cPripic`), `Stextbox2` (the name), `Slabel1`, `Shape3` (the touch surface).
class thobjpst : public QWidget, public kv::framework::ControlEvents
{
    Q_OBJECT
    Q_PROPERTY(QString pgoodno MEMBER pgoodno)
    Q_PROPERTY(QString pgoodname MEMBER pgoodname)
    Q_PROPERTY(QString ppath MEMBER ppath)
    Q_PROPERTY(double pprice MEMBER pprice)
    Q_PROPERTY(double pshowcolor MEMBER pshowcolor)
    Q_PROPERTY(double ppoint MEMBER ppoint)
    Q_PROPERTY(bool pshowpic MEMBER pshowpic)
    Q_PROPERTY(bool pshowpri MEMBER pshowpri)
    Q_PROPERTY(bool pshowname MEMBER pshowname)
public:
    explicit thobjpst(QWidget* parent = nullptr, const QString& name = QStringLiteral("Thobjpst1"));

    QString pgoodno;
    QString pgoodname;
    QString ppath; // accepted from the host; the tile shows no picture
    double pprice = 0;
    double pshowcolor = 16114104;
    double ppoint = 0; // accepted from the host; not read
    bool pshowpic = false;
    bool pshowpri = false;
    bool pshowname = false;

    QFrame* Shape1() const { return face_; }
    kv::framework::stextbox* Stextbox1() const { return price_; }
    kv::framework::stextbox* Stextbox2() const { return name_; }
    kv::framework::slabel* Slabel1() const { return label_; }
    QWidget* Shape3() const { return surface_; }

    void Refresh() override;
    void Shape3Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QFrame* face_;
    kv::framework::stextbox* price_;
    kv::framework::stextbox* name_;
    kv::framework::slabel* label_;
    QWidget* surface_;
};

} // namespace kv::pos
