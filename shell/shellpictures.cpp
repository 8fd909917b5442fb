// shell/shellpictures.cpp
#include "shell/shellpictures.h"

#include "platform/os/pathmap.h"

#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kv::shell {

namespace {

// Supplies the shell's pictures by file name. shellPicture() first looks for a readable image
// under "jpg"; failing that, it paints a substitute for the names it knows and gives a null image
// for others. The helpers above it draw the tiles, texts, key and keyboard. They set the painter's
// pen, brush or font without restoring them, so each drawing step sets what it needs itself.
const QColor kInk(38, 70, 120);

// One colour per tile, so the menu's icons are told apart at a glance.
QColor tileColour(const QString& name)
{
    static const QColor palette[] = {QColor(52, 120, 196), QColor(46, 139, 87),  QColor(214, 126, 38),
                                     QColor(142, 68, 173), QColor(41, 128, 185), QColor(192, 57, 43),
                                     QColor(22, 160, 133), QColor(127, 140, 141), QColor(211, 84, 0),
                                     QColor(39, 174, 96),  QColor(155, 89, 182), QColor(44, 62, 80)};
    // Joins the digits found anywhere in the name into one number: "f12.png" gives 12 and so the
    // first colour, "tb3.png" gives 3 and the fourth. A name without digits also gets the first.
    int digits = 0;
    for (QChar c : name)
        if (c.isDigit())
            digits = digits * 10 + c.digitValue();
    // The remainder keeps the index inside the twelve colours, so numbers twelve apart, such as 1
    // and 13, share one.
    return palette[digits % 12];
}

void roundedTile(QPainter& p, const QRectF& r, const QColor& colour, double radius)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, colour.lighter(135));
    g.setColorAt(1, colour.darker(115));
    p.setPen(QPen(colour.darker(140), 1.5));
    p.setBrush(g);
    p.drawRoundedRect(r, radius, radius);
}

void centredText(QPainter& p, const QRectF& r, const QString& text, const QColor& colour, double height, bool bold)
{
    QFont f = p.font();
    // The height is cut to whole pixels and kept at 6 or more, since Qt refuses a pixel size of
    // zero on a very small picture.
    f.setPixelSize(std::max(6, int(height)));
    f.setBold(bold);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, text);
}

void drawKey(QPainter& p, const QRectF& r, bool pressed)
{
    // A key: the bow, the shaft and two bits.
    p.setPen(Qt::NoPen);
    p.setBrush(pressed ? QColor(255, 215, 106) : QColor(230, 180, 40));
    // Everything is measured from the shorter side. In a square of 100 the bow is centred at x 28
    // with radius 20 and ends at 48, while the shaft runs from 45 to 90, so the two overlap
    // without a gap.
    const double s = std::min(r.width(), r.height());
    const QPointF c = r.center();
    p.drawEllipse(QPointF(c.x() - s * 0.22, c.y()), s * 0.2, s * 0.2);
    p.drawRect(QRectF(c.x() - s * 0.05, c.y() - s * 0.05, s * 0.45, s * 0.1));
    p.drawRect(QRectF(c.x() + s * 0.25, c.y(), s * 0.07, s * 0.16));
    p.drawRect(QRectF(c.x() + 0.33 * s, c.y(), s * 0.07, s * 0.12));
    // The hole in the bow is painted last, or the bow would cover it.
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(c.x() - s * 0.22, c.y()), s * 0.07, s * 0.07);
}

void drawKeyboard(QPainter& p, const QRectF& r)
{
    roundedTile(p, r.adjusted(2, r.height() * 0.2, -2, -r.height() * 0.2), QColor(90, 100, 120), 4);
    const QRectF body = r.adjusted(6, r.height() * 0.28, -6, -r.height() * 0.28);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    const double kw = body.width() / 8;
    const double kh = body.height() / 3;
    // Eight columns by three rows, but the bottom row has only columns 2 to 5, which makes 20
    // keys. Each is 2 pixels smaller than its cell, leaving a gap between neighbours.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 8; ++col)
            if (row < 2 || (col > 1 && col < 6))
                p.drawRect(QRectF(body.x() + col * kw + 1, body.y() + row * kh + 1, kw - 2, kh - 2));
}

} // namespace

// The size and symbol count only for painted pictures: an image from a file comes back at its own
// size, without the symbol. Callers must therefore be ready for another size, and for a null
// image.
QImage shellPicture(const QString& name, const QSize& size, const QString& symbol)
{
    const QString file = kv::os::findPath(QStringLiteral("jpg\\") + name.trimmed());
    if (!file.isEmpty() && QFileInfo(file).isFile()) {
        QImage image(file);
        // A file that exists but cannot be decoded falls through to the painted picture.
        if (!image.isNull())
            return image;
    }
    // True when either side is zero or less, where there would be nothing to paint on.
    if (size.isEmpty())
        return QImage();
    const QString n = name.trimmed().toLower();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before shapes that leave parts
    // uncovered are drawn.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Inset by half a pixel on each side: a 64 by 64 picture gives a 63 by 63 rectangle, and side
    // is then 63.
    const QRectF r(0.5, 0.5, size.width() - 1.0, size.height() - 1.0);
    const double side = std::min(r.width(), r.height());
    // "_d." before the extension marks the pressed form, as in "okbtn_d.png"; only the pad and
    // button tiles below use it.
    const bool pressed = n.contains(QStringLiteral("_d."));

    if (n == u"kvlumobg.jpg") {
        QLinearGradient g(0, 0, 0, size.height());
        g.setColorAt(0, QColor(214, 228, 247));
        g.setColorAt(1, QColor(168, 196, 232));
        // Fills the whole image rather than r, so no transparent edge is left around the
        // background.
        p.fillRect(image.rect(), g);
    } else if (n == u"kvlumotitle.png") {
        centredText(p, r, symbol.isEmpty() ? QStringLiteral("朗築考勤管理系統") : symbol, kInk, r.height() * 0.55, true);
    } else if (n == u"key.png") {
        drawKey(p, r, false);
    } else if (n == u"keyboard.png") {
        drawKeyboard(p, r);
    } else if (n == u"login.png") {
        // A person before a clock face.
        p.setPen(QPen(kInk, side * 0.05));
        p.setBrush(QColor(255, 255, 255, 200));
        p.drawEllipse(r.center(), side * 0.42, side * 0.42);
        // Downward is positive, so the negative offset points this hand up to twelve; the next
        // line points to three.
        p.drawLine(r.center(), r.center() + QPointF(0, -side * 0.3));
        p.drawLine(r.center(), r.center() + QPointF(side * 0.22, 0));
    } else if (n.startsWith(QStringLiteral("pad")) || n == u"okbtn.png" || n == u"cancelbtn.png"
               || n == u"okbtn_d.png" || n == u"cancelbtn_d.png") {
        const QColor base = n.startsWith(QStringLiteral("ok")) ? QColor(46, 139, 87)
            : n.startsWith(QStringLiteral("cancel"))          ? QColor(192, 57, 43)
                                                              : QColor(236, 240, 246);
        roundedTile(p, r.adjusted(1, 1, -1, -1), pressed ? base.darker(130) : base, side * 0.18);
        // Pad tiles are pale and take dark ink; the green and red buttons take white.
        if (!symbol.isEmpty())
            centredText(p, r, symbol, n.startsWith(QStringLiteral("pad")) ? kInk : QColor(Qt::white), side * 0.45, true);
    } else if (n.startsWith(QStringLiteral("f")) || n.startsWith(QStringLiteral("tb"))) {
        roundedTile(p, r.adjusted(2, 2, -2, -2), tileColour(n), side * 0.2);
        if (!symbol.isEmpty())
            centredText(p, r, symbol, Qt::white, side * 0.5, true);
    } else if (n == u"ok.png" || n == u"cancel.png" || n == u"help.png") {
        const QColor base = n == u"ok.png" ? QColor(46, 139, 87) : n == u"cancel.png" ? QColor(192, 57, 43) : kInk;
        // The circle's radius of 0.42 plus half this pen, 0.04, reaches 0.46 of the side, so the
        // ring stays inside the picture.
        p.setPen(QPen(base, side * 0.08));
        p.setBrush(Qt::white);
        p.drawEllipse(r.center(), side * 0.42, side * 0.42);
        if (n == u"ok.png") {
            QPainterPath tick;
            tick.moveTo(r.center() + QPointF(-side * 0.22, 0));
            tick.lineTo(r.center() + QPointF(-side * 0.05, side * 0.18));
            tick.lineTo(r.center() + QPointF(side * 0.24, -side * 0.18));
            // drawPath() fills an open path as if it were closed, so with the white brush the tick
            // would become a triangle.
            p.setBrush(Qt::NoBrush);
            p.drawPath(tick);
        } else if (n == u"cancel.png") {
            p.drawLine(r.center() + QPointF(-side * 0.18, -side * 0.18), r.center() + QPointF(side * 0.18, side * 0.18));
            p.drawLine(r.center() + QPointF(side * 0.18, -side * 0.18), r.center() + QPointF(-side * 0.18, side * 0.18));
        } else {
            centredText(p, r, QStringLiteral("?"), base, side * 0.55, true);
        }
    } else {
        return QImage();
    }
    return image;
}

} // namespace kv::shell
