// swipe/periodswipes.cpp
#include "swipe/periodswipes.h"

#include "platform/db/cursor.h"
#include "platform/db/session.h"

namespace kv::swipe {

using kv::db::Value;

// Builds the work table of the period swipe report with a single query over punches and employees.
// The columns come from the definition of `brcitem`, so the work table follows that table's
// structure. An inner select applies the period and employee bounds and looks up the leave date,
// and an outer one filters on leave date and status and sorts. The status words here are the ones
// the report's box offers and accepts.
const QStringList& periodStatusChoices()
{
    static const QStringList list{
        QStringLiteral("上班簽到"), QStringLiteral("下班簽退"), QStringLiteral("外出"),     QStringLiteral("外出返回"),
        QStringLiteral("加班簽到"), QStringLiteral("加班簽退"), QStringLiteral("上班刷進"), QStringLiteral("外出刷退"),
        QStringLiteral("外出刷進"), QStringLiteral("下班刷退"), QStringLiteral("加班刷進"), QStringLiteral("加班刷退")};
    return list;
}

kv::db::Cursor* periodSwipes(kv::db::DataSession& s, const PeriodSwipes& r, const QString& alias, QString* error)
{
    const auto def = s.tableDef(QStringLiteral("brcitem"));
    if (!def) {
        if (error)
            *error = s.lastError();
        return nullptr;
    }
    kv::db::FieldList fields = def->fields;
    QStringList columns;
    for (const kv::db::FieldDef& f : fields)
        columns << QStringLiteral("b.") + f.name;
    // Added after the "b." columns are listed: `leftdate` comes from the subselect on sales, yet
    // the outer select and the work table need it too.
    fields.push_back(kv::db::FieldDef::of(QStringLiteral("leftdate"), kv::db::FieldType::Date));
    const QString from = kv::db::rtrim(r.salesFrom), to = kv::db::rtrim(r.salesTo);
    // The outer select names the work table's columns, without the order it sorts by.
    QStringList outer;
    for (const kv::db::FieldDef& f : fields)
        outer << QStringLiteral("w.") + f.name;
    // A bound is compared with as many leading characters as it has: with "A1" as upper bound,
    // "A105" is cut to "A1" and stays in. Where an employee number occurs twice in sales, the
    // record stored first gives the leave date.
    QString sql = QStringLiteral(
        "SELECT %2 FROM (SELECT %1, ifnull((SELECT s.leftdate FROM sales s WHERE s.salesno = b.salesno"
        " ORDER BY s._recno LIMIT 1), '') AS leftdate, b._recno AS kv_order FROM brcitem b"
        " WHERE b.datadate >= ? AND b.datadate <= ?"
        " AND (length(?) = 0 OR substr(b.salesno, 1, length(?)) COLLATE BIG5 >= ?)"
        " AND (length(?) = 0 OR substr(b.salesno, 1, length(?)) COLLATE BIG5 <= ?)) w WHERE 1 = 1")
                      .arg(columns.join(QStringLiteral(", ")), outer.join(QStringLiteral(", ")));
    // In the order of the question marks: the two dates, then each employee bound three times.
    std::vector<Value> params{Value::date(r.from), Value::date(r.to), Value::text(from), Value::text(from),
                              Value::text(from), Value::text(to), Value::text(to), Value::text(to)};
    // A punch without an employee record also has '' here, so it stays in.
    if (r.excludeLeft)
        sql += QStringLiteral(" AND w.leftdate = ''");
    if (!r.status.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND trim(w.status) = ?");
        params.push_back(Value::text(r.status.trimmed()));
    }
    sql += QStringLiteral(" ORDER BY w.datadate, w.salesno, w.kv_order");
    s.selectSlot(0); // a query fills the selected slot: a free one
    kv::db::Cursor* c = s.query(sql, params, alias, error, &fields);
    if (c)
        c->goTop();
    return c;
}

} // namespace kv::swipe
