// reports/flextable.cpp
#include "reports/flextable.h"

#include "reports/texttests.h"
#include "reports/worktable.h"

#include "platform/db/session.h"
#include "platform/script/variables.h"

using kv::db::FieldDef;
using kv::db::Value;

namespace kv::reports {

namespace {

// Builds the flexible-hours work table from the attendance rows and sets the values that go with
// it. The column list follows the stored definition of dayitem, with three computed columns added
// by fields(). build() looks up the employee's name, fills the values, prepares the query, creates
// the table, and then copies row by row before a final reload. Rows are appended by position, so
// the order in fields() and the order of the pushes in build() must stay the same.
kv::db::FieldList dayitemFields(kv::db::DataSession& s)
{
    const auto def = s.tableDef(QStringLiteral("dayitem"));
    return def ? def->fields : kv::db::FieldList{};
}

} // namespace

kv::db::FieldList FlexTable::fields(kv::db::DataSession& session)
{
    kv::db::FieldList f = dayitemFields(session);
    f.push_back(FieldDef::character(QStringLiteral("salesname"), 20));
    f.push_back(FieldDef::numeric(QStringLiteral("worktime"), 6, 2));
    f.push_back(FieldDef::character(QStringLiteral("remark"), 100));
    return f;
}

// The slot system with order 2 gives rpdayflex2s, one shift with order 1 gives rpdayflex.
QString FlexTable::layoutFor(bool slot, int order)
{
    QString name = slot ? QStringLiteral("rpdayflex2") : QStringLiteral("rpdayflex");
    if (order == 2)
        name += u's';
    return name;
}

// With 08:00 and 17:30 as the first pair, a blank noon pair and 18:00 and 20:00 as the third, the
// result is 08:00~17:30, a carriage return, then 18:00~20:00.
QString FlexTable::remark(const QString& sttime, const QString& endtime, const QString& noonout, const QString& noonin,
                          const QString& addtime, const QString& outtime)
{
    // One filled time is enough to keep a pair: 08:00 without a second time becomes 08:00~, so the
    // gap can be seen in the remark.
    auto pair = [](const QString& a, const QString& b) -> QString {
        if (a.trimmed().isEmpty() && b.trimmed().isEmpty())
            return QString();
        return a.trimmed() + u'~' + b.trimmed();
    };
    const QString cr(QChar(13));
    QString text;
    if (const QString p = pair(sttime, endtime); !p.isEmpty())
        text = p + cr;
    if (const QString p = pair(noonout, noonin); !p.isEmpty())
        text = kv::db::rtrim(text) + p + cr;
    if (const QString p = pair(addtime, outtime); !p.isEmpty())
        text = kv::db::rtrim(text) + p;
    return text;
}

bool FlexTable::build(WorkTable& table, const FlexRequest& request, bool slot, kv::script::VariableMap& values,
                      QString* error)
{
    kv::db::DataSession& s = table.session();
    QString name;
    // A blank code skips the lookup, and a code that no employee has gives null; lcSalesname is
    // empty in both cases.
    if (!request.salesno.trimmed().isEmpty()) {
        const Value v = s.scalar(QStringLiteral("SELECT salesname FROM sa!sales WHERE salesno = ? LIMIT 1"),
                                 {Value::text(request.salesno)}, error);
        name = v.isNull() ? QString() : v.toText();
    }
    // Set before the query is made, so the values are there even when the selection turns out
    // empty.
    values.insert(QStringLiteral("ldBdayno"), Value::date(request.from));
    values.insert(QStringLiteral("ldEdayno"), Value::date(request.to));
    values.insert(QStringLiteral("lcSalesno"), Value::text(request.salesno));
    values.insert(QStringLiteral("lcDeptno"), Value::text(request.deptno));
    values.insert(QStringLiteral("lcTradeno"), Value::text(request.tradeno));
    values.insert(QStringLiteral("lcIncardno"), Value::text(request.incardno));
    values.insert(QStringLiteral("lcWorktype"), Value::text(request.worktype));
    values.insert(QStringLiteral("lcSalesname"), Value::text(name));
    values.insert(QStringLiteral("lnType"), Value::number(request.order));
    values.insert(QStringLiteral("lnStdhour"), Value::number(request.stdHours, 2));

    QueryConditions where;
    where.dateRange(QStringLiteral("d.datadate"), request.from, request.to);
    where.shorterEquals(QStringLiteral("d.salesno"), 10, request.salesno);
    where.shorterEquals(QStringLiteral("d.deptno"), 10, request.deptno);
    where.shorterEquals(QStringLiteral("d.tradeno"), 10, request.tradeno);
    where.shorterEquals(QStringLiteral("d.incardno"), 10, request.incardno);
    where.shorterEquals(QStringLiteral("d.worktype"), 4, request.worktype);
    // One-shift system: the hours of the row's shift rule (its code compared whole), 0 without
    // one; slot system: the hours typed for every row.
    const QString worktime = slot ? QStringLiteral("?")
                                  : QStringLiteral("COALESCE((SELECT w.worktime FROM sa!witem w WHERE w.worktype = d.worktype"
                                                   " ORDER BY w._recno LIMIT 1), 0)");
    const QString order = request.order == 2 ? QStringLiteral("d.salesno, d.datadate, d.tradeno, d.line_no")
                                             : QStringLiteral("d.datadate, d.salesno, d.tradeno, d.line_no");
    // The kv_ names keep the two computed columns apart from those that d.* brings in. arg() works
    // on this literal only; the conditions and the order are joined on afterwards.
    kv::db::Query q(s, QStringLiteral("SELECT d.*, COALESCE((SELECT s.salesname FROM sa!sales s WHERE s.salesno = d.salesno"
                                      " LIMIT 1), '') AS kv_salesname, %1 AS kv_worktime FROM si!dayitem d")
                           .arg(worktime)
                           + where.where() + QStringLiteral(" ORDER BY ") + order);
    // Parameters are bound in the order their markers stand in the text. In the slot system the
    // hours' marker is in the select list, so it takes 1 and the filters start at 2; otherwise
    // they start at 1.
    int p = 1;
    if (slot)
        q.bind(p++, Value::number(request.stdHours, 2));
    for (const Value& v : where.params())
        q.bind(p++, v);
    // Tested before create(), so a query already in error here leaves the work table untouched.
    if (!q.ok()) {
        if (error)
            *error = q.error();
        return false;
    }
    const kv::db::FieldList rowFields = dayitemFields(s);
    if (!table.create(fields(s), error))
        return false;
    while (q.next()) {
        std::vector<Value> r;
        r.reserve(rowFields.size() + 3);
        for (const FieldDef& f : rowFields)
            r.push_back(q.value(f.name));
        auto text = [&](const char* n) { return q.value(QString::fromLatin1(n)).toText(); };
        // r holds one value for each entry of rowFields at this point, so the field's index is
        // also its place in r. This relies on dayitem having a workno column.
        const int workno = kv::db::findField(rowFields, u"workno");
        // Only the copy in r changes: 7.50 in workno, 0.50 in noonno and 2.00 in addno are written
        // as 10.00.
        r[size_t(workno)] = Value::number(q.value(QStringLiteral("workno")).toDouble() + q.value(QStringLiteral("noonno")).toDouble()
                                              + q.value(QStringLiteral("addno")).toDouble(),
                                          2);
        // This push and the next two must follow the order in which fields() adds salesname,
        // worktime and remark.
        r.push_back(Value::text(q.value(QStringLiteral("kv_salesname")).toText()));
        r.push_back(Value::number(q.value(QStringLiteral("kv_worktime")).toDouble(), 2));
        r.push_back(Value::text(remark(text("sttime"), text("endtime"), text("noonout"), text("noonin"), text("addtime"),
                                       text("outtime"))));
        if (!table.append(r, error))
            return false;
    }
    // Tells a read that broke off from one that reached the last row, since the loop ends in both
    // cases.
    if (!q.error().isEmpty()) {
        if (error)
            *error = q.error();
        return false;
    }
    return table.reload(error);
}

} // namespace kv::reports
