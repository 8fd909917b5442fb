// swipe/brcsearch.cpp
#include "swipe/brcsearch.h"

#include "platform/db/big5.h"
#include "platform/db/cursor.h"
#include "platform/db/session.h"

namespace kv::swipe {

using kv::db::Value;

namespace {

// Turns the dialog's choices into one SQL query and leaves the rows in a selected cursor under the
// caller's alias. searchSwipes reads either brcard or brcitem, and columnsOf supplies both the
// column list for the SELECT and the field definitions for the result. The values are bound in the
// order of the question marks, so a new condition must add its parameter at the same point; only
// column names go into the text.
QString columnsOf(kv::db::DataSession& s, const QString& table, kv::db::FieldList* fields)
{
    QStringList names;
    if (const auto def = s.tableDef(table)) {
        *fields = def->fields;
        for (const kv::db::FieldDef& f : def->fields)
            names << f.name;
    }
    return names.join(QStringLiteral(", "));
}

} // namespace

SearchFound searchSwipes(kv::db::DataSession& s, const SwipeSearch& r, const QString& alias, QString* error)
{
    if (!r.number.trimmed().isEmpty())
        return SearchFound::Number;
    kv::db::FieldList fields;
    std::vector<Value> params{Value::date(r.from), Value::date(r.to)};
    QString sql;
    if (!r.detail) {
        sql = QStringLiteral("SELECT %1 FROM brcard WHERE brdate >= ? AND brdate <= ? ORDER BY brdate, _recno")
                  .arg(columnsOf(s, QStringLiteral("brcard"), &fields));
    } else {
        sql = QStringLiteral("SELECT %1 FROM brcitem WHERE datadate >= ? AND datadate <= ? AND salesno >= ? AND salesno <= ?")
                  .arg(columnsOf(s, QStringLiteral("brcitem"), &fields));
        params.push_back(Value::text(r.salesFrom));
        params.push_back(Value::text(r.salesTo));
        // The cut comes before the blank test, so a card typed behind ten leading blanks adds no
        // condition.
        const QString card = kv::db::cutToWidth(r.card, 10);
        if (!card.trimmed().isEmpty()) {
            sql += QStringLiteral(" AND incardno = ?");
            params.push_back(Value::text(card));
        }
        sql += QStringLiteral(" ORDER BY brcno, datadate, salesno, _recno");
    }
    // Without a table definition the column list is empty and the SELECT could not run, so the
    // search stops before the selected slot is changed.
    if (fields.empty()) {
        if (error)
            *error = s.lastError();
        return SearchFound::Failed;
    }
    s.selectSlot(0); // a query fills the selected slot: a free one, not the caller's table
    kv::db::Cursor* c = s.query(sql, params, alias, error, &fields);
    if (!c)
        return SearchFound::Failed;
    // An empty result closes its own cursor here, so the caller has one to close only after
    // Documents or Lines.
    if (c->recCount() == 0) {
        s.close(alias);
        return SearchFound::Nothing;
    }
    c->goTop();
    s.select(alias);
    return r.detail ? SearchFound::Lines : SearchFound::Documents;
}

} // namespace kv::swipe
