// schema/tabledefs.h
#pragma once
#include "platform/db/schema.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace kv::schema {

// The tables of the two databases as data: every column with its type, width and decimals in
// table order, and every index tag in the order it is created. The builders create exactly
// these, and tests hold the built databases against them.

// The tables of a database ("sa" or "si", without case), in the order the builder creates them.
std::vector<db::TableDef> tableDefinitions(const QString& database);

// One table by name, without case ("sales", "DAYITEM").
std::optional<db::TableDef> tableDefinition(const QString& name);

// The database ("sa" or "si") that holds a table or a view, empty when neither does.
QString databaseOf(const QString& tableOrView);

// The two databases, in the order they are built.
QStringList databaseNames();

} // namespace kv::schema
