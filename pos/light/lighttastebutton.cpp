// pos/light/lighttastebutton.cpp
#include "pos/light/lighttastebutton.h"
#include "pos/light/lightdisplay.h"

#include "pos/display/customerdisplay.h"
#include "pos/display/orderingdisplay.h"
#include "pos/display/serialportcontrol.h"
#include "pos/engine/touchsupport.h"
#include "pos/host/salehost.h"
#include "pos/light/lighttaste.h"
#include "pos/sale/salelines.h"
#include "pos/source/possource.h"

#include "runtime/globals.h"
#include "runtime/sysmark.h"

#include "platform/db/cursor.h"

using kv::db::Value;

namespace kv::pos {

namespace {

// The kind words of the light screen: the host's English words under the English switch.
struct KindWords
{
    QString attach;
    QString service;
    QString discount;
    bool english = false;
};

KindWords kindWords()
{
    KindWords w;
    w.english = markIs(QStringLiteral("0"), 97, u'!');
    auto& g = kv::runtime::globals();
    if (w.english) {
        w.attach = g.text(QStringLiteral("_xAttachname")).trimmed();
        w.service = g.text(QStringLiteral("_xService")).trimmed();
        w.discount = g.text(QStringLiteral("_xDiscountname")).trimmed();
    } else {
        w.attach = kAttached;
        w.service = QStringLiteral("服務費");
        w.discount = kDiscount;
    }
    return w;
}

void setWorkingList(const QString& list)
{
    auto& g = kv::runtime::globals();
    if (!g.set(QStringLiteral("lcGnow_omemo"), Value::text(list)))
        g.assign(QStringLiteral("lcGnow_omemo"), Value::text(list), kv::runtime::Scope::Working);
}

struct Taste
{
    QString code;
    QString name;
    double price = 0;
};

// The added price of the tastes a list holds.
double tastesPrice(const QString& list, const std::vector<Taste>& tastes)
{
    double sum = 0;
    for (const Taste& t : tastes)
        if (holdsTaste(list, t.code))
            sum += t.price;
    return sum;
}

class Press
{
public:
    Press(SaleHost& sale, PageHost& page, const OpenSale& open)
        : sale_(sale), page_(page), open_(open), lines_(*open.lines), words_(kindWords())
    {
    }
    bool run(int button);

private:
    // A host that has not declared its English words leaves them blank; a blank kind is a sold
    // item, never an attached line.
    bool attached() const
    {
        return !words_.attach.isEmpty() && lines_.text(QStringLiteral("okind")).trimmed() == words_.attach;
    }
    void reprice(double oaddpri);
    qint64 bundleMain(qint64 bundle) const;
    double attachedSum(qint64 bundle) const;
    void totals();
    void display();

    SaleHost& sale_;
    PageHost& page_;
    OpenSale open_;
    SaleLines lines_;
    KindWords words_;
    double amount_ = 0;
    double tax_ = 0;
};

// The current line's added price and its unit price from it.
void Press::reprice(double oaddpri)
{
    lines_.setNumber(QStringLiteral("oaddpri"), oaddpri);
    lines_.setNumber(QStringLiteral("saleprice"), lines_.number(QStringLiteral("saleprice2")) + oaddpri
                                                      + lines_.number(QStringLiteral("paddpri")));
}

// The key of a bundle's main line: its first line, from the top of the order, that is not
// attached; 0 when there is none.
qint64 Press::bundleMain(qint64 bundle) const
{
    qint64 key = 0;
    lines_.forEach([&] {
        if (key == 0 && qint64(lines_.number(QStringLiteral("bpkno"))) == bundle && !attached())
            key = lines_.key();
    });
    return key;
}

double Press::attachedSum(qint64 bundle) const
{
    double sum = 0;
    lines_.forEach([&] {
        if (qint64(lines_.number(QStringLiteral("bpkno"))) == bundle && attached())
            sum += lines_.number(QStringLiteral("oaddpri"));
    });
    return sum;
}

bool Press::run(int number)
{
    ButtonPage* page = page_.pageContainer(lightTasteFamily().container);
    if (!page || number < 1 || number > int(page->buttons.size()))
        return true;
    // 1. The current line, and the working list from its tastes.
    const bool atLine = lines_.atLine();
    const qint64 key = atLine ? lines_.key() : 0;
    const qint64 bundle = atLine ? qint64(lines_.number(QStringLiteral("bpkno"))) : 0;
    QString list = atLine ? tasteList(lines_.text(QStringLiteral("omemo"))) : QString();
    PageButton& pressed = page->buttons[size_t(number - 1)];
    const QString code = tasteEntry(pressed.text(QStringLiteral("ptasteno")));
    // 2, 3. The button's own mark says which way the taste goes.
    const bool chosen = !pressed.prop(QStringLiteral("pselect")).toBool();
    pressed.props.insert(QStringLiteral("pselect"), chosen);
    if (chosen) {
        if (!list.contains(code))
            list += code;
    } else {
        list.remove(code);
    }
    setWorkingList(list);
    // 4. The whole page follows the list.
    const int n = std::min(page_.formProp(lightTasteFamily().countProp).toInt(), int(page->buttons.size()));
    for (int i = 0; i < n; ++i) {
        PageButton& b = page->buttons[size_t(i)];
        b.props.insert(QStringLiteral("pselect"), holdsTaste(list, b.text(QStringLiteral("ptasteno"))));
    }
    page_.redraw({lightTasteFamily().container});

    // 5. Names and added price, in `tasteno` order.
    const bool server = page_.server();
    PosSource source(sale_.saleSession(), server);
    std::vector<SourceRow> rows;
    if (!source.rows(server ? QStringLiteral("ts_taste") : QStringLiteral("taste"), {},
                     {QStringLiteral("tasteno"), QStringLiteral("taname"), QStringLiteral("taprice")}, &rows,
                     QStringLiteral("tasteno"))) {
        pageQueryFailed();
        return false;
    }
    std::vector<Taste> tastes;
    for (const SourceRow& r : rows)
        tastes.push_back({r.text(QStringLiteral("tasteno")), r.text(QStringLiteral("taname")).trimmed(),
                          r.number(QStringLiteral("taprice"))});
    QString names;
    for (const Taste& t : tastes)
        if (holdsTaste(list, t.code))
            names += u',' + t.name;
    if (names.size() > 1)
        names.remove(0, 1);
    const double added = tastesPrice(list, tastes);

    // 6, 7. The line, and the price of the line it charges.
    qint64 show = 0;
    if (atLine) {
        lines_.setText(QStringLiteral("rem"), names);
        // Stored without trailing blanks, as every stored text is.
        QString stored = list;
        while (stored.endsWith(u' '))
            stored.chop(1);
        lines_.setText(QStringLiteral("omemo"), stored);
        if (!attached()) {
            // A main line charges its own tastes and those of its attached lines.
            const double more = bundleMain(bundle) == key ? attachedSum(bundle) : 0;
            lines_.goToKey(key);
            reprice(added + more);
            show = key;
        } else {
            lines_.setNumber(QStringLiteral("oaddpri"), added);
            const double sum = attachedSum(bundle);
            const qint64 main = bundleMain(bundle);
            if (main != 0 && lines_.goToKey(main)) {
                reprice(tastesPrice(tasteList(lines_.text(QStringLiteral("omemo"))), tastes) + sum);
                show = main;
            }
        }
    }
    // 8. Totals.
    totals();
    // 9. The line shown becomes current.
    if (show == 0 || !lines_.goToKey(show))
        lines_.goLast();
    // 10. The customer display; the second screen is not written.
    display();
    // 11.
    page_.redraw({lightTasteFamily().container});
    sale_.refreshGrid();
    sale_.focusBox(QStringLiteral("xbrowse1.grid1.column1.text1"));
    sale_.focusBox(QStringLiteral("xbrowse1.grid1.column2.text1"));
    return true;
}

void Press::totals()
{
    const SaleDecimals dec = SaleDecimals::fromGlobals();
    double discounts = 0, count = 0;
    amount_ = 0;
    lines_.forEach([&] {
        const double qty = lines_.number(QStringLiteral("tradeqty"));
        const double a = lineAmount(qty, lines_.number(QStringLiteral("saleprice")), dec.amo);
        const QString okind = lines_.text(QStringLiteral("okind")).trimmed();
        const QString name = lines_.text(QStringLiteral("goodname2"));
        amount_ += a;
        if (!words_.discount.isEmpty() && okind == words_.discount)
            discounts += a;
        else if ((words_.service.isEmpty() || name.trimmed() != words_.service) && !name.startsWith(u'-'))
            count += ROUND(qty, 0);
    });
    sale_.setBoxValue(QStringLiteral("getkey6"), Value::number(amount_, 4));
    sale_.setBoxValue(QStringLiteral("stextbox4"), Value::number(discounts, 4));
    sale_.setBoxValue(QStringLiteral("stextbox5"), Value::number(ROUND(count, dec.qty), 4));
    tax_ = sale_.boxValue(QStringLiteral("getkey7")).toDouble();
    const QString kind = sale_.boxValue(QStringLiteral("getkey11")).toText().trimmed();
    if (kind == (words_.english ? QStringLiteral("Plus_tax") : QStringLiteral("三聯")))
        tax_ = ROUND(amount_ * open_.header->field(QStringLiteral("taxrate")).toDouble() * 0.01, dec.amo);
    sale_.setBoxValue(QStringLiteral("stextbox3"), Value::number(amount_ + tax_, 4));
}

// The pole display of the current line (or the order's last), under position 300 of
// `_xSysmark`: layouts "0" (three full-width rows of 30) and "1" (PRICE/TOTAL of 20) after a
// port test, "2" the price display.
void Press::display()
{
    if (!markIs(QString(), 300, u'1'))
        return;
    const SaleDecimals dec = SaleDecimals::fromGlobals();
    const bool line = lines_.atLine();
    const double qty = line ? lines_.number(QStringLiteral("tradeqty")) : 0;
    const double price = line ? lines_.number(QStringLiteral("saleprice")) : 0;
    const DisplayLine shown{line ? lines_.text(QStringLiteral("goodname2")) : QString(), qty, price,
                            lineAmount(qty, price, dec.amo), amount_ + tax_};
    showLightDisplay(sale_, shown, dec);
}

} // namespace

bool lightTastePress(SaleHost& sale, PageHost& page, int button)
{
    const std::optional<OpenSale> open = openSale(sale, QStringLiteral("outp_v"), QStringLiteral("opitem_v"));
    if (!open)
        return true;
    return Press(sale, page, *open).run(button);
}

} // namespace kv::pos
