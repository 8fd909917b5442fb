// platform/report/pdfoutput.cpp
#include "platform/report/pdfoutput.h"

#include "platform/report/pagepainter.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace kv::report {

bool writePdf(const ReportDocument& doc, const QString& path, const PageRange& range, QString* error)
{
    auto fail = [&](const QString& m) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, m);
        return false;
    };
    bool any = false;
    for (const ReportPage& p : doc.pages)
        any = any || range.contains(p.number);
    if (!any)
        return fail(QStringLiteral("no page in the range"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    {
        QPdfWriter writer(&file);
        writer.setResolution(1200);
        writer.setTitle(doc.name);
        writer.setCreator(QStringLiteral("kvlumo_si"));
        writer.setPageLayout(pageLayoutFor(doc));
        QPainter painter;
        if (!painter.begin(&writer))
            return fail(QStringLiteral("the PDF writer could not start"));
        PagePainter pp(doc);
        const double dpm = writer.resolution() / 25.4;
        bool first = true;
        for (const ReportPage& p : doc.pages) {
            if (!range.contains(p.number))
                continue;
            if (!first)
                writer.newPage();
            first = false;
            pp.paint(painter, p, dpm);
        }
        painter.end();
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

} // namespace kv::report
