// platform/report/textoutput.h
#pragma once
#include "platform/report/reportdocument.h"

#include <QString>

namespace kv::report {

// The report as plain text: a header line naming the detail band's fields in their order
// (a description of the columns, not aligned with them), then every page's texts line by line,
// each text at its place on a grid of 2.54 mm a character (a Chinese character takes two),
// right-aligned texts ending where they end on the page. Pages are separated by a form feed.
QString documentText(const ReportDocument& doc, const PageRange& range);

// The same written to a file in UTF-8; all or nothing.
bool writeText(const ReportDocument& doc, const QString& path, const PageRange& range, QString* error);

} // namespace kv::report
