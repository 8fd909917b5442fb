// pos/views/tablebutton.cpp
#include "pos/views/tablebutton.h"

#include "pos/pages/buttonpage.h"

#include "framework/formset.h"
#include "framework/memberboxes.h"
#include "framework/plaincontrols.h"
#include "framework/stextbox.h"

#include "platform/os/pathmap.h"

#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace kv::pos {

using tables::Frame;
using tables::TableFace;

// Draws one table of a table map as a rounded body with texts, indicator lights and a time bar,
// and reports a touch on it. The table button makes its child widgets once; after that `refresh`
// copies the public `face` into them, so a caller changes `face` first and then calls `refresh`.
// Touches are caught by one shape that covers the body, and the texts, lights and bar let the
// mouse through to it. The helpers set a text or parse a font only when it has changed, because a
// map is repainted often.
TableShape::TableShape(QWidget* parent, const QString& name)
    : QWidget(parent)
{
    setObjectName(name);
}

void TableShape::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = border.solid ? border.width : 0;
    // A stroke is centred on its path, so the rectangle shrinks by half the border: a width of 4
    // moves each side in by 2 pixels and the line stays inside the widget.
    const QRectF r = QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2);
    // Curvature 99 is a full ellipse (or a pill), 0 square corners.
    const double radius = std::min(r.width(), r.height()) / 2 * std::clamp(curvature, 0, 99) / 99.0;
    p.setPen(border.solid ? QPen(QColor(border.red, border.green, border.blue), w) : QPen(Qt::NoPen));
    // An invalid colour means no fill, so a shape laid over others can show its border alone.
    p.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
    p.drawRoundedRect(r, radius, radius);
}

void TableShape::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && onClick)
        onClick();
}

QString tableButtonName(int pkno)
{
    return QStringLiteral("Tablebtn") + QString::number(pkno);
}

// Makes a text box that serves as a label: it takes no focus, input or mouse events, so a touch on
// the text reaches the shape that catches touches.
kv::framework::stextbox* tableTextBox(QWidget* parent, const QString& name, const QString& text)
{
    auto* box = kv::framework::makeStextbox(parent, name);
    box->replaced.When = [] { return false; };
    box->setFocusPolicy(Qt::NoFocus);
    // Qt greys the text of a disabled box, hence the fixed black in the style sheet below.
    box->setEnabled(false);
    box->setFrame(false);
    box->setAlignment(Qt::AlignCenter);
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    box->setValue(kv::db::Value::text(text));
    // Transparent over the body, so the face colour shows through.
    box->setStyleSheet(QStringLiteral("background: transparent; color: black;"));
    return box;
}

void setBoxText(kv::framework::stextbox* box, const QString& text)
{
    if (box->text() != text)
        box->setValue(kv::db::Value::text(text));
}

QColor faceColour(int colour)
{
    // Zero and negative numbers count as no colour and give white.
    return colour > 0 ? kv::framework::colorFromNumber(double(colour)) : QColor(Qt::white);
}

void applyTableFont(QWidget* label, const QString& font)
{
    // A temporary button receives the parsed font string. Only the parts it names are changed; a
    // missing name or size keeps what the label already has.
    PageButton b;
    applyFontString(b, font);
    QFont f = label->font();
    if (!b.fontName.isEmpty())
        f.setFamily(b.fontName);
    if (b.fontSize > 0)
        f.setPointSizeF(b.fontSize);
    label->setFont(f);
}

namespace {

// A light: the system's picture when the working folder has it, else a drawn mark.
QLabel* makeLight(QWidget* parent, const QString& name, const QString& picture, const QColor& mark)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QString file = kv::os::findPath(picture);
    QPixmap pix;
    if (!file.isEmpty() && QFile::exists(file))
        pix.load(file);
    // One test covers a path not found, a missing file and a picture that fails to load, as each
    // leaves the pixmap null.
    if (pix.isNull()) {
        pix = QPixmap(12, 12);
        pix.fill(Qt::transparent);
        // The painter lives only in this block, so it has finished with the pixmap before the
        // label takes it.
        QPainter p(&pix);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(mark);
        p.setPen(Qt::black);
        p.drawEllipse(1, 1, 10, 10);
    }
    l->setPixmap(pix);
    // Fits a picture of whatever size to the small square that `refresh` gives the light.
    l->setScaledContents(true);
    l->hide();
    return l;
}

} // namespace

tablebtn::tablebtn(QWidget* parent, int pkno)
    : QWidget(parent)
{
    setObjectName(tableButtonName(pkno));
    face.ppkno = pkno;
    // The order of creation is the stacking order: body, texts, touch surface, then the lights,
    // the bar and the lock box. Moving a line changes what covers what.
    tableform_ = new TableShape(this, QStringLiteral("tableform"));
    tbname_ = new kv::framework::slabel(this, QStringLiteral("tbname"));
    tbname_->setWordWrap(true);
    tbname_->setAlignment(Qt::AlignCenter);
    tbname_->setAttribute(Qt::WA_TransparentForMouseEvents);
    tbintime_ = tableTextBox(this, QStringLiteral("tbintime"), face.intime);
    tbinpno_ = tableTextBox(this, QStringLiteral("tbinpno"), face.guests);
    tbnowcond_ = tableTextBox(this, QStringLiteral("tbnowcond"), face.state);
    execbtn_ = new TableShape(this, QStringLiteral("execbtn"));
    execbtn_->setCursor(Qt::PointingHandCursor);
    // `onTouch` is looked up at the touch, so it can be set after the constructor.
    execbtn_->onClick = [this] {
        if (onTouch)
            onTouch();
    };
    notelight_
        = makeLight(this, QStringLiteral("notelight"), QStringLiteral("kvpoint.gif"), QColor(255, 200, 0));
    timebar_ = new TableShape(this, QStringLiteral("timebar"));
    timebar_->fill = QColor(220, 40, 40);
    timebar_->setAttribute(Qt::WA_TransparentForMouseEvents);
    prnlight_
        = makeLight(this, QStringLiteral("prnlight"), QStringLiteral("kvbook1.gif"), QColor(40, 90, 220));
    notelight2_
        = makeLight(this, QStringLiteral("notelight2"), QStringLiteral("kvpoint.gif"), QColor(230, 0, 0));
    tbnowlock_ = tableTextBox(this, QStringLiteral("tbnowlock"), face.lock);
    refresh();
}

kv::framework::stextbox* tablebtn::box(const QString& name) const
{
    return findChild<kv::framework::stextbox*>(name);
}

void tablebtn::refresh()
{
    const TableFace& f = face;
    setVisible(f.visible);
    // The face holds fractions, so position and size are rounded: 10.6 becomes 11. The size is at
    // least 1, so the body does not collapse to nothing.
    setGeometry(int(std::lround(f.left)), int(std::lround(f.top)), std::max(1, int(std::lround(f.width))),
        std::max(1, int(std::lround(f.height))));
    const int w = width(), h = height();
    tableform_->setGeometry(0, 0, w, h);
    tableform_->curvature = f.curvature;
    tableform_->fill = faceColour(f.colour);
    execbtn_->setGeometry(0, 0, w, h);
    execbtn_->border = tables::frameLook(f.frame);
    // Just short of the full width: 100 gives 99, and a width of 1 stays 1.
    const int inner = std::max(1, int(w - 0.5));
    tbname_->setGeometry(int(f.nameLeft), int(f.nameTop), inner, int(f.nameHeight));
    if (tbname_->text() != f.caption)
        tbname_->setText(f.caption);
    // A font string is parsed only when it changes: a repaint of the map keeps most of them.
    if (tbname_->property("kvfont").toString() != f.font) {
        // The `kvfont` property remembers the string last applied. It starts unset and reads as
        // empty, so an empty font is not parsed either.
        applyTableFont(tbname_, f.font);
        tbname_->setProperty("kvfont", f.font);
    }
    const int row = 16;
    tbinpno_->setGeometry(0, int(f.guestsTop), inner, row);
    tbintime_->setGeometry(0, int(f.intimeTop), inner, row);
    // Measured from the foot to stay clear of the bar: at a height of 80 the row covers 58 to 74
    // and the bar begins at 75.
    tbnowcond_->setGeometry(0, std::max(0, h - row - 6), inner, row);
    tbnowlock_->setGeometry(std::max(0, w - 28), 0, 28, row);
    setBoxText(tbintime_, f.intime);
    setBoxText(tbinpno_, f.guests);
    setBoxText(tbnowcond_, f.state);
    setBoxText(tbnowlock_, f.lock);
    // The lock box is the host's; blank (as the button leaves it) it shows nothing, and a
    // map of many tables need not paint it.
    tbnowlock_->setVisible(!f.lock.trimmed().isEmpty());
    tbinpno_->setVisible(f.guestsShown);
    tbnowcond_->setVisible(f.stateShown);
    // The bar runs along the body's foot; it is as wide as the share says, past the body too.
    timebar_->setGeometry(0, h - 5, std::max(0, int(std::lround(f.barWidth))), 5);
    timebar_->setVisible(f.barWidth > 0);
    notelight_->setGeometry(2, 2, 12, 12);
    // Starts 2 pixels after the first light ends at 14, so both can be lit side by side.
    notelight2_->setGeometry(16, 2, 12, 12);
    // At 100 by 80 the light sits at 84, 58 and ends at 72, above the bar; the limits keep it at 0
    // or more on a tiny table.
    prnlight_->setGeometry(std::max(0, w - 16), std::max(0, h - 22), 14, 14);
    notelight_->setVisible(f.light1);
    notelight2_->setVisible(f.light2);
    prnlight_->setVisible(f.printed);
    update();
}

} // namespace kv::pos
