// pos/tiles/timedtile.cpp
#include "pos/tiles/timedtile.h"

#include "pos/engine/tilelook.h"

#include "framework/memberboxes.h"
#include "framework/plaincontrols.h"
#include "framework/stextbox.h"

#include "runtime/globals.h"

#include <QFrame>
#include <QMouseEvent>

using kv::db::Value;

namespace kv::pos {

// Provides the face and click handling for tiles that add their own fields and engine call. The
// constructor makes the parts, resizeEvent places them, and a subclass's Refresh works out a
// TimedTileLook and passes it to showLook, which fills and shows them. A left release on the
// surface reaches the subclass through the virtual Shape1Click.
TimedTileBase::TimedTileBase(QWidget* parent, const QString& name, const Value& box) : QWidget(parent)
{
    setObjectName(name);
    label_ = new kv::framework::slabel(this, QStringLiteral("Slabel1"));
    label_->setWordWrap(true);
    price_ = kv::framework::makeStextbox(this, QStringLiteral("Stextbox2"));
    price_->setEnabled(false);
    price_->setValue(Value::text(QString()));
    surface_ = new QFrame(this);
    surface_->setObjectName(QStringLiteral("Shape1"));
    surface_->setFrameShape(QFrame::NoFrame);
    surface_->installEventFilter(this);
    box_ = kv::framework::makeStextbox(this, QStringLiteral("Stextbox1"));
    box_->setEnabled(false);
    box_->setValue(box);
    box_->setProperty("InputMask", kv::runtime::globals().text(QStringLiteral("cPripic")));
    resize(100, 100);
}

void TimedTileBase::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = width(), h = height(), strip = std::min(24, h / 4);
    // The name gets what the two strips leave: at height 100 it is 52 high, the extra box starts
    // at 52 and the price at 76.
    label_->setGeometry(0, 0, w, h - 2 * strip);
    price_->setGeometry(0, h - strip, w, strip);
    surface_->setGeometry(0, 0, w, h);
    box_->setGeometry(0, h - 2 * strip, w, strip);
}

void TimedTileBase::showLook(const QString& name, const QString& box, const TimedTileLook& look)
{
    label_->setText(name);
    box_->setValue(Value::text(box));
    price_->setValue(Value::text(look.price));
    // One flag switches the four parts together; the tile widget itself is not hidden.
    for (QWidget* w : std::initializer_list<QWidget*>{surface_, price_, box_, label_})
        w->setVisible(look.shown);
    // The lower-case name and the direct-children search keep this away from the tiles' own
    // Slabel1. Tiles in one container share this label, so the last one refreshed sets its size.
    if (QWidget* holder = parentWidget())
        if (auto* holderLabel = holder->findChild<QLabel*>(QStringLiteral("slabel1"), Qt::FindDirectChildrenOnly)) {
            QFont f = holderLabel->font();
            f.setPointSize(look.holderFontSize);
            holderLabel->setFont(f);
        }
}

bool TimedTileBase::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == surface_ && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Shape1Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kv::pos
