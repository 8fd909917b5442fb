// schema/viewdefs.h
#pragma once
#include "platform/db/schema.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>
#include <vector>

namespace kv::schema {

// The stored views of the two databases as data. Every view reads all columns of one base table
// of its own database. Its kind is told by its suffix:
//   _V   header and detail of a document window: updatable, key fields, send updates;
//   _SV  pick lists: the rows whose key is not less than the opening window's pkeyvalue;
//   _UV  the quick adjustment's work grid; _TV the keyboard's candidate grid.
// Only the _V views send updates to their table.

// The views of a database ("sa" or "si"), in the order the builder creates them.
std::vector<db::ViewDef> viewDefinitions(const QString& database);

// One view by name, without case ("dayitem_v").
std::optional<db::ViewDef> viewDefinition(const QString& name);

// The fifteen settings every view stores, in their order; views differ only in sendUpdates.
// `baseTables` names the base table as database and table ("sa!sales").
QList<QPair<QString, QString>> viewSettings(const QString& baseTables, bool sendUpdates);

// The four settings each field of a view gets, in column order, as the builder means them:
// key field only for the key fields of a view that sends updates, the update name as
// database!table.column, the base column's type and width.
std::vector<db::ViewFieldSettings> viewFieldSettings(const db::ViewDef& view);

} // namespace kv::schema
