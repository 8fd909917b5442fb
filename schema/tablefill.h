// schema/tablefill.h: filling an empty table from a file of its rows
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace kv::schema {

// The values of one row, in the order of the table's columns given to fillTable.
using FillRow = QStringList;

// Reads the rows out of the whole file; false, with why, for a line that is no row.
using FillParser = std::function<bool(const QByteArray& bytes, std::vector<FillRow>* rows, QString* error)>;

// Fills `table` of `database` in the data folder from `file`, all rows in one transaction, each
// as text in `columns`. A table that already holds rows is left as it is. The rows added go to
// `added`. False, with why, for a file that cannot be read or parsed (nothing is added then) or
// a database that cannot be written. Table and column names are the caller's own constants.
bool fillTable(const QString& dataFolder, const QString& file, const QString& database, const QString& table,
               const QStringList& columns, const FillParser& parse, qint64* added, QString* error);

} // namespace kv::schema
