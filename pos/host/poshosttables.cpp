// pos/host/poshosttables.cpp: the table map of the host window: its form-set properties,
// `tablectn`, `timer1`, the colours and the buttons.
#include "pos/host/poshost.h"

#include "pos/sale/salelines.h"
#include "pos/tables/tableactions.h"
#include "pos/views/areatablebutton.h"
#include "pos/views/tablebutton.h"

#include "framework/getkey.h"
#include "framework/stextbox.h"

#include "runtime/globals.h"
#include "runtime/sysmark.h"

#include "platform/os/clock.h"

#include <QDebug>
#include <QGridLayout>
#include <QTimer>

using kv::db::Value;

namespace kv::pos {

namespace {

// The host's defaults where the program has not set its own: light colours of the states
// (RGB numbers, red + 256 green + 65536 blue) and the line kinds' words.
void declareMapVariables()
{
    // Each variable is tested before it is assigned, so a second map, or a program with its own
    // settings, keeps the values already there.
    auto& g = kv::runtime::globals();
    // Packs a colour into one number: rgb(255, 230, 120) is 255 + 58880 + 7864320 = 7923455.
    auto rgb = [](int r, int gr, int b) { return Value::integer(r + 256 * gr + 65536 * b); };
    const std::pair<const char*, Value> defaults[] = { { "_xEmptyColor", rgb(235, 235, 235) },
        { "_xSavecolor", rgb(255, 230, 120) }, { "_xUseColor", rgb(255, 160, 120) },
        { "_xPayColor", rgb(150, 210, 150) }, { "_xMobilemark", Value::integer(0) } };
    for (const auto& [name, value] : defaults)
        if (!g.exists(QString::fromLatin1(name)))
            g.assign(QString::fromLatin1(name), value, kv::runtime::Scope::Global);
    // The mark's one character at 97 picks the language: "!" gives the English words. As existing
    // variables are kept, a later change of the mark does not alter words already declared.
    const bool english = kv::runtime::getNmark(QStringLiteral("0"), 97, 1) == u"!";
    const std::pair<const char*, QString> words[]
        = { { "_xAttachname", attachWord(english) }, { "_xDiscountname", kDiscount },
              { "_xService", english ? QStringLiteral("Service") : QStringLiteral("服務") } };
    for (const auto& [name, word] : words)
        if (!g.exists(QString::fromLatin1(name)))
            g.assign(QString::fromLatin1(name), Value::text(word), kv::runtime::Scope::Global);
}

// A button leaves the map at once (no longer found by its name, not shown) and is deleted
// once the event that removed it is done.
void retire(QWidget* w)
{
    // Clearing the name frees it for a new button with the same pkno while this one awaits
    // deletion. Until then it is still a child of the container, so addTableMap() may retire it
    // again; that does no harm, as Qt deletes an object once however often deleteLater() is
    // called.
    w->setObjectName(QString());
    w->hide();
    w->deleteLater();
}

int colourOf(const char* name)
{
    // The largest packed colour, 16777215, fits an int.
    return int(kv::runtime::globals().value(QString::fromLatin1(name)).toInt());
}

} // namespace

// Lays out one area and can be called again for the next. Properties, variables, timer and
// container are made on the first call and kept; the buttons are replaced each time.
QWidget* PosHost::addTableMap(const QString& areano, const std::vector<tables::MapRow>& rows, MapKind kind)
{
    const std::pair<const char*, QVariant> props[]
        = { { "pcmdtype", 0 }, { "ppklist", QString() }, { "poldpkno", 0 }, { "poldtableno", QString() },
              { "poldtradeno", QString() }, { "paddtableno", QString() }, { "paddtablepk", 0 },
              { "pnowareano", QString() }, { "paddmode", false }, { "paddlock", false }, { "pprepkno", 0 },
              { "ptablesize", false }, { "ptablemove", false }, { "ploginuser", false } };
    // A property that is already there keeps its value, so laying out the map anew does not reset
    // a command or mode in progress. The type of each default matters too, since it becomes the
    // type of the new property.
    for (const auto& [name, value] : props)
        if (!prop(QString::fromLatin1(name)).isValid())
            declareProp(QString::fromLatin1(name), value);
    // Unlike the defaults above, the area is overwritten on every call.
    setFormProp(QStringLiteral("pnowareano"), areano);
    declareMapVariables();
    QWidget* f = form1();
    // Created stopped, with 30 seconds between ticks; setTimer() starts it.
    if (!timer1_) {
        timer1_ = new QTimer(f);
        timer1_->setObjectName(QStringLiteral("timer1"));
        // The map's periodic redraw is the host's own work; a running timer without it must
        // not spin.
        timer1_->setInterval(30000);
    }
    if (!tablectn_) {
        tablectn_ = new QWidget(f);
        tablectn_->setObjectName(QStringLiteral("tablectn"));
        tablectn_->setMinimumSize(640, 400);
        if (auto* grid = qobject_cast<QGridLayout*>(f->layout()))
            grid->addWidget(tablectn_, grid->rowCount(), 0, 1, 4);
    }
    // A map shows one area: the buttons of the last one go, later, since the touch that lays
    // the map out anew may still run in one of them.
    for (QWidget* old : tablectn_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        retire(old);
    // Settings, colours and time are read once before the loop, so all buttons of one layout are
    // drawn from the same values.
    const tables::MapSettings m = tables::MapSettings::read();
    const tables::StateColours c = stateColours();
    const QTime now = kv::os::Clock::time();
    for (const tables::MapRow& r : rows) {
        if (kind == MapKind::PerTable) {
            auto* b = new tablebtn(tablectn_, r.pkno);
            // The plain face gives place and looks from the row; refreshFace() then puts the state
            // on top, so the order matters.
            tables::plainFace(b->face, r, m, c);
            tables::refreshFace(b->face, r, now, m, c);
            // pkno is captured by value: the row belongs to the caller's list, and the button
            // outlives it.
            b->onTouch = [this, pkno = r.pkno] { tables::tableTouch(*this, pkno); };
            b->refresh();
        } else {
            auto* b = new kvtablebtn(tablectn_, r.pkno);
            tables::plainFace(b->face, r, m, c);
            // Area rows carry no state, so the button starts without a time and with no guests;
            // refreshAreaRowFace() then reads the state through this host. If that fails, a
            // warning is logged and the button stays on the map.
            b->face.intime.clear();
            b->face.guests = QStringLiteral("0人");
            b->onTouch = [this, pkno = r.pkno] { tables::areaRowTouch(*this, pkno); };
            b->refresh();
            if (!tables::refreshAreaRowFace(*this, b->face))
                qWarning().noquote() << "area-row map: status row of" << areano << "not read";
        }
    }
    return tablectn_;
}

tablebtn* PosHost::tableButton(int pkno) const
{
    // Both kinds of button use the same name for a pkno, so the type in findChild() tells them
    // apart. Null before the first map.
    return tablectn_ ? tablectn_->findChild<tablebtn*>(tableButtonName(pkno), Qt::FindDirectChildrenOnly)
                     : nullptr;
}

kvtablebtn* PosHost::areaTableButton(int pkno) const
{
    return tablectn_ ? tablectn_->findChild<kvtablebtn*>(tableButtonName(pkno), Qt::FindDirectChildrenOnly)
                     : nullptr;
}

void PosHost::setTimer(bool on)
{
    if (!timer1_)
        return;
    // Starting a timer that already runs begins its interval anew.
    if (on)
        timer1_->start();
    else
        timer1_->stop();
}

QString PosHost::lockBoxText() const
{
    auto* box = stextbox(1);
    // A missing box and a blank one both read as an empty string.
    return box ? box->value().toText() : QString();
}

void PosHost::setLockBoxText(const QString& text)
{
    if (auto* box = stextbox(1))
        box->setValue(Value::text(text));
}

void PosHost::setLayoutBox(int number, const Value& value)
{
    // Numbers outside 1 to 11 have no getkey, so the value is dropped without an error.
    if (auto* g = getkeyBox(number))
        if (auto* t = dynamic_cast<kv::framework::TextBox*>(g->Text1()))
            t->setValue(value);
}

// The face lives inside its button, so the pointer dies with it: do not keep it past
// removeTableFace() or a new addTableMap(). After changing the face, call faceChanged() to have
// the button redrawn.
tables::TableFace* PosHost::tableFace(int pkno)
{
    if (tablebtn* b = tableButton(pkno))
        return &b->face;
    if (kvtablebtn* b = areaTableButton(pkno))
        return &b->face;
    return nullptr;
}

void PosHost::faceChanged(int pkno)
{
    if (tablebtn* b = tableButton(pkno))
        b->refresh();
    else if (kvtablebtn* b = areaTableButton(pkno))
        b->refresh();
}

tables::TableFace* PosHost::addTableFace(int pkno)
{
    if (!tablectn_)
        return nullptr;
    // A pkno already on the map gives its existing face, of either kind, so no two buttons share a
    // name.
    if (tables::TableFace* f = tableFace(pkno))
        return f;
    auto* b = new tablebtn(tablectn_, pkno);
    b->onTouch = [this, pkno] { tables::tableTouch(*this, pkno); };
    // Qt keeps a child hidden when it is added to a parent already on screen, hence the explicit
    // show(). The face is still blank here; the caller fills it and then calls faceChanged().
    b->show();
    return &b->face;
}

bool PosHost::removeTableFace(int pkno)
{
    QWidget* b = tableButton(pkno);
    if (!b)
        b = areaTableButton(pkno);
    if (b)
        retire(b);
    // retire() defers the deletion, so b still tells whether a button was found. A second call for
    // the same pkno gives false, because the name is gone.
    return b != nullptr;
}

bool PosHost::tableAction(int pkno, bool areaRow)
{
    // The owner's function replaces the built-in actions completely, and its result is returned as
    // it is.
    if (runTableAction)
        return runTableAction(*this, pkno, areaRow);
    return areaRow ? tables::areaRowAction(*this, pkno) : tables::tableMapAction(*this, pkno);
}

tables::StateColours PosHost::stateColours() const
{
    // The values are matched by position, so their order must follow the fields of StateColours.
    // They are read afresh on each call, after addTableMap() has declared them.
    return { colourOf("_xEmptyColor"), colourOf("_xSavecolor"), colourOf("_xUseColor"),
        colourOf("_xPayColor") };
}

} // namespace kv::pos
