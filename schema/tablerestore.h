// schema/tablerestore.h: the rows of a table carried into a rebuilt structure
#pragma once
#include "platform/db/field.h"
#include "platform/db/value.h"

#include <QString>

#include <vector>

struct sqlite3;

namespace kv::schema {

// A value of a source row that the new structure did not take as it stood: stored empty (the
// new column cannot hold it), or stored cut or rounded to the new width.
struct RestoreLoss
{
    QString table;
    qint64 record = 0; // the row's record number in the source
    QString column;
    QString value;     // as the source held it
    QString what;      // why it was stored empty, or what was stored
    bool storedEmpty = true;
};

// One value of a source column taken into a column of the new structure. Within a family
// (text and memo, number and integer, date and date-time) as the engine stores it; any value
// into text by its text form; text into a number or a date only when the whole text reads as
// one. A value the column cannot take gives the column's blank and false, with why; a value
// taken cut or rounded gives true and says what was stored in *changed.
bool carryValue(const kv::db::Value& in, const kv::db::FieldDef& to, kv::db::Value* out, QString* why,
                QString* changed);

// Appends every row of `table` in the attached schema `source` to the same table of `main`
// on `db`, in record order, column by column by name: a column of the new structure that the
// source lacks keeps its blank, a source column the new structure lacks is dropped. A column
// whose definition did not change is copied as it is stored; a changed one value by value
// through carryValue, each value it does not take as it stood listed in `losses`. Runs inside
// the caller's transaction. The count of rows carried, or -1 with the engine's message.
qint64 restoreTable(sqlite3* db, const QString& source, const QString& table, std::vector<RestoreLoss>* losses,
                    QString* error);

} // namespace kv::schema
