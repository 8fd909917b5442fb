// platform/report/pagepainter.h
#pragma once
#include "platform/report/reportdocument.h"

#include <QFont>
#include <QImage>

#include <optional>
#include <vector>

class QPageLayout;
class QPainter;
class QPaintDevice;

namespace kv::report {

// Draws the pages of a document with a QPainter: onto a printer, a PDF writer or an image.
// Text is drawn line by line as the document holds it (the paginator made the line breaks).
class PagePainter
{
public:
    explicit PagePainter(const ReportDocument& doc);
    ~PagePainter();
    // The page's top-left corner at the painter's origin; dotsPerMm device units to a millimetre.
    void paint(QPainter& painter, const ReportPage& page, double dotsPerMm);

private:
    struct Font;
    Font& font(int index, QPaintDevice* device);
    const QImage& picture(int index);

    const ReportDocument& doc_;
    std::vector<Font> fonts_;
    std::vector<std::optional<QImage>> pictures_;
};

// The document's page size as a page layout with no margins (landscape when wider than high).
QPageLayout pageLayoutFor(const ReportDocument& doc);

} // namespace kv::report
