// pos/pages/buttonpage.h: pages of touch buttons, filled from a list and turned by a pager
#pragma once
#include "pos/source/possource.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantHash>

#include <functional>
#include <vector>

namespace kv::db {
class DataSession;
}

namespace kv::pos {

// One button of a page container as the fills leave it; the window draws it from these.
struct PageButton
{
    bool visible = false;
    QString caption;
    QVariantHash props; // the family's keys and values (`ptsmenuno`, `ptskno`, `pprice` ...)
    QString fontName;
    double fontSize = 0;
    qint64 foreColor = 0; // 0 is black: a colour of 0 in a row means "not set"
    qint64 backColor = 0;
    bool sunken = false; // a pressed caption; no fill takes it back

    QVariant prop(const QString& name) const { return props.value(name); }
    QString text(const QString& name) const { return props.value(name).toString(); }
    double number(const QString& name) const { return props.value(name).toDouble(); }
};

// The pager `point1` of a container: `ppmode` names the level whose pages it turns.
struct Pager
{
    bool visible = false;
    int ppmode = 0;
};

// A page container of the host's first form: buttons named by a prefix and 1, 2, ... and
// its pager. The host makes it with its N buttons; the fills only change them.
struct ButtonPage
{
    QString name;
    QString prefix;
    std::vector<PageButton> buttons;
    Pager pager;
    int shownButtons() const;
};

// A paging family as its host holds it: the container, the form-set properties of its
// button count, page count and current page, its pager level, the variable holding its
// default back colour, and the button properties a reset blanks (text) or zeroes (number).
struct PageFamily
{
    QString container;
    QString countProp;
    QString pagesProp;
    QString currentProp;
    int level = 0;
    QString defaultBackVar;
    QStringList blankProps;
    QStringList zeroProps;
    // A back turn leaves the buttons' fonts and colours as they were (the order-item
    // dialog's group pages); otherwise every reset gives the defaults.
    bool backKeepsLooks = false;
};

// What the paging families need of their host window (the ordering screen, the order-item
// dialogs, the table map): its session, its form-set properties and its page containers.
class PageHost
{
public:
    virtual ~PageHost();
    virtual kv::db::DataSession& pageSession() = 0;
    virtual QVariant formProp(const QString& name) const = 0;
    virtual void setFormProp(const QString& name, const QVariant& value) = 0;
    // null when the host has no such container
    virtual ButtonPage* pageContainer(const QString& name) = 0;
    // Redraws the named containers, or the whole form set when none is named.
    virtual void redraw(const QStringList& containers = {}) = 0;

    bool server() const { return formProp(QStringLiteral("psqlquery")).toBool(); }
};

// A list that a family pages: rows of `table` (locally) or of its server twin (the prefix
// and the name) whose key columns equal the values, counted over the name column, in the
// order of `orderBy`; `tieBreak` orders equal keys on the server, where no table order exists.
struct PageList
{
    QString table;
    QString serverPrefix = QStringLiteral("ts_");
    SourceKeys keys;
    QString nameColumn;
    QStringList columns;
    QString orderBy;
    QString tieBreak;

    QString tableFor(bool server) const { return server ? serverPrefix + table : table; }
};

// Fills one button from its row, the button already visible. False when a read it makes
// fails; the fill then stops at that button.
using FillButton = std::function<bool(PageButton&, const SourceRow&)>;
// Told the first row of an opening fill before any button is filled.
using FirstRow = std::function<void(const SourceRow&)>;
// Told the rows a page will show before any of its buttons is filled, for what the family
// reads once for the whole page rather than once per button.
using PreparePage = std::function<void(const std::vector<SourceRow>&)>;

// ⌈rows ÷ (n − 1)⌉; 0 for a container of fewer than two buttons.
int pageCount(qint64 rows, int n);

// Hides the pager and every button, blanks their captions and the family's properties, and
// gives them the default font (`lcFont_Default_name`, `lnFont_Default_size`), black and the
// family's default back colour; with `looks` false fonts and colours stay as they are.
void resetPage(ButtonPage& page, const PageFamily& family, bool looks = true);

// The container of a family, or null with a host error logged.
ButtonPage* familyPage(PageHost& host, const PageFamily& family);

// The opening fill of a new list: reset, count, page count written and current page 1, the
// first rows on the buttons and the pager shown at the family's level when there is more
// than one page. Does not redraw (the callers redraw what their click changed). False after a
// failed server query or a failed fill, the message shown; nothing is put back.
bool openingFill(PageHost& host, const PageFamily& family, const PageList& list, const FillButton& fill,
                 const FirstRow& first = {}, const PreparePage& prepare = {});

// A turn of the pager: back or next within 1 ... page count (never wrapping; the page shown
// is rebuilt when it cannot move), then page c read afresh, rows (N−1)(c−1)+1 to (N−1)c, and
// the host redrawn. False after a failed query or fill, the message shown, the container left
// empty and the current page already moved.
enum class Turn
{
    Back,
    Next
};
bool turnPage(PageHost& host, const PageFamily& family, const PageList& list, Turn turn, const FillButton& fill,
              const PreparePage& prepare = {});

// The message of a failed server query of the button pages.
void pageQueryFailed();

// Per-record looks of a row: back colour, font colour (0 = not set) and font string.
struct RowLooks
{
    qint64 back = 0;
    qint64 fore = 0;
    QString font;
};
// Gives the button the row's looks: a back colour not set keeps the container's default, a
// font colour not set keeps black, a blank font string takes the first fallback not blank.
void applyLooks(PageButton& button, const RowLooks& looks, const QStringList& fontFallbacks = {});
// A font string "name,size,": the caption takes the name and the size; no comma, or a blank
// name, changes nothing; a string without a second comma keeps the size.
void applyFontString(PageButton& button, const QString& font);

// The price text of goods and size buttons: empty for 0, else "NT$" (or the currency text of
// positions 92-94 of `_xSysmark0` when 95 is "!") and the price at `cPridec` decimals.
QString priceText(double price);
// The surcharge text of choice and taste buttons: empty for 0, else "+" and the amount.
QString addPriceText(double amount);

// The host's look defaults, from its variables (blank or 0 when not declared).
QString defaultFontName();
double defaultFontSize();
QString defaultFontString();
qint64 colourVariable(const QString& name);

} // namespace kv::pos
