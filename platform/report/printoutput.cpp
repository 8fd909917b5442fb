// platform/report/printoutput.cpp
#include "platform/report/printoutput.h"

#include "platform/report/pagepainter.h"
#include "platform/report/printersettings.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

namespace kv::report {

bool printDocument(const ReportDocument& doc, QPrinter* printer, const PageRange& range, QString* error)
{
    bool any = false;
    for (const ReportPage& p : doc.pages)
        any = any || range.contains(p.number);
    if (!any) {
        if (error)
            *error = QStringLiteral("no page in the range %1-%2").arg(range.first).arg(range.last);
        return false;
    }
    printer->setFullPage(true);
    printer->setPageLayout(pageLayoutFor(doc));
    applyPrinterSettings(doc.printer, printer);
    // The layout's page decides the orientation: its objects are placed for it.
    printer->setPageOrientation(pageLayoutFor(doc).orientation());
    printer->setDocName(doc.name);
    QPainter painter;
    if (!painter.begin(printer)) {
        if (error)
            *error = QStringLiteral("the printer %1 could not start").arg(printer->printerName());
        return false;
    }
    PagePainter pp(doc);
    const double dpm = printer->resolution() / 25.4;
    bool first = true;
    for (const ReportPage& p : doc.pages) {
        if (!range.contains(p.number))
            continue;
        if (!first && !printer->newPage()) {
            painter.end();
            if (error)
                *error = QStringLiteral("the printer %1 failed on page %2").arg(printer->printerName()).arg(p.number);
            return false;
        }
        first = false;
        pp.paint(painter, p, dpm);
    }
    if (!painter.end()) {
        if (error)
            *error = QStringLiteral("the printer %1 failed").arg(printer->printerName());
        return false;
    }
    return true;
}

} // namespace kv::report
