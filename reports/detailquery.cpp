// reports/detailquery.cpp
#include "reports/detailquery.h"

#include "reports/texttests.h"
#include "reports/worktable.h"

#include "platform/db/cursor.h"
#include "platform/db/session.h"

using kv::db::FieldDef;

namespace kv::reports {

namespace {

// Turns the attendance filters into one SELECT over dayitem and replaces the work table's rows
// with its result. fields() is the base: the work table's columns are listed there, and
// selection() derives its select list from the same list through copiedColumns(). run() puts that
// SELECT behind an INSERT inside a savepoint, so a failed or empty result brings the old rows
// back. The layout and grid functions touch no data; they map shift system, data kind and order to
// a layout name, headers and visibility.
const char* const kActualTimes[] = {"sttime", "endtime", "noonout", "noonin", "addtime", "outtime"};
// The order here fixes where these columns stand in the work table. gridColumns() names the same
// fields again with their headers, so a name changed here must be changed there too.
const char* const kLeave[] = {"srday", "sday", "eday", "dday", "hday", "fday", "spday", "maday", "pday"};

// The work-table columns copied from `dayitem` as they are, in work-table order; `salesname`,
// `totadd` and `totadd2` are made by the query.
QStringList copiedColumns()
{
    QStringList out;
    // Every name that passes this test must be a column of dayitem as well, because selection()
    // puts "d." before it and reads it unchanged.
    for (const FieldDef& f : DetailQuery::fields())
        if (f.name != u"salesname" && f.name != u"totadd" && f.name != u"totadd2")
            out << f.name;
    return out;
}

} // namespace

// The parts add up to the 44 columns: 5 for date and employee, 6 times, 4 numbers, 9 leave
// columns, dother1 and rem, 6 times with the suffix 2, and 12 closing numbers.
kv::db::FieldList DetailQuery::fields()
{
    kv::db::FieldList f{FieldDef::of(QStringLiteral("datadate"), kv::db::FieldType::Date),
                        FieldDef::character(QStringLiteral("salesno"), 10),
                        FieldDef::character(QStringLiteral("salesname"), 20),
                        FieldDef::character(QStringLiteral("incardno"), 10),
                        FieldDef::character(QStringLiteral("deptno"), 10)};
    for (const char* t : kActualTimes)
        f.push_back(FieldDef::character(QString::fromLatin1(t), 8));
    f.push_back(FieldDef::numeric(QStringLiteral("workno"), 7, 2));
    f.push_back(FieldDef::numeric(QStringLiteral("addno"), 7, 2));
    f.push_back(FieldDef::numeric(QStringLiteral("lateno"), 4, 0));
    f.push_back(FieldDef::numeric(QStringLiteral("leftno"), 4, 0));
    for (const char* l : kLeave)
        f.push_back(FieldDef::numeric(QString::fromLatin1(l), 10, 5));
    f.push_back(FieldDef::numeric(QStringLiteral("dother1"), 10, 5));
    f.push_back(FieldDef::character(QStringLiteral("rem"), 100));
    // The suffix makes the second set of times, such as sttime2 beside sttime. gridColumns() forms
    // the same names for kind 2, so both must keep one rule.
    for (const char* t : kActualTimes)
        f.push_back(FieldDef::character(QString::fromLatin1(t) + u'2', 8));
    for (const char* n : {"workno2", "addno2", "noonno", "noonno2", "waddno1", "waddno2", "waddno3", "waddno21",
                          "waddno22", "waddno23", "totadd", "totadd2"})
        f.push_back(FieldDef::numeric(QString::fromLatin1(n), 7, 2));
    return f;
}

DetailQuery::DetailQuery(WorkTable& table) : table_(table) {}

DetailQuery::Selection DetailQuery::selection(const DetailFilters& filters)
{
    QueryConditions where;
    where.dateRange(QStringLiteral("d.datadate"), filters.from, filters.to);
    where.shorterEquals(QStringLiteral("d.tradeno"), 10, filters.tradeno);
    where.shorterEquals(QStringLiteral("d.salesno"), 10, filters.salesno);
    where.shorterEquals(QStringLiteral("d.incardno"), 10, filters.incardno);
    where.shorterEquals(QStringLiteral("d.deptno"), 10, filters.deptno);

    Selection out;
    // columns and select grow in step: entry n of one names the target of entry n of the other.
    // The three computed columns come first here although fields() places them elsewhere; that
    // works because run() names the columns in its INSERT.
    out.columns = QStringList{QStringLiteral("salesname"), QStringLiteral("totadd"), QStringLiteral("totadd2")};
    QStringList select;
    // The name of the employee with the row's code; blank where there is none (the row still
    // qualifies), and one name even where the code was given to two employees.
    select << QStringLiteral("COALESCE((SELECT s.salesname FROM sa!sales s WHERE s.salesno = d.salesno LIMIT 1), '')")
           << QStringLiteral("ROUND(d.waddno1 + d.waddno2 + d.waddno3, 2)")
           << QStringLiteral("ROUND(d.waddno21 + d.waddno22 + d.waddno23, 2)");
    for (const QString& c : copiedColumns()) {
        out.columns << c;
        select << QStringLiteral("d.") + c;
    }
    // Ties keep the order the rows were stored in, so one result prints alike each time. By date
    // the tag on the date and the employee gives that order without a sort.
    const QString order = filters.order == 2 ? QStringLiteral("d.salesno, d.datadate, d._recno")
                                             : QStringLiteral("d.datadate, d.salesno, d._recno");
    // No blank stands between the alias d and the inserted condition, so where() has to bring its
    // own leading blank or be empty. The parameters must come from the same object, to match the
    // markers in its text.
    out.sql = QStringLiteral("SELECT %1 FROM si!dayitem d%2 ORDER BY %3").arg(select.join(u','), where.where(), order);
    out.params = where.params();
    return out;
}

QueryOutcome DetailQuery::run(const DetailFilters& filters, qint64* rows, QString* error)
{
    // Zeroed before the first return, so the early failures and NotFound leave 0 and not the
    // caller's old number.
    if (rows)
        *rows = 0;
    const QString target = table_.sqlName();
    if (target.isEmpty()) {
        if (error)
            *error = QStringLiteral("The work table is not open.");
        return QueryOutcome::Failed;
    }
    const Selection sel = selection(filters);
    const QString sql = QStringLiteral("INSERT INTO %1(%2) ").arg(target, sel.columns.join(u',')) + sel.sql;

    // Emptied and filled in one step of its own, undone when nothing qualified: a query that
    // finds nothing leaves the previous result where it was.
    kv::db::DataSession& s = table_.session();
    if (s.exec(QStringLiteral("SAVEPOINT kv_detailquery"), {}, error) < 0)
        return QueryOutcome::Failed;
    // Stays -1 until the insert has run, so a failed DELETE takes the same way back as a failed
    // INSERT. After the insert, 0 means that no row qualified and a positive number is the count
    // of new rows.
    qint64 found = -1;
    if (s.exec(QStringLiteral("DELETE FROM ") + target, {}, error) >= 0)
        found = s.exec(sql, sel.params, error);
    if (found <= 0) {
        // Rolling back to a savepoint undoes the changes but keeps the savepoint itself, so the
        // RELEASE is needed to remove it. Neither call is given error, which leaves the message of
        // the failed statement in place.
        s.exec(QStringLiteral("ROLLBACK TO kv_detailquery"));
        s.exec(QStringLiteral("RELEASE kv_detailquery"));
        if (found < 0)
            return QueryOutcome::Failed;
        // The rollback gave the old rows back, so no reload is done; only the cursor moves.
        table_.cursor()->goTop();
        return QueryOutcome::NotFound;
    }
    // If the release itself fails, the new rows are undone in the same way and rows stays 0.
    if (s.exec(QStringLiteral("RELEASE kv_detailquery"), {}, error) < 0) {
        s.exec(QStringLiteral("ROLLBACK TO kv_detailquery"));
        s.exec(QStringLiteral("RELEASE kv_detailquery"));
        return QueryOutcome::Failed;
    }
    if (rows)
        *rows = found;
    // From here on the new rows stay. A failed reload still gives Failed, with the count already
    // in rows.
    return table_.reload(error) ? QueryOutcome::Found : QueryOutcome::Failed;
}

bool DetailQuery::clear(QString* error)
{
    return table_.zap(error);
}

// The parts are appended in a fixed order: slot system, kind 2 and order 2 give rpsaldayWS2, while
// one shift, kind 1 and order 1 give plain rpsalday.
QString DetailQuery::layoutFor(bool slot, int kind, int order)
{
    QString name = slot ? QStringLiteral("rpsaldayW") : QStringLiteral("rpsalday");
    if (kind == 2)
        name += u'S';
    if (order == 2)
        name += u'2';
    return name;
}

// The 38 columns are 5 leading ones, 10 for each of the two data kinds, 3 for lateness, early
// leaving and srday, 8 leave columns, and dother1 with rem.
QList<DetailColumn> DetailQuery::gridColumns()
{
    using S = DetailColumn::Shows;
    QList<DetailColumn> c{{QStringLiteral("datadate"), QStringLiteral("出勤日期"), {}, S::Always},
                          {QStringLiteral("salesno"), QStringLiteral("員工代號"), {}, S::Always},
                          {QStringLiteral("salesname"), QStringLiteral("員工名稱"), {}, S::Always},
                          {QStringLiteral("incardno"), QStringLiteral("門禁卡號"), {}, S::Always},
                          {QStringLiteral("deptno"), QStringLiteral("部門"), {}, S::Always}};
    const char* const oneShift[] = {"上班", "下班", "中午出", "中午進", "加班進", "加班出"};
    const char* const slotTimes[] = {"上班1", "下班1", "上班2", "下班2", "上班3", "下班3"};
    const char* const hours[][2] = {{"workno", "出勤時數"}, {"noonno", "午休時數"}, {"addno", "加班時數"}};
    const char* const slotHours[] = {"出勤時數1", "出勤時數2", "出勤時數3"};
    // Both passes use the same headers and differ in field and visibility: i = 0 gives sttime for
    // the actual view, then sttime2 for the standard view, each headed 上班 or, in the slot system,
    // 上班1.
    for (int kind = 1; kind <= 2; ++kind) {
        const QString suffix = kind == 2 ? QStringLiteral("2") : QString();
        const S shows = kind == 2 ? S::Standard : S::Actual;
        for (int i = 0; i < 6; ++i)
            c << DetailColumn{QString::fromLatin1(kActualTimes[i]) + suffix, QString::fromUtf8(oneShift[i]),
                              QString::fromUtf8(slotTimes[i]), shows};
        for (int i = 0; i < 3; ++i)
            c << DetailColumn{QString::fromLatin1(hours[i][0]) + suffix, QString::fromUtf8(hours[i][1]),
                              QString::fromUtf8(slotHours[i]), shows};
        // The last value sets slotOnly, which makes shows() refuse totadd and totadd2 in the
        // one-shift system whatever the kind.
        c << DetailColumn{QStringLiteral("totadd") + suffix, QStringLiteral("加班"), {}, shows, true};
    }
    c << DetailColumn{QStringLiteral("lateno"), QStringLiteral("遲到(分)"), {}, S::Always}
      << DetailColumn{QStringLiteral("leftno"), QStringLiteral("早退(分)"), {}, S::Always}
      << DetailColumn{QStringLiteral("srday"), QStringLiteral("外出"), {}, S::Always};
    const char* const leave[][2] = {{"sday", "病假(天)"},  {"eday", "事假(天)"},   {"dday", "喪假(天)"},
                                    {"hday", "公傷假(天)"}, {"fday", "公假(天)"},   {"spday", "特休假(天)"},
                                    {"maday", "婚假(天)"},  {"pday", "產假(天)"}};
    for (const auto& l : leave)
        c << DetailColumn{QString::fromLatin1(l[0]), QString::fromUtf8(l[1]), {}, S::Always};
    c << DetailColumn{QStringLiteral("dother1"), QStringLiteral("曠職"), {}, S::Always}
      << DetailColumn{QStringLiteral("rem"), QStringLiteral("說明"), {}, S::Always};
    // Must run after the last column is added: it copies the one-shift header wherever no slot
    // header was given, so slotHeader can be read without a test.
    for (DetailColumn& col : c)
        if (col.slotHeader.isEmpty())
            col.slotHeader = col.header;
    return c;
}

// The shift system is tested before the kind. For totadd, slot with kind 1 gives true, slot with
// kind 2 false, and one shift false for both. Any kind other than 2 counts as actual.
bool DetailQuery::shows(const DetailColumn& column, bool slot, int kind)
{
    if (column.slotOnly && !slot)
        return false;
    switch (column.shows) {
    case DetailColumn::Shows::Always: return true;
    case DetailColumn::Shows::Actual: return kind != 2;
    case DetailColumn::Shows::Standard: return kind == 2;
    }
    return true;
}

} // namespace kv::reports
