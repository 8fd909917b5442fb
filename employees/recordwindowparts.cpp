// employees/recordwindowparts.cpp
#include "employees/recordwindowparts.h"

#include "employees/recordwindow.h"

#include "framework/fgetkey.h"
#include "framework/getkey.h"
#include "framework/textbox.h"
#include "framework/touchbar.h"

#include "runtime/msgbox.h"
#include "runtime/uiservice.h"

#include "platform/db/session.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kv::employees {

kv::framework::fgetkey* recordKeyBox(QWidget* form, const QString& caption, const QString& pickForm,
                                     const QString& table, const QString& keyField, const QString& order)
{
    // The form is the Qt parent and so deletes the box; callers keep the returned pointer without
    // owning it.
    auto* key = new kv::framework::fgetkey(form);
    key->setObjectName(QStringLiteral("fgetkey1"));
    key->Label1()->setText(caption);
    key->pmainkey = true;
    key->pshowform = pickForm;
    key->pshowselect = table;
    key->pshowkey = keyField;
    key->pshoworder = order;
    return key;
}

kv::framework::getkey* recordNameBox(QWidget* form, const QString& caption)
{
    auto* name = new kv::framework::getkey(form);
    name->setObjectName(QStringLiteral("getkey1"));
    name->Label1()->setText(caption);
    return name;
}

void setUpRecordMenu(WindowMenu& menu, WindowPointer& pointer, const QString& table, const QString& keyField,
                     std::function<bool()> checkSave, std::function<void()> query)
{
    // Menu and pointer get the same table and key field in one assignment, so saving and moving
    // work on the same records.
    menu.ptablename = pointer.ptablename = table;
    menu.pmainfield = pointer.pmainkey = keyField;
    menu.pitemtable.clear();
    pointer.pitemtable.clear();
    menu.checkSave = std::move(checkSave);
    menu.query = std::move(query);
    // The print step captures nothing and is the same for each window set up here, while
    // `checkSave` and `query` come from the window and may refer to it, so they must not be called
    // after it is gone.
    menu.print = [] { kv::runtime::doForm(QStringLiteral("psales")); };
}

void openRecordTable(kv::db::DataSession& s, const QString& table, const QString& order, const QString& who)
{
    kv::db::OpenOptions o;
    o.mode = kv::db::OpenMode::Shared;
    o.order = order;
    o.buffering = kv::db::Buffering::Row;
    QString e;
    // A failed open does not end the window: it is logged, and the steps that need the table must
    // test for a cursor, as the employee window's query does.
    if (!s.openTable(table, o, &e))
        qWarning().noquote() << who << e;
    s.select(table);
}

bool acceptVerdict(const SaveVerdict& v, kv::framework::TextBox* key)
{
    // The messages appear whether or not the save is stopped, so a verdict can warn and still let
    // the save go on. They come before the focus change, which would otherwise be disturbed by the
    // message boxes.
    for (const QString& m : v.messages)
        kv::runtime::msgbox(m);
    if (v.stop)
        key->setFocus(Qt::OtherFocusReason);
    return !v.stop;
}

void layOutRecordWindow(QWidget* form, kv::framework::TouchBars& touch, QLayout* fields, QHBoxLayout* bottom)
{
    // The function bar takes the width the toolbar leaves, and the fields take the height left by
    // the bars and the bottom row. Building the outer layout on the form makes it the form's own
    // layout, and the widgets in the nested layouts become the form's children.
    auto* bars = new QHBoxLayout;
    bars->addWidget(touch.toolbar1());
    bars->addWidget(touch.funbar(), 1);
    auto* layout = new QVBoxLayout(form);
    layout->addLayout(bars);
    layout->addLayout(fields, 1);
    layout->addLayout(bottom);
}

} // namespace kv::employees
