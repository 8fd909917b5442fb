// platform/report/paginator.h
#pragma once
#include "platform/report/layout.h"
#include "platform/report/renderscope.h"
#include "platform/report/reportdocument.h"
#include "platform/report/reportsource.h"

#include <QString>

#include <memory>
#include <optional>

namespace kv::report {

struct RenderOptions
{
    PageRange range;        // pages kept in the document; the run stops after the last
    bool countOnly = false; // lay the pages out, keep none
};

// Runs a layout over rows from the source's current row: bands placed top to bottom, a new
// page where the next band no longer fits above the page footer, group headers and footers
// at each change of a group's value, report variables computed as the rows go by. With no rows
// the report is one page of the bands that do not need a row (title, page header, the group
// bands once, summary, page footer).
class Paginator
{
public:
    Paginator(const ReportLayout& layout, const RenderScope& scope);
    ~Paginator();
    Paginator(const Paginator&) = delete;
    Paginator& operator=(const Paginator&) = delete;

    // Compiles every expression of the layout against the fields once. A fault is reported
    // with its object, band and expression.
    bool prepare(const kv::db::FieldList& fields, QString* error);
    // One run; the source is left at end of file (or after the last page asked for). out may be
    // null for a count-only run. pageCount receives the pages laid out.
    bool run(ReportSource& source, const RenderOptions& options, ReportDocument* out, int* pageCount, QString* error);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The page total of a run, with the source put back where it was.
std::optional<int> countPages(const ReportLayout& layout, ReportSource& source, const RenderScope& scope,
                              QString* error);

// The report's pages in a document. When the scope holds no page total, a count run gives it
// first (and the source is put back for the output run), so "page x of y" prints right.
bool renderReport(const ReportLayout& layout, ReportSource& source, const RenderScope& scope, const PageRange& range,
                  ReportDocument* out, QString* error);

} // namespace kv::report
