// platform/report/cursorsource.h
#pragma once
#include "platform/report/reportsource.h"

namespace kv::db {
class Cursor;
}

namespace kv::report {

// A work table's cursor as the rows of a report, from its current row on. The cursor's record
// pointer moves with the report; a bookmark is a place in the cursor's order.
class CursorSource : public ReportSource
{
public:
    explicit CursorSource(kv::db::Cursor& cursor) : cursor_(cursor) {}

    const kv::db::FieldList& fields() const override;
    bool eof() const override;
    kv::db::Value value(int field) const override;
    using ReportSource::value;
    bool next() override;
    qint64 bookmark() const override;
    bool rewind(qint64 bookmark) override;
    qint64 recno() const override;

private:
    kv::db::Cursor& cursor_;
};

} // namespace kv::report
