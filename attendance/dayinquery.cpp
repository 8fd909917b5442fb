// attendance/dayinquery.cpp
#include "attendance/dayinquery.h"

#include "platform/db/cursor.h"
#include "platform/db/session.h"

namespace kv::attendance {

using kv::db::Value;

// Lists attendance rows between two dates, both included, under the given alias, and builds the
// ten-character answers of the document search. A blank employee code leaves that filter out;
// failure gives -1, an empty result 0.
qint64 queryDayinRows(kv::db::DataSession& s, const QDate& from, const QDate& to, const QString& salesno,
                      const QString& alias, QString* error)
{
    // The name comes from a subquery limited to the lowest _recno, so a duplicated employee code
    // cannot double a row.
    QString sql = QStringLiteral(
        "SELECT d.tradeno, d.salesno, coalesce((SELECT e.salesname FROM sales e WHERE e.salesno = d.salesno"
        " ORDER BY e._recno LIMIT 1), '') AS salesname, d.datadate, d.incardno"
        " FROM dayitem d WHERE d.datadate >= ? AND d.datadate <= ?");
    std::vector<Value> params{Value::date(from), Value::date(to)};
    if (!kv::db::rtrim(salesno).isEmpty()) {
        sql += QStringLiteral(" AND d.salesno = ?");
        params.push_back(Value::text(kv::db::rtrim(salesno)));
    }
    sql += QStringLiteral(" ORDER BY d.tradeno, d.line_no, d._recno");
    kv::db::FieldList fields{kv::db::FieldDef::character(QStringLiteral("tradeno"), 10),
                             kv::db::FieldDef::character(QStringLiteral("salesno"), 10),
                             kv::db::FieldDef::character(QStringLiteral("salesname"), 20),
                             kv::db::FieldDef::of(QStringLiteral("datadate"), kv::db::FieldType::Date),
                             kv::db::FieldDef::character(QStringLiteral("incardno"), 10)};
    // An alias already open is queried again in its own slot.
    if (s.used(alias))
        s.select(alias);
    else
        s.selectSlot(0);
    kv::db::Cursor* c = s.query(sql, params, alias, error, &fields);
    return c ? c->recCount() : -1;
}

QString tradenoAnswer(const QString& text)
{
    // Pads or cuts to ten: "A12" gains seven blanks.
    return text.leftJustified(10, u' ', true);
}

QString cancelAnswer()
{
    // Four blanks fill it to ten; seekprg compares only the first six.
    return QStringLiteral("NOSHOW    ");
}

QString nothingAnswer()
{
    return QString(10, u' ');
}

} // namespace kv::attendance
