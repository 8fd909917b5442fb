// platform/report/htmloutput.h
#pragma once
#include "platform/report/reportdocument.h"

#include <QString>

namespace kv::report {

// The report as one HTML page: each report page a sheet of paper with its texts, lines, boxes
// and pictures (embedded) where the page has them, in millimetres.
QString documentHtml(const ReportDocument& doc, const PageRange& range);
bool writeHtml(const ReportDocument& doc, const QString& path, const PageRange& range, QString* error);

} // namespace kv::report
