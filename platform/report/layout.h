// platform/report/layout.h
#pragma once
#include "platform/db/value.h"

#include <QByteArray>
#include <QColor>
#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

namespace kv::report {

// A report layout as kept in rpt/<name>.kvr (JSON; see platform/report/LAYOUT.md). Every
// length is in millimetres, font sizes in points.

enum class BandKind { Title, PageHeader, GroupHeader, Detail, GroupFooter, PageFooter, Summary };
enum class ObjectType { Text, Field, Line, Box, Picture };
enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };
enum class Calculation { None, Sum, Count, Min, Max, Average };
enum class ResetAt { Report, Page, Group };
enum class PenStyle { Solid, Dash, Dot };
enum class PictureScale { Clip, Fit, Stretch };

struct FontSpec
{
    QString family;   // empty: the layout's default family
    double size = 0;  // points; 0: the layout's default size
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const FontSpec&) const = default;
};

struct ReportObject
{
    ObjectType type = ObjectType::Field;
    QString name;           // shown in messages; made up from the type and place when empty
    double x = 0, y = 0;    // from the band's top-left corner
    double width = 0, height = 0;
    QString text;           // text objects
    QString expression;     // field objects; picture objects taking their picture from a field
    QString format;         // picture mask of field objects: "999.99", "@Z 99,999"
    FontSpec font;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Top;
    bool stretch = false;   // text and field: grow downwards to hold all lines; box and
                            // vertical line: grow with the band
    bool suppressRepeated = false; // field: blank while equal to the value printed above it
    QString printWhen;      // condition; empty prints always
    QColor color = Qt::black;
    double penWidth = 0.2;  // line and box
    PenStyle penStyle = PenStyle::Solid;
    QColor fillColor;       // box: invalid means no fill
    double radius = 0;      // box corners
    QString file;           // picture: a file beside the layout (or an absolute path)
    PictureScale scale = PictureScale::Fit;
};

struct ReportBand
{
    BandKind kind = BandKind::Detail;
    QString group;          // group header and footer: the group's name
    double height = 0;
    QString printWhen;
    bool newPage = false;   // title: the body starts on a new page; summary: on a page of its own
    std::vector<ReportObject> objects;
};

struct ReportGroup
{
    QString name;
    QString expression;     // a change of its value starts a new group
    bool newPage = false;   // each group after the first starts on a new page
    bool reprintHeader = false; // the header prints again at the top of each page the group runs on
    bool keepTogether = true;   // the header never stands alone at the bottom of a page
};

struct ReportVariable
{
    QString name;
    QString expression;
    Calculation calculation = Calculation::None;
    ResetAt reset = ResetAt::Report;
    QString group;          // reset at group: the group's name
    kv::db::Value initial;  // value before the first row and after each reset
};

struct PageSetup
{
    QString paper = QStringLiteral("A4"); // a paper name (A4, A3, A5, B4, B5, Letter, Legal) or Custom
    double width = 210, height = 297;     // portrait paper size; read for Custom only
    bool landscape = false;
    QMarginsF margins{10, 10, 10, 10};
    FontSpec font{QStringLiteral("新細明體"), 10};
};

struct ReportLayout
{
    QString name;
    PageSetup page;
    QStringList printer;    // printer settings, KEY=value lines
    std::vector<ReportVariable> variables;
    std::vector<ReportGroup> groups;   // outermost first
    std::vector<ReportBand> bands;

    // A new layout: an A4 page with a page header, a detail band and a page footer.
    static ReportLayout skeleton(const QString& name);

    QSizeF pageSize() const;          // the oriented page in millimetres
    const ReportBand* band(BandKind kind, const QString& group = QString()) const;
    ReportBand* band(BandKind kind, const QString& group = QString());
    int groupIndex(const QString& name) const;     // -1 when absent; names without case
    int variableIndex(const QString& name) const;
    // Puts the bands in printing order: title, page header, group headers outer to inner,
    // detail, group footers inner to outer, page footer, summary.
    void sortBands();
};

// Paper names and their portrait sizes in millimetres; an unknown name gives an empty size.
QSizeF paperSize(const QString& paper);
QStringList paperNames();

QString bandKindName(BandKind k);          // "pageHeader" ...
bool bandKindFromName(const QString& s, BandKind* out);
QString objectTypeName(ObjectType t);
bool objectTypeFromName(const QString& s, ObjectType* out);
QString calculationName(Calculation c);
bool calculationFromName(const QString& s, Calculation* out);

// JSON of a layout, read and written. Reading checks the structure (every band of a known kind,
// group bands naming existing groups, unique group and variable names) and reports the first
// fault with where it is.
bool readLayout(const QByteArray& json, ReportLayout* out, QString* error);
QByteArray writeLayout(const ReportLayout& layout);
bool validateLayout(const ReportLayout& layout, QString* error);

// Files. Saving is all or nothing: a failed save leaves the old file as it was.
bool loadLayoutFile(const QString& path, ReportLayout* out, QString* error);
bool saveLayoutFile(const QString& path, const ReportLayout& layout, QString* error);

// The file of a layout named without folder or extension, found in the folders of the search
// path in order, the name matched without case; empty when none holds it.
QString findLayoutFile(const QString& name, const QStringList& searchPath);
inline constexpr auto kLayoutExtension = ".kvr";

} // namespace kv::report
