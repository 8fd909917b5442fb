// pos/views/lighttasteview.cpp
#include "pos/views/lighttasteview.h"

#include "pos/host/poshost.h"
#include "pos/light/lighttaste.h"
#include "pos/light/lighttastebutton.h"

#include "platform/os/pathmap.h"

#include <QFile>
#include <QLabel>
#include <QPixmap>

namespace kv::pos {

// Shows a page of taste buttons, each with a name, price, picture and selection mark, and sends
// touches to the light-taste functions. LightTastePageView gives PageView a factory that makes
// tamenubtn objects, then sets callbacks that act on the host and redraw. On a redraw,
// lightTasteFace supplies a button's content and lightPagerFace the pager's captions.
tamenubtn::tamenubtn(QWidget* parent, const QString& name)
    : PageButtonView(parent, name, 3), image_(new QLabel(this)), price_(new QLabel(this)), mark_(new QLabel(this))
{
    image_->setObjectName(QStringLiteral("Image1"));
    image_->setScaledContents(true);
    image_->hide();
    price_->setObjectName(QStringLiteral("gprice"));
    price_->setAlignment(Qt::AlignCenter);
    mark_->setObjectName(QStringLiteral("selimg"));
    const QString file = kv::os::findPath(QStringLiteral("\\kvtools\\jpg\\tselect.png"));
    QPixmap pm;
    // A missing or unreadable file falls back to a check mark as text. Scaling keeps the
    // proportions, so a 32 by 64 picture becomes 8 by 16.
    if (QFile::exists(file) && pm.load(file))
        mark_->setPixmap(pm.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        mark_->setText(QStringLiteral("✓"));
    mark_->hide();
    // The surface lies over the texts; the name keeps its own touch (it only redraws).
    for (QWidget* w : std::initializer_list<QWidget*>{image_, price_, mark_})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void tamenubtn::show(const PageButton& button)
{
    // The base runs first, so the name and font set below replace what it put in the caption.
    PageButtonView::show(button);
    const LightTasteFace face = lightTasteFace(button);
    caption_->setText(face.name);
    QFont f = caption_->font();
    // An empty font name keeps the family the caption already has.
    if (!face.font.isEmpty())
        f.setFamily(face.font);
    caption_->setFont(f);
    price_->setFont(f);
    QPalette p = price_->palette();
    p.setColor(QPalette::WindowText, palette().color(QPalette::WindowText));
    price_->setPalette(p);
    price_->setText(face.price);
    mark_->setVisible(face.mark);
    if (face.image)
        image_->setVisible(true);
    setFrameShadow(face.sunken ? QFrame::Sunken : QFrame::Raised);
}

void tamenubtn::resizeEvent(QResizeEvent* event)
{
    PageButtonView::resizeEvent(event);
    // Taken after the base's layout and before the caption is cut down, because the picture, mark
    // and price are all placed from the full area.
    const QRect r = caption_->geometry();
    image_->setGeometry(r);
    mark_->setGeometry(r.left(), r.top(), 18, 18);
    // The name keeps about two thirds and the price the rest: a height of 90 splits into 60 and
    // 30.
    caption_->setGeometry(r.adjusted(0, 0, 0, -r.height() / 3));
    price_->setGeometry(r.adjusted(0, r.height() * 2 / 3, 0, 0));
}

LightTastePageView::LightTastePageView(QWidget* parent, PageHost& host, SaleHost& sale)
    : PageView(parent, host, lightTasteFamily().container,
               [](QWidget* p, const QString& n) -> PageButtonView* { return new tamenubtn(p, n); },
               QStringLiteral("tapointbtn"))
{
    // The callbacks hold host and sale by reference, so both must outlive this view.
    onTouch = [this, &host, &sale](int i) {
        lightTastePress(sale, host, i);
        refresh();
    };
    // Touching a caption presses nothing; it just redraws.
    onCaption = [this](int) { refresh(); };
    onTurn = [this, &host](Turn t) {
        lightTastePagerClick(host, t);
        refresh();
    };
    refresh();
}

QLabel* LightTastePageView::pagerCaption(bool next) const
{
    HostShape* b = next ? pager()->nextbtn() : pager()->backbtn();
    // Gives null when the button is absent or has no label, which refresh tests for.
    return b ? b->findChild<QLabel*>() : nullptr;
}

void LightTastePageView::refresh()
{
    PageView::refresh();
    const LightPagerFace face = lightPagerFace();
    for (bool next : {false, true}) {
        QLabel* caption = pagerCaption(next);
        if (!caption || !caption->pixmap().isNull())
            continue; // the picture stands for the caption
        caption->setText(next ? face.next : face.back);
        QFont f = caption->font();
        if (!face.font.isEmpty())
            f.setFamily(face.font);
        // Set in both directions, so a face that is not bold clears earlier bold type, whereas an
        // empty font name leaves the family alone.
        f.setBold(face.bold);
        caption->setFont(f);
    }
}

} // namespace kv::pos
