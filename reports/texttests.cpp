// reports/texttests.cpp
#include "reports/texttests.h"

#include "platform/db/big5.h"
#include "platform/db/sqlutil.h"

using kv::db::Value;

namespace kv::reports {

// Builds the WHERE part of a report query together with its bound values. Each condition method
// first has its column name checked, then adds the text with its question marks and, in the same
// order, their values. where() and params() therefore match only if both are taken from the same
// object after the last condition.
bool isColumnName(const QString& name)
{
    const QStringList parts = name.split(u'.');
    if (parts.size() > 2)
        return false;
    for (const QString& p : parts)
        if (!kv::db::sql::isPlainName(p))
            return false;
    return true;
}

bool QueryConditions::checked(const QString& column)
{
    if (isColumnName(column))
        return true;
    // A constant false joined by AND empties the whole result. It has no question mark, so the
    // caller must return without pushing any value.
    conditions_ << QStringLiteral("0");
    return false;
}

void QueryConditions::shorterEquals(const QString& column, int width, const QString& text)
{
    if (text.trimmed().isEmpty() || !checked(column))
        return;
    conditions_ << QStringLiteral("kv_eqpadded(%1, ?, ?)").arg(column);
    // As a memo, so that the blanks of a picked code reach the comparison.
    params_.push_back(Value::memo(text));
    params_.push_back(Value::integer(width));
}

void QueryConditions::textRange(const QString& column, const QString& from, const QString& to)
{
    if (!checked(column))
        return;
    conditions_ << QStringLiteral("%1 >= ? COLLATE BIG5 AND %1 <= ? COLLATE BIG5").arg(column);
    params_.push_back(Value::text(from));
    params_.push_back(Value::text(to));
}

void QueryConditions::boundRange(const QString& column, const QString& from, const QString& to)
{
    if (!checked(column))
        return;
    // Each side stands alone, so one blank bound leaves the other in force. The length is counted
    // in Big5 bytes, where a Chinese character takes two, to match the byte-wise cut of the
    // column.
    auto bound = [&](const QString& b, const char* op) {
        if (kv::db::rtrim(b).trimmed().isEmpty())
            return;
        conditions_ << QStringLiteral("kv_substrb(%1, 1, ?) COLLATE BIG5 %2 ?").arg(column, QLatin1String(op));
        params_.push_back(Value::integer(kv::db::big5Width(b)));
        params_.push_back(Value::memo(b));
    };
    bound(from, ">=");
    bound(to, "<=");
}

void QueryConditions::dateRange(const QString& column, const QDate& from, const QDate& to)
{
    if (!checked(column))
        return;
    conditions_ << QStringLiteral("%1 >= ? AND %1 <= ?").arg(column);
    params_.push_back(Value::date(from));
    params_.push_back(Value::date(to));
}

void QueryConditions::add(const QString& condition, const std::vector<Value>& params)
{
    conditions_ << condition;
    params_.insert(params_.end(), params.begin(), params.end());
}

QString QueryConditions::where() const
{
    if (conditions_.isEmpty())
        return QString();
    // Each condition gets its own parentheses, so that an OR inside one passed to add() cannot
    // reach over the ANDs.
    return QStringLiteral(" WHERE (") + conditions_.join(QStringLiteral(") AND (")) + u')';
}

} // namespace kv::reports
