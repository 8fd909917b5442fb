// pos/tiles/thobjp.cpp
#include "pos/tiles/thobjp.h"

#include "pos/engine/goodslineengine.h"
#include "pos/host/salehost.h"

#include "framework/entryrules.h"
#include "framework/formset.h"
#include "framework/memberboxes.h"
#include "framework/plaincontrols.h"
#include "framework/stextbox.h"

#include "runtime/globals.h"

#include <QFrame>
#include <QMouseEvent>

using kv::db::Value;

namespace kv::pos {

namespace {

// Feeds clicks from three goods tiles into one engine entry, goodsLineTouch, told apart by the
// GoodsTileKind each passes. The first two inherit face and click handling from GoodsTile, while
// thobjpst builds its own, with a colour in place of the picture. Its Refresh fills the controls
// from the public fields, and its eventFilter turns a left release on the surface into
// Shape3Click. The shared helper looks up the host on each click and does nothing if the form set
// is not a SaleHost.
void touch(const QWidget* tile, const QString& pgoodno, GoodsTileKind kind)
{
    if (auto* h = dynamic_cast<SaleHost*>(kv::framework::formSetOf(tile)))
        goodsLineTouch(*h, pgoodno, kind);
}

} // namespace

thobjp::thobjp(QWidget* parent, const QString& name) : GoodsTile(parent, name) {}

void thobjp::Shape3Click()
{
    touch(this, pgoodno, GoodsTileKind::Plain);
}

thobjps::thobjps(QWidget* parent, const QString& name) : GoodsTile(parent, name) {}

void thobjps::Shape3Click()
{
    touch(this, pgoodno, GoodsTileKind::Commission);
}

thobjpst::thobjpst(QWidget* parent, const QString& name) : QWidget(parent)
{
    setObjectName(name);
    face_ = new QFrame(this);
    face_->setObjectName(QStringLiteral("Shape1"));
    face_->setFrameShape(QFrame::NoFrame);
    // Makes Qt fill the frame with its palette's Window colour, which is where Refresh puts
    // pshowcolor.
    face_->setAutoFillBackground(true);
    price_ = kv::framework::makeStextbox(this, QStringLiteral("Stextbox1"));
    price_->setEnabled(false);
    price_->setValue(Value::number(0));
    price_->setCompleter(nullptr);
    // Read once here, so a later change of the global does not reach a tile already made.
    price_->setProperty("InputMask", kv::runtime::globals().text(QStringLiteral("cPripic")));
    name_ = kv::framework::makeStextbox(this, QStringLiteral("Stextbox2"));
    name_->setEnabled(false);
    name_->setValue(Value::text(QString()));
    name_->setCompleter(nullptr);
    // Qt stacks later children higher, so the order of creation puts the label above both boxes.
    label_ = new kv::framework::slabel(this, QStringLiteral("Slabel1"));
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignCenter);
    surface_ = new QWidget(this);
    surface_->setObjectName(QStringLiteral("Shape3"));
    surface_->setAttribute(Qt::WA_NoSystemBackground);
    surface_->installEventFilter(this);
    surface_->raise();
    resize(100, 100);
}

void thobjpst::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = width(), h = height(), strip = std::min(24, h / 4);
    face_->setGeometry(0, 0, w, h);
    price_->setGeometry(0, h - strip, w, strip);
    name_->setGeometry(0, h - 2 * strip, w, strip);
    // Overlaps the name strip: at height 80 a strip is 20, the label spans 0 to 60 and the name
    // box 40 to 60.
    label_->setGeometry(0, 0, w, h - strip);
    surface_->setGeometry(0, 0, w, h);
}

void thobjpst::Refresh()
{
    label_->setText(pgoodname);
    name_->setValue(Value::text(pgoodname));
    price_->setValue(Value::number(pprice, 4));
    if (const kv::framework::FormSet* set = kv::framework::formSetOf(this)) {
        pshowpic = set->prop(QStringLiteral("pshowpic")).toBool();
        pshowpri = set->prop(QStringLiteral("pshowpri")).toBool();
    }
    // A goods number of nothing but blanks counts as an empty tile: the label hides, yet the
    // coloured face stays.
    const bool goods = !pgoodno.trimmed().isEmpty();
    label_->setVisible(goods);
    // Shifts and masks need an integer, so any fraction is dropped; the default 16114104 splits
    // into red 184, green 225 and blue 245.
    const auto rgb = qint64(pshowcolor);
    QPalette p = face_->palette();
    p.setColor(QPalette::Window, QColor(int(rgb & 0xff), int((rgb >> 8) & 0xff), int((rgb >> 16) & 0xff)));
    face_->setPalette(p);
    face_->setVisible(true);
    pshowname = pshowpic;
    // A price of zero stays hidden even when prices are switched on.
    price_->setVisible(pshowpri && pprice != 0);
    name_->setVisible(pshowname);
    surface_->raise();
}

void thobjpst::Shape3Click()
{
    touch(this, pgoodno, GoodsTileKind::Colour);
}

bool thobjpst::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == surface_ && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Shape3Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kv::pos
