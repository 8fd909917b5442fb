// platform/report/memorysource.h
#pragma once
#include "platform/report/reportsource.h"

#include <vector>

namespace kv::report {

// Rows held in memory: for tests, previews and callers that build their rows themselves.
class MemorySource : public ReportSource
{
public:
    MemorySource() = default;
    MemorySource(kv::db::FieldList fields, std::vector<std::vector<kv::db::Value>> rows = {});

    void append(std::vector<kv::db::Value> row);   // missing trailing values are blank
    qint64 rowCount() const { return qint64(rows_.size()); }
    void goTop() { pos_ = 0; }

    const kv::db::FieldList& fields() const override { return fields_; }
    bool eof() const override { return pos_ >= qint64(rows_.size()); }
    kv::db::Value value(int field) const override;
    using ReportSource::value;
    bool next() override;
    qint64 bookmark() const override { return pos_; }
    bool rewind(qint64 bookmark) override;
    qint64 recno() const override { return eof() ? 0 : pos_ + 1; }

private:
    kv::db::FieldList fields_;
    std::vector<std::vector<kv::db::Value>> rows_;
    qint64 pos_ = 0;
};

} // namespace kv::report
