// employees/padpicture.cpp
#include "employees/padpicture.h"

#include "platform/os/pathmap.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

namespace kv::employees {

namespace {

// Shows a small clickable picture, either from a shipped image file or from a built-in drawing.
// The constructor looks the file up once and keeps the decoded image; each repaint then just tests
// whether that image is null, so a file added later is not seen by a control that already exists.
// The lookup tries the relative jpg folder before the framework's one. A path that does not
// resolve, is no file or cannot be decoded falls through to the next folder, and a null image at
// the end selects the drawing.
QImage shipped(const QString& file)
{
    for (const QString& folder : {QStringLiteral("jpg\\"), QStringLiteral("\\kvtools\\jpg\\")}) {
        const QString path = kv::os::findPath(folder + file);
        if (!path.isEmpty() && QFileInfo(path).isFile()) {
            QImage image(path);
            if (!image.isNull())
                return image;
        }
    }
    return QImage();
}

// Colour of an enabled drawing; Ok and Cancel replace it with a green and a red pen of their own.
const QColor kInk(30, 90, 170);

} // namespace

PadPicture::PadPicture(const QString& name, const QString& file, Drawing drawing, QWidget* parent)
    : QAbstractButton(parent), file_(file), drawing_(drawing), picture_(shipped(file))
{
    setObjectName(name);
    // Without a focus policy a click leaves the keyboard focus in the box being edited, so the
    // click causes no focus-out there.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

void PadPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!picture_.isNull()) {
        // The picture keeps its proportions and is centred: a 40 by 20 image in a 28 by 28 control
        // becomes 28 by 14 and is drawn at (0, 7).
        const QImage fitted = picture_.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        p.drawImage((width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted);
        return;
    }
    // Drawn on a 24 by 24 canvas, scaled to the control.
    p.scale(width() / 24.0, height() / 24.0);
    const QColor ink = isEnabled() ? kInk : QColor(160, 160, 160);
    p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (drawing_) {
    case Drawing::Search:
        p.drawEllipse(QRectF(4, 4, 11, 11));
        p.setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(14, 14), QPointF(20, 20));
        break;
    case Drawing::Calendar:
        p.drawRect(QRectF(3, 5, 18, 16));
        p.fillRect(QRectF(3, 5, 18, 4), ink);
        // The cells start at x 5, 9, 13 and 17 and at y 11, 14.3 and 17.6, so the last one ends at
        // (19, 19.6), inside the frame that ends at (21, 21).
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                p.fillRect(QRectF(5 + c * 4, 11 + r * 3.3, 2, 2), ink);
        break;
    case Drawing::Keyboard:
        p.drawRoundedRect(QRectF(2, 6, 20, 13), 2, 2);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 5; ++c)
                p.fillRect(QRectF(4 + c * 3.5, 8.5 + r * 3.5, 2, 2), ink);
        p.fillRect(QRectF(7, 15.5, 10, 1.8), ink);
        break;
    case Drawing::List:
        for (int r = 0; r < 4; ++r) {
            p.fillRect(QRectF(3, 4 + r * 4.5, 3, 2.5), ink);
            p.fillRect(QRectF(8, 4 + r * 4.5, 13, 2.5), ink);
        }
        break;
    case Drawing::Address: {
        QPainterPath pin;
        pin.moveTo(12, 22);
        // The two curves mirror each other about x 12 and meet at the top, so the path ends where
        // it began.
        pin.cubicTo(4, 13, 4, 3, 12, 3);
        pin.cubicTo(20, 3, 20, 13, 12, 22);
        p.drawPath(pin);
        p.drawEllipse(QRectF(9, 7, 6, 6));
        break;
    }
    case Drawing::Browse: {
        QPainterPath folder;
        folder.moveTo(2, 7);
        folder.lineTo(9, 7);
        folder.lineTo(11, 9);
        folder.lineTo(22, 9);
        folder.lineTo(22, 20);
        folder.lineTo(2, 20);
        folder.closeSubpath();
        p.drawPath(folder);
        break;
    }
    case Drawing::Ok:
        p.setPen(QPen(QColor(40, 150, 60), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(5, 12), QPointF(10, 18), QPointF(19, 6)}));
        break;
    case Drawing::Cancel:
        p.setPen(QPen(QColor(200, 50, 50), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
        break;
    }
}

} // namespace kv::employees
