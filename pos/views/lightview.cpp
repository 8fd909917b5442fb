// pos/views/lightview.cpp
#include "pos/views/lightview.h"

#include "pos/host/poshost.h"
#include "pos/light/lightpages.h"
#include "pos/ordering/orderingpages.h"

#include "framework/formset.h"
#include "runtime/sysmark.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kv::pos {

namespace {

// Stacks a menu page over a goods page and routes their clicks into functions that work on the
// host's page data. A menu touch, a caption touch or a turn first changes that data and then
// redraws both pages from it; a goods touch instead hands the button's data to `onGoods` and
// redraws nothing here. The buttons extend the shared page buttons: the base class draws first,
// then the English font and the picture's visibility are put on top.
bool english()
{
    return kv::runtime::getNmark(QStringLiteral("0"), 97, 1) == u"!";
}

void arial(QLabel* label)
{
    QFont f = label->font();
    f.setFamily(QStringLiteral("Arial"));
    label->setFont(f);
}

QLabel* picture(QWidget* parent)
{
    // Starts hidden, because only a button's `show` knows whether its data wants the picture.
    // Mouse events pass through it to the widget below.
    auto* image = new QLabel(parent);
    image->setObjectName(QStringLiteral("Image1"));
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    image->hide();
    return image;
}

// The pager's captions in English: "PgUp" and "PgDn" in bold Arial (a picture stays).
void englishPager(PagerView* pager)
{
    if (!english())
        return;
    for (auto [button, text] : {std::pair{pager->backbtn(), "PgUp"}, std::pair{pager->nextbtn(), "PgDn"}}) {
        auto* label = button->findChild<QLabel*>();
        if (!label)
            continue;
        QFont f = label->font();
        f.setFamily(QStringLiteral("Arial"));
        f.setBold(true);
        label->setFont(f);
        // `setText` on a QLabel clears its pixmap, so a label with a picture stops here and takes
        // only the font.
        if (!label->pixmap().isNull())
            continue;
        label->setText(QString::fromLatin1(text));
    }
}

} // namespace

tmenubtn::tmenubtn(QWidget* parent, const QString& name) : PageButtonView(parent, name, 3), image_(picture(this)) {}

void tmenubtn::show(const PageButton& button)
{
    PageButtonView::show(button);
    // The base `show` sets the caption's font anew at each draw, so Arial has to follow it here;
    // set once in the constructor it would be lost.
    if (english())
        arial(caption_);
    image_->setVisible(button.prop(QStringLiteral("pimgmk")).toBool());
}

tgmenubtn::tgmenubtn(QWidget* parent, const QString& name)
    : gmenubtn(parent, name), note_(new QLabel(this)), image_(picture(this))
{
    // `gmenubtn` starts with a border of 1. The base layout reads `lineWidth()` at each resize, so
    // the caption's inset grows along with it, from 3 to 5 pixels.
    setLineWidth(3);
    note_->setObjectName(QStringLiteral("gnote"));
    note_->setAttribute(Qt::WA_TransparentForMouseEvents);
    note_->hide();
}

void tgmenubtn::show(const PageButton& button)
{
    gmenubtn::show(button);
    if (english())
        for (QLabel* l : {caption_, note_, gprice()})
            arial(l);
    image_->setVisible(button.prop(QStringLiteral("pimgmk")).toBool());
}

LightScreenView::LightScreenView(QWidget* parent, PageHost& host)
    : QWidget(parent), host_(host),
      menus_(new PageView(this, host, QStringLiteral("kindctn"),
                          [](QWidget* p, const QString& n) { return new tmenubtn(p, n); }, QStringLiteral("pointbtnt"))),
      goods_(new PageView(this, host, QStringLiteral("goodctn"),
                          [](QWidget* p, const QString& n) { return new tgmenubtn(p, n); }, QStringLiteral("pointbtnt")))
{
    setObjectName(QStringLiteral("lightscreen"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(menus_, 1);
    lay->addWidget(goods_, 3);
    // Once is enough for the pagers: `PagerView::show` changes visibility and mode, not the
    // captions.
    englishPager(menus_->pager());
    englishPager(goods_->pager());
    menus_->onTouch = [this](int i) {
        lightMenuClick(host_, i);
        refresh();
    };
    menus_->onCaption = [this](int i) {
        captionClick(host_, QStringLiteral("kindctn"), i);
        refresh();
    };
    for (PageView* v : {menus_, goods_})
        v->onTurn = [this, v](Turn t) {
            // `gridStep` is read at the turn, so it can be set after construction.
            lightPagerClick(host_, v->objectName(), t, gridStep);
            refresh();
        };
    goods_->onTouch = [this](int i) {
        const ButtonPage* page = host_.pageContainer(QStringLiteral("goodctn"));
        if (page && i >= 1 && size_t(i) <= page->buttons.size() && onGoods)
            onGoods(page->buttons[size_t(i - 1)]);
    };
}

void LightScreenView::refresh()
{
    menus_->refresh();
    goods_->refresh();
}

} // namespace kv::pos
