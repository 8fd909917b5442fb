// platform/report/odtoutput.h
#pragma once
#include "platform/report/reportdocument.h"

#include <QString>

namespace kv::report {

// The report as a word-processor document (.odt): each page a borderless table of its rows of
// texts, columns as in the spreadsheet output, pictures after the page's table, a page break
// between pages. All or nothing.
bool writeOdt(const ReportDocument& doc, const QString& path, const PageRange& range, QString* error);

} // namespace kv::report
