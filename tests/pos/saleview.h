// tests/pos/saleview.h: reading the open sale back in the tests
#pragma once
#include "platform/db/cursor.h"
#include "platform/db/session.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace kvtest {

// Copies the lines of a sale or rental view into plain structs, so that a test can compare values
// without moving the cursor itself. The other helpers read the current line's key and one numeric
// header field.
struct Line
{
    double line_no = 0;
    qint64 pkno = 0;
    QString goodno;
    double qty = 0;
    double price = 0;
    double price2 = 0;
    double cost = 0;
    QString okind;
    QString prodno;
    QString gnote15;
    QString rem;
    double discrate = 0;
    double gamount = 0;
};

// The lines of the open sale in the view's order; the pointer is put back on its line.
inline std::vector<Line> saleLines(kv::db::DataSession& s, const QString& view = QStringLiteral("opitem_v"))
{
    std::vector<Line> out;
    kv::db::Cursor* c = s.cursor(view);
    if (!c)
        return out;
    // 0 means the pointer stood at the end; the loop below finishes there too, so nothing has to
    // be restored in that case.
    const qint64 at = c->eof() ? 0 : c->field(u"pkno").toInt();
    for (bool more = c->goTop() && !c->eof(); more; more = c->skip() && !c->eof()) {
        Line l;
        l.line_no = c->field(u"line_no").toDouble();
        l.pkno = c->field(u"pkno").toInt();
        l.goodno = c->field(u"goodno").toText();
        // A view without tradeqty supplies its quantity from rentqty instead.
        l.qty = c->field(c->fieldIndex(u"tradeqty") >= 0 ? u"tradeqty" : u"rentqty").toDouble();
        l.price = c->field(u"saleprice").toDouble();
        // saleprice2 marks the layout of a sale line. For rentitem_v, which lacks it, the fields
        // set below keep their zero or empty defaults.
        if (c->fieldIndex(u"saleprice2") >= 0) {
            l.price2 = c->field(u"saleprice2").toDouble();
            l.cost = c->field(u"cost").toDouble();
            l.okind = c->field(u"okind").toText();
            l.prodno = c->field(u"prodno").toText();
            l.gnote15 = c->field(u"gnote15").toText();
            l.rem = c->field(u"rem").toText();
            l.discrate = c->field(u"discrate").toDouble();
            l.gamount = c->field(u"gamount").toDouble();
        }
        out.push_back(l);
    }
    // The pointer is found again by key, so pkno must be unique among the lines shown.
    if (at)
        c->locate([at](const kv::db::Cursor& x) { return x.field(u"pkno").toInt() == at; });
    return out;
}

// The key of the current line, 0 at the end of the view.
inline qint64 currentKey(kv::db::DataSession& s, const QString& view = QStringLiteral("opitem_v"))
{
    kv::db::Cursor* c = s.cursor(view);
    return c && !c->eof() ? c->field(u"pkno").toInt() : 0;
}

inline double headerField(kv::db::DataSession& s, const QString& field, const QString& view = QStringLiteral("outp_v"))
{
    // The view must already be open in the session, since its cursor is used directly.
    return s.cursor(view)->field(field).toDouble();
}

} // namespace kvtest
