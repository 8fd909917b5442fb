// pos/tiles/thobjmt.cpp
#include "pos/tiles/thobjmt.h"

#include "pos/engine/tilelook.h"
#include "pos/engine/timedserviceengine.h"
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

thobjmt::thobjmt(QWidget* parent, const QString& name) : QWidget(parent)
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
    time_ = kv::framework::makeStextbox(this, QStringLiteral("Stextbox1"));
    time_->setEnabled(false);
    time_->setValue(Value::number(0));
    time_->setProperty("InputMask", kv::runtime::globals().text(QStringLiteral("cPripic")));
    resize(100, 100);
}

void thobjmt::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = width(), h = height(), strip = std::min(24, h / 4);
    label_->setGeometry(0, 0, w, h - 2 * strip);
    price_->setGeometry(0, h - strip, w, strip);
    surface_->setGeometry(0, 0, w, h);
    time_->setGeometry(0, h - 2 * strip, w, strip);
}

void thobjmt::Refresh()
{
    const TimedTileLook look = timedTileLook(pgoodno, ptunitqty, pprice, SaleDecimals::fromGlobals().pri);
    label_->setText(pgoodname);
    time_->setValue(Value::text(look.unitTime));
    price_->setValue(Value::text(look.price));
    for (QWidget* w : std::initializer_list<QWidget*>{surface_, price_, time_, label_})
        w->setVisible(look.shown);
    if (QWidget* holder = parentWidget())
        if (auto* holderLabel = holder->findChild<QLabel*>(QStringLiteral("slabel1"), Qt::FindDirectChildrenOnly)) {
            QFont f = holderLabel->font();
            f.setPointSize(look.holderFontSize);
            holderLabel->setFont(f);
        }
}

void thobjmt::Shape1Click()
{
    if (auto* h = dynamic_cast<SaleHost*>(kv::framework::formSetOf(this)))
        thobjmtTouch(*h, pgoodno);
}

bool thobjmt::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == surface_ && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Shape1Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kv::pos
