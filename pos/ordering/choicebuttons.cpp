// pos/ordering/choicebuttons.cpp
#include "pos/ordering/choicebuttons.h"

#include "pos/host/salehost.h"
#include "pos/ordering/choicememo.h"
#include "pos/ordering/grouppages.h"
#include "pos/sale/posnumbers.h"

#include "runtime/globals.h"
#include "runtime/language.h"
#include "runtime/msgbox.h"

#include <QDebug>

#include <cmath>
#include <optional>

using kv::db::Value;

namespace kv::pos {

namespace {

// The three memo strings live in these shared variables, not in the page or the buttons. Each
// touch reads its memo from here and stores it again before the names are built, because the name
// functions take the text from the variables.
kv::runtime::Globals& vars()
{
    return kv::runtime::globals();
}

// Rounds to a whole number and drops the padding `STR` puts in front, so 15.4 gives "15".
QString wholeText(double x)
{
    return STR(ROUND(x, 0), 14, 0).trimmed();
}

// The touched item's rule row, found by its group and number.
bool ruleRow(PageHost& host, const QString& table, const QString& group, double pkno, SourceRow* row)
{
    // In server mode the same table is read under its name with `ts_` in front, and the session is
    // the page's in both modes.
    const bool server = host.server();
    PosSource source(host.pageSession(), server);
    return source.first(server ? QStringLiteral("ts_") + table : table,
                        {{QStringLiteral("gtstno"), Value::text(groupCode(group))}, {QStringLiteral("pkno"), Value::number(pkno)}},
                        {}, row);
}

bool readRows(PageHost& host, const QString& table, const SourceKeys& keys, const QString& orderBy,
              std::vector<SourceRow>* out)
{
    // An empty `orderBy` leaves the rows in the order the source gives them. False means the read
    // failed, which the callers report; an empty list is a valid answer.
    const bool server = host.server();
    PosSource source(host.pageSession(), server);
    return source.rows(server ? QStringLiteral("ts_") + table : table, keys, {}, out, orderBy);
}

SourceKeys itemKeys(const ChoiceContext& c, bool withItem = true)
{
    // Without the item the keys stop at menu and kind, which is how the flavour groups that belong
    // to a whole kind are read.
    SourceKeys k{{QStringLiteral("tsmno"), Value::text(c.menu)}, {QStringLiteral("kpkno"), Value::number(c.kind)}};
    if (withItem)
        k.push_back({QStringLiteral("gpkno"), Value::number(c.item)});
    return k;
}

// One names-text entry: the name cut to 60 and trimmed, "(+n)" for an added price.
QString nameEntry(const QString& name, double addprice, double shown)
{
    // `addprice` decides whether a price is written and `shown` is what gets written. An item
    // adding 10 taken twice under pricing by quantity arrives as 10 and 20 and ends in "(+20)"; an
    // item adding nothing shows its bare name.
    QString e = name.left(60).trimmed();
    if (addprice != 0)
        e += QStringLiteral("(+") + wholeText(shown) + u')';
    return e;
}

// Single choice and at most n: the group's other keys anywhere in the memo (the page shown
// holds only some of them).
QStringList otherKeys(const QString& memo, int width, const QString& group, const QString& key)
{
    // The touched key is left out, so the count is of what would stand beside it. That lets a
    // chosen item be released when its group is exactly full.
    QStringList others = groupKeys(memo, width, group);
    others.removeAll(key);
    return others;
}

bool refuseMore(double maxflag, const QStringList& others)
{
    // A `maxflag` of 0 means no limit. With a limit of 2, one other choice lets the touch through
    // and two others refuse it.
    if (maxflag <= 0 || others.size() < maxflag)
        return false;
    kv::runtime::msgbox(kv::runtime::localText(QStringLiteral("S 最多只能選") + wholeText(maxflag) + QStringLiteral("項"),
                                               QStringLiteral("S At most ") + wholeText(maxflag) + QStringLiteral(" can be chosen")));
    return true;
}

bool touchSize(ChoiceHost& host, PageButton& touched)
{
    // Sizes exclude each other, so the memo holds one number or nothing. `pselect` still shows the
    // state before the touch here: an unmarked button puts its number in the memo, a marked one
    // empties it.
    const ChoiceContext c = ChoiceContext::of(host);
    if (!touched.prop(QStringLiteral("pselect")).toBool()) {
        vars().set(QStringLiteral("lcSmemo"), Value::text(sizeMemo(touched.number(QStringLiteral("ppkno")))));
    } else {
        // Clearing has to zero the price itself, as the loop over the sizes below finds no match
        // for an empty memo and sets nothing.
        vars().set(QStringLiteral("lcSmemo"), Value::text(QString()));
        vars().set(QStringLiteral("lnSizeprice"), Value::number(0, 4));
        host.setBoxValue(QStringLiteral("stextbox3"), Value::number(0, 4));
    }
    const QString smemo = vars().text(QStringLiteral("lcSmemo"));
    if (ButtonPage* page = host.pageContainer(QStringLiteral("menuctn"))) {
        // `pmtotbtns` limits how many buttons are re-marked, and the size of the list guards the
        // index when the property is larger.
        const int n = std::min(int(page->buttons.size()), host.formProp(QStringLiteral("pmtotbtns")).toInt());
        for (int i = 0; i < n; ++i) {
            PageButton& b = page->buttons[size_t(i)];
            // Each button is marked from the memo, so the size chosen before loses its mark in the
            // same pass. The blank test comes first because `VAL` of an empty text would otherwise
            // be compared with a button's number.
            b.props.insert(QStringLiteral("pselect"), !smemo.trimmed().isEmpty()
                                                          && b.number(QStringLiteral("ppkno")) == VAL(smemo.trimmed()));
        }
    }
    std::vector<SourceRow> sizes;
    // By now the memo and the marks have changed, so a failed read leaves them changed while the
    // names text stays as it was.
    if (!readRows(host, QStringLiteral("tsmmgs"), itemKeys(c), QStringLiteral("line_no"), &sizes)) {
        pageQueryFailed();
        return false;
    }
    QString names;
    // Both sides are 10 characters wide, so `contains` amounts to equality here: size 1 is not
    // found in the memo of size 11.
    for (const SourceRow& s : sizes)
        if (smemo.contains(sizeMemo(s.number(QStringLiteral("pkno"))))) {
            names += u',' + s.text(QStringLiteral("sizename")).trimmed();
            vars().set(QStringLiteral("lnSizeprice"), Value::number(s.number(QStringLiteral("listprice")), 4));
            host.setBoxValue(QStringLiteral("stextbox3"), Value::number(s.number(QStringLiteral("listprice")), 4));
        }
    // Every name was added with a comma in front, so ",Large" becomes "Large".
    if (names.size() > 1)
        names.remove(0, 1);
    vars().set(QStringLiteral("lcSmemon"), Value::text(names));
    host.setBoxValue(QStringLiteral("stextbox1"), Value::text(names));
    host.redraw({QStringLiteral("menuctn")});
    return true;
}

// The names text and added price over every group of the goods item, in stored group order.
bool flavourNames(ChoiceHost& host, const ChoiceContext& c)
{
    std::vector<SourceRow> groups;
    // The groups come from the kind or from the item, as the dialog's context says. The kind's
    // table is read without the item key.
    if (!readRows(host, c.kindGroups ? QStringLiteral("tsmmkt") : QStringLiteral("tsmmgt"), itemKeys(c, !c.kindGroups),
                  QString(), &groups)) {
        pageQueryFailed();
        return false;
    }
    const QString memo = vars().text(QStringLiteral("lcOmemo"));
    QStringList names;
    double added = 0;
    for (const SourceRow& g : groups) {
        std::vector<SourceRow> items;
        // The code is brought to 20 characters so that it serves both as the table key and as the
        // front of the choice key.
        const QString code = groupCode(g.text(QStringLiteral("gtstno")));
        if (!readRows(host, QStringLiteral("tststm"), {{QStringLiteral("gtstno"), Value::text(code)}},
                      QStringLiteral("line_no"), &items)) {
            pageQueryFailed();
            return false;
        }
        for (const SourceRow& i : items) {
            // The texts are rebuilt from the whole memo after each touch, so names follow group
            // and `line_no` order and not the order of touching. Keys in the memo that no listed
            // group holds give neither a name nor a price.
            if (!memoHas(memo, choiceKey(code, i.number(QStringLiteral("pkno")))))
                continue;
            const double add = ROUND(i.number(QStringLiteral("addprice")), 4);
            names << nameEntry(i.text(QStringLiteral("tstname")), add, add);
            added += add;
        }
    }
    // Nothing is stored until every group has been read, so a failure half way keeps the previous
    // names and added price.
    vars().set(QStringLiteral("lcOmemon"), Value::text(names.join(u',')));
    vars().set(QStringLiteral("lnOaddprice"), Value::number(added, 4));
    host.setBoxValue(QStringLiteral("stextbox2"), Value::text(names.join(u',')));
    host.setBoxValue(QStringLiteral("stextbox4"), Value::number(added, 4));
    return true;
}

bool touchFlavour(ChoiceHost& host, ButtonPage& page, PageButton& touched)
{
    const ChoiceContext c = ChoiceContext::of(host);
    const QString key = choiceKey(c.group, touched.number(QStringLiteral("ppkno")));
    SourceRow rule;
    if (!ruleRow(host, QStringLiteral("tststm"), c.group, touched.number(QStringLiteral("ppkno")), &rule)) {
        pageQueryFailed();
        return false;
    }
    QString memo = vars().text(QStringLiteral("lcOmemo"));
    // 31 is the comma plus the 30-character key of one flavour entry.
    const QStringList others = otherKeys(memo, 31, c.group, key);
    // A single-choice item pushes the others of its group out instead of being refused, so the
    // at-most check is reached for the other items alone.
    if (rule.number(QStringLiteral("oneflag")) > 0) {
        for (const QString& k : others)
            memo = removeFlavour(memo, k);
    } else if (refuseMore(rule.number(QStringLiteral("maxflag")), others)) {
        return false;
    }
    // The touch is a toggle: a key already held is taken out, even for single choice, which can
    // leave the group without a choice.
    memo = memoHas(memo, key) ? removeFlavour(memo, key) : addFlavour(memo, key);
    // The memo is stored before `flavourNames` runs, since that function reads it back from the
    // variables.
    vars().set(QStringLiteral("lcOmemo"), Value::text(memo));
    markItems(page, c.group, false);
    host.redraw({page.name});
    return flavourNames(host, c);
}

// The header row of a set-meal group: `addmark` and `taddpri` (0 without a header).
bool setHeader(ChoiceHost& host, const QString& group, SourceRow* row)
{
    const bool server = host.server();
    PosSource source(host.pageSession(), server);
    if (source.first(server ? QStringLiteral("ts_tststg") : QStringLiteral("tststg"),
                     {{QStringLiteral("gtstno"), Value::text(groupCode(group))}},
                     {QStringLiteral("addmark"), QStringLiteral("taddpri")}, row))
        return true;
    pageQueryFailed();
    return false;
}

bool setMealNames(ChoiceHost& host, const ChoiceContext& c)
{
    SourceRow header;
    // `addmark` decides how prices count below: nonzero multiplies each added price by the
    // quantity, zero counts it once.
    if (!setHeader(host, c.group, &header))
        return false;
    const bool byQuantity = header.number(QStringLiteral("addmark")) != 0;
    std::vector<SourceRow> groups;
    if (!readRows(host, QStringLiteral("tsmmgp"), itemKeys(c), QString(), &groups)) {
        pageQueryFailed();
        return false;
    }
    const QString memo = vars().text(QStringLiteral("lcPmemo"));
    const int amo = SaleDecimals::fromGlobals().amo;
    QStringList names;
    double added = 0;
    for (const SourceRow& g : groups) {
        std::vector<SourceRow> items;
        const QString code = groupCode(g.text(QStringLiteral("gtstno")));
        if (!readRows(host, QStringLiteral("tststgi"), {{QStringLiteral("gtstno"), Value::text(code)}},
                      QStringLiteral("line_no"), &items)) {
            pageQueryFailed();
            return false;
        }
        for (const SourceRow& i : items) {
            const QString key = choiceKey(code, i.number(QStringLiteral("pkno")));
            if (!memoHas(memo, key))
                continue;
            // With an added price of 15 and a quantity of 2, pricing by quantity shows "(+30)" and
            // adds 30; otherwise it shows "(+15)" and adds 15. The product is rounded to the
            // amount decimals.
            const double q = memoQuantity(memo, key);
            const double add = i.number(QStringLiteral("addprice"));
            const double shown = byQuantity ? ROUND(add * q, amo) : add;
            names << nameEntry(i.text(QStringLiteral("pkgoodname")), add, shown);
            added += shown;
        }
    }
    SourceRow again;
    if (!setHeader(host, c.group, &again))
        return false;
    // A positive `taddpri` replaces the sum of the items' prices: items adding up to 45 with a
    // `taddpri` of 30 charge 30. The names keep the prices of the single items.
    if (again.number(QStringLiteral("taddpri")) > 0)
        added = again.number(QStringLiteral("taddpri"));
    vars().set(QStringLiteral("lcPmemon"), Value::text(names.join(u',')));
    vars().set(QStringLiteral("lnPaddprice"), Value::number(added, 4));
    host.setBoxValue(QStringLiteral("stextbox1"), Value::text(names.join(u',')));
    host.setBoxValue(QStringLiteral("stextbox3"), Value::number(added, 4));
    return true;
}

// The quantity pad of a set-meal item: a whole number of 0 to 99999, or nothing.
std::optional<double> padQuantity(double current)
{
    const bool mobile = vars().number(QStringLiteral("_xMobilemark")) != 0;
    WorkingVariables answer;
    // The variable starts with the current quantity, so a pad that closes without writing to it
    // hands that quantity back as its answer.
    answer.set(QStringLiteral("lnTradeqty"), Value::number(current));
    const std::optional<QVariant> ran = mobile
        ? hostCall(QStringLiteral("mtqtyadd"), {0, 0, current})
        : hostCall(QStringLiteral("tqtyadd"), {113, 447, current});
    if (!ran)
        return std::nullopt;
    const double q = answer.number(QStringLiteral("lnTradeqty"));
    // 99999 is the largest number that fits the 5 characters a set-meal entry has for its
    // quantity. An answer of 2.5, -1 or 100000 is refused, while 0 is accepted.
    if (q < 0 || q > 99999 || q != std::floor(q)) {
        qWarning().noquote() << "quantity pad answer refused:" << q;
        return std::nullopt;
    }
    return q;
}

bool touchSetItem(ChoiceHost& host, ButtonPage& page, PageButton& touched)
{
    const ChoiceContext c = ChoiceContext::of(host);
    const QString key = choiceKey(c.group, touched.number(QStringLiteral("ppkno")));
    SourceRow rule;
    if (!ruleRow(host, QStringLiteral("tststgi"), c.group, touched.number(QStringLiteral("ppkno")), &rule)) {
        pageQueryFailed();
        return false;
    }
    QString memo = vars().text(QStringLiteral("lcPmemo"));
    // 36 is the comma, the 30-character key and the 5 characters of quantity.
    const QStringList others = otherKeys(memo, 36, c.group, key);
    const bool single = rule.number(QStringLiteral("oneflag")) > 0;
    if (!single && refuseMore(rule.number(QStringLiteral("maxflag")), others))
        return false;
    if (!memoHas(memo, key)) {
        double q = 1;
        if (rule.number(QStringLiteral("qtyflag")) == 1) {
            // The pad is asked before the memo is touched, so a refused answer needs nothing
            // undone, not even the other choices of a single-choice group. Without `qtyflag` 1 the
            // quantity is 1.
            const std::optional<double> answer = padQuantity(touched.number(QStringLiteral("pqty")));
            if (!answer)
                return false; // the choices stay as they were
            q = *answer;
        }
        if (single)
            for (const QString& k : others)
                memo = removeSetItem(memo, k);
        memo = putSetItem(memo, key, q);
    } else {
        if (single)
            for (const QString& k : others)
                memo = removeSetItem(memo, k);
        // Removing takes the quantity away with the key, so choosing the item again starts from
        // the pad or from 1.
        memo = removeSetItem(memo, key);
    }
    vars().set(QStringLiteral("lcPmemo"), Value::text(memo));
    markItems(page, c.group, true);
    host.redraw({page.name});
    return setMealNames(host, c);
}

} // namespace

ChoiceFace choiceFace(const PageButton& b)
{
    ChoiceFace f;
    const int mode = b.prop(QStringLiteral("pmode")).toInt();
    const double price = b.number(QStringLiteral("pprice"));
    // Sizes carry a full price, the two other kinds a surcharge, hence the different texts.
    f.price = mode == 0 ? priceText(price) : addPriceText(price);
    const double qty = b.number(QStringLiteral("pqty"));
    // A quantity of 0 draws no note at all; 2 is drawn as X2 when the settings ask for no
    // decimals.
    if (qty != 0)
        f.note = u'X' + STR(qty, 14, SaleDecimals::fromGlobals().qty).trimmed();
    f.checked = b.prop(QStringLiteral("pselect")).toBool();
    return f;
}

bool choiceTouch(ChoiceHost& host, const QString& container, int button)
{
    ButtonPage* page = host.pageContainer(container);
    // Buttons count from 1. A missing page or a number outside it is nothing to do, not a failure,
    // so the answer is true.
    if (!page || button < 1 || button > int(page->buttons.size()))
        return true;
    PageButton& touched = page->buttons[size_t(button - 1)];
    switch (touched.prop(QStringLiteral("pmode")).toInt()) {
    case 0:
        return touchSize(host, touched);
    case 1:
        return touchFlavour(host, *page, touched);
    case 2:
        return touchSetItem(host, *page, touched);
    default:
        return true;
    }
}

} // namespace kv::pos
