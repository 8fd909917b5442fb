// platform/report/reportdocument.h
#pragma once
#include "platform/db/value.h"
#include "platform/report/layout.h"

#include <QByteArray>
#include <QRectF>
#include <QRgb>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

namespace kv::report {

// One thing drawn on a page, in millimetres from the paper's top-left corner.
struct PageItem
{
    enum Kind : quint8 { Text, Line, Box, Picture };
    Kind kind = Text;
    BandKind band = BandKind::Detail;
    quint16 font = 0;          // index into ReportDocument::fonts
    quint8 align = 0x21;       // Qt::Alignment bits: horizontal | vertical
    bool clip = true;          // text: clipped to its rectangle (stretched text is not)
    PenStyle penStyle = PenStyle::Solid;
    QRectF rect;               // line: from topLeft to bottomRight
    QString text;              // text: lines separated by '\n'
    kv::db::Value value;       // field text: the value it was printed from (spreadsheets keep numbers)
    QString format;            // field text: its mask
    QRgb color = 0xff000000;
    QRgb fill = 0;             // box: 0 is no fill
    double penWidth = 0.2;
    double radius = 0;
    qint32 picture = -1;       // index into ReportDocument::pictures
    PictureScale scale = PictureScale::Fit;
};

struct ReportPage
{
    int number = 0;            // the page's number in the whole report
    std::vector<PageItem> items;
};

// Pages of a run of a layout: display lists that every output draws from. Saved as the
// program's own report document, pages without the data that made them.
class ReportDocument
{
public:
    QString name;              // the layout's name
    QSizeF pageSize{210, 297}; // millimetres
    int totalPages = 0;        // pages of the whole report (pages may hold a range only)
    QStringList printer;       // the layout's printer settings
    QStringList columns;       // the detail band's field names, left to right (text output header)
    std::vector<FontSpec> fonts;
    std::vector<QByteArray> pictures; // encoded image files
    std::vector<ReportPage> pages;

    int fontIndex(const FontSpec& f);
    int pictureIndex(const QByteArray& encoded);

    // The program's own document format. Saving is all or nothing.
    bool save(const QString& path, QString* error) const;
    static bool open(const QString& path, ReportDocument* out, QString* error);
};

// Pages first to last of a report; 0 for either means every page. A range whose last page is
// before its first holds no page.
struct PageRange
{
    int first = 0;
    int last = 0;
    bool all() const { return first <= 0 || last <= 0; }
    bool contains(int page) const { return all() || (page >= first && page <= last); }
};

} // namespace kv::report
