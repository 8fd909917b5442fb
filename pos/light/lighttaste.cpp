// pos/light/lighttaste.cpp
#include "pos/light/lighttaste.h"

#include "pos/sale/posnumbers.h"

#include "runtime/globals.h"
#include "runtime/sysmark.h"

namespace kv::pos {

namespace {

// The taste button's press code spells `ptasteno` and `pselect` as its own literals, so renaming a
// key here means changing it there too.
const QString kTasteno = QStringLiteral("ptasteno");
const QString kName = QStringLiteral("pshowname");
const QString kPrice = QStringLiteral("paddprice");
const QString kSelect = QStringLiteral("pselect");

bool english()
{
    return kv::runtime::getNmark(QStringLiteral("0"), 97, 1) == u"!";
}

// A taste button from its row, marked when the current line holds its taste.
bool fillTaste(PageButton& b, const SourceRow& row)
{
    // The list is read for each button, so `lcGnow_omemo` must hold the current line's tastes
    // before a fill or turn starts. tasteList pads the last entry; without that, a stored ",T01"
    // would not match its own button.
    const QString list = tasteList(kv::runtime::globals().text(QStringLiteral("lcGnow_omemo")));
    const QString code = row.text(QStringLiteral("tasteno"));
    b.caption = row.text(QStringLiteral("taname"));
    b.props.insert(kName, b.caption);
    b.props.insert(kTasteno, code);
    b.props.insert(kPrice, row.number(QStringLiteral("taprice")));
    b.props.insert(kSelect, holdsTaste(list, code));
    applyLooks(b, lightLooks(row, "tstbcolor", "tstcolor", "tstfont"), {defaultFontString()});
    return true;
}

// The host as a turn of `nextbtn` sees it: its whole redraw at the end of the turn becomes a
// redraw of the taste page alone, as that pager leaves the form set as it is.
class PageOnlyRedraw : public PageHost
{
public:
    // Keeps only a reference, so the wrapped host must outlive this object.
    explicit PageOnlyRedraw(PageHost& host) : host_(host) {}
    kv::db::DataSession& pageSession() override { return host_.pageSession(); }
    QVariant formProp(const QString& name) const override { return host_.formProp(name); }
    void setFormProp(const QString& name, const QVariant& value) override { host_.setFormProp(name, value); }
    ButtonPage* pageContainer(const QString& name) override { return host_.pageContainer(name); }
    void redraw(const QStringList& containers) override
    {
        // An empty list asks for a redraw of everything and is narrowed to the taste container;
        // named containers pass through unchanged.
        host_.redraw(containers.isEmpty() ? QStringList{lightTasteFamily().container} : containers);
    }

private:
    PageHost& host_;
};

} // namespace

const PageFamily& lightTasteFamily()
{
    // Level 0 is neither of the levels lightPagerClick turns; the taste page is turned by
    // lightTastePagerClick.
    static const PageFamily f{QStringLiteral("menuctn"), QStringLiteral("pmtotbtn"), QStringLiteral("ptsmpage"),
                              QStringLiteral("ptsmpagen"), 0, QStringLiteral("lnTmbtn_default_color"),
                              {kTasteno, kName}, {kPrice, kSelect}};
    return f;
}

PageList lightTasteList()
{
    // Every column: the looks count only where the table carries `tstfont`.
    return {QStringLiteral("taste"), QStringLiteral("ts_"), {}, QStringLiteral("taname"), {},
            QStringLiteral("tasteno"), QStringLiteral("taname")};
}

QString tasteEntry(const QString& code)
{
    // Each entry is 11 characters, a width tasteList relies on. "T01" becomes a comma, T01 and
    // seven blanks; the comma anchors the start of the code and the padding its end.
    return u',' + code.left(10).leftJustified(10, u' ');
}

QString tasteList(const QString& stored)
{
    if (stored.trimmed().isEmpty())
        return QString();
    QString list = stored;
    // Only the last entry can have lost blanks, so only it is measured. With T01 padded and then
    // ",T02", the size is 15 and the last comma is at 11, so the list grows to 22. Text without a
    // comma is left as it is.
    const qsizetype last = list.lastIndexOf(u',');
    if (last >= 0 && list.size() < last + 11)
        list = list.leftJustified(last + 11, u' ');
    return list;
}

bool holdsTaste(const QString& list, const QString& code)
{
    // The list must already have passed through tasteList, since the search needs the full padded
    // entry.
    return !list.trimmed().isEmpty() && list.contains(tasteEntry(code));
}

RowLooks lightLooks(const SourceRow& row, const char* back, const char* fore, const char* font)
{
    RowLooks looks;
    // Without the font column the colours are ignored too, and the default looks are returned.
    if (!row.has(QString::fromLatin1(font)))
        return looks;
    // Only "0" switches something off; any other character leaves it on. With 136 at "1", 137 at
    // "0" and 138 at "1", the font and its colour apply but the back colour does not.
    const QString all = kv::runtime::getNmark(QStringLiteral("8"), 136, 1);
    const QString backs = kv::runtime::getNmark(QStringLiteral("8"), 137, 1);
    const QString fonts = kv::runtime::getNmark(QStringLiteral("8"), 138, 1);
    if (all != u"0" && fonts != u"0") {
        looks.fore = qint64(row.number(QString::fromLatin1(fore)));
        looks.font = row.text(QString::fromLatin1(font));
    }
    if (all != u"0" && backs != u"0")
        looks.back = qint64(row.number(QString::fromLatin1(back)));
    return looks;
}

bool fillLightTastePage(PageHost& host)
{
    // The redraw follows a failed fill as well, so the screen shows the state the fill left.
    const bool ok = openingFill(host, lightTasteFamily(), lightTasteList(), fillTaste);
    host.redraw({lightTasteFamily().container});
    return ok;
}

bool lightTastePagerClick(PageHost& host, Turn turn)
{
    if (turn == Turn::Back)
        return turnPage(host, lightTasteFamily(), lightTasteList(), turn, fillTaste);
    // The wrapper lives on the stack for this one turn; Back hands over the host itself, so its
    // closing redraw still covers the whole form set.
    PageOnlyRedraw pageOnly(host);
    return turnPage(pageOnly, lightTasteFamily(), lightTasteList(), turn, fillTaste);
}

QString signedAddPriceText(double amount)
{
    if (amount >= 0)
        return addPriceText(amount);
    // STR pads on the left to width 14, hence the trim; with no price decimals, -5 becomes "-5".
    return STR(amount, 14, SaleDecimals::fromGlobals().pri).trimmed();
}

LightTasteFace lightTasteFace(const PageButton& b)
{
    LightTasteFace f;
    f.name = b.text(kName);
    f.price = signedAddPriceText(b.number(kPrice));
    f.sunken = b.prop(kSelect).toBool();
    // A button with `pselmk` set shows the mark only while its taste is selected; one without it
    // is merely sunken.
    f.mark = b.prop(QStringLiteral("pselmk")).toBool() && f.sunken;
    f.image = b.prop(QStringLiteral("pimgmk")).toBool();
    // The English font replaces only the drawn name; the button keeps its own `fontName`.
    f.font = english() ? QStringLiteral("Arial") : b.fontName;
    return f;
}

LightPagerFace lightPagerFace()
{
    if (english())
        return {QStringLiteral("PgUp"), QStringLiteral("PgDn"), true, QStringLiteral("Arial")};
    return {QStringLiteral("上頁"), QStringLiteral("下頁"), false, QString()};
}

} // namespace kv::pos
