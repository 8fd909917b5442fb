// framework/detailrows.cpp
#include "framework/detailrows.h"

#include "framework/entryrules.h"
#include "framework/formset.h"
#include "framework/recordsteps.h"

#include "runtime/sysmark.h"

#include "platform/db/cursor.h"
#include "platform/db/session.h"

#include <optional>
#include <vector>

using kv::db::Cursor;
using kv::db::Value;

namespace kv::framework {

namespace {

bool numericField(const Cursor& c, QStringView name, int* index)
{
    const int i = c.fieldIndex(name);
    if (i < 0)
        return false;
    const auto type = c.fieldDef(i).type;
    if (type != kv::db::FieldType::Numeric && type != kv::db::FieldType::Integer)
        return false;
    *index = i;
    return true;
}

enum class Rebuild { InsertAfterCurrent, DeleteCurrent };

// The rows shown rebuilt in one walk in the cursor's order: each row is read, marked deleted and
// appended again right away (numbered by its new place in `field`, unless that is -1), so that
// no row is read twice and no copy of all the rows is held beside the cursor's. The current row
// gets a blank row after it, or is not appended again. The place (from 1) of the row the pointer
// stood on; past the last row, the number of rows.
int rebuildRows(Cursor& c, Rebuild what, int field)
{
    const bool atEnd = c.eof();
    const qint64 current = c.recno();
    std::vector<Value> blank;
    for (const kv::db::FieldDef& f : c.fields())
        blank.push_back(f.blank());
    int place = 0, number = 0, k = 0;
    std::optional<qint64> firstCopy;
    auto put = [&](std::vector<Value> values) {
        if (field >= 0)
            values[size_t(field)] = Value::number(++number);
        c.append(values);
        if (!firstCopy)
            firstCopy = c.recno();
    };
    bool more = c.goTop();
    // The copies follow the old rows in the cursor's order: the walk ends at the first of them.
    while (more && !(firstCopy && c.recno() == *firstCopy)) {
        ++place;
        const bool isCurrent = !atEnd && c.recno() == current;
        std::vector<Value> values = c.row();
        c.deleteRow();
        more = c.skip();
        const qint64 next = more ? c.recno() : 0;
        if (isCurrent)
            k = place;
        if (!(isCurrent && what == Rebuild::DeleteCurrent))
            put(std::move(values));
        if (isCurrent && what == Rebuild::InsertAfterCurrent)
            put(blank);
        if (more)
            more = c.go(next);
    }
    return atEnd ? place : k;
}

// The pointer on row n (from 1) of the rows shown; the first row for n below 1.
void goToRow(Cursor& c, qint64 n)
{
    c.goTop();
    if (n > 1)
        c.skip(n - 1);
}

} // namespace

int renumberedField(const Cursor& c)
{
    int i = -1;
    if (numericField(c, u"line_no", &i) || numericField(c, u"no", &i))
        return i;
    return -1;
}

bool insertRowAfter(Cursor& c)
{
    if (c.eof())
        return false;
    const int k = rebuildRows(c, Rebuild::InsertAfterCurrent, renumberedField(c));
    goToRow(c, k + 1);
    return true;
}

void deleteCurrentRow(Cursor& c, bool renumberRows)
{
    const int k = rebuildRows(c, Rebuild::DeleteCurrent, renumberRows ? renumberedField(c) : -1);
    goToRow(c, k - 1);
}

void copyCurrentRow(Cursor& c)
{
    std::vector<Value> copy = c.row(); // blanks past the last row
    c.append(copy);
    const int field = renumberedField(c);
    if (field >= 0) {
        double n = 0;
        for (bool more = c.goTop(); more; more = c.skip())
            c.replace(field, Value::number(++n));
    }
    c.goBottom();
    c.skip(1);
}

bool maskAllows(const QString& mask, int column)
{
    return column < 1 || column > mask.size() || mask[column - 1] != u'0';
}

DetailGrid::~DetailGrid() = default;

Cursor* DetailGrid::cursor() const
{
    FormSet* set = formSet();
    return set && !pbrowselect.trimmed().isEmpty() ? set->session().cursor(pbrowselect.trimmed()) : nullptr;
}

int DetailGrid::mode() const
{
    FormSet* set = formSet();
    return set ? set->pcondflag : 2;
}

bool DetailGrid::enterGrid()
{
    if (!isEntryMode(mode()))
        return false;
    if (Cursor* c = cursor()) {
        formSet()->session().select(c->alias());
        if (!c->goTop())
            c->appendBlank();
    }
    return true;
}

bool DetailGrid::columnEditable(int column) const
{
    return isEntryMode(mode()) && maskAllows(pbrowmark, column);
}

bool DetailGrid::rowButtonsUsable() const
{
    return isEntryMode(mode());
}

void DetailGrid::rowColChanged(int relativeColumn, int relativeRow)
{
    pactivecol = relativeColumn;
    pactiverow = relativeRow;
    FormSet* set = formSet();
    const Cursor* selected = set ? set->session().selected() : nullptr;
    pnowrecno = selected ? selected->recno() : 0;
}

void DetailGrid::Scmdbtn1Click()
{
    Cursor* c = cursor();
    if (!rowButtonsUsable() || !c)
        return;
    KeepSelection keep(formSet()->session());
    formSet()->session().select(c->alias());
    if (insertRowAfter(*c))
        rowsChanged();
}

void DetailGrid::Scmdbtn2Click()
{
    Cursor* c = cursor();
    if (!rowButtonsUsable() || !c)
        return;
    KeepSelection keep(formSet()->session());
    formSet()->session().select(c->alias());
    deleteCurrentRow(*c, kv::runtime::getmark(26, 1) == u'0');
    rowsChanged();
}

void DetailGrid::Scmdbtn3Click()
{
    Cursor* c = cursor();
    if (!rowButtonsUsable() || !c)
        return;
    KeepSelection keep(formSet()->session());
    formSet()->session().select(c->alias());
    copyCurrentRow(*c);
    rowsChanged();
}

} // namespace kv::framework
