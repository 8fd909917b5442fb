// pos/tiles/goodstile.cpp
#include "pos/tiles/goodstile.h"

#include "pos/engine/currencytileengine.h"
#include "pos/engine/processitemengine.h"
#include "pos/engine/rentalengine.h"
#include "pos/engine/salelineengine.h"
#include "pos/engine/servertileengine.h"
#include "pos/engine/tilelook.h"
#include "pos/host/salehost.h"

#include "framework/entryrules.h"
#include "framework/formset.h"
#include "framework/memberboxes.h"
#include "framework/plaincontrols.h"
#include "framework/stextbox.h"

#include "runtime/globals.h"

#include <QFrame>
#include <QImageReader>
#include <QMouseEvent>

using kv::db::Value;

namespace kv::pos {

// Builds the face of a picture goods tile and turns a left release on its touch surface into a
// sale-engine call. The constructor makes the child controls once, resizeEvent places them, and
// Refresh copies the item's fields and the form set's flags into them, with pictureTileLook
// deciding which parts show. A release on the surface goes through eventFilter to the virtual
// Shape3Click. There each subclass looks up the host and hands it, with pgoodno, to its own engine
// function.
GoodsTile::GoodsTile(QWidget* parent, const QString& name) : QWidget(parent)
{
    setObjectName(name);
    image_ = new QLabel(this);
    image_->setObjectName(QStringLiteral("Image1"));
    image_->setScaledContents(true);
    label_ = new kv::framework::slabel(this, QStringLiteral("Slabel1"));
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignCenter);
    shape1_ = new QFrame(this);
    shape1_->setObjectName(QStringLiteral("Shape1"));
    shape1_->setFrameShape(QFrame::NoFrame);
    price_ = kv::framework::makeStextbox(this, QStringLiteral("Stextbox1"));
    price_->setEnabled(false);
    price_->setValue(Value::number(0));
    price_->setCompleter(nullptr);
    // The price mask of the host, as the host set it before it made its tiles.
    price_->setProperty("InputMask", kv::runtime::globals().text(QStringLiteral("cPripic")));
    shape2_ = new QFrame(this);
    shape2_->setObjectName(QStringLiteral("Shape2"));
    shape2_->setFrameShape(QFrame::NoFrame);
    name_ = kv::framework::makeStextbox(this, QStringLiteral("Stextbox2"));
    name_->setEnabled(false);
    name_->setValue(Value::text(QString()));
    name_->setCompleter(nullptr);
    surface_ = new QWidget(this);
    surface_->setObjectName(QStringLiteral("Shape3"));
    // The surface covers the whole tile, so a background painted here would hide the picture and
    // texts below it.
    surface_->setAttribute(Qt::WA_NoSystemBackground);
    surface_->installEventFilter(this);
    surface_->raise();
    // A starting size until a layout or the host sets another; at 100 high the strips come out as
    // min(24, 25) = 24 pixels.
    resize(100, 100);
}

SaleHost* GoodsTile::host() const
{
    // The cast gives null both when there is no form set and when the form set is not a SaleHost,
    // so callers need a single test.
    return dynamic_cast<SaleHost*>(kv::framework::formSetOf(this));
}

void GoodsTile::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A strip is a quarter of the height, capped at 24 pixels: a tile 60 high gets 15, one 200
    // high gets 24.
    const int w = width(), h = height(), strip = std::min(24, h / 4);
    image_->setGeometry(0, 0, w, h);
    // The label reaches down to the price strip and so overlaps the name strip: at height 100 it
    // spans 0 to 76 and the name box 52 to 76.
    label_->setGeometry(0, 0, w, h - strip);
    shape1_->setGeometry(0, h - strip, w, strip);
    price_->setGeometry(0, h - strip, w, strip);
    shape2_->setGeometry(0, h - 2 * strip, w, strip);
    name_->setGeometry(0, h - 2 * strip, w, strip);
    surface_->setGeometry(0, 0, w, h);
}

void GoodsTile::Refresh()
{
    label_->setText(pgoodname);
    name_->setValue(Value::text(pgoodname));
    price_->setValue(Value::number(pprice, 4));
    // Outside a form set both flags keep the values they had.
    if (const kv::framework::FormSet* set = kv::framework::formSetOf(this)) {
        pshowpic = set->prop(QStringLiteral("pshowpic")).toBool();
        pshowpri = set->prop(QStringLiteral("pshowpri")).toBool();
    }
    // Overwritten on each refresh, so a value set from outside lasts only until the next one.
    pshowname = pshowpic;
    const PictureTileLook look = pictureTileLook(pgoodno, ppath, pprice, pshowpic, pshowpri);
    QImage picture;
    if (look.image)
        picture = QImageReader(look.picture).read();
    // A picture that was not wanted or could not be read leaves a null image; the empty pixmap
    // then clears the one shown before.
    image_->setPixmap(picture.isNull() ? QPixmap() : QPixmap::fromImage(picture));
    image_->setVisible(look.image && !picture.isNull());
    label_->setVisible(look.label);
    shape1_->setVisible(look.priceShape);
    price_->setVisible(look.price);
    shape2_->setVisible(look.nameShape);
    name_->setVisible(look.name);
    // Puts the surface back on top in case a part was raised since, because a part above it would
    // take the clicks.
    surface_->raise();
}

bool GoodsTile::eventFilter(QObject* watched, QEvent* event)
{
    // The type test must come before the cast, since only then is the event known to be a
    // QMouseEvent.
    if (watched == surface_ && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Shape3Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

thobj::thobj(QWidget* parent, const QString& name) : GoodsTile(parent, name) {}

void thobj::Shape3Click()
{
    // The host is looked up at click time; without one the click does nothing, though eventFilter
    // still consumes it.
    if (SaleHost* h = host())
        thobjTouch(*h, pgoodno);
}

thobjs::thobjs(QWidget* parent, const QString& name) : GoodsTile(parent, name) {}

void thobjs::Shape3Click()
{
    if (SaleHost* h = host())
        thobjsTouch(*h, pgoodno);
}

thobjpr::thobjpr(QWidget* parent, const QString& name) : GoodsTile(parent, name) {}

void thobjpr::Shape3Click()
{
    if (SaleHost* h = host())
        thobjprTouch(*h, pgoodno);
}

thobjr::thobjr(QWidget* parent, const QString& name) : GoodsTile(parent, name) {}

void thobjr::Shape3Click()
{
    if (SaleHost* h = host())
        thobjrTouch(*h, pgoodno);
}

thobje::thobje(QWidget* parent, const QString& name) : GoodsTile(parent, name) {}

void thobje::Shape3Click()
{
    if (SaleHost* h = host())
        thobjeTouch(*h, pgoodno);
}

thobjtax::thobjtax(QWidget* parent, const QString& name) : GoodsTile(parent, name) {}

void thobjtax::Shape3Click()
{
    if (SaleHost* h = host())
        thobjtaxTouch(*h, pgoodno);
}

} // namespace kv::pos
