// employees/employeelist.cpp
#include "employees/employeelist.h"

#include "runtime/globals.h"
#include "runtime/tempfile.h"

#include "platform/db/big5.h"
#include "platform/db/cursor.h"
#include "platform/db/session.h"
#include "platform/db/sqlutil.h"
#include "platform/script/variables.h"

#include <vector>

using kv::db::Value;

namespace kv::employees {

namespace {

// Applied to the four range boxes, both for the report's variables and for the bounds of the
// query, so the range printed is the range selected.
constexpr int kCodeWidth = 10;

QString firstCharacters(const QString& box)
{
    return kv::db::cutToWidth(box, kCodeWidth);
}

// Turns every invalid date into the null date, so the report variables and the query parameters
// share one form of the empty date.
Value dateValue(const QDate& d)
{
    return Value::date(d.isValid() ? d : QDate());
}

// The column of the order option, which the work table's tag is built on.
QString orderColumn(int order)
{
    // Option 1 and any unknown number fall to the department, just as in orderText, so the order
    // named on the report is the order of the rows.
    switch (order) {
    case 2: return QStringLiteral("salesno");
    case 3: return QStringLiteral("startdate");
    case 4: return QStringLiteral("add2");
    default: return QStringLiteral("deptno");
    }
}

} // namespace

QString statusText(int status)
{
    // Any number but 2 and 3 counts as still employed; the status condition in buildEmployeeList
    // falls back the same way.
    switch (status) {
    case 2: return QStringLiteral("離職員工");
    case 3: return QStringLiteral("全部員工");
    default: return QStringLiteral("在職員工");
    }
}

QString orderText(int order)
{
    switch (order) {
    case 2: return QStringLiteral("依員工代號");
    case 3: return QStringLiteral("依到職日");
    case 4: return QStringLiteral("依通訊地址");
    default: return QStringLiteral("依部門");
    }
}

// Uses the same cutting and date helpers as buildEmployeeList. Give both the same request, or the
// report's headings will describe another selection than its rows.
void setListVariables(kv::script::VariableMap& vars, const EmployeeListRequest& r)
{
    vars.insert(QStringLiteral("lcPtype"), Value::text(statusText(r.status)));
    vars.insert(QStringLiteral("lcStype"), Value::text(orderText(r.order)));
    vars.insert(QStringLiteral("lcBsalesno"), Value::text(firstCharacters(r.bsalesno)));
    vars.insert(QStringLiteral("lcEsalesno"), Value::text(firstCharacters(r.esalesno)));
    vars.insert(QStringLiteral("lcBdeptno"), Value::text(firstCharacters(r.bdeptno)));
    vars.insert(QStringLiteral("lcEdeptno"), Value::text(firstCharacters(r.edeptno)));
    vars.insert(QStringLiteral("ldBdayno"), dateValue(r.bday));
    vars.insert(QStringLiteral("ldEdayno"), dateValue(r.eday));
}

std::optional<QString> buildEmployeeList(kv::db::DataSession& s, const EmployeeListRequest& r, QString* error)
{
    // Each failure leaves through here, so the reason is handed over, if the caller wants it,
    // together with the empty result.
    auto fail = [&](const QString& why) -> std::optional<QString> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const auto def = s.tableDef(QStringLiteral("sales"));
    if (!def)
        return fail(QStringLiteral("File 'sales' does not exist."));

    // Every column in the table's order, the two the layout prints as headings in place of
    // the employee's own values.
    QStringList columns;
    // The two constants keep the name and the position of the field they replace, so the select
    // list still matches def->fields, which goes to the query as the description of the result.
    for (const kv::db::FieldDef& f : def->fields) {
        const QString name = kv::db::sql::quoteId(f.name);
        if (f.name.compare(u"otherdrvid", Qt::CaseInsensitive) == 0)
            columns << QStringLiteral("'年' AS %1").arg(name);
        else if (f.name.compare(u"langoth", Qt::CaseInsensitive) == 0)
            columns << QStringLiteral("'月' AS %1").arg(name);
        else
            columns << name;
    }
    // Dates are stored as YYYY-MM-DD text and the empty date as the empty text, so comparing
    // them as text puts the empty date before every other.
    QString where = QStringLiteral("salesno >= ? AND salesno <= ? AND deptno >= ? AND deptno <= ?");
    // The values stand in the order of the question marks in the condition; a condition added to
    // the text needs its value added at the same place here.
    std::vector<Value> params{Value::text(firstCharacters(r.bsalesno)), Value::text(firstCharacters(r.esalesno)),
                              Value::text(firstCharacters(r.bdeptno)), Value::text(firstCharacters(r.edeptno))};
    if (r.status == 2)
        where += QStringLiteral(" AND leftdate <> ''");
    else if (r.status != 3)
        where += QStringLiteral(" AND leftdate = ''");
    // The second date alone decides whether birth dates filter. With no first date and 1990-12-31
    // as the second, the test runs from the empty text to 1990-12-31 and keeps employees without a
    // birth date; with only a first date nothing is filtered.
    if (r.eday.isValid()) {
        where += QStringLiteral(" AND birthdate >= ? AND birthdate <= ?");
        params.push_back(dateValue(r.bday));
        params.push_back(Value::date(r.eday));
    }
    const QString sql = QStringLiteral("SELECT %1 FROM sales WHERE %2 ORDER BY salesno").arg(columns.join(u", "), where);

    // Called for its side effect: it leaves the new unique name in _xAlias, which the next line
    // reads as the alias.
    kv::runtime::tempfile(QStringLiteral("F"));
    const QString alias = kv::runtime::globals().text(QStringLiteral("_xAlias"));
    s.selectSlot(0);
    QString e;
    kv::db::Cursor* work = s.query(sql, params, alias, &e, &def->fields);
    if (!work)
        return fail(e);
    // The rows went in in employee order; the tag keeps that order among equal keys.
    const QString key = orderColumn(r.order);
    // The order is set only if the tag could be built. If either step fails, the table is closed
    // here, because the caller gets no alias to erase it by.
    if (!work->createTag(kv::db::TagDef{alias + QStringLiteral("_ord"), key, {key}}, &e)
        || !work->setOrder(alias + QStringLiteral("_ord"), &e)) {
        s.close(alias);
        return fail(e);
    }
    // Must follow setOrder, so that the first row is the first by the tag and not the first one
    // fetched.
    work->goTop();
    return alias;
}

} // namespace kv::employees
