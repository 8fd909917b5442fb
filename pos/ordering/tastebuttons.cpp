// pos/ordering/tastebuttons.cpp
#include "pos/ordering/tastebuttons.h"

#include "pos/source/possource.h"

#include "runtime/sysmark.h"

#include <QDebug>

using kv::db::Value;

namespace kv::pos {

namespace {

// A taste code as the list holds it; the comma in front keeps "T0" from matching "T01".
QString entry(const QString& code)
{
    // Each entry is 11 characters long. The blanks after the code mark its end: the entry for "T0"
    // is not found inside the one for "T01", where a "1" stands in place of the first blank.
    return u',' + code.left(10).leftJustified(10, u' ');
}

} // namespace

// Derives a button's look from its properties alone; `pselect` drives both the pressed look and
// the mark, so the two cannot differ.
TasteFace tasteFace(const PageButton& b)
{
    TasteFace f;
    f.name = b.text(QStringLiteral("pshowname"));
    f.price = addPriceText(b.number(QStringLiteral("paddprice")));
    f.sunken = f.mark = b.prop(QStringLiteral("pselect")).toBool();
    f.font = kv::runtime::getNmark(QStringLiteral("0"), 97, 1) == u"!" ? QStringLiteral("Arial") : b.fontName;
    return f;
}

// Switches one taste on or off and rebuilds the names and added price from the whole list. A
// missing page or a button number out of range changes nothing and returns true; false means the
// taste table could not be read.
bool tasteTouch(ChoiceHost& host, int button)
{
    ButtonPage* page = host.pageContainer(kTastePage);
    if (!page || button < 1 || button > int(page->buttons.size()))
        return true;
    if (page->buttons.size() < size_t(kTasteButtons))
        qWarning().noquote() << "point-of-sale host error: the taste page has" << page->buttons.size() << "of"
                             << kTasteButtons << "buttons; the missing ones are skipped";
    QString list = host.formProp(QStringLiteral("pmemo")).toString();
    PageButton& touched = page->buttons[size_t(button - 1)];
    const QString code = entry(touched.text(QStringLiteral("ptasteno")));
    const bool chosen = !touched.prop(QStringLiteral("pselect")).toBool();
    touched.props.insert(QStringLiteral("pselect"), chosen);
    if (chosen) {
        // The check keeps a code from being listed twice, for instance when two buttons carry the
        // same taste.
        if (!list.contains(code))
            list += code;
    } else {
        list.remove(code);
    }
    const bool any = !list.trimmed().isEmpty();
    // All buttons are set again from the list, so buttons with the same code change together.
    for (PageButton& b : page->buttons)
        b.props.insert(QStringLiteral("pselect"), any && list.contains(entry(b.text(QStringLiteral("ptasteno")))));

    // The names in the taste table's order, whatever the order of touching.
    PosSource source(host.pageSession(), false);
    std::vector<SourceRow> tastes;
    // The box and the form properties are written only after this read succeeds.
    if (!source.rows(QStringLiteral("taste"), {}, {QStringLiteral("tasteno"), QStringLiteral("taname"), QStringLiteral("taprice")},
                     &tastes, QStringLiteral("tasteno"))) {
        qWarning().noquote() << "taste table not readable:" << source.lastError();
        host.redraw({kTastePage});
        return false;
    }
    QString names;
    double added = 0;
    // If "Hot" at 10 is touched before "Mild" at 5 but "Mild" has the lower `tasteno`, the names
    // read "Mild,Hot" and the added price is 15.
    for (const SourceRow& t : tastes)
        if (any && list.contains(entry(t.text(QStringLiteral("tasteno"))))) {
            names += u',' + t.text(QStringLiteral("taname")).trimmed();
            added += t.number(QStringLiteral("taprice"));
        }
    if (names.size() > 1)
        names.remove(0, 1);
    host.setBoxValue(QStringLiteral("stextbox2"), Value::text(names));
    host.setFormProp(QStringLiteral("prem"), names);
    // `pmemo` keeps the codes in touching order and is the list the next touch starts from.
    host.setFormProp(QStringLiteral("pmemo"), list);
    host.setFormProp(QStringLiteral("paddprice"), added);
    host.redraw({kTastePage});
    return true;
}

} // namespace kv::pos
