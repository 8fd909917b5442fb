// platform/report/pdfoutput.h
#pragma once
#include "platform/report/reportdocument.h"

#include <QString>

namespace kv::report {

// Writes the document's pages in the range as a PDF file, fonts embedded (the Chinese faces as
// subsets of the Noto CJK fonts). All or nothing: a failed write leaves no partial file.
bool writePdf(const ReportDocument& doc, const QString& path, const PageRange& range, QString* error);

} // namespace kv::report
