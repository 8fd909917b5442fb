// platform/report/printoutput.h
#pragma once
#include "platform/report/reportdocument.h"

#include <QString>

class QPrinter;

namespace kv::report {

// Prints the document's pages in the range on the printer as it is set up, without a dialog:
// the page size of the layout first, then the layout's printer settings (paper, source,
// copies, duplex, colour); the orientation stays the layout page's. A range holding no page of the document prints nothing and fails.
bool printDocument(const ReportDocument& doc, QPrinter* printer, const PageRange& range, QString* error);

} // namespace kv::report
