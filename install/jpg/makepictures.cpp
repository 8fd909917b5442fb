// install/jpg/makepictures.cpp: draws the pictures of the record windows into a folder
//
//   kvpictures <folder>
//
// The touch bars' pictures, each as "<name>.jpg" (enabled: in colour) and "<name>f.jpg"
// (disabled: grey), for newbtn, seabtn, editbtn, delbtn, savebtn, abortbtn, prnbtn, closebtn,
// topbtn, backbtn, nextbtn, endbtn, browbtn and showbtn; and the small button pictures of the
// record pointer (kvtop.bmp ... kvbrowse.bmp) and of the grid's row buttons (kvinst.bmp,
// kvcutter.bmp, kvcopy.bmp). Plain shapes, no text, so they draw the same on every machine.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cstdio>
#include <functional>

namespace {

using Draw = std::function<void(QPainter&, const QColor& ink)>;

// Shapes drawn on a 48 by 48 canvas; the painter scales them.
void triangle(QPainter& p, bool left, qreal x)
{
    QPolygonF t;
    if (left)
        t << QPointF(x + 14, 12) << QPointF(x, 24) << QPointF(x + 14, 36);
    else
        t << QPointF(x, 12) << QPointF(x + 14, 24) << QPointF(x, 36);
    p.drawPolygon(t);
}

void bar(QPainter& p, qreal x)
{
    p.drawRect(QRectF(x, 12, 4, 24));
}

void page(QPainter& p, const QColor& ink, qreal x, qreal y)
{
    p.setBrush(Qt::white);
    p.drawRect(QRectF(x, y, 22, 28));
    p.setBrush(ink);
}

const QList<std::pair<const char*, Draw>>& shapes()
{
    static const QList<std::pair<const char*, Draw>> list{
        {"topbtn", [](QPainter& p, const QColor&) { bar(p, 10); triangle(p, true, 16); triangle(p, true, 26); }},
        {"backbtn", [](QPainter& p, const QColor&) { triangle(p, true, 17); }},
        {"nextbtn", [](QPainter& p, const QColor&) { triangle(p, false, 17); }},
        {"endbtn", [](QPainter& p, const QColor&) { triangle(p, false, 8); triangle(p, false, 18); bar(p, 34); }},
        {"browbtn", [](QPainter& p, const QColor&) {
             for (int i = 0; i < 4; ++i)
                 p.drawRect(QRectF(10, 11 + i * 7, 28, 4));
         }},
        {"newbtn", [](QPainter& p, const QColor& ink) {
             page(p, ink, 10, 8);
             p.drawRect(QRectF(28, 26, 4, 14));
             p.drawRect(QRectF(23, 31, 14, 4));
         }},
        {"seabtn", [](QPainter& p, const QColor& ink) {
             p.setBrush(Qt::NoBrush);
             p.setPen(QPen(ink, 4));
             p.drawEllipse(QRectF(10, 9, 20, 20));
             p.drawLine(QPointF(27, 27), QPointF(38, 38));
         }},
        {"editbtn", [](QPainter& p, const QColor&) {
             QPolygonF pen;
             pen << QPointF(12, 36) << QPointF(14, 28) << QPointF(32, 10) << QPointF(38, 16) << QPointF(20, 34);
             p.drawPolygon(pen);
         }},
        {"delbtn", [](QPainter& p, const QColor& ink) {
             p.setPen(QPen(ink, 6, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(14, 14), QPointF(34, 34));
             p.drawLine(QPointF(34, 14), QPointF(14, 34));
         }},
        {"savebtn", [](QPainter& p, const QColor&) {
             p.drawRect(QRectF(10, 10, 28, 28));
             p.setBrush(Qt::white);
             p.drawRect(QRectF(16, 10, 16, 10));
             p.drawRect(QRectF(15, 27, 18, 11));
         }},
        {"abortbtn", [](QPainter& p, const QColor& ink) {
             p.setBrush(Qt::NoBrush);
             p.setPen(QPen(ink, 4));
             p.drawArc(QRectF(12, 12, 24, 24), 90 * 16, -270 * 16);
             p.setPen(Qt::NoPen);
             p.setBrush(ink);
             QPolygonF head;
             head << QPointF(24, 5) << QPointF(24, 19) << QPointF(15, 12);
             p.drawPolygon(head);
         }},
        {"prnbtn", [](QPainter& p, const QColor& ink) {
             page(p, ink, 14, 6);
             p.drawRect(QRectF(8, 20, 32, 14));
             page(p, ink, 14, 30);
         }},
        {"closebtn", [](QPainter& p, const QColor& ink) {
             p.setBrush(Qt::NoBrush);
             p.setPen(QPen(ink, 4));
             p.drawRect(QRectF(10, 8, 18, 32));
             p.drawLine(QPointF(22, 24), QPointF(40, 24));
             p.drawLine(QPointF(34, 18), QPointF(40, 24));
             p.drawLine(QPointF(34, 30), QPointF(40, 24));
         }},
        {"showbtn", [](QPainter& p, const QColor& ink) {
             for (int i = 0; i < 3; ++i) {
                 p.drawRect(QRectF(10, 12 + i * 10, 28, 3));
                 p.drawEllipse(QPointF(16 + i * 8, 13.5 + i * 10), 4, 4);
             }
             Q_UNUSED(ink);
         }},
    };
    return list;
}

const QList<std::pair<const char*, const char*>>& buttonPictures()
{
    // The small pictures and the touch shape each one takes.
    static const QList<std::pair<const char*, const char*>> list{
        {"kvtop", "topbtn"}, {"kvback", "backbtn"}, {"kvnext", "nextbtn"}, {"kvend", "endbtn"},
        {"kvbrowse", "browbtn"}, {"kvinst", "newbtn"}, {"kvcutter", "delbtn"}, {"kvcopy", "prnbtn"},
    };
    return list;
}

QImage picture(const Draw& draw, int size, bool enabled)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(enabled ? QColor(236, 240, 248) : QColor(228, 228, 228));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 48.0, size / 48.0);
    const QColor ink = enabled ? QColor(30, 90, 170) : QColor(160, 160, 160);
    p.setPen(QPen(ink.darker(130), 1));
    p.setBrush(ink);
    draw(p, ink);
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kvpictures <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(folder.path()))
        return 1;
    for (const auto& [name, draw] : shapes()) {
        for (bool enabled : {true, false}) {
            const QString file = folder.filePath(QString::fromLatin1(name) + (enabled ? QStringLiteral(".jpg") : QStringLiteral("f.jpg")));
            if (!picture(draw, 64, enabled).save(file, "JPG", 92)) {
                std::fprintf(stderr, "kvpictures: cannot write %s\n", qPrintable(file));
                return 1;
            }
        }
    }
    for (const auto& [file, shape] : buttonPictures()) {
        for (const auto& [name, draw] : shapes()) {
            if (qstrcmp(name, shape) != 0)
                continue;
            const QString path = folder.filePath(QString::fromLatin1(file) + QStringLiteral(".bmp"));
            if (!picture(draw, 24, true).save(path, "BMP")) {
                std::fprintf(stderr, "kvpictures: cannot write %s\n", qPrintable(path));
                return 1;
            }
        }
    }
    return 0;
}
