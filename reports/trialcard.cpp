// reports/trialcard.cpp
#include "reports/trialcard.h"

#include "reports/daycard.h"
#include "reports/texttests.h"
#include "reports/worktable.h"

#include "platform/db/cursor.h"
#include "platform/db/session.h"
#include "platform/script/variables.h"

#include <QHash>
#include <QSet>

#include <vector>

using kv::db::FieldDef;
using kv::db::Value;

namespace kv::reports {

namespace {

// Builds trial attendance cards, one work table per employee. TrialCard::run first reads the
// employees, who of them attended and the shift rules. For each employee it then lays out a line
// per day marked absent, and overwrites the days that have attendance rows, trimming them by the
// daily hours and the month's running overtime. The finished lines go into the table, the callback
// uses it, and the table is erased before the next employee. The column list from fields() ties it
// all together, as lines are filled by name but appended by position.
struct Employee
{
    QString salesno;
    QString salesname;
    QString deptno;
    QString worktype;
    QString posin;
};

// The part of a shift the one-shift system needs: sttime and endtime replace the times of a day
// over the cap, and lbtime to letime is the break taken off before the cap is tested.
struct Rule
{
    QString sttime;
    QString endtime;
    QString lbtime;
    QString letime;
};

// Columns taken over unchanged under the same name, for the actual and the standard kind alike. A
// name added here must exist both in si!dayitem and in fields().
const char* const kCopied[] = {"lateno", "leftno", "holdchk", "srday", "sday", "eday", "dday", "hday",
                               "fday",   "spday",  "maday",   "pday",  "dother1", "dother2"};

// Trailing blanks are dropped, so that a code matches whatever width its column pads it to. Both
// storing and looking up must go through here.
QString key(const QString& code)
{
    return kv::db::rtrim(code);
}

void bindAll(kv::db::Query& q, const std::vector<Value>& params, int first = 1)
{
    for (size_t i = 0; i < params.size(); ++i)
        q.bind(first + int(i), params[i]);
}

// Called after each reading loop, because a loop that ended on an error looks like one that ran
// out of rows, and a half-read list would pass for a whole one.
bool failedQuery(const kv::db::Query& q, QString* error)
{
    if (q.error().isEmpty())
        return false;
    if (error)
        *error = q.error();
    return true;
}

} // namespace

// Gives nothing for a text that names no month. The last day is found by stepping into the next
// month and back, across the year's end too: December 2001 goes to 1 January 2002 and back to 31
// December.
std::optional<std::pair<QDate, QDate>> monthPeriod(const QString& monthText)
{
    const auto m = parseCardMonth(monthText);
    if (!m)
        return std::nullopt;
    const QDate first(m->year, m->month, 1);
    return std::make_pair(first, first.addMonths(1).addDays(-1));
}

// Minutes from a to b, read from the first four digits as hours and minutes: "0830" to "1730" is
// 1050 - 510 = 540. If either is blank the span is 0, so a missing punch adds nothing to a day.
int span(const QString& a, const QString& b)
{
    const QString x = a.trimmed(), y = b.trimmed();
    if (x.isEmpty() || y.isEmpty())
        return 0;
    auto minutes = [](const QString& t) {
        return int(kv::db::textToNumber(t.left(2))) * 60 + int(kv::db::textToNumber(t.mid(2, 2)));
    };
    return minutes(y) - minutes(x);
}

// The order here is the order of the values in every appended line. Names ending in an extra "2"
// hold the standard figures beside the actual ones, and run() builds those names by adding the
// suffix.
kv::db::FieldList TrialCard::fields()
{
    auto c = [](const char* n, int w = 8) { return FieldDef::character(QString::fromLatin1(n), w); };
    auto n = [](const char* name, int w, int d) { return FieldDef::numeric(QString::fromLatin1(name), w, d); };
    kv::db::FieldList f{FieldDef::of(QStringLiteral("datadate"), kv::db::FieldType::Date),
                        c("salesno", 10), c("salesname", 20), c("deptno", 10), c("worktype", 4),
                        c("sttime"), c("endtime"), c("addtime"), c("outtime"), c("cardchk", 10), c("restnote", 40),
                        n("lateno", 4, 0), n("leftno", 4, 0), n("holdchk", 1, 0), n("addno", 7, 2)};
    for (const char* d : {"srday", "sday", "eday", "dday", "hday", "fday", "spday", "maday", "pday", "dother1", "dother2"})
        f.push_back(n(d, 10, 5));
    f.push_back(n("tcount", 1, 0));
    f.push_back(c("posin", 20));
    f.push_back(c("noonout"));
    f.push_back(c("noonin"));
    for (const char* w : {"waddno1", "waddno2", "waddno3"})
        f.push_back(n(w, 7, 2));
    for (const char* t : {"sttime2", "endtime2", "addtime2", "outtime2", "noonout2", "noonin2"})
        f.push_back(c(t));
    for (const char* w : {"waddno21", "waddno22", "waddno23"})
        f.push_back(n(w, 7, 2));
    f.push_back(n("addno2", 7, 2));
    return f;
}

// The "s" goes before the "2": the standard kind in the slot system gives "rpsaldayms2", the
// actual kind in the one-shift system plain "rpsaldaym". Any kind but 2 counts as actual.
QString TrialCard::layoutFor(bool slot, int kind)
{
    QString name = QStringLiteral("rpsaldaym");
    if (kind == 2)
        name += u's';
    if (slot)
        name += u'2';
    return name;
}

// The callback gets the table filled for one employee and must be done with it on return, since it
// is erased right after. Returning false ends the run as Stopped. A failure ends it at once,
// leaving the cards already given to the callback as they are.
TrialOutcome TrialCard::run(WorkTable& table, const TrialRequest& request, bool slot, kv::script::VariableMap& values,
                            const std::function<bool(WorkTable&)>& card, QString* error)
{
    values.insert(QStringLiteral("ldBdate"), Value::date(request.from));
    values.insert(QStringLiteral("ldEdate"), Value::date(request.to));
    values.insert(QStringLiteral("lcBsalesno"), Value::text(request.fromCode));
    values.insert(QStringLiteral("lcEsalesno"), Value::text(request.toCode));
    values.insert(QStringLiteral("lnHours"), Value::number(request.hours, 2));
    values.insert(QStringLiteral("lnLimit"), Value::number(request.limit, 2));
    values.insert(QStringLiteral("lnKind"), Value::number(request.kind));

    kv::db::DataSession& s = table.session();

    // The employees who take part, in code order.
    QueryConditions who;
    who.boundRange(QStringLiteral("salesno"), request.fromCode, request.toCode);
    // These flags decide who gets a card; the attendance query further down does not apply them.
    who.add(QStringLiteral("kclock <> 0 AND npaytype = 0"));
    std::vector<Employee> employees;
    {
        kv::db::Query q(s, QStringLiteral("SELECT salesno, salesname, deptno, worktype, posin FROM sa!sales") + who.where()
                               + QStringLiteral(" ORDER BY salesno, _recno"));
        bindAll(q, who.params());
        while (q.next())
            employees.push_back({q.value(0).toText(), q.value(1).toText(), q.value(2).toText(), q.value(3).toText(),
                                 q.value(4).toText()});
        if (failedQuery(q, error))
            return TrialOutcome::Failed;
    }

    // Who has attendance in the period, whatever the employee's flags.
    QueryConditions period;
    period.dateRange(QStringLiteral("datadate"), request.from, request.to);
    period.boundRange(QStringLiteral("salesno"), request.fromCode, request.toCode);
    QSet<QString> present;
    {
        kv::db::Query q(s, QStringLiteral("SELECT DISTINCT salesno FROM si!dayitem") + period.where());
        bindAll(q, period.params());
        while (q.next())
            present.insert(key(q.value(0).toText()));
        if (failedQuery(q, error))
            return TrialOutcome::Failed;
    }
    // One attendance row within the ranges is enough to go on. Employees without any then still
    // get a card, with every day marked absent.
    if (present.isEmpty())
        return TrialOutcome::NoAttendance;

    // The shift rules by code, the first in code order where a code was given twice.
    QHash<QString, Rule> rules;
    {
        kv::db::Query q(s, QStringLiteral("SELECT worktype, sttime, endtime, lbtime, letime FROM sa!witem"
                                          " ORDER BY worktype, _recno"));
        while (q.next()) {
            const QString code = key(q.value(0).toText());
            if (!rules.contains(code))
                rules.insert(code, {q.value(1).toText(), q.value(2).toText(), q.value(3).toText(), q.value(4).toText()});
        }
        if (failedQuery(q, error))
            return TrialOutcome::Failed;
    }

    const kv::db::FieldList f = fields();
    // Positions by column name, so that the code below does not depend on the order in fields().
    QHash<QString, int> col;
    for (size_t i = 0; i < f.size(); ++i)
        col.insert(f[i].name, int(i));
    // A name missing from fields() would give position 0 and so overwrite the date; names used
    // here must match the list exactly.
    auto at = [&](std::vector<Value>& line, const char* name) -> Value& { return line[size_t(col.value(QString::fromLatin1(name)))]; };
    const bool standard = request.kind == 2;
    // The suffix picks the column set for both reading and writing, so the columns of the other
    // kind stay blank on the card.
    const QString sfx = standard ? QStringLiteral("2") : QString();
    const double capMinutes = request.hours * 60;
    // The overtime summed below is in minutes for the slot system and in hours for the other, so
    // the limit follows: 46 becomes 2760 with slots and stays 46 without.
    const double limit = slot ? request.limit * 60 : request.limit;

    for (const Employee& e : employees) {
        const bool hasRows = present.contains(key(e.salesno));
        QString absentShift = e.worktype;
        // An employee with no shift of their own borrows, for the absent days, the shift of their
        // first stored attendance row, which may lie outside the period.
        if (hasRows && e.worktype.trimmed().isEmpty()) {
            const Value first = s.scalar(QStringLiteral("SELECT worktype FROM si!dayitem WHERE salesno = ? ORDER BY _recno LIMIT 1"),
                                         {Value::text(e.salesno)}, error);
            absentShift = first.isNull() ? QString() : first.toText();
        }
        std::vector<std::vector<Value>> lines;
        QHash<QDate, size_t> lineOf;
        // The validity test also ends the loop for an empty begin date: an invalid date sorts
        // before every valid one and stays invalid when days are added, so without it the loop
        // would never finish.
        for (QDate d = request.from; d.isValid() && d <= request.to; d = d.addDays(1)) {
            std::vector<Value> line;
            for (const FieldDef& fd : f)
                line.push_back(fd.blank());
            at(line, "datadate") = Value::date(d);
            at(line, "salesno") = Value::text(e.salesno);
            at(line, "salesname") = Value::text(e.salesname);
            at(line, "deptno") = Value::text(e.deptno);
            at(line, "worktype") = Value::text(absentShift);
            at(line, "posin") = Value::text(e.posin);
            // Every day starts as absent; only an attendance row found later clears the mark.
            at(line, "cardchk") = Value::text(QStringLiteral("當日缺勤"));
            // Taken before the push, so it is this line's own position. An index stays good while
            // the vector grows, where a pointer would not.
            lineOf.insert(d, lines.size());
            lines.push_back(std::move(line));
        }

        if (hasRows) {
            double total = 0; // the running overtime of the month, actual or standard
            QueryConditions mine;
            mine.dateRange(QStringLiteral("datadate"), request.from, request.to);
            mine.add(QStringLiteral("salesno = ?"), {Value::text(e.salesno)});
            // The date order matters, because the overtime is summed as the rows come: earlier
            // days use up the limit first. Two rows of one day write to the same line and the
            // later one stands, though the overtime of both may count.
            kv::db::Query q(s, QStringLiteral("SELECT * FROM si!dayitem") + mine.where()
                                   + QStringLiteral(" ORDER BY datadate, tradeno, line_no"));
            bindAll(q, mine.params());
            while (q.next()) {
                auto it = lineOf.find(q.value(QStringLiteral("datadate")).toDate());
                if (it == lineOf.end())
                    continue;
                std::vector<Value>& line = lines[it.value()];
                auto text = [&](const QString& name) { return q.value(name).toText(); };
                auto number = [&](const QString& name) { return q.value(name).toDouble(); };
                const QString st = text(QStringLiteral("sttime") + sfx), en = text(QStringLiteral("endtime") + sfx);
                const QString no = text(QStringLiteral("noonout") + sfx), ni = text(QStringLiteral("noonin") + sfx);
                const QString ad = text(QStringLiteral("addtime") + sfx), ou = text(QStringLiteral("outtime") + sfx);
                QString lineSt = st, lineEn = en, lineAd = ad, lineOu = ou, lineNo = no, lineNi = ni;
                if (!slot) {
                    // The rule comes from the shift stored with the day, not from the employee's
                    // present one.
                    const auto rule = rules.find(key(text(QStringLiteral("worktype"))));
                    int lunch = 0;
                    if (rule != rules.end() && !rule->lbtime.trimmed().isEmpty() && !rule->letime.trimmed().isEmpty())
                        lunch = span(rule->lbtime, rule->letime);
                    // With 8 hours the cap is 480 minutes. From 0800 to 1730 less a break from
                    // 1200 to 1300 is 570 - 60 = 510, so the shift's own times are shown instead;
                    // exactly 480 keeps the punched times. Without a known rule the times go
                    // blank.
                    if (span(st, en) - lunch > capMinutes) {
                        lineSt = rule != rules.end() ? rule->sttime : QString();
                        lineEn = rule != rules.end() ? rule->endtime : QString();
                    }
                    // A day over the cap still adds its overtime to the month's.
                    const double addno = number(QStringLiteral("addno") + sfx);
                    total += addno;
                    double shown = addno;
                    // The day that crosses the limit loses its overtime whole, not just the
                    // excess. With a limit of 46, a total of 44 and a day of 3, the total becomes
                    // 47 and the day shows 0 without overtime times; a next day of 1 is over as
                    // well.
                    if (total > limit) {
                        lineAd.clear();
                        lineOu.clear();
                        shown = 0;
                    }
                    line[size_t(col.value(QStringLiteral("addno") + sfx))] = Value::number(shown, 2);
                } else {
                    // All three slots of the day count, overtime included, and no break is taken
                    // off: 0800-1200, 1300-1700 and 1800-2000 make 240 + 240 + 120 = 600 minutes.
                    const int day = span(st, en) + span(no, ni) + span(ad, ou);
                    // The names overlap: "waddno2" is the second actual figure, but also the stem
                    // of the standard ones, "waddno21" to "waddno23".
                    const QString w = standard ? QStringLiteral("waddno2") : QStringLiteral("waddno");
                    // Unlike in the one-shift system, a day over the cap is emptied altogether and
                    // its overtime does not enter the month's total.
                    if (day > capMinutes) {
                        lineSt.clear(), lineEn.clear(), lineNo.clear(), lineNi.clear(), lineAd.clear(), lineOu.clear();
                        for (int k = 1; k <= 3; ++k)
                            line[size_t(col.value(w + QString::number(k)))] = Value::number(0, 2);
                    } else {
                        // The limit is tested after each figure, so a day can keep its first and
                        // lose the rest. With a limit of 2760 and a total of 2700, figures of 40,
                        // 30 and 20 bring it to 2740, 2770 and 2790: 40 is shown, then two zeros.
                        // The times of the day stay.
                        for (int k = 1; k <= 3; ++k) {
                            const double v = number(w + QString::number(k));
                            total += v;
                            line[size_t(col.value(w + QString::number(k)))] = Value::number(total > limit ? 0 : v, 2);
                        }
                    }
                }
                line[size_t(col.value(QStringLiteral("sttime") + sfx))] = Value::text(lineSt);
                line[size_t(col.value(QStringLiteral("endtime") + sfx))] = Value::text(lineEn);
                line[size_t(col.value(QStringLiteral("addtime") + sfx))] = Value::text(lineAd);
                line[size_t(col.value(QStringLiteral("outtime") + sfx))] = Value::text(lineOu);
                line[size_t(col.value(QStringLiteral("noonout") + sfx))] = Value::text(lineNo);
                line[size_t(col.value(QStringLiteral("noonin") + sfx))] = Value::text(lineNi);
                at(line, "worktype") = Value::text(text(QStringLiteral("worktype")));
                // The department stored with the day replaces the employee's present one; absent
                // days keep the present one.
                at(line, "deptno") = Value::text(text(QStringLiteral("deptno")));
                for (const char* c : kCopied)
                    at(line, c) = q.value(QString::fromLatin1(c));
                at(line, "cardchk") = Value::text(QString());
            }
            if (failedQuery(q, error))
                return TrialOutcome::Failed;
        }

        // Made anew for each employee, so no line of the card before can remain.
        if (!table.create(f, error))
            return TrialOutcome::Failed;
        for (const std::vector<Value>& line : lines)
            if (!table.append(line, error))
                return TrialOutcome::Failed;
        const bool goOn = card(table);
        // Erased before the answer is looked at, so a stopped run leaves no rows behind either.
        table.erase();
        if (!goOn)
            return TrialOutcome::Stopped;
    }
    // Also the outcome when there was attendance but no employee passed the flags, in which case
    // the callback was not called at all.
    return TrialOutcome::Done;
}

} // namespace kv::reports
