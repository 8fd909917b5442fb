// shell/picturekey.cpp
#include "shell/picturekey.h"

#include "shell/shellpictures.h"

#include <QMouseEvent>
#include <QPainter>

namespace kv::shell {

namespace {

// A button that paints a picture, with an optional caption band below it, and can show a second
// picture while pressed. The mouse handlers pass through showPressed, which flips lit_ and
// repaints; shownPicture then picks the file for paintEvent. Clicks themselves are left to
// QAbstractButton.
constexpr int kCaptionHeight = 18;

} // namespace

PictureKey::PictureKey(const QString& name, const QString& picture, QWidget* parent)
    : QAbstractButton(parent)
    , picture_(picture)
{
    setObjectName(name);
    // Without focus of its own, a tapped key leaves the focus in the box being typed in.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void PictureKey::setSymbol(const QString& symbol)
{
    symbol_ = symbol;
    update();
}

void PictureKey::setCaption(const QString& caption)
{
    setText(caption);
    updateGeometry();
    update();
}

void PictureKey::setPressedPicture(const QString& picture)
{
    pressed_ = picture;
}

QString PictureKey::shownPicture() const
{
    return lit_ && !pressed_.isEmpty() ? pressed_ : picture_;
}

QSize PictureKey::sizeHint() const
{
    return QSize(48, text().isEmpty() ? 48 : 48 + kCaptionHeight);
}

void PictureKey::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QRect area = rect();
    // At 48 by 66 this leaves 48 by 48 for the picture, and the caption takes the 18 rows below.
    if (!text().isEmpty())
        area.setBottom(area.bottom() - kCaptionHeight);
    QImage image = shellPicture(shownPicture(), area.size(), symbol_);
    if (!image.isNull() && image.size() != area.size())
        image = image.scaled(area.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (!image.isNull())
        p.drawImage(area.x() + (area.width() - image.width()) / 2, area.y() + (area.height() - image.height()) / 2, image);
    if (!text().isEmpty()) {
        QFont f = font();
        f.setPixelSize(13);
        p.setFont(f);
        p.setPen(QColor(30, 50, 90));
        p.drawText(QRect(0, area.bottom() + 1, width(), kCaptionHeight), Qt::AlignCenter, text());
    }
}

void PictureKey::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        showPressed(true);
    QAbstractButton::mousePressEvent(e);
}

void PictureKey::mouseMoveEvent(QMouseEvent* e)
{
    showPressed(false);
    QAbstractButton::mouseMoveEvent(e);
}

void PictureKey::mouseReleaseEvent(QMouseEvent* e)
{
    // Done before the base class, whose release emits clicked and may run a long slot.
    showPressed(false);
    QAbstractButton::mouseReleaseEvent(e);
}

void PictureKey::leaveEvent(QEvent* e)
{
    showPressed(false);
    QAbstractButton::leaveEvent(e);
}

void PictureKey::showPressed(bool on)
{
    // Repeated mouse moves end here, without a repaint for each.
    if (pressed_.isEmpty() || lit_ == on)
        return;
    lit_ = on;
    update();
}

} // namespace kv::shell
