// pos/tiles/thobjmp.cpp
#include "pos/tiles/thobjmp.h"

#include "pos/engine/currencytileengine.h"
#include "pos/engine/tilelook.h"
#include "pos/host/salehost.h"
#include "pos/sale/posnumbers.h"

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

thobjmp::thobjmp(QWidget* parent, const QString& name) : QWidget(parent)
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
    points_ = kv::framework::makeStextbox(this, QStringLiteral("Stextbox1"));
    points_->setEnabled(false);
    points_->setValue(Value::text(QString()));
    points_->setProperty("InputMask", kv::runtime::globals().text(QStringLiteral("cPripic")));
    resize(100, 100);
}

void thobjmp::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = width(), h = height(), strip = std::min(24, h / 4);
    label_->setGeometry(0, 0, w, h - 2 * strip);
    price_->setGeometry(0, h - strip, w, strip);
    surface_->setGeometry(0, 0, w, h);
    points_->setGeometry(0, h - 2 * strip, w, strip);
}

void thobjmp::Refresh()
{
    const SaleDecimals dec = SaleDecimals::fromGlobals();
    // The holder's font and whether the parts show are those of the timed-service tile.
    const TimedTileLook look = timedTileLook(pgoodno, 0, pprice, dec.pri);
    label_->setText(pgoodname);
    points_->setValue(Value::text(ppoint == 0 ? QString() : STR(ppoint, 14, dec.qty).trimmed()));
    price_->setValue(Value::text(look.price));
    for (QWidget* w : std::initializer_list<QWidget*>{surface_, price_, points_, label_})
        w->setVisible(look.shown);
    if (QWidget* holder = parentWidget())
        if (auto* holderLabel = holder->findChild<QLabel*>(QStringLiteral("slabel1"), Qt::FindDirectChildrenOnly)) {
            QFont f = holderLabel->font();
            f.setPointSize(look.holderFontSize);
            holderLabel->setFont(f);
        }
}

void thobjmp::Shape1Click()
{
    if (auto* h = dynamic_cast<SaleHost*>(kv::framework::formSetOf(this)))
        thobjmpTouch(*h, pgoodno);
}

bool thobjmp::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == surface_ && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Shape1Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kv::pos
