// schema/schemadump.h
#pragma once
#include <QString>

namespace kv::schema {

// A text listing of a database: its tables with their row counts, columns and tags, and its
// views with their condition, order, parameters, key and updatable fields, settings and field
// settings. The two forms print alike, so a built database can be compared line by line with
// what the builders mean to build.

// The database ("sa" or "si") as built in the data folder; empty with *error when it cannot be
// opened.
QString dumpDatabase(const QString& dataFolder, const QString& database, QString* error = nullptr);

// The same listing of the definitions, every table empty.
QString dumpDefinitions(const QString& database);

} // namespace kv::schema
