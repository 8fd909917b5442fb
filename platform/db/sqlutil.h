// platform/db/sqlutil.h
#pragma once
#include "platform/db/field.h"
#include "platform/db/value.h"

#include <QString>

#include <sqlite3.h>

namespace kv::db::sql {

// "name" with inner quotes doubled; identifiers are checked against the catalogue before use.
QString quoteId(const QString& id);
// A name the engine will paste as an identifier: letters, digits and underscores only.
bool isPlainName(const QString& id);

// A column of a table as the engine creates it: the declared type carrying the field, not
// null, its blank as default, text in Big5 order.
QString columnDefinition(const FieldDef& f);
// The column list of a table: the record identity, then the fields.
QString columnDefinitions(const FieldList& fields);

void bind(sqlite3_stmt* st, int index, const Value& v);
// A column read as the field's type.
Value read(sqlite3_stmt* st, int col, const FieldDef& f);
// A column read by its storage class, for results without a declared type.
Value readLoose(sqlite3_stmt* st, int col);

QDate parseDate(const unsigned char* s, int n);
QDateTime parseDateTime(const unsigned char* s, int n);

// Runs statements without parameters; false with the engine's message.
bool execSimple(sqlite3* db, const QString& sqlText, QString* error);
QString lastError(sqlite3* db);

// The collation and functions the program's queries rely on, registered on every connection.
void registerAll(sqlite3* db);

} // namespace kv::db::sql
