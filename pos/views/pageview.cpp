// pos/views/pageview.cpp
#include "pos/views/pageview.h"

#include "pos/host/poshost.h"
#include "pos/ordering/grouppages.h"
#include "pos/ordering/orderingpages.h"
#include "pos/ordering/tastebuttons.h"

#include "framework/formset.h"
#include "platform/os/pathmap.h"

#include <QCheckBox>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

#include <cmath>

namespace kv::pos {

// Draws pages of touch buttons from the host's page data and turns mouse clicks into numbered
// callbacks. A page makes its buttons once, at construction, from the host's container of the same
// name; later refreshes copy data into those same widgets. A click climbs from a button's surface
// or caption to the button's callback, then to the page's with a 1-based number, and the screen or
// dialog above runs a click function on the host before it refreshes. Callbacks are looked up at
// the moment of the click, so they can be set after construction.
PageButtonView::PageButtonView(QWidget* parent, const QString& name, int border, const QString& surface)
    : QFrame(parent), caption_(new QLabel(this)), surface_(new HostShape(this, surface))
{
    setObjectName(name);
    setFrameShape(QFrame::Box);
    setLineWidth(border);
    setAutoFillBackground(true);
    caption_->setObjectName(QStringLiteral("gname"));
    caption_->setAlignment(Qt::AlignCenter);
    caption_->setWordWrap(true);
    // A QLabel has no click signal, so the button watches its caption's events in `eventFilter`.
    caption_->installEventFilter(this);
    // The surface lies under the caption: a touch beside the caption is the button's.
    surface_->lower();
    surface_->onClick = [this] {
        if (onTouch)
            onTouch();
    };
    // An explicit hide keeps the button from appearing together with its parent; `show` with page
    // data decides on its visibility.
    QFrame::hide();
}

// Derived buttons call this first and then overwrite what differs, since it resets text, font,
// colours and shadow on each draw. The name hides `QWidget::show()`, so a call without an argument
// does not compile on this type.
void PageButtonView::show(const PageButton& button)
{
    setVisible(button.visible);
    caption_->setText(button.caption);
    // Starts from the frame's own font, not the caption's, so a button without a font name or size
    // falls back to the default and keeps nothing of the page drawn before.
    QFont f = font();
    if (!button.fontName.isEmpty())
        f.setFamily(button.fontName);
    if (button.fontSize > 0)
        f.setPointSizeF(button.fontSize);
    caption_->setFont(f);
    // The palette goes on the frame: its background is filled with the Window colour, and the
    // child labels inherit WindowText, so one setting colours all the texts.
    QPalette p = palette();
    p.setColor(QPalette::Window, kv::framework::colorFromNumber(double(button.backColor)));
    p.setColor(QPalette::WindowText, kv::framework::colorFromNumber(double(button.foreColor)));
    setPalette(p);
    setFrameShadow(button.sunken ? QFrame::Sunken : QFrame::Raised);
}

// Takes the left button's release on the caption as a caption click. It is consumed even when
// `onCaption` is empty, so it does not travel on to the button. Buttons that make their caption
// transparent to the mouse get no caption clicks this way.
bool PageButtonView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == caption_ && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (onCaption)
            onCaption();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void PageButtonView::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    surface_->setGeometry(rect());
    // The inset keeps the caption off the border and leaves a rim where a touch meets the surface.
    // With border 3 it is 5 pixels, so a 100 by 60 button gets a caption of 90 by 50.
    const int m = lineWidth() + 2;
    caption_->setGeometry(rect().adjusted(m, m, -m, -m));
}

gmenubtn::gmenubtn(QWidget* parent, const QString& name)
    : PageButtonView(parent, name, 1, QStringLiteral("Shape3")), price_(new QLabel(this))
{
    price_->setObjectName(QStringLiteral("gprice"));
    price_->setAlignment(Qt::AlignCenter);
    // A touch anywhere on the goods button is its touch: the texts let it through.
    price_->setAttribute(Qt::WA_TransparentForMouseEvents);
    caption_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Undoes the `lower()` of the base constructor: here the surface has to lie over the texts,
    // not under them.
    surface_->raise();
}

void gmenubtn::show(const PageButton& button)
{
    PageButtonView::show(button);
    price_->setText(priceText(button.number(QStringLiteral("pprice"))));
    // Copied after the base `show`, which has just set the caption's font, so the price follows
    // the font of the current data.
    price_->setFont(caption_->font());
}

void gmenubtn::resizeEvent(QResizeEvent* event)
{
    PageButtonView::resizeEvent(event);
    // `r` is taken before the caption shrinks, as both parts are measured from the full area. At a
    // height of 54 the name gets the upper 36 pixels and the price the lower 18.
    const QRect r = caption_->geometry();
    caption_->setGeometry(r.adjusted(0, 0, 0, -r.height() / 3));
    price_->setGeometry(r.adjusted(0, r.height() * 2 / 3, 0, 0));
}

gmenubtns::gmenubtns(QWidget* parent, const QString& name)
    : PageButtonView(parent, name, 1, QStringLiteral("Shape3")), check_(new QCheckBox(this)), note_(new QLabel(this)),
      price_(new QLabel(this))
{
    check_->setObjectName(QStringLiteral("Chkbox1"));
    note_->setObjectName(QStringLiteral("gnote"));
    price_->setObjectName(QStringLiteral("gprice"));
    // The box shows the choice; only the surface over it changes it.
    for (QWidget* w : std::initializer_list<QWidget*>{check_, note_, price_, caption_})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    surface_->raise();
}

void gmenubtns::show(const PageButton& button)
{
    PageButtonView::show(button);
    // The base has already drawn name, font and colours; the face adds what depends on the choice:
    // the tick, the note and the price.
    const ChoiceFace face = choiceFace(button);
    check_->setChecked(face.checked);
    note_->setText(face.note);
    price_->setText(face.price);
}

void gmenubtns::resizeEvent(QResizeEvent* event)
{
    PageButtonView::resizeEvent(event);
    const QRect r = caption_->geometry();
    // Three bands, so a height of 54 gives 18 each: box and note share the top one, the name takes
    // the middle and the price the foot. The box is 20 pixels wide and the note a third of the
    // width, at the right.
    const int h = r.height() / 3;
    check_->setGeometry(r.left(), r.top(), 20, h);
    note_->setGeometry(r.right() - r.width() / 3, r.top(), r.width() / 3, h);
    caption_->setGeometry(r.adjusted(0, h, 0, -h));
    price_->setGeometry(r.adjusted(0, 2 * h, 0, 0));
}

gflavbtn::gflavbtn(QWidget* parent, const QString& name)
    : PageButtonView(parent, name, 2, QStringLiteral("Shape3")), price_(new QLabel(this)), mark_(new QLabel(this))
{
    price_->setObjectName(QStringLiteral("gprice"));
    mark_->setObjectName(QStringLiteral("selimg"));
    const QString file = kv::os::findPath(QStringLiteral("\\kvtools\\jpg\\tselect.png"));
    QPixmap pm;
    // A file that is missing or cannot be loaded leads to the text mark, so a chosen taste can be
    // shown without the picture.
    if (QFile::exists(file) && pm.load(file))
        mark_->setPixmap(pm.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        mark_->setText(QStringLiteral("✓"));
    mark_->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{price_, mark_, caption_})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    surface_->raise();
}

void gflavbtn::show(const PageButton& button)
{
    PageButtonView::show(button);
    const TasteFace face = tasteFace(button);
    // Name, font and shadow from the face replace those the base `show` took straight from the
    // button, so this has to come after it. An empty face font keeps the base's font.
    caption_->setText(face.name);
    if (!face.font.isEmpty()) {
        QFont f = caption_->font();
        f.setFamily(face.font);
        caption_->setFont(f);
    }
    price_->setText(face.price);
    mark_->setVisible(face.mark);
    setFrameShadow(face.sunken ? QFrame::Sunken : QFrame::Raised);
}

void gflavbtn::resizeEvent(QResizeEvent* event)
{
    PageButtonView::resizeEvent(event);
    const QRect r = caption_->geometry();
    // The mark lies in the caption's top left corner without taking room from it. It was created
    // after the caption, so it is stacked above.
    mark_->setGeometry(r.left(), r.top(), 18, 18);
    caption_->setGeometry(r.adjusted(0, 0, 0, -r.height() / 3));
    price_->setGeometry(r.adjusted(0, r.height() * 2 / 3, 0, 0));
}

namespace {

HostShape* pagerButton(QWidget* parent, const QString& name, const QString& text, const QString& picture)
{
    auto* b = new HostShape(parent, name);
    auto* label = new QLabel(b);
    // The label fills the whole shape through the layout; without this attribute it would take the
    // clicks meant for the shape's `onClick`.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setAlignment(Qt::AlignCenter);
    const QString file = kv::os::findPath(QStringLiteral("\\kvtools\\jpg\\") + picture);
    QPixmap pm;
    if (QFile::exists(file) && pm.load(file))
        label->setPixmap(pm);
    else
        label->setText(text);
    auto* lay = new QHBoxLayout(b);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(label);
    return b;
}

} // namespace

PagerView::PagerView(QWidget* parent, const QString& className)
    : QFrame(parent),
      back_(pagerButton(this, QStringLiteral("backbtn"), QStringLiteral("上頁"), QStringLiteral("kvback.bmp"))),
      next_(pagerButton(this, QStringLiteral("nextbtn"), QStringLiteral("下頁"), QStringLiteral("kvnext.bmp")))
{
    // Each pager has this same object name, so a pager is told apart by the page that owns it, not
    // by a search for the name.
    setObjectName(QStringLiteral("point1"));
    setProperty("kvclass", className);
    back_->onClick = [this] {
        if (onTurn)
            onTurn(Turn::Back);
    };
    next_->onClick = [this] {
        if (onTurn)
            onTurn(Turn::Next);
    };
    hide();
}

void PagerView::show(const Pager& pager)
{
    // The pager is hidden by its constructor and appears only when the page data asks for it.
    // `ppmode` is stored as a dynamic property for readers of the widget.
    setVisible(pager.visible);
    setProperty("ppmode", pager.ppmode);
}

void PagerView::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    const int h = height() / 2;
    back_->setGeometry(0, 0, width(), h);
    // The lower button takes what the halving leaves over: a height of 101 gives 50 and 51.
    next_->setGeometry(0, h, width(), height() - h);
}

PageView::PageView(QWidget* parent, PageHost& host, const QString& name, const MakeButton& make,
                   const QString& pagerClass)
    : QFrame(parent), host_(host), pager_(nullptr)
{
    setObjectName(name);
    const ButtonPage* page = host.pageContainer(name);
    // The number of widgets is fixed here. Without a container the page has no buttons, `refresh`
    // returns early and the pager stays hidden.
    const int n = page ? int(page->buttons.size()) : 0;
    const QString prefix = page ? page->prefix : QString();
    for (int i = 1; i <= n; ++i) {
        PageButtonView* b = make(this, prefix + QString::number(i));
        // Captures the number by value, so each button reports its own place. `onTouch` inside the
        // lambda is the page's callback, not the button's.
        b->onTouch = [this, i] {
            if (onTouch)
                onTouch(i);
        };
        b->onCaption = [this, i] {
            if (onCaption)
                onCaption(i);
        };
        buttons_.push_back(b);
    }
    pager_ = new PagerView(this, pagerClass);
    pager_->onTurn = [this](Turn t) {
        if (onTurn)
            onTurn(t);
    };
    refresh();
}

// Button 1 is element 0; with 20 buttons, 0 and 21 give null.
PageButtonView* PageView::button(int number) const
{
    return number >= 1 && number <= count() ? buttons_[size_t(number - 1)] : nullptr;
}

void PageView::refresh()
{
    const ButtonPage* page = host_.pageContainer(objectName());
    if (!page)
        return;
    // Stops at the shorter of the two lists. When the host's page has shrunk, the surplus widgets
    // keep their last look.
    for (size_t i = 0; i < buttons_.size() && i < page->buttons.size(); ++i)
        buttons_[i]->show(page->buttons[i]);
    pager_->show(page->pager);
}

void PageView::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // N equal cells, in one row up to eight, else in a square-ish grid; the pager takes the
    // last cell when it is shown, as the fills leave that button unused.
    const int n = std::max(1, count());
    // For 20 buttons the root is rounded up to 5 columns, and (20 + 4) / 5 gives 4 rows. For 35 it
    // is 6 by 6 with one cell empty.
    const int cols = n <= 8 ? n : int(std::ceil(std::sqrt(double(n))));
    const int rows = (n + cols - 1) / cols;
    const int w = width() / cols;
    const int h = height() / rows;
    auto cell = [&](int i) { return QRect((i % cols) * w, (i / cols) * h, w, h); };
    for (int i = 0; i < count(); ++i)
        buttons_[size_t(i)]->setGeometry(cell(i));
    pager_->setGeometry(cell(n - 1));
    // The pager shares its cell with the last button, so it must be on top to be seen and touched.
    pager_->raise();
}

OrderingScreenView::OrderingScreenView(QWidget* parent, PageHost& host)
    : QWidget(parent), host_(host),
      menus_(new PageView(this, host, QStringLiteral("menuctn"),
                          [](QWidget* p, const QString& n) { return new mmenubtn(p, n); })),
      kinds_(new PageView(this, host, QStringLiteral("kindctn"),
                          [](QWidget* p, const QString& n) { return new kmenubtn(p, n); })),
      goods_(new PageView(this, host, QStringLiteral("goodctn"),
                          [](QWidget* p, const QString& n) { return new gmenubtn(p, n); }))
{
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(menus_, 1);
    lay->addWidget(kinds_, 1);
    lay->addWidget(goods_, 3);
    // The clicks redraw through the host (PageHost::redraw); a host without widgets of its
    // own gets its views drawn here after each click as well.
    menus_->onTouch = [this](int i) {
        menuClick(host_, i);
        refresh();
    };
    kinds_->onTouch = [this](int i) {
        kindClick(host_, i);
        // The menu page is left as it is; only the kinds and the goods are drawn again.
        refresh({QStringLiteral("kindctn"), QStringLiteral("goodctn")});
    };
    menus_->onCaption = [this](int i) {
        captionClick(host_, QStringLiteral("menuctn"), i);
        refresh({QStringLiteral("menuctn")});
    };
    kinds_->onCaption = [this](int i) {
        captionClick(host_, QStringLiteral("kindctn"), i);
        refresh({QStringLiteral("kindctn")});
    };
    for (PageView* v : {menus_, kinds_, goods_})
        v->onTurn = [this, v](Turn t) {
            pagerClick(host_, v->objectName(), t);
            refresh();
        };
    goods_->onTouch = [this](int i) {
        // The page is fetched again at each touch and the number checked against it, as it may
        // hold fewer buttons than were made. Button 1 hands over element 0.
        const ButtonPage* page = host_.pageContainer(QStringLiteral("goodctn"));
        if (page && i >= 1 && size_t(i) <= page->buttons.size() && onGoods)
            onGoods(page->buttons[size_t(i - 1)]);
    };
}

void OrderingScreenView::refresh(const QStringList& containers)
{
    // An empty list means all three pages, which is also the default.
    for (PageView* v : {menus_, kinds_, goods_})
        if (containers.isEmpty() || containers.contains(v->objectName()))
            v->refresh();
}

ChoiceDialogView::ChoiceDialogView(QWidget* parent, ChoiceHost& host, bool setMeal) : QWidget(parent), host_(host)
{
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    const QString pagerClass = setMeal ? QStringLiteral("pointbtnp") : QStringLiteral("pointbtns");
    auto choices = [](QWidget* p, const QString& n) -> PageButtonView* { return new gmenubtns(p, n); };
    // Makes one page with the choice click and the pager click for the dialog's kind. The inner
    // lambdas copy `name` and `setMeal`, since they run long after the constructor's locals are
    // gone. A null result means the host has no such container.
    auto add = [&](const QString& name, const PageView::MakeButton& make) -> PageView* {
        if (!host.pageContainer(name))
            return nullptr;
        auto* v = new PageView(this, host, name, make, pagerClass);
        lay->addWidget(v, 1);
        pages_.push_back(v);
        v->onTouch = [this, name](int i) {
            choiceTouch(host_, name, i);
            refresh();
        };
        v->onTurn = [this, name, setMeal](Turn t) {
            if (setMeal)
                setMealPagerClick(host_, name, t);
            else
                flavourPagerClick(host_, name, t);
            refresh();
        };
        return v;
    };
    const QString groups = setMeal ? QStringLiteral("menuctnp") : QStringLiteral("menuctno");
    if (!setMeal)
        add(QStringLiteral("menuctn"), choices);
    PageView* g = setMeal ? add(groups, [](QWidget* p, const QString& n) -> PageButtonView* { return new gmenubtnp(p, n); })
                          : add(groups, [](QWidget* p, const QString& n) -> PageButtonView* { return new gmenubtno(p, n); });
    add(setMeal ? QStringLiteral("menuctnpi") : QStringLiteral("menuctnoi"), choices);
    // Replaces the choice click that `add` gave the group page with the group click; its pager
    // click from `add` stays.
    if (g) {
        g->onTouch = [this, setMeal](int i) {
            if (setMeal)
                setGroupClick(host_, i);
            else
                flavourGroupClick(host_, i);
            refresh();
        };
        g->onCaption = [this, groups](int i) {
            groupCaptionClick(host_, groups, i);
            refresh();
        };
    }
}

// Searches the pages that were made by object name, which is the container's name.
PageView* ChoiceDialogView::page(const QString& container) const
{
    for (PageView* v : pages_)
        if (v->objectName() == container)
            return v;
    return nullptr;
}

void ChoiceDialogView::refresh()
{
    for (PageView* v : pages_)
        v->refresh();
}

TastePageView::TastePageView(QWidget* parent, ChoiceHost& host)
    : PageView(parent, host, kTastePage, [](QWidget* p, const QString& n) -> PageButtonView* { return new gflavbtn(p, n); })
{
    // The base's `host_` is private, so the lambda holds its own reference to the host, which
    // therefore has to outlive this view.
    onTouch = [this, &host](int i) {
        tasteTouch(host, i);
        refresh();
    };
}

} // namespace kv::pos
