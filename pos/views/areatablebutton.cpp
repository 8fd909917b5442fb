// pos/views/areatablebutton.cpp
#include "pos/views/areatablebutton.h"

#include "framework/plaincontrols.h"
#include "framework/stextbox.h"

#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace kv::pos {

// Draws a table button from the values in its public face and reports touches. Whoever changes
// face must call refresh, which copies it into the child controls and sets the button's own
// position and visibility. A click on execbtn goes to the onTouch callback, whereas a left release
// that reaches the container runs Click, which lets areaRowOwnClick work on face and then redraws.
kvtablebtn::kvtablebtn(QWidget* parent, int pkno)
    : QWidget(parent)
{
    setObjectName(tableButtonName(pkno));
    face.ppkno = pkno;
    for (const char* n : { "Image2", "Image1" }) {
        auto* image = new QLabel(this);
        image->setObjectName(QString::fromLatin1(n));
        image->hide();
    }
    tableform_ = new TableShape(this, QStringLiteral("tableform"));
    tableform_->setAttribute(Qt::WA_TransparentForMouseEvents);
    tbname_ = new kv::framework::slabel(this, QStringLiteral("tbname"));
    tbname_->setWordWrap(true);
    tbname_->setAlignment(Qt::AlignCenter);
    tbname_->setAttribute(Qt::WA_TransparentForMouseEvents);
    tbintime_ = tableTextBox(this, QStringLiteral("tbintime"), face.intime);
    tbinpno_ = tableTextBox(this, QStringLiteral("tbinpno"), face.guests);
    tbnowcond_ = tableTextBox(this, QStringLiteral("tbnowcond"), face.state);
    timebar_ = new TableShape(this, QStringLiteral("timebar"));
    timebar_->fill = QColor(220, 40, 40);
    timebar_->setAttribute(Qt::WA_TransparentForMouseEvents);
    execbtn_ = new TableShape(this, QStringLiteral("execbtn"));
    execbtn_->setCursor(Qt::PointingHandCursor);
    // onTouch is tested at each click, so the host can set it after construction, and a button
    // without one ignores the touch.
    execbtn_->onClick = [this] {
        if (onTouch)
            onTouch();
    };
    refresh();
}

kv::framework::stextbox* kvtablebtn::box(const QString& name) const
{
    // Looks the box up by object name, such as tbintime, and gives null for a name that no text
    // box here has.
    return findChild<kv::framework::stextbox*>(name);
}

void kvtablebtn::Click()
{
    tables::areaRowOwnClick(face);
    refresh();
}

void kvtablebtn::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Click();
}

void kvtablebtn::refresh()
{
    const tables::TableFace& f = face;
    setVisible(f.visible);
    // Positions and sizes are fractional and get rounded; a width of 0.4 would round to 0, so at
    // least one pixel is kept.
    setGeometry(int(std::lround(f.left)), int(std::lround(f.top)), std::max(1, int(std::lround(f.width))),
        std::max(1, int(std::lround(f.height))));
    // Read after setGeometry, so the parts are laid out for the new size.
    const int w = width(), h = height();
    tableform_->setGeometry(0, 0, w, h);
    tableform_->curvature = f.curvature;
    tableform_->fill = faceColour(f.colour);
    // A rim of 3 pixels stays the container's own.
    execbtn_->setGeometry(3, 3, std::max(1, w - 6), std::max(1, h - 6));
    execbtn_->border = tables::frameLook(f.frame);
    // The cast drops the fraction: width 80 gives 79.5 and then 79, while width 1 would give 0 and
    // is held at 1.
    const int inner = std::max(1, int(w - 0.5));
    tbname_->setGeometry(int(f.nameLeft), int(f.nameTop), inner, int(f.nameHeight));
    tbname_->setText(f.caption);
    applyTableFont(tbname_, f.font);
    const int row = 16;
    tbinpno_->setGeometry(0, int(f.guestsTop), inner, row);
    tbintime_->setGeometry(0, int(f.intimeTop), inner, row);
    // Keeps the state row just above the time bar: at height 60 it spans 38 to 54 and the bar
    // starts at 55. Below a height of 22 it stays at the top edge.
    tbnowcond_->setGeometry(0, std::max(0, h - row - 6), inner, row);
    setBoxText(tbintime_, f.intime);
    setBoxText(tbinpno_, f.guests);
    setBoxText(tbnowcond_, f.state);
    tbnowcond_->setStyleSheet(f.stateGreen ? QStringLiteral("background: transparent; color: rgb(0, 255, 0);")
                                           : QStringLiteral("background: transparent; color: black;"));
    // A negative bar width is held at 0 here, and the next line hides the bar.
    timebar_->setGeometry(0, h - 5, std::max(0, int(std::lround(f.barWidth))), 5);
    timebar_->setVisible(f.barWidth > 0);
    update();
}

} // namespace kv::pos
