// platform/db/appender.h
#pragma once
#include "platform/db/field.h"
#include "platform/db/value.h"

#include <QString>
#include <QStringList>

#include <vector>

struct sqlite3_stmt;

namespace kv::db {

class DataSession;

// Appends many rows to a table of the session in one go, for imports: each value fitted to its
// field as a cursor would store it, the columns not named left to their blanks. The rows are
// written as they come, inside the session's transaction when one is open.
class Appender
{
public:
    Appender(DataSession& s, const QString& table, const QStringList& columns);
    ~Appender();
    Appender(const Appender&) = delete;
    Appender& operator=(const Appender&) = delete;

    bool ok() const { return stmt_ != nullptr; }
    QString error() const { return error_; }
    // One row, its values in the order of the columns; refused whole when a value does not fit.
    bool append(const std::vector<Value>& values);

private:
    DataSession& s_;
    QString table_;
    FieldList fields_;
    sqlite3_stmt* stmt_ = nullptr;
    QString error_;
};

} // namespace kv::db
