// pos/pages/buttonpage.cpp
#include "pos/pages/buttonpage.h"

#include "pos/sale/posnumbers.h"

#include "runtime/globals.h"
#include "runtime/language.h"
#include "runtime/msgbox.h"
#include "runtime/sysmark.h"

#include <QDebug>

#include <algorithm>

namespace kv::pos {

// Fills pages of touch buttons from a list and turns them. openingFill and turnPage take the same
// path: familyPage finds the container, resetPage clears it, a PosSource window reads the rows,
// and fillButtons hands each row to the family's callback. The page count and current page live in
// the host's form properties; openingFill writes them and turnPage depends on them, so a list is
// opened before it is turned. The looks and price-text helpers format single buttons.
PageHost::~PageHost() = default;

int ButtonPage::shownButtons() const
{
    return int(std::count_if(buttons.begin(), buttons.end(), [](const PageButton& b) { return b.visible; }));
}

int pageCount(qint64 rows, int n)
{
    if (n < 2 || rows <= 0)
        return 0;
    // Rounds the division up. With n = 10, 18 rows give 26 / 9 = 2 pages and 19 rows give 27 / 9 =
    // 3.
    return int((rows + (n - 2)) / (n - 1));
}

QString defaultFontName()
{
    return kv::runtime::globals().text(QStringLiteral("lcFont_Default_name")).trimmed();
}

double defaultFontSize()
{
    return kv::runtime::globals().number(QStringLiteral("lnFont_Default_size"));
}

QString defaultFontString()
{
    return kv::runtime::globals().text(QStringLiteral("lcFont_Default_String"));
}

qint64 colourVariable(const QString& name)
{
    return name.isEmpty() ? 0 : qint64(kv::runtime::globals().number(name));
}

void resetPage(ButtonPage& page, const PageFamily& family, bool looks)
{
    page.pager.visible = false;
    const QString font = defaultFontName();
    const double size = defaultFontSize();
    const qint64 back = colourVariable(family.defaultBackVar);
    for (PageButton& b : page.buttons) {
        b.visible = false;
        b.caption.clear();
        // Only the listed keys are overwritten. A property that a fill sets but the family lists
        // in neither group keeps the value of the row shown before.
        for (const QString& p : family.blankProps)
            b.props.insert(p, QString());
        for (const QString& p : family.zeroProps)
            b.props.insert(p, 0);
        if (!looks)
            continue;
        b.fontName = font;
        b.fontSize = size;
        b.foreColor = 0;
        b.backColor = back;
    }
}

ButtonPage* familyPage(PageHost& host, const PageFamily& family)
{
    ButtonPage* page = host.pageContainer(family.container);
    if (!page) {
        qWarning().noquote() << "point-of-sale host error: no page container" << family.container;
        return nullptr;
    }
    const int n = host.formProp(family.countProp).toInt();
    if (n < 2) {
        // A container of fewer than two buttons has no page count: show nothing at all.
        qWarning().noquote() << "point-of-sale host error:" << family.countProp << "is" << n << "for"
                             << family.container << "(at least 2 buttons)";
        // The page is cleared although null is returned, which is why turnPage still redraws when
        // it gets null.
        resetPage(*page, family);
        return nullptr;
    }
    return page;
}

void pageQueryFailed()
{
    kv::runtime::msgbox(kv::runtime::localText(QStringLiteral("S 無法建立通道,請重新進入系統"),
                                               QStringLiteral("S Connection can not be established, please re-enter the system")));
}

namespace {

int buttonCount(PageHost& host, const PageFamily& family, const ButtonPage& page)
{
    // The count property and the real number of buttons are held separately. The smaller one keeps
    // the indexing in fillButtons within the vector.
    return std::min(host.formProp(family.countProp).toInt(), int(page.buttons.size()));
}

// Puts the rows on buttons 1, 2, ...; the pager is shown with each filled button when asked.
bool fillButtons(ButtonPage& page, std::vector<SourceRow>& rows, int max, bool showPager, const FillButton& fill,
                 const PreparePage& prepare)
{
    // Rows are cut before `prepare` runs, so it sees only rows that get a button. turnPage passes
    // -1 when the container has no buttons; the clamp keeps that from becoming a huge size.
    if (int(rows.size()) > max)
        rows.resize(size_t(std::max(0, max)));
    if (prepare && !rows.empty())
        prepare(rows);
    for (int i = 0; i < int(rows.size()) && i < max; ++i) {
        PageButton& b = page.buttons[size_t(i)];
        b.visible = true;
        // Set inside the loop, so a page that read no rows leaves the pager hidden.
        if (showPager)
            page.pager.visible = true;
        if (!fill(b, rows[size_t(i)])) {
            // The message is shown here, so callers only pass the false on.
            pageQueryFailed();
            return false;
        }
    }
    return true;
}

} // namespace

bool openingFill(PageHost& host, const PageFamily& family, const PageList& list, const FillButton& fill,
                 const FirstRow& first, const PreparePage& prepare)
{
    ButtonPage* page = familyPage(host, family);
    // A missing or too small container counts as success; false is kept for failed reads and
    // fills.
    if (!page)
        return true;
    resetPage(*page, family);
    const int n = buttonCount(host, family, *page);
    const bool server = host.server();
    PosSource source(host.pageSession(), server);
    const QString table = list.tableFor(server);
    qint64 rows = 0;
    // The page properties are written only after the count succeeds. A failure here leaves the
    // former list's numbers in place over buttons already cleared.
    if (!source.count(table, list.keys, list.nameColumn, &rows)) {
        qWarning().noquote() << "button page count refused:" << source.lastError();
        pageQueryFailed();
        return false;
    }
    const int pages = pageCount(rows, n);
    host.setFormProp(family.pagesProp, pages);
    host.setFormProp(family.currentProp, 1);
    // With n = 10, 9 rows are one page, while 10 rows already make two and only 9 are read. The
    // first page must then hold n - 1 rows, because turnPage starts page 2 at that offset.
    const int take = pages > 1 ? n - 1 : n;
    std::vector<SourceRow> read;
    if (!source.window(table, list.keys, list.columns, list.orderBy, list.tieBreak, 0, take, &read)) {
        qWarning().noquote() << "button page read refused:" << source.lastError();
        pageQueryFailed();
        return false;
    }
    // Runs ahead of `prepare` too, and not at all for an empty list.
    if (!read.empty() && first)
        first(read.front());
    // With a single page the pager stays hidden and `ppmode` keeps its former value.
    if (pages > 1)
        page->pager.ppmode = family.level;
    return fillButtons(*page, read, take, pages > 1, fill, prepare);
}

bool turnPage(PageHost& host, const PageFamily& family, const PageList& list, Turn turn, const FillButton& fill,
              const PreparePage& prepare)
{
    ButtonPage* page = familyPage(host, family);
    if (!page) {
        host.redraw();
        return true;
    }
    const int n = buttonCount(host, family, *page);
    const int pages = host.formProp(family.pagesProp).toInt();
    // A current page that was never set reads as 0 and is taken as page 1.
    int c = std::max(1, host.formProp(family.currentProp).toInt());
    resetPage(*page, family, !(turn == Turn::Back && family.backKeepsLooks));
    // At either end c stays put and the same page is read again: Next on page 3 of 3 rebuilds page
    // 3.
    if (turn == Turn::Back && c > 1)
        --c;
    else if (turn == Turn::Next && c < pages)
        ++c;
    host.setFormProp(family.currentProp, c);

    const bool server = host.server();
    PosSource source(host.pageSession(), server);
    std::vector<SourceRow> read;
    // With n = 10 and c = 3 this skips 18 rows and reads 9, rows 19 to 27.
    if (!source.window(list.tableFor(server), list.keys, list.columns, list.orderBy, list.tieBreak,
                       qint64(n - 1) * (c - 1), n - 1, &read)) {
        qWarning().noquote() << "button page turn refused:" << source.lastError();
        pageQueryFailed();
        return false;
    }
    if (!fillButtons(*page, read, n - 1, true, fill, prepare))
        return false;
    host.redraw();
    return true;
}

void applyFontString(PageButton& button, const QString& font)
{
    const QString f = font.trimmed();
    const qsizetype first = f.indexOf(u',');
    if (first < 0)
        return;
    const QString name = f.left(first).trimmed();
    if (name.isEmpty())
        return;
    const qsizetype second = f.indexOf(u',', first + 1);
    button.fontName = name;
    // "Arial,12" therefore changes only the name, while "Arial,12," also sets the size to 12.
    if (second < 0)
        return; // no size given: the caption keeps its size
    const double size = VAL(f.mid(first + 1, second - first - 1).trimmed());
    if (size > 0)
        button.fontSize = size;
}

void applyLooks(PageButton& button, const RowLooks& looks, const QStringList& fontFallbacks)
{
    // Since 0 means not set, a row cannot ask for a black back colour.
    if (looks.back != 0)
        button.backColor = looks.back;
    if (looks.fore != 0)
        button.foreColor = looks.fore;
    QString font = looks.font;
    // Stops at the first string that is not blank, even one without a comma that applyFontString
    // will then ignore. If all are blank, the button keeps its font.
    for (const QString& f : fontFallbacks) {
        if (!font.trimmed().isEmpty())
            break;
        font = f;
    }
    applyFontString(button, font);
}

namespace {

QString amountText(double amount)
{
    const QString digits = kv::runtime::globals().text(QStringLiteral("cPridec")).trimmed();
    const int dec = digits.isEmpty() ? 0 : digits.toInt();
    // The width of 14 only leaves room for the digits, as the padding is trimmed. 1234.5 at 2
    // decimals gives "1234.50".
    return STR(amount, 14, dec).trimmed();
}

} // namespace

QString priceText(double price)
{
    if (price == 0)
        return QString();
    QString currency = QStringLiteral("NT");
    // The currency field is three characters wide, so blanks are removed to let a shorter code sit
    // directly before the "$".
    if (kv::runtime::getNmark(QStringLiteral("0"), 95, 1) == u"!")
        currency = kv::runtime::getNmark(QStringLiteral("0"), 92, 3).remove(u' ');
    return currency + u'$' + amountText(price);
}

QString addPriceText(double amount)
{
    return amount == 0 ? QString() : u'+' + amountText(amount);
}

} // namespace kv::pos
