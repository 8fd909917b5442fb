// platform/report/reportsource.h
#pragma once
#include "platform/db/field.h"
#include "platform/db/value.h"

#include <QString>

namespace kv::report {

// The rows a layout runs over: typed fields, a current row that moves forward, and a bookmark
// to come back to (the page count runs over the rows once before the output run).
class ReportSource
{
public:
    virtual ~ReportSource() = default;
    virtual const kv::db::FieldList& fields() const = 0;
    virtual bool eof() const = 0;
    // The field of the current row; the blank value of its type at end of file.
    virtual kv::db::Value value(int field) const = 0;
    virtual bool next() = 0;                       // false when it ran into end of file
    virtual qint64 bookmark() const = 0;           // the current place
    virtual bool rewind(qint64 bookmark) = 0;      // back to a place taken by bookmark()
    virtual qint64 recno() const = 0;              // the current row's number, for messages

    int fieldIndex(QStringView name) const { return kv::db::findField(fields(), name); }
    kv::db::Value value(QStringView name) const;
};

} // namespace kv::report
