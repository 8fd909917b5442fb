// platform/report/htmloutput.cpp
#include "platform/report/htmloutput.h"

#include "platform/report/fontmap.h"

#include <QBuffer>
#include <QImageReader>
#include <QSaveFile>

namespace kv::report {

namespace {

// Builds one self-contained HTML text from a report document: a style sheet with the page size and
// a class per font, then a block for each page in the range. Items are placed at absolute
// millimetre positions; texts and pictures become elements of their own, while a page's lines and
// boxes are gathered into a single SVG drawing beneath them. Pictures are embedded as base64, so
// the saved file needs no picture files beside it.
QString mm(double v) { return QString::number(v, 'f', 2) + QStringLiteral("mm"); }

QString cssColor(QRgb c) { return QColor::fromRgba(c).name(); }

// The type is read from the bytes themselves; data Qt does not recognise is labelled PNG.
QString mimeOf(const QByteArray& bytes)
{
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    const QByteArray fmt = QImageReader::imageFormat(&b);
    return QStringLiteral("image/") + QString::fromLatin1(fmt.isEmpty() ? QByteArray("png") : fmt);
}

} // namespace

QString documentHtml(const ReportDocument& doc, const PageRange& range)
{
    QString h;
    h += QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>\n<style>\n")
             .arg(doc.name.toHtmlEscaped());
    // The relative position makes the page the origin for its absolutely placed items, and
    // white-space:pre keeps runs of blanks that HTML would otherwise collapse.
    h += QStringLiteral("body{background:#888;margin:0;padding:8px}\n"
                        ".page{position:relative;background:#fff;margin:0 auto 8px auto;overflow:hidden;width:%1;height:%2}\n"
                        ".t{position:absolute;white-space:pre;overflow:visible;line-height:1.2}\n"
                        ".p{position:absolute}\nsvg{position:absolute;left:0;top:0}\n"
                        "@media print{body{background:none;padding:0}.page{margin:0;page-break-after:always}}\n")
             .arg(mm(doc.pageSize.width()), mm(doc.pageSize.height()));
    // The class number is the index into doc.fonts that a text item carries. The layout's own
    // family is named first, so the mapped one serves where the reader's machine lacks it.
    for (size_t i = 0; i < doc.fonts.size(); ++i) {
        const FontSpec& f = doc.fonts[i];
        h += QStringLiteral(".f%1{font-family:'%2','%3',sans-serif;font-size:%4pt;%5%6%7}\n")
                 .arg(i)
                 .arg(f.family, mapFontFamily(f.family))
                 .arg(f.size)
                 .arg(f.bold ? QStringLiteral("font-weight:bold;") : QString(),
                      f.italic ? QStringLiteral("font-style:italic;") : QString(),
                      f.underline ? QStringLiteral("text-decoration:underline;") : QString());
    }
    h += QStringLiteral("</style></head><body>\n");
    for (const ReportPage& p : doc.pages) {
        if (!range.contains(p.number))
            continue;
        h += QStringLiteral("<div class=\"page\" id=\"page%1\">\n").arg(p.number);
        // The drawing is complete once the last item has been seen, so its place is remembered
        // here; among these positioned elements a later one covers an earlier one.
        const qsizetype svgAt = h.size(); // lines and boxes go below the texts
        QString svg;
        for (const PageItem& it : p.items) {
            const QRectF& r = it.rect;
            switch (it.kind) {
            case PageItem::Text: {
                const char* align = (it.align & Qt::AlignRight) ? "right" : ((it.align & Qt::AlignHCenter) ? "center" : "left");
                // The last eight strings go in with one arg() call, which does not rescan what it
                // inserts, so a "%1" in the report's text is printed as it stands.
                h += QStringLiteral("<div class=\"t f%1\" style=\"left:%2;top:%3;width:%4;height:%5;text-align:%6;color:%7%8\">%9</div>\n")
                         .arg(it.font)
                         .arg(mm(r.left()), mm(r.top()), mm(r.width()), mm(r.height()), QLatin1String(align), cssColor(it.color),
                              it.clip ? QStringLiteral(";overflow:hidden") : QString(), it.text.toHtmlEscaped());
                break;
            }
            case PageItem::Line:
                // Pen styles other than Solid share one dash pattern, 1 mm on and 1 mm off.
                svg += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\" stroke-width=\"%6\"%7/>\n")
                           .arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom())
                           .arg(cssColor(it.color)).arg(it.penWidth)
                           .arg(it.penStyle == PenStyle::Solid ? QString() : QStringLiteral(" stroke-dasharray=\"1,1\""));
                break;
            case PageItem::Box:
                // A fill of 0 means no fill; opaque black is 0xff000000 and is still painted.
                svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" stroke=\"%6\" stroke-width=\"%7\" fill=\"%8\"/>\n")
                           .arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height()).arg(it.radius)
                           .arg(cssColor(it.color)).arg(it.penWidth)
                           .arg(it.fill ? cssColor(it.fill) : QStringLiteral("none"));
                break;
            case PageItem::Picture: {
                if (it.picture < 0 || it.picture >= int(doc.pictures.size()))
                    break;
                const QByteArray& bytes = doc.pictures[size_t(it.picture)];
                const char* fit = it.scale == PictureScale::Stretch ? "fill" : (it.scale == PictureScale::Fit ? "contain" : "none");
                h += QStringLiteral("<img class=\"p\" style=\"left:%1;top:%2;width:%3;height:%4;object-fit:%5;object-position:left top\" src=\"data:%6;base64,%7\">\n")
                         .arg(mm(r.left()), mm(r.top()), mm(r.width()), mm(r.height()), QLatin1String(fit), mimeOf(bytes),
                              QString::fromLatin1(bytes.toBase64()));
                break;
            }
            }
        }
        // The viewBox repeats the page size in millimetres as plain numbers, so one drawing unit
        // is one millimetre and item coordinates go in unscaled.
        if (!svg.isEmpty())
            h.insert(svgAt, QStringLiteral("<svg width=\"%1\" height=\"%2\" viewBox=\"0 0 %3 %4\">\n%5</svg>\n")
                     .arg(mm(doc.pageSize.width()), mm(doc.pageSize.height()))
                     .arg(doc.pageSize.width()).arg(doc.pageSize.height())
                     .arg(svg));
        h += QStringLiteral("</div>\n");
    }
    h += QStringLiteral("</body></html>\n");
    return h;
}

// QSaveFile writes to a temporary file and replaces the target at commit(), so a failed write
// leaves an existing file as it was. The first failing step ends the chain, and its reason goes to
// error, which may be null.
bool writeHtml(const ReportDocument& doc, const QString& path, const PageRange& range, QString* error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(documentHtml(doc, range).toUtf8()) < 0 || !f.commit()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

} // namespace kv::report
