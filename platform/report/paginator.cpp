// platform/report/paginator.cpp
#include "platform/report/paginator.h"

#include "platform/db/big5.h"
#include "platform/report/expression.h"
#include "platform/report/fontmap.h"
#include "platform/report/format.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <optional>

namespace kv::report {

using kv::db::Value;
using kv::db::ValueKind;

namespace {

// Text is measured at 1200 dots per inch, the resolution of the PDF output.
constexpr double kMeasureDpi = 1200;
// Millimetres per measured pixel, 25.4 / 1200 or about 0.0212. Line heights are multiplied by it;
// object widths are divided by it before wrapping, so 50 mm becomes about 2362 pixels.
constexpr double kPxToMm = 25.4 / kMeasureDpi;
// Slack in millimetres for the page-fit tests. Adding band heights as doubles leaves tiny errors,
// and without the slack a band that fits exactly could move to the next page.
constexpr double kEps = 1e-6;

QString bandLabel(const ReportBand& b, bool english)
{
    // Indexed by the integer value of the band kind, so the entries must stay in the order of the
    // BandKind enum.
    static const char* const zh[] = {"標題", "頁首", "群組首", "明細", "群組尾", "頁尾", "總結"};
    QString s = english ? bandKindName(b.kind) : QString::fromUtf8(zh[int(b.kind)]);
    if (!b.group.isEmpty())
        s += QStringLiteral(" %1").arg(b.group);
    return s;
}

// The name used in error messages. An unnamed object gets its type name and its position counted
// from 1, so index 2 ends in "#3".
QString objectLabel(const ReportObject& o, size_t index)
{
    return o.name.isEmpty() ? QStringLiteral("%1#%2").arg(objectTypeName(o.type)).arg(index + 1) : o.name;
}

// Breaks greedily: characters are added until one overflows, then the line ends after the last
// space or, if it has none, just before that character. With characters 10 wide and a width of 50,
// "ab cdef" overflows at "e" and gives "ab" and "cdef". Line feeds in the text always start a new
// line.
QStringList wrapText(const QString& text, const QFontMetricsF& fm, double maxWidth)
{
    QStringList lines;
    for (const QString& para : text.split(u'\n')) {
        qsizetype start = 0;
        qsizetype lastBreak = -1;
        double w = 0;
        for (qsizetype i = 0; i < para.size(); ++i) {
            const double cw = fm.horizontalAdvance(para.at(i));
            // The test on i lets a line take at least one character, so a column narrower than a
            // character gives one character per line and no empty lines.
            if (w + cw > maxWidth && i > start) {
                const qsizetype brk = lastBreak > start ? lastBreak : i;
                lines << kv::db::rtrim(para.mid(start, brk - start));
                start = brk;
                while (start < para.size() && para.at(start) == u' ' && start < i)
                    ++start;
                lastBreak = -1;
                // The scan is already past the new start, so the characters carried over must be
                // measured again. In the example above "cd" moves down and the new line starts at
                // width 20, not 0.
                w = fm.horizontalAdvance(para.mid(start, i - start));
            }
            w += cw;
            if (para.at(i) == u' ')
                lastBreak = i + 1;
        }
        // Added even when empty, so blank paragraphs keep their height and an empty text still
        // yields one line.
        lines << para.mid(start);
    }
    return lines;
}

} // namespace

// prepare() turns the layout into compiled bands once; run() then resets the run state and walks
// the rows. Bands go through measure() and then emitBand(), and y moves down the page between
// them. The compiled objects point into the layout, which must stay alive and unchanged as long as
// they are used.
struct Paginator::Impl
{
    // A layout object made ready for printing. Everything up to the line height is settled before
    // the rows are read; the last value changes as bands are placed.
    struct CObject
    {
        const ReportObject* o = nullptr;
        QString label;
        // Handles from the expression engine. This one stays -1 for texts, lines, boxes and
        // pictures read from a file.
        int expr = -1;
        int when = -1;
        FontSpec font;
        // Indexes into the tables of the document being filled, so run() sets both this and the
        // picture index anew for each output document.
        int fontIndex = 0;
        int pictureIndex = -1;
        QByteArray picture;
        quint8 align = 0;
        // Filled only for texts and fields, the objects that can wrap.
        std::optional<QFontMetricsF> metrics;
        double lineHeight = 0; // mm
        Value lastValue;       // suppress repeated values
        bool hasLast = false;
    };
    // A band the layout does not have is kept as an entry with a null pointer, which the bool
    // conversion reports, so callers can test a band without a separate flag.
    struct CBand
    {
        const ReportBand* b = nullptr;
        QString label;
        int when = -1;
        std::vector<CObject> objects;
        bool stretch = false;
        explicit operator bool() const { return b != nullptr; }
    };
    // The handle stays -1 for a Count variable, which evaluates nothing. The group index is set
    // only for variables that reset with a group.
    struct CVar
    {
        const ReportVariable* v = nullptr;
        int expr = -1;
        int group = -1;
    };
    // The running figures behind a variable's shown value. The decimals hold the largest number
    // seen so far, and the flag tells Min and Max whether they have taken a first value.
    struct Acc
    {
        double sum = 0;
        qint64 count = 0;
        int dec = 0;
        bool any = false;
    };
    // What measuring a band found, for placing it afterwards.
    struct Prepared
    {
        bool print = false;
        QString text;
        // Kept beside the text because repeats are detected on the value, not on its formatted
        // form, and because the page item carries it too.
        Value value;
        // Stays 0 unless a stretching text was wrapped; emitBand() takes the larger of this and
        // the object's own height.
        double height = 0;
    };

    Impl(const ReportLayout& l, const RenderScope& s) : layout(l), scope(s) {}

    const ReportLayout& layout;
    RenderScope scope;
    std::unique_ptr<ExpressionEngine> engine;
    kv::db::FieldList fields;
    CBand title, pageHeader, detail, pageFooter, summary;
    std::vector<CBand> groupHeaders, groupFooters;
    // Parallel to the layout's groups, outermost first, as are the vectors of group headers and
    // footers.
    std::vector<int> groupExpr;
    std::vector<CVar> vars;
    bool prepared = false;
    // A single pixel, never drawn on. It exists to give the font metrics the measuring resolution,
    // so line breaks do not depend on the screen.
    QImage measureDevice{1, 1, QImage::Format_RGB32};
    // What a count run needs of each row: the fields read by the expressions that decide the
    // layout (groups, print conditions, stretching texts), and whether it must keep the report
    // variables (one of those expressions reads one, or a variable's script could fail and
    // stop the run).
    std::vector<int> countFields;
    bool countVars = true;

    // run state
    ReportDocument* doc = nullptr;
    // Null while the current page is not kept: on a count run, outside the page range or without a
    // document. Bands are then still measured and y still moves, but nothing is emitted.
    ReportPage* page = nullptr;
    RenderOptions opts;
    int pageNo = 0;
    // All in millimetres from the top of the page: where the next band goes, where the body starts
    // below the headers, and where the body must end because the page footer starts there.
    double y = 0, bodyTop = 0, limit = 0;
    // The current row, the row before it, the variables, their copy from before the current row,
    // and the group keys of the current row.
    std::vector<Value> row, last, varValues, savedValues, groupNow;
    std::vector<Acc> acc, savedAcc;
    bool leanRows = false; // a count run: only countFields are read
    bool keepVars = true;
    // How many groups, counted from the outermost, have their header standing. A page break
    // reprints headers for these groups only, so it must be right before any call that may break
    // the page.
    int activeLevel = 0;
    // Set by the first error and polled by the loops; evaluation itself does not unwind the run.
    bool failed = false;
    // Set when the page range is exhausted or the sink declines more pages. By itself this is not
    // an error.
    bool stopped = false;
    bool beyond = false;   // the page last begun was never laid out
    QString error;
    // One entry per object of the band measured last on a kept page. The next measure() overwrites
    // it, so emitBand() must follow the measure() of the same band with no other band measured in
    // between.
    std::vector<Prepared> scratch;

    QString fail(const QString& object, const QString& band, const QString& expression, const QString& message)
    {
        // The four texts are filled in with one call, so a "%1" inside an expression or message is
        // not taken for a placeholder.
        return scope.english
            ? QStringLiteral("Report object \"%1\" (%2 band): expression \"%3\" is wrong: %4").arg(object, band, expression, message)
            : QStringLiteral("報表物件「%1」(%2)的運算式「%3」有誤: %4").arg(object, band, expression, message);
    }

    bool compileInto(const QString& expr, int* handle, const QString& object, const QString& band, QString* err)
    {
        QString e;
        *handle = engine->compile(expr, &e);
        if (*handle < 0) {
            if (err)
                *err = fail(object, band, expr, e);
            return false;
        }
        return true;
    }

    // A missing band succeeds and leaves an empty entry. Otherwise all conditions, expressions,
    // fonts and picture files are resolved here, so mistakes in them show up before the first row
    // is read.
    bool prepareBand(const ReportBand* b, CBand* out, QString* err)
    {
        *out = CBand{};
        if (!b)
            return true;
        out->b = b;
        out->label = bandLabel(*b, scope.english);
        if (!compileInto(b->printWhen, &out->when, out->label, out->label, err))
            return false;
        for (size_t i = 0; i < b->objects.size(); ++i) {
            const ReportObject& o = b->objects[i];
            CObject c;
            c.o = &o;
            c.label = objectLabel(o, i);
            if (!compileInto(o.printWhen, &c.when, c.label, out->label, err))
                return false;
            if ((o.type == ObjectType::Field || (o.type == ObjectType::Picture && o.file.isEmpty()))
                && !compileInto(o.expression, &c.expr, c.label, out->label, err))
                return false;
            c.font = o.font;
            if (c.font.family.isEmpty())
                c.font.family = layout.page.font.family;
            if (c.font.size <= 0)
                c.font.size = layout.page.font.size;
            // Family and size fall back one by one, but the style flags come from the page font
            // only when the object sets nothing at all. An object that sets just a size keeps its
            // own bold flag, even under a bold page font.
            if (o.font == FontSpec{}) {
                c.font.bold = layout.page.font.bold;
                c.font.italic = layout.page.font.italic;
                c.font.underline = layout.page.font.underline;
            }
            int h = o.align == HAlign::Center ? Qt::AlignHCenter : (o.align == HAlign::Right ? Qt::AlignRight : Qt::AlignLeft);
            // A format mask that implies an alignment wins over the alignment set on the field.
            if (o.type == ObjectType::Field && maskAlignment(o.format))
                h = maskAlignment(o.format);
            const int v = o.valign == VAlign::Middle ? Qt::AlignVCenter : (o.valign == VAlign::Bottom ? Qt::AlignBottom : Qt::AlignTop);
            // Qt's horizontal and vertical flags use separate bits that fit in one byte; right and
            // vertically centred is 0x02 | 0x80 = 0x82.
            c.align = quint8(h | v);
            if (o.type == ObjectType::Text || o.type == ObjectType::Field) {
                c.metrics.emplace(reportFont(c.font), &measureDevice);
                c.lineHeight = c.metrics->lineSpacing() * kPxToMm;
                out->stretch = out->stretch || o.stretch;
            }
            if (o.type == ObjectType::Picture && !o.file.isEmpty()) {
                const QString path = QDir(scope.layoutFolder).filePath(o.file);
                // Relative names are taken from the layout's folder, while QDir leaves absolute
                // paths as they are. The file is read once here and its bytes serve every row; if
                // it cannot be opened, preparation fails even when the object would never print.
                QFile f(path);
                if (!f.open(QIODevice::ReadOnly)) {
                    if (err)
                        *err = fail(c.label, out->label, o.file, f.errorString());
                    return false;
                }
                c.picture = f.readAll();
            }
            out->objects.push_back(std::move(c));
        }
        return true;
    }

    // --- evaluation ---------------------------------------------------------------------
    EvalContext context(const std::vector<Value>& r) const
    {
        // Holds pointers to the row and to the live variables, so it is built afresh for each
        // evaluation and sees the page number of that moment.
        EvalContext c;
        c.row = &r;
        c.variables = &varValues;
        c.pageNo = pageNo;
        c.pageTotal = scope.pageTotal;
        return c;
    }

    // Only the first error is recorded, as later ones may just follow from it. A value is returned
    // even on failure, so callers must look at the failed flag before trusting the outcome.
    Value eval(int handle, const std::vector<Value>& r, const QString& object, const QString& band, const QString& expr)
    {
        QString e;
        Value v = engine->evaluate(handle, context(r), &e);
        if (!e.isEmpty() && !failed) {
            failed = true;
            error = fail(object, band, expr, e);
        }
        return v;
    }

    // An empty condition prints. A null result does not print, a logical one decides by itself,
    // and any other value prints unless it is blank.
    bool when(int handle, const std::vector<Value>& r, const QString& object, const QString& band, const QString& expr)
    {
        if (!expr.isEmpty() && handle >= 0) {
            const Value v = eval(handle, r, object, band, expr);
            return v.isNull() ? false : (v.kind() == ValueKind::Logical ? v.toBool() : !v.isBlank());
        }
        return true;
    }

    // --- variables ----------------------------------------------------------------------
    void resetVar(size_t i)
    {
        const ReportVariable& v = *vars[i].v;
        varValues[i] = v.initial;
        acc[i] = Acc{};
        // The accumulator must start from the initial value as well: a Sum starting at 100 that
        // takes in 5 then shows 105, not 5.
        if (!v.initial.isNull() && (v.calculation == Calculation::Sum || v.calculation == Calculation::Average)) {
            acc[i].sum = v.initial.toDouble();
            acc[i].dec = v.initial.decimals();
        }
        // Without an initial value these show 0 instead of null until the first row is taken in.
        if (v.initial.isNull() && (v.calculation == Calculation::Sum || v.calculation == Calculation::Count))
            varValues[i] = Value::integer(0);
    }

    // Takes one row into the variables in layout order. Each result is stored at once, so an
    // expression further down the list reads the new values of the variables before it. Calling it
    // twice for one row counts the row twice, hence the saved copies in run().
    void updateVars(const std::vector<Value>& r)
    {
        for (size_t i = 0; i < vars.size(); ++i) {
            const ReportVariable& v = *vars[i].v;
            Acc& a = acc[i];
            if (v.calculation == Calculation::Count) {
                varValues[i] = Value::integer(++a.count);
                continue;
            }
            const Value x = eval(vars[i].expr, r, v.name, scope.english ? QStringLiteral("variable") : QStringLiteral("報表變數"), v.expression);
            switch (v.calculation) {
            case Calculation::None: varValues[i] = x; break;
            case Calculation::Sum:
                a.sum += x.toDouble();
                a.dec = std::max(a.dec, x.decimals());
                varValues[i] = Value::number(a.sum, a.dec);
                break;
            case Calculation::Average:
                a.sum += x.toDouble();
                a.dec = std::max(a.dec, x.decimals());
                ++a.count;
                // Shown with at least two decimals: the whole numbers 1 and 2 average to 1.50.
                varValues[i] = Value::number(a.sum / double(a.count), std::max(a.dec, 2));
                break;
            case Calculation::Min:
            case Calculation::Max:
                // The first value is taken without comparing, because the stored one may still be
                // the initial value or null.
                if (!a.any || (v.calculation == Calculation::Min ? kv::db::compareValues(x, varValues[i]) < 0
                                                                 : kv::db::compareValues(x, varValues[i]) > 0))
                    varValues[i] = x;
                a.any = true;
                break;
            case Calculation::Count: break;
            }
        }
    }

    // For groups, the variables of the given level and of the levels inside it start over: a
    // change at level 1 of three resets those of levels 1 and 2 and leaves level 0 running.
    void resetVars(ResetAt at, int fromGroup = 0)
    {
        for (size_t i = 0; i < vars.size(); ++i) {
            const ReportVariable& v = *vars[i].v;
            if (v.reset == at && (at != ResetAt::Group || vars[i].group >= fromGroup))
                resetVar(i);
        }
    }

    // --- bands --------------------------------------------------------------------------
    // The band's height for this row, with what its objects will print; false when the band
    // does not print.
    bool measure(CBand& band, const std::vector<Value>& r, double* height)
    {
        if (!when(band.when, r, band.label, band.label, band.b->printWhen))
            return false;
        // Off the kept pages the results are thrown away, so the scratch entries are left alone
        // and only stretching texts are looked at.
        const bool keep = page != nullptr;
        if (keep)
            scratch.assign(band.objects.size(), Prepared{});
        Prepared spare; // what a band off the kept pages measures; never placed
        double extra = 0;
        for (size_t i = 0; i < band.objects.size(); ++i) {
            CObject& c = band.objects[i];
            const ReportObject& o = *c.o;
            const bool textual = o.type == ObjectType::Text || o.type == ObjectType::Field;
            if (!keep && !(textual && o.stretch))
                continue; // a count run needs only what changes the band's height
            // A reference in both cases. The spare entry is cleared for each object so that
            // nothing of the previous one stays in it.
            Prepared& p = keep ? scratch[i] : (spare = Prepared{}, spare);
            p.print = when(c.when, r, c.label, band.label, o.printWhen);
            if (!p.print)
                continue;
            if (o.type == ObjectType::Text) {
                p.text = o.text;
            } else if (o.type == ObjectType::Field) {
                p.value = eval(c.expr, r, c.label, band.label, o.expression);
                p.text = formatValue(p.value, o.format, scope.dateStyle);
                if (o.suppressRepeated && c.hasLast && c.lastValue == p.value)
                    p.text.clear(); // the value printed above it still stands
            } else if (o.type == ObjectType::Picture && c.expr >= 0) {
                p.value = eval(c.expr, r, c.label, band.label, o.expression);
            }
            if (textual && o.stretch && !p.text.isEmpty()) {
                // The width goes to pixels and the height comes back in millimetres. A 5 mm field
                // with three lines of 4.2 mm needs 12.6 mm and adds 7.6 to the band. Objects do
                // not add up: the largest extra counts.
                const QStringList lines = wrapText(p.text, *c.metrics, o.width / kPxToMm);
                p.text = lines.join(u'\n');
                p.height = std::max(o.height, lines.size() * c.lineHeight);
                extra = std::max(extra, p.height - o.height);
            }
        }
        *height = band.b->height + extra;
        // A failed evaluation also reports the band as not printing, so callers stop placing it.
        return !failed;
    }

    // Turns the scratch entries of the last measure() into page items. The height must be the one
    // measure() returned, as the stretch is worked out from it.
    void emitBand(CBand& band, double top, double height)
    {
        if (!page)
            return;
        const double left = layout.page.margins.left();
        const double extra = height - band.b->height;
        for (size_t i = 0; i < band.objects.size(); ++i) {
            CObject& c = band.objects[i];
            const ReportObject& o = *c.o;
            const Prepared& p = scratch[i];
            if (!p.print)
                continue;
            const bool textual = o.type == ObjectType::Text || o.type == ObjectType::Field;
            // Remembered here and not in measure(), because a band may be measured twice before it
            // is placed and would otherwise suppress its own value. It runs before the empty-text
            // test, so suppressed values are remembered too.
            if (o.type == ObjectType::Field && o.suppressRepeated) {
                c.lastValue = p.value;
                c.hasLast = true;
            }
            PageItem it;
            it.band = band.b->kind;
            it.color = o.color.rgba();
            double h = o.height;
            // A text grows by what its own lines need, other objects by what the whole band
            // gained: a stretching 10 mm box in a band that grew by 7.6 mm becomes 17.6 mm high
            // and still frames the texts.
            if (o.stretch)
                h = textual ? std::max(o.height, p.height) : o.height + extra;
            it.rect = QRectF(left + o.x, top + o.y, o.width, h);
            switch (o.type) {
            case ObjectType::Text:
            case ObjectType::Field:
                if (p.text.isEmpty())
                    continue;
                it.kind = PageItem::Text;
                it.text = p.text;
                it.font = quint16(c.fontIndex);
                it.align = c.align;
                // A stretching text has had its rectangle grown to hold all lines, so only fixed
                // ones are clipped.
                it.clip = !o.stretch;
                if (o.type == ObjectType::Field) {
                    it.value = p.value;
                    it.format = o.format;
                }
                break;
            case ObjectType::Line:
                it.kind = PageItem::Line;
                it.penWidth = o.penWidth;
                it.penStyle = o.penStyle;
                break;
            case ObjectType::Box:
                it.kind = PageItem::Box;
                it.penWidth = o.penWidth;
                it.penStyle = o.penStyle;
                // Zero is a fully transparent colour and stands for no fill.
                it.fill = o.fillColor.isValid() ? o.fillColor.rgba() : 0;
                it.radius = o.radius;
                break;
            case ObjectType::Picture: {
                it.kind = PageItem::Picture;
                it.scale = o.scale;
                if (c.expr >= 0) {
                    const QByteArray bytes = p.value.toBlob();
                    // A value that is not binary data, or is empty, leaves the picture's place
                    // blank without failing the run.
                    if (p.value.kind() != ValueKind::Blob || bytes.isEmpty())
                        continue;
                    it.picture = doc->pictureIndex(bytes);
                } else {
                    it.picture = c.pictureIndex;
                }
                break;
            }
            }
            page->items.push_back(std::move(it));
        }
    }

    // Prints at a fixed height without moving y or breaking the page; the page footer needs this,
    // since it is printed while a page is being closed.
    void placeAt(CBand& band, const std::vector<Value>& r, double top)
    {
        double h = 0;
        if (band && measure(band, r, &h))
            emitBand(band, top, h);
    }

    // Hands the page just finished to the sink and lets it go.
    void flushPage()
    {
        // Without a sink the pages simply pile up in the document. With one, at most one page is
        // held at a time.
        if (!page || !opts.sink)
            return;
        QString e;
        const bool go = opts.sink(*doc, *page, &e);
        // The pointer refers into the page list, so it is dropped before the list is cleared.
        page = nullptr;
        doc->pages.clear();
        // A refusal with a message makes the run fail; one without a message just ends it.
        if (!go) {
            stopped = true;
            if (!e.isEmpty() && !failed) {
                failed = true;
                error = e;
            }
        }
    }

    void startPage(const std::vector<Value>& ctxRow)
    {
        // The finished page goes out before the number advances, and first of all because the sink
        // may stop the run here.
        flushPage();
        ++pageNo;
        // The number has already been taken for a page that will not be laid out; the beyond flag
        // lets run() subtract it again.
        if (stopped || (!opts.range.all() && pageNo > opts.range.last)) {
            stopped = true;
            beyond = true;
            page = nullptr;
        } else if (opts.countOnly || !opts.range.contains(pageNo) || !doc) {
            page = nullptr;
        } else {
            doc->pages.push_back(ReportPage{pageNo, {}});
            // Taken anew for each page, since appending may move the page list in memory.
            page = &doc->pages.back();
        }
        // Repeated values print again at the top of each page, where the one above is out of
        // sight.
        for (CBand* b : allBands())
            for (CObject& c : b->objects)
                c.hasLast = false;
        // After the old page's footer has shown its totals and before the new page's header is
        // measured.
        resetVars(ResetAt::Page);
        y = layout.page.margins.top();
        if (pageNo == 1 && title) {
            double h = 0;
            if (measure(title, ctxRow, &h)) {
                emitBand(title, y, h);
                y += h;
            }
        }
        // A title with a page of its own also stands without the page header.
        if (pageHeader && !(pageNo == 1 && title && title.b->newPage)) {
            double h = 0;
            if (measure(pageHeader, ctxRow, &h)) {
                emitBand(pageHeader, y, h);
                y += h;
            }
        }
        bodyTop = y;
    }

    void finishPage(const std::vector<Value>& ctxRow)
    {
        // Printed at the limit whatever the body used, in the space run() reserved from the
        // footer's declared height.
        if (pageFooter)
            placeAt(pageFooter, ctxRow, limit);
    }

    // A new page: the footer of this one, the header of the next and, for the groups still
    // running, the headers that reprint on each page.
    void breakPage(const std::vector<Value>& ctxRow)
    {
        // The footer belongs to the last row on the finished page, not to the row that is moving
        // on. Before any row is done, the current one serves.
        finishPage(last.empty() ? ctxRow : last);
        startPage(ctxRow);
        // Reprinted with breaking switched off; otherwise a header that does not fit would call
        // this method again without end.
        for (int g = 0; g < activeLevel && !failed; ++g)
            if (layout.groups[size_t(g)].reprintHeader && groupHeaders[size_t(g)])
                place(groupHeaders[size_t(g)], ctxRow, false);
        // Moved below the reprinted headers, so that a page holding nothing else still counts as
        // empty in roomFor().
        bodyTop = y;
    }

    // With a limit of 270, a 10 mm band at 262 has no room. At the top of the body the answer is
    // always yes, so a band taller than a page runs over the end instead of causing endless page
    // breaks.
    bool roomFor(double h) const { return y + h <= limit + kEps || y <= bodyTop + kEps; }

    void place(CBand& band, const std::vector<Value>& r, bool mayBreak = true)
    {
        double h = 0;
        if (!band || !measure(band, r, &h))
            return;
        if (mayBreak && !roomFor(h)) {
            // The footer and headers printed by the break overwrite the scratch entries, so the
            // band must be measured again in any case.
            breakPage(r);
            if (failed || !measure(band, r, &h)) // page numbers may change what it prints
                return;
        }
        emitBand(band, y, h);
        y += h;
    }

    // Includes the bands the layout lacks; their object lists are empty. The pointers hold until
    // the group vectors are assigned anew.
    std::vector<CBand*> allBands()
    {
        std::vector<CBand*> l{&title, &pageHeader, &detail, &pageFooter, &summary};
        for (CBand& b : groupHeaders)
            l.push_back(&b);
        for (CBand& b : groupFooters)
            l.push_back(&b);
        return l;
    }

    // The source's current row into r (its storage reused); a count run reads only the fields
    // it evaluates, the others stay null.
    void readRow(ReportSource& src, std::vector<Value>& r) const
    {
        // The vector may come in empty, because run() clears the last row and later swaps it in
        // for reading.
        r.resize(fields.size());
        if (leanRows) {
            for (int i : countFields)
                r[size_t(i)] = src.value(i);
            return;
        }
        for (size_t i = 0; i < fields.size(); ++i)
            r[i] = src.value(int(i));
    }

    // Must name every field that measure() evaluates on a count run: band conditions plus the
    // conditions and expressions of stretching texts. A field left out would be read as null
    // there, and the count could differ from the real run.
    void noteCountReads()
    {
        countFields.clear();
        bool readsVars = false;
        auto reads = [&](int handle) { engine->collectReads(handle, &countFields, &readsVars); };
        for (int h : groupExpr)
            reads(h);
        for (CBand* b : allBands()) {
            if (!*b)
                continue;
            reads(b->when);
            for (const CObject& c : b->objects)
                if ((c.o->type == ObjectType::Text || c.o->type == ObjectType::Field) && c.o->stretch) {
                    reads(c.when);
                    reads(c.expr);
                }
        }
        bool mayFail = false;
        for (const CVar& v : vars)
            mayFail = mayFail || (v.expr >= 0 && !engine->isDirect(v.expr));
        countVars = readsVars || mayFail;
        // Only now, since fields used by variables alone need not be read when the variables are
        // not kept.
        if (countVars)
            for (const CVar& v : vars)
                reads(v.expr);
        std::sort(countFields.begin(), countFields.end());
        countFields.erase(std::unique(countFields.begin(), countFields.end()), countFields.end());
    }

    // Closes groups from the innermost outwards, over the last row of the closing groups. While a
    // footer is placed its own group still counts as running, so a break reprints its header;
    // afterwards it no longer does.
    void footers(int downTo, const std::vector<Value>& r)
    {
        for (int g = int(layout.groups.size()) - 1; g >= downTo && !failed; --g) {
            activeLevel = g + 1;
            place(groupFooters[size_t(g)], r);
            activeLevel = g;
        }
    }

    // Opens groups from the outermost inwards. A group counts as running only once its header is
    // placed, so a break before that does not print the header twice.
    void headers(int from, const std::vector<Value>& r, bool firstRow)
    {
        const int n = int(layout.groups.size());
        for (int g = from; g < n && !failed; ++g) {
            activeLevel = g;
            // Not on the first row, and not when the page body is still empty, as either would
            // leave a page without content.
            if (layout.groups[size_t(g)].newPage && !firstRow && y > bodyTop + kEps)
                breakPage(r);
            CBand& h = groupHeaders[size_t(g)];
            if (h && layout.groups[size_t(g)].keepTogether) {
                double hh = 0;
                // Asks for room for the header plus one detail band at its declared height. At 255
                // with a limit of 270, a header of 8 and a detail of 10 would end at 273, so the
                // page breaks first.
                if (measure(h, r, &hh) && !roomFor(hh + (detail ? detail.b->height : 0)))
                    breakPage(r);
            }
            place(h, r);
            activeLevel = g + 1;
        }
        // The first row of a new group shows its values even when they equal those of the group
        // before.
        for (CBand* b : allBands())
            for (CObject& c : b->objects)
                c.hasLast = false;
    }
};

Paginator::Paginator(const ReportLayout& layout, const RenderScope& scope) : d(std::make_unique<Impl>(layout, scope))
{
    // Images take their resolution in dots per metre: 1200 / 0.0254 rounds to 47244.
    d->measureDevice.setDotsPerMeterX(int(std::lround(kMeasureDpi / 0.0254)));
    d->measureDevice.setDotsPerMeterY(int(std::lround(kMeasureDpi / 0.0254)));
}

Paginator::~Paginator() = default;

// Checks the layout and compiles it against the given fields. Handles and field indexes belong to
// this field list, so a source with other fields needs a new call, which run() makes by itself.
bool Paginator::prepare(const kv::db::FieldList& fields, QString* error)
{
    Impl& m = *d;
    const ReportLayout& l = m.layout;
    QString e;
    if (!validateLayout(l, &e)) {
        if (error)
            *error = e;
        return false;
    }
    m.fields = fields;
    // The engine gets all variable names before anything is compiled, so expressions can refer to
    // variables declared later.
    QStringList varNames;
    for (const ReportVariable& v : l.variables)
        varNames << v.name;
    m.engine = std::make_unique<ExpressionEngine>(fields, varNames, m.scope);
    const QString varBand = m.scope.english ? QStringLiteral("variable") : QStringLiteral("報表變數");
    m.vars.clear();
    for (const ReportVariable& v : l.variables) {
        Impl::CVar c;
        c.v = &v;
        c.group = v.reset == ResetAt::Group ? l.groupIndex(v.group) : -1;
        if (v.calculation != Calculation::Count && !m.compileInto(v.expression, &c.expr, v.name, varBand, error))
            return false;
        m.vars.push_back(c);
    }
    const QString groupBand = m.scope.english ? QStringLiteral("group") : QStringLiteral("群組");
    m.groupExpr.clear();
    m.groupHeaders.assign(l.groups.size(), Impl::CBand{});
    m.groupFooters.assign(l.groups.size(), Impl::CBand{});
    for (size_t g = 0; g < l.groups.size(); ++g) {
        int h = -1;
        if (!m.compileInto(l.groups[g].expression, &h, l.groups[g].name, groupBand, error))
            return false;
        m.groupExpr.push_back(h);
        if (!m.prepareBand(l.band(BandKind::GroupHeader, l.groups[g].name), &m.groupHeaders[g], error)
            || !m.prepareBand(l.band(BandKind::GroupFooter, l.groups[g].name), &m.groupFooters[g], error))
            return false;
    }
    if (!m.prepareBand(l.band(BandKind::Title), &m.title, error) || !m.prepareBand(l.band(BandKind::PageHeader), &m.pageHeader, error)
        || !m.prepareBand(l.band(BandKind::Detail), &m.detail, error)
        || !m.prepareBand(l.band(BandKind::PageFooter), &m.pageFooter, error)
        || !m.prepareBand(l.band(BandKind::Summary), &m.summary, error))
        return false;
    // Comes last, as it walks the handles of every band, group and variable.
    m.noteCountReads();
    m.prepared = true;
    return true;
}

// The first row is read before the loop because the title and page header may use it. Each row
// then closes and opens groups where keys changed, updates the variables and places the detail
// band; the summary and the last page footer follow. The page count is stored only on success.
bool Paginator::run(ReportSource& source, const RenderOptions& options, ReportDocument* out, int* pageCount, QString* error)
{
    Impl& m = *d;
    if ((!m.prepared || !(m.fields == source.fields())) && !prepare(source.fields(), error))
        return false;
    const ReportLayout& l = m.layout;
    // A run into a sink keeps its fonts and pictures in a document of its own when the caller
    // gives none.
    ReportDocument own;
    if (options.sink && !options.countOnly && !out)
        out = &own;
    m.doc = options.countOnly ? nullptr : out;
    m.opts = options;
    m.leanRows = options.countOnly;
    m.keepVars = !options.countOnly || m.countVars;
    m.page = nullptr;
    m.pageNo = 0;
    m.failed = false;
    m.stopped = false;
    m.beyond = false;
    m.error.clear();
    m.activeLevel = 0;
    m.varValues.assign(m.vars.size(), Value());
    m.acc.assign(m.vars.size(), Impl::Acc{});
    for (size_t i = 0; i < m.vars.size(); ++i)
        m.resetVar(i);
    if (m.doc) {
        *m.doc = ReportDocument{};
        m.doc->name = l.name;
        m.doc->pageSize = l.pageSize();
        m.doc->printer = l.printer;
        if (m.detail) {
            std::vector<const ReportObject*> cols;
            for (const ReportObject& o : m.detail.b->objects)
                if (o.type == ObjectType::Field)
                    cols.push_back(&o);
            // Columns follow their position from left to right; fields at the same position keep
            // their layout order.
            std::stable_sort(cols.begin(), cols.end(), [](auto a, auto b) { return a->x < b->x; });
            for (const ReportObject* o : cols)
                m.doc->columns << o->expression;
        }
        for (Impl::CBand* b : m.allBands())
            for (Impl::CObject& c : b->objects) {
                c.fontIndex = m.doc->fontIndex(c.font);
                c.pictureIndex = c.picture.isEmpty() ? -1 : m.doc->pictureIndex(c.picture);
            }
    }
    const double footerHeight = m.pageFooter ? m.pageFooter.b->height : 0;
    // On a 297 mm page with a 10 mm bottom margin and a 12 mm footer the body ends at 275.
    m.limit = l.pageSize().height() - l.page.margins.bottom() - footerHeight;
    m.last.clear();

    const int n = int(l.groups.size());
    std::vector<Value> keys(l.groups.size());
    std::vector<Value>& now = m.groupNow;
    now.assign(l.groups.size(), Value());
    m.row.assign(m.fields.size(), Value());
    m.readRow(source, m.row);
    m.startPage(m.row);
    if (m.pageNo == 1 && m.title && m.title.b->newPage) {
        m.breakPage(m.row);
    }

    if (source.eof()) {
        // No rows: the group bands once over blank fields.
        m.headers(0, m.row, true);
        m.footers(0, m.row);
    }
    bool first = true;
    while (!source.eof() && !m.failed && !m.stopped) {
        if (!first)
            m.readRow(source, m.row);
        // The number of groups stands for no change; any lower value is the outermost group that
        // changed.
        int level = n;
        for (int g = 0; g < n; ++g)
            now[size_t(g)] = m.eval(m.groupExpr[size_t(g)], m.row, l.groups[size_t(g)].name, QStringLiteral("group"),
                                    l.groups[size_t(g)].expression);
        if (first) {
            level = 0;
        } else {
            // The first difference decides, and all groups inside it restart even if their own
            // keys are equal: going from (A, 1) to (B, 1) gives level 0.
            for (int g = 0; g < n; ++g)
                if (!(now[size_t(g)] == keys[size_t(g)])) {
                    level = g;
                    break;
                }
        }
        if (level < n) {
            // The order matters: footers need the old totals and the old row, then the variables
            // reset, and only then do the headers print with the new row.
            if (!first)
                m.footers(level, m.last);
            m.resetVars(ResetAt::Group, level);
            m.headers(level, m.row, first);
            keys = now;
        }
        m.activeLevel = n;
        // The detail band: variables take the row in, unless the band moves to the next page,
        // where page totals must not hold it yet.
        if (m.keepVars) {
            // Suppose a page total stands at 90 and a row of 10 does not fit. The copy brings back
            // 90 for the footer, the new page resets the total to 0, and the row is then taken in
            // again, giving 10.
            m.savedValues = m.varValues;
            m.savedAcc = m.acc;
            m.updateVars(m.row);
        }
        double h = 0;
        if (m.detail && m.measure(m.detail, m.row, &h)) {
            if (!m.roomFor(h)) {
                if (m.keepVars) {
                    m.varValues = m.savedValues;
                    m.acc = m.savedAcc;
                }
                m.breakPage(m.row);
                if (m.keepVars)
                    m.updateVars(m.row);
                m.measure(m.detail, m.row, &h);
            }
            m.emitBand(m.detail, m.y, h);
            m.y += h;
        }
        // The row becomes the last one; the next is read into the storage of the one before.
        std::swap(m.last, m.row);
        first = false;
        source.next();
    }
    // Closes every group after the last row. A source without rows has had its footers already.
    if (!first && !m.failed && !m.stopped)
        m.footers(0, m.last);
    const std::vector<Value>& endRow = m.last.empty() ? m.row : m.last;
    if (m.summary && !m.failed && !m.stopped) {
        if (m.summary.b->newPage && m.y > m.bodyTop + kEps) {
            // No group is running any more, so the summary's page gets no reprinted group headers.
            m.activeLevel = 0;
            m.breakPage(endRow);
        }
        m.activeLevel = 0;
        m.place(m.summary, endRow);
    }
    if (!m.stopped && !m.failed)
        m.finishPage(endRow);
    // The sink can still fail on this last page, which is why the result is tested only
    // afterwards.
    m.flushPage();
    if (m.failed) {
        if (error)
            *error = m.error;
        // A failed run leaves no partial pages in the document.
        if (m.doc)
            m.doc->pages.clear();
        return false;
    }
    // With a range ending at page 3, the run stops on beginning page 4 and the count is 3.
    const int pages = m.beyond ? m.pageNo - 1 : m.pageNo;
    // A known total wins, since a run limited to a range may stop before the report ends.
    if (m.doc)
        m.doc->totalPages = m.scope.pageTotal > 0 ? m.scope.pageTotal : pages;
    if (pageCount)
        *pageCount = pages;
    return true;
}

// Runs the layout without keeping pages. The source is put back to where it stood on success and
// failure alike, so a second pass can read the same rows.
std::optional<int> countPages(const ReportLayout& layout, ReportSource& source, const RenderScope& scope, QString* error)
{
    const qint64 mark = source.bookmark();
    Paginator p(layout, scope);
    int pages = 0;
    RenderOptions o;
    o.countOnly = true;
    const bool ok = p.prepare(source.fields(), error) && p.run(source, o, nullptr, &pages, error);
    source.rewind(mark);
    if (!ok)
        return std::nullopt;
    return pages;
}

namespace {

// A total printed on page 1 must be known before the pages are made, so the source is read twice
// unless the scope already brings the total.
bool runWithTotal(const ReportLayout& layout, ReportSource& source, const RenderScope& scope, const RenderOptions& o,
                  ReportDocument* out, QString* error)
{
    RenderScope s = scope;
    if (s.pageTotal <= 0) {
        const auto total = countPages(layout, source, s, error);
        if (!total)
            return false;
        s.pageTotal = *total;
    }
    Paginator p(layout, s);
    int pages = 0;
    return p.prepare(source.fields(), error) && p.run(source, o, out, &pages, error);
}

} // namespace

// Collects the pages of the range in the given document.
bool renderReport(const ReportLayout& layout, ReportSource& source, const RenderScope& scope, const PageRange& range,
                  ReportDocument* out, QString* error)
{
    RenderOptions o;
    o.range = range;
    return runWithTotal(layout, source, scope, o, out, error);
}

// Passes no document, so run() uses a temporary one for fonts and pictures; it lives only until
// the run returns, and the sink must not keep references to it.
bool streamReport(const ReportLayout& layout, ReportSource& source, const RenderScope& scope, const PageRange& range,
                  const PageSink& sink, QString* error)
{
    RenderOptions o;
    o.range = range;
    o.sink = sink;
    return runWithTotal(layout, source, scope, o, nullptr, error);
}

} // namespace kv::report
