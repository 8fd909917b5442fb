// reports/texttests.h: the conditions of the report queries, each text test written once
#pragma once
#include "platform/db/value.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace kv::reports {

// The WHERE part of a report query, built condition by condition. Columns are the program's
// own names ("salesno", "d.salesno"), checked as plain identifiers; every value a user typed or
// picked is a bound parameter, never SQL text. A column name that is not plain is refused
// (the condition becomes false, so a wrong name selects nothing rather than everything).
class QueryConditions
{
public:
    // Equality inside queries: the stored code at its column's width, trailing blanks included,
    // against the text as given, over the shorter of the two (the engine's `kv_eqpadded`). So
    // "E01" typed also selects E012 and E01A, "E01" picked at the full width of ten selects E01
    // alone, and of a text longer than the column only the first `width` bytes count. A text
    // that is blank after trimming sets no condition.
    void shorterEquals(const QString& column, int width, const QString& text);

    // A plain text range with both ends included, in the program's text order (trailing blanks
    // ignored): an empty begin is below every code, an empty end admits only blank codes.
    void textRange(const QString& column, const QString& from, const QString& to);

    // A range whose bounds each compare over their own length, both ends included: the code's
    // first len(bound) bytes against the bound. A shorter bound takes in every code that begins
    // with it ("E0" to "E0" holds E001 and E09); a bound blank after trimming is no bound.
    void boundRange(const QString& column, const QString& from, const QString& to);

    // A date range with both ends included. The empty date counts as earlier than every date:
    // an empty begin sets no lower bound, an empty end admits only rows of the empty date.
    void dateRange(const QString& column, const QDate& from, const QDate& to);

    // A condition of the caller's own, with its parameters in order.
    void add(const QString& condition, const std::vector<kv::db::Value>& params = {});

    // " WHERE a AND b ...", or empty when no condition applies.
    QString where() const;
    const std::vector<kv::db::Value>& params() const { return params_; }

private:
    bool checked(const QString& column);

    QStringList conditions_;
    std::vector<kv::db::Value> params_;
};

// Whether a name is a column as the report queries write it: a plain identifier, optionally
// behind a table alias ("d.salesno").
bool isColumnName(const QString& name);

} // namespace kv::reports
