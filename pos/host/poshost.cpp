// pos/host/poshost.cpp
#include "pos/host/poshost.h"

#include "pos/display/serialportcontrol.h"
#include "pos/host/saleviews.h"
#include "pos/ordering/goodsbutton.h"
#include "pos/ordering/orderingpages.h"
#include "pos/ordering/orderingpromotions.h"
#include "pos/views/pageview.h"

#include "framework/cursormodel.h"
#include "framework/fgetkey.h"
#include "framework/getkey.h"
#include "framework/memberboxes.h"
#include "framework/stextbox.h"

#include "runtime/uiservice.h"

#include "platform/db/cursor.h"
#include "platform/db/session.h"
#include "platform/os/pathmap.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QTableView>

using kv::db::Value;

namespace kv::pos {

// The object name is what ties the shape to its callers: shape() finds it by this name through
// control(), so a shape renamed later is no longer reached by clickHook().
HostShape::HostShape(QWidget* parent, const QString& name) : QWidget(parent)
{
    setObjectName(name);
}

void HostShape::Click()
{
    // An unset onClick is allowed: the host window assigns it after construction, and until then a
    // click does nothing.
    if (onClick)
        onClick();
}

void HostShape::mouseReleaseEvent(QMouseEvent* event)
{
    // Acts on the release of the left button and goes through the virtual Click(), so a touch and
    // clickHook() take the same path.
    if (event->button() == Qt::LeftButton)
        Click();
}

// Builds the controls that the rest of the class looks up by name. The object names are therefore
// the contract: changing one makes control() return null, and the setters then do nothing.
PosHost::PosHost(const QString& name) : stdforms(name)
{
    QWidget* f = form1();
    auto* layout = new QGridLayout(f);
    auto* customer = new kv::framework::fgetkey(f);
    customer->setObjectName(QStringLiteral("fgetkey2"));
    layout->addWidget(customer, 0, 0);
    // Four boxes to a row, the getkeys from row 1 and the stextboxes from row 4. For i = 6, (i -
    // 1) / 4 is 1 and (i - 1) % 4 is 1, so getkey6 lies at row 2, column 1 and stextbox6 at row 5,
    // column 1.
    for (int i = 1; i <= 11; ++i) {
        auto* g = new kv::framework::getkey(f);
        g->setObjectName(QStringLiteral("getkey%1").arg(i));
        layout->addWidget(g, 1 + (i - 1) / 4, (i - 1) % 4);
        layout->addWidget(kv::framework::makeStextbox(f, QStringLiteral("stextbox%1").arg(i)), 4 + (i - 1) / 4,
                          (i - 1) % 4);
    }
    auto* browse = new QWidget(f);
    browse->setObjectName(QStringLiteral("xbrowse1"));
    // Start values for activateGridRow(): 0 means no row has been entered yet, so its first call
    // lands on the first line.
    browse->setProperty("pActiverow", 0);
    browse->setProperty("pActivecol", 1);
    auto* browseLayout = new QGridLayout(browse);
    grid_ = new QTableView(browse);
    grid_->setObjectName(QStringLiteral("grid1"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    browseLayout->addWidget(grid_);
    layout->addWidget(browse, 7, 0, 1, 4);
    auto* photo = new QWidget(f);
    photo->setObjectName(QStringLiteral("gphoto"));
    auto* photoLayout = new QGridLayout(photo);
    photo_ = new QLabel(photo);
    photo_->setObjectName(QStringLiteral("image3"));
    photo_->setScaledContents(true);
    photoLayout->addWidget(photo_);
    layout->addWidget(photo, 0, 1);
    for (const char* s : {"shape7", "shape9", "shape48"})
        layout->addWidget(new HostShape(f, QString::fromLatin1(s)), 0, 2);
    for (const char* s : {"kvmscom", "kvmscom2", "kvmscomqty"})
        new SerialPortControl(f, QString::fromLatin1(s));
}

PosHost::~PosHost()
{
    // The view belongs to form1 and the model to this host, so the view lets go of the model
    // before either is torn down.
    if (grid_)
        grid_->setModel(nullptr);
}

void PosHost::registerDialog(const QString& name, kv::runtime::FormRunner runner)
{
    // The registry belongs to the program, not to one window, hence the static method: a runner
    // added here is found by its name whichever host is open.
    kv::runtime::ui().forms().add(name, std::move(runner));
}

bool PosHost::openSale(const QString& tradeno, QString* error)
{
    // Set before the views open, since the lookup below reads the host's properties while they do.
    ptradeno = tradeno;
    kv::db::DataSession& s = session();
    // Gives the views their values from the host's properties. A name without a property yields
    // nullopt, which differs from a property holding a blank string; numbers go over as text, so a
    // pdispport of 1 becomes "1".
    auto lookup = [this](const QString& name) -> std::optional<Value> {
        const QVariant v = prop(name);
        if (!v.isValid())
            return std::nullopt;
        return Value::text(v.toString());
    };
    // On failure the method returns here, before the model is replaced, so the grid keeps the
    // model it had.
    if (!openSaleViews(s, lookup, &linesView_, error))
        return false;
    // Deleting null is fine on the first sale. setModel() below gives the grid a new selection
    // model, and addLightTastePage() connects to the one present when it runs, so the sale has to
    // be opened before that page is added.
    delete model_;
    model_ = new kv::framework::CursorTableModel(s, this);
    // The order of the fields sets the column numbers of activateGridRow(): pActivecol 1 is
    // line_no, 2 is goodno.
    model_->setSource(linesView_, {{QStringLiteral("line_no"), QString()},
                                   {QStringLiteral("goodno"), QString()},
                                   {QStringLiteral("tradeqty"), QString()},
                                   {QStringLiteral("saleprice"), QString()}});
    grid_->setModel(model_);
    return true;
}

bool PosHost::saveSale(QString* error)
{
    return saveSaleViews(session(), error);
}

// Walks every descendant of form1 and returns the first widget whose name matches, so names must
// be unique whatever their case or depth. Objects that are not widgets are passed over, which is
// what makes the static_cast valid. Null when nothing matches.
QWidget* PosHost::control(const QString& name) const
{
    const QList<QObject*> all = form1()->findChildren<QObject*>();
    for (QObject* o : all)
        if (o->isWidgetType() && o->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<QWidget*>(o);
    return nullptr;
}

// Null when the number has no box or the control is of another type; callers have to check. The
// typed getters below work the same way.
kv::framework::stextbox* PosHost::stextbox(int number) const
{
    return qobject_cast<kv::framework::stextbox*>(control(QStringLiteral("stextbox%1").arg(number)));
}

kv::framework::getkey* PosHost::getkeyBox(int number) const
{
    return qobject_cast<kv::framework::getkey*>(control(QStringLiteral("getkey%1").arg(number)));
}

kv::framework::fgetkey* PosHost::customerBox() const
{
    return qobject_cast<kv::framework::fgetkey*>(control(QStringLiteral("fgetkey2")));
}

HostShape* PosHost::shape(const QString& name) const
{
    return qobject_cast<HostShape*>(control(name));
}

// A getkey or fgetkey is a frame around an inner text1 that holds the value, so those are
// unwrapped: "getkey7" gives its text1, while "stextbox3" gives the box itself. A null control
// passes through both casts and comes back null.
QWidget* PosHost::valueWidget(const QString& name) const
{
    QWidget* w = control(name);
    if (auto* f = qobject_cast<kv::framework::fgetkey*>(w))
        return f->Text1();
    if (auto* g = qobject_cast<kv::framework::getkey*>(w))
        return g->Text1();
    return w;
}

Value PosHost::boxValue(const QString& name) const
{
    auto* box = dynamic_cast<kv::framework::TextBox*>(valueWidget(name));
    // A missing control, or one that holds no text, reads as a default Value rather than an error.
    return box ? box->value() : Value();
}

void PosHost::setBoxValue(const QString& name, const Value& value)
{
    if (auto* box = dynamic_cast<kv::framework::TextBox*>(valueWidget(name)))
        box->setValue(value);
}

void PosHost::focusBox(const QString& name)
{
    if (QWidget* w = valueWidget(name))
        w->setFocus(Qt::OtherFocusReason);
}

void PosHost::clickHook(const QString& name)
{
    if (HostShape* s = shape(name))
        s->Click();
}

void PosHost::refreshGrid()
{
    // There is no model until openSale() has succeeded; before that a redraw has nothing to do.
    if (model_)
        model_->reload();
}

void PosHost::showPhoto(const QString& file)
{
    // Keeps the name as it was asked for, before the path is mapped, so photoShown() reports it
    // even when no picture could be read.
    photoFile_ = file;
    const QString local = kv::os::findPath(file);
    // Pictures only: a file that does not read as an image shows nothing.
    QImageReader reader(local);
    const QImage image = reader.read();
    // The empty pixmap clears the previous goods' picture.
    photo_->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
}

SerialPortControl* PosHost::serialControl(const QString& name)
{
    // Searches by type as well as name, since control() returns plain widgets.
    for (SerialPortControl* c : form1()->findChildren<SerialPortControl*>())
        if (c->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

void PosHost::activateGridRow()
{
    QWidget* browse = control(QStringLiteral("xbrowse1"));
    if (!browse || !model_)
        return;
    // Both count from 1 as the grid's own; a column not set is the first.
    const int row = browse->property("pActiverow").toInt();
    const int col = std::max(1, browse->property("pActivecol").toInt());
    // pActiverow counts from 1 and the model from 0, so the old value is the index of the next
    // row. With 0 and 1 set, the first call picks index (0, 0) and stores 1, the next picks (1,
    // 0). Past the last line the index is invalid and the current cell stays.
    const QModelIndex cell = model_->index(row, col - 1);
    if (cell.isValid())
        grid_->setCurrentIndex(cell);
    browse->setProperty("pActiverow", row + 1);
}

void PosHost::setFormProp(const QString& name, const QVariant& value)
{
    // The page families keep their counts and current pages in properties of their own.
    if (!setProp(name, value))
        declareProp(name, value);
}

// Names match by exact case here, unlike control(). The pointer stays good while further
// containers are added, because a std::map does not move its entries.
ButtonPage* PosHost::pageContainer(const QString& name)
{
    auto it = pages_.find(name);
    return it == pages_.end() ? nullptr : &it->second;
}

void PosHost::redraw(const QStringList& containers)
{
    if (ordering_)
        ordering_->refresh(containers);
    // Called for any list; it checks for itself whether the taste page exists and is meant.
    redrawLightTaste(containers);
}

OrderingScreenView* PosHost::addOrderingScreen(int buttons)
{
    if (ordering_)
        return ordering_;
    struct Level
    {
        const char* container;
        const char* prefix;
        const char* count;
    };
    // The pages and their counts must exist before the view is made and fillMenuPage() runs, as
    // both work on them through this host.
    for (const Level& l : {Level{"menuctn", "mbtn", "pmtotbtn"}, Level{"kindctn", "kbtn", "pktotbtn"},
                           Level{"goodctn", "gbtn", "pgtotbtn"}}) {
        ButtonPage& p = pages_[QString::fromLatin1(l.container)];
        p.name = QString::fromLatin1(l.container);
        p.prefix = QString::fromLatin1(l.prefix);
        p.buttons.assign(size_t(std::max(0, buttons)), PageButton());
        setFormProp(QString::fromLatin1(l.count), buttons);
    }
    ordering_ = new OrderingScreenView(form1(), *this);
    ordering_->setObjectName(QStringLiteral("orderingscreen"));
    // rowCount() is the first free row: with rows 0 to 7 taken by the constructor, the screen goes
    // into row 8 across all four columns.
    if (auto* grid = qobject_cast<QGridLayout*>(form1()->layout()))
        grid->addWidget(ordering_, grid->rowCount(), 0, 1, 4);
    // Copies the pressed button's properties into a GoodsButton of its own, so the touch does not
    // depend on the page data staying as it was.
    ordering_->onGoods = [this](const PageButton& b) {
        GoodsButton g;
        g.goodno = b.text(QStringLiteral("pgoodno"));
        g.goodname = b.text(QStringLiteral("pgoodname"));
        g.menu = b.text(QStringLiteral("ptsmenuno"));
        g.kind = b.number(QStringLiteral("ptskno"));
        g.item = b.number(QStringLiteral("ptsgno"));
        g.price = b.number(QStringLiteral("pprice"));
        goodsButtonTouch(*this, g, orderingPromotions);
    };
    // Fill first, then draw: refresh() shows what the page data holds at that moment.
    fillMenuPage(*this);
    ordering_->refresh();
    return ordering_;
}

} // namespace kv::pos
