// employees/fieldbinding.cpp
#include "employees/fieldbinding.h"

#include "framework/entrycontrols.h"
#include "framework/entryrules.h"
#include "framework/formset.h"
#include "framework/textbox.h"
#include "framework/textget.h"

#include "platform/db/cursor.h"
#include "platform/db/session.h"

#include <QAbstractButton>
#include <QDebug>

#include <utility>

using kv::db::FieldType;
using kv::db::Value;

namespace kv::employees {

FieldBinding::FieldBinding(kv::framework::FormSet& set, const QString& alias, QObject* parent)
    : QObject(parent), set_(set), alias_(alias)
{
}

// Looked up by alias at each use and never kept, so no pointer outlives a cursor that was closed
// or reopened. The callers here test the result for null.
kv::db::Cursor* FieldBinding::cursor() const
{
    return set_.session().cursor(alias_);
}

void FieldBinding::text(kv::framework::TextBox* box, const QString& field)
{
    bound_.append({Bound::Text, box, field});
    // The handler holds its own copy of the binding, because a reference into bound_ could dangle
    // once the list grows. Having this object as context, the connection ends with it.
    connect(box, &QLineEdit::textChanged, this, [this, b = bound_.last()] { store(b); });
}

void FieldBinding::memo(kv::framework::textget* box, const QString& field)
{
    bound_.append({Bound::Memo, box, field});
    connect(box, &QPlainTextEdit::textChanged, this, [this, b = bound_.last()] { store(b); });
}

void FieldBinding::check(QAbstractButton* box, const QString& field)
{
    bound_.append({Bound::Check, box, field});
    connect(box, &QAbstractButton::toggled, this, [this, b = bound_.last()] { store(b); });
}

void FieldBinding::option(kv::framework::opkey* group, const QString& field)
{
    bound_.append({Bound::Option, group, field});
    connect(group, &kv::framework::opkey::valueChanged, this, [this, b = bound_.last()] { store(b); });
}

// The showing_ test keeps show() from writing back: filling a control raises the same change
// signal as typing does, and without the test a mere redraw would store values into the row.
bool FieldBinding::storable() const
{
    const kv::db::Cursor* c = cursor();
    return !showing_ && c && !c->eof() && kv::framework::isEntryMode(set_.pcondflag);
}

// Runs on each change signal of a bound control: reads the control by its kind, turns the value
// into one the field takes, and replaces the field in the current row. A field the cursor does not
// have is passed over.
void FieldBinding::store(const Bound& b)
{
    if (!storable())
        return;
    kv::db::Cursor* c = cursor();
    const int i = c->fieldIndex(b.field);
    if (i < 0)
        return;
    const kv::db::FieldDef& f = c->fieldDef(i);
    Value v;
    // The casts rely on the binding methods, which record each kind only with its own control
    // class; a new kind needs a case here and in showOne.
    switch (b.kind) {
    case Bound::Text: v = static_cast<kv::framework::TextBox*>(b.control)->value(); break;
    case Bound::Memo: v = static_cast<kv::framework::textget*>(b.control)->boxValue(); break;
    case Bound::Check: {
        const bool on = static_cast<QAbstractButton*>(b.control)->isChecked();
        v = f.type == FieldType::Logical ? Value::logical(on) : Value::number(on ? 1 : 0);
        break;
    }
    case Bound::Option: v = Value::number(static_cast<kv::framework::opkey*>(b.control)->value()); break;
    }
    QString e;
    // On refusal the stored value goes back into the control. showing_ is raised around that, or
    // the change signal would start another store from inside this one.
    if (!c->replace(i, v, &e)) {
        qWarning().noquote() << "binding" << alias_ << b.field << ":" << e;
        showing_ = true;
        showOne(b, c);
        showing_ = false;
        return;
    }
    // Reached only after a successful replace. The test is needed because calling an unset
    // std::function throws.
    if (stored)
        stored(b.field);
}

void FieldBinding::show()
{
    kv::db::Cursor* c = cursor();
    if (!c)
        return;
    showing_ = true;
    for (const Bound& b : std::as_const(bound_))
        showOne(b, c);
    showing_ = false;
}

void FieldBinding::showOne(const Bound& b, kv::db::Cursor* c)
{
    const int i = c->fieldIndex(b.field);
    if (i < 0)
        return;
    const kv::db::FieldDef& f = c->fieldDef(i);
    // At the end of the file a field reads as the blank of its type.
    const Value v = c->field(i);
    switch (b.kind) {
    case Bound::Text: {
        auto* box = static_cast<kv::framework::TextBox*>(b.control);
        if (f.type == FieldType::Character)
            box->setFieldWidth(f.width);
        // A number is rebuilt with the field's decimals so that the box shows that many places;
        // other types pass through unchanged.
        box->setValue(f.type == FieldType::Numeric ? Value::number(v.toDouble(), f.decimals) : v);
        break;
    }
    case Bound::Memo:
        static_cast<kv::framework::textget*>(b.control)->setBoxValue(v);
        break;
    case Bound::Check:
        // Only exactly 1 ticks a numeric flag; a stored 2 shows as clear.
        static_cast<QAbstractButton*>(b.control)->setChecked(f.type == FieldType::Logical ? v.toBool() : v.toDouble() == 1);
        break;
    case Bound::Option:
        static_cast<kv::framework::opkey*>(b.control)->setValue(int(v.toDouble()));
        break;
    }
}

} // namespace kv::employees
