// platform/report/xlsxoutput.h
#pragma once
#include "platform/report/reportdocument.h"

#include <QString>

namespace kv::report {

// The report as a spreadsheet (.xlsx): one sheet, a row for each row of texts of the pages, a
// column for each left edge the texts share. Field values that are numbers are written as
// numbers with a number format taken from their mask; everything else as text. All or nothing.
bool writeXlsx(const ReportDocument& doc, const QString& path, const PageRange& range, QString* error);

} // namespace kv::report
