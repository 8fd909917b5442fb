// tests/reports/tst_trialcard.cpp: the monthly trial card's lines, cap, limit and stop
#include "fixture.h"

#include "reports/trialcard.h"
#include "reports/worktable.h"

using kv::db::Value;
using kv::reports::TrialCard;
using kv::reports::TrialOutcome;
using kv::reports::TrialRequest;
using kv::reports::WorkTable;

namespace {

using Row = std::map<QString, Value>;

// The column values of one attendance day. Without overtime the two overtime times stay blank as
// well. D9 differs from the D1 of the employees in april(), so a card line shows whether its
// department came from the attendance or from the employee.
Row times(const char* st, const char* end, double addno = 0, const char* addtime = "1800", const char* outtime = "2200")
{
    return {{QStringLiteral("sttime"), Value::text(QString::fromLatin1(st))},
            {QStringLiteral("endtime"), Value::text(QString::fromLatin1(end))},
            {QStringLiteral("addtime"), Value::text(addno ? QString::fromLatin1(addtime) : QString())},
            {QStringLiteral("outtime"), Value::text(addno ? QString::fromLatin1(outtime) : QString())},
            {QStringLiteral("addno"), Value::number(addno, 2)},
            {QStringLiteral("worktype"), Value::text(QStringLiteral("S1"))},
            {QStringLiteral("deptno"), Value::text(QStringLiteral("D9"))}};
}

// April 2024: E001 works days 1 to 5 (4 hours of overtime on days 1 to 4, day 5 from 0700 to
// 1900), E002 must swipe but has no attendance, E003 need not swipe, E004 is paid otherwise,
// E005 has overtime 4, 4, 2, 4.
void april(kvtest::ReportFolder& f)
{
    // 0830 to 1730 is 540 minutes; less the lunch hour that leaves 480, exactly the eight-hour
    // cap, so an ordinary day is not over it.
    f.rule(QStringLiteral("S1"), QStringLiteral("0830"), QStringLiteral("1730"), QStringLiteral("1200"), QStringLiteral("1300"));
    f.rule(QStringLiteral("S2"), QStringLiteral("0900"), QStringLiteral("1800"));
    f.employee(QStringLiteral("E001"), QString(), QStringLiteral("D1"), QStringLiteral("S1"));
    f.employee(QStringLiteral("E002"), QString(), QStringLiteral("D1"), QStringLiteral("S2"));
    f.employee(QStringLiteral("E003"), QString(), QStringLiteral("D1"), QStringLiteral("S1"), false);
    f.employee(QStringLiteral("E004"), QString(), QStringLiteral("D1"), QStringLiteral("S1"), true, true);
    f.employee(QStringLiteral("E005"), QString(), QStringLiteral("D1"), QStringLiteral("S1"));
    for (int d = 1; d <= 4; ++d)
        f.day(QStringLiteral("A1"), QStringLiteral("E001"), QDate(2024, 4, d), times("0830", "1730", 4));
    f.day(QStringLiteral("A1"), QStringLiteral("E001"), QDate(2024, 4, 5), times("0700", "1900"));
    // 4 + 4 + 2 reaches the limit of 10 hours exactly, and the fourth day passes it.
    const double e5[] = {4, 4, 2, 4};
    for (int d = 1; d <= 4; ++d)
        f.day(QStringLiteral("A1"), QStringLiteral("E005"), QDate(2024, 4, d), times("0830", "1730", e5[d - 1]));
    // E003 gets attendance but no card, which nothingToPrint() needs for a run that finds rows and
    // yet prints nothing.
    f.day(QStringLiteral("A1"), QStringLiteral("E003"), QDate(2024, 4, 1), times("0830", "1730"));
}

// A copy of one employee's card that lasts after the work table is gone. Day d is found at index d
// - 1, which holds because a card has one line for each day from the first of the month; at()
// throws for a missing day or column.
struct Card
{
    QString code;
    std::vector<std::map<QString, Value>> lines;
    QString text(int day, const char* name) const { return lines.at(size_t(day - 1)).at(QString::fromLatin1(name)).toText(); }
    double number(int day, const char* name) const { return lines.at(size_t(day - 1)).at(QString::fromLatin1(name)).toDouble(); }
};

// Runs the trial card and keeps a copy of every card it hands over. The cards are not cleared
// between runs, so a second run() on the same object adds to those of the first.
struct Trial
{
    explicit Trial(kvtest::ReportFolder& f) : table(*f.session) {}
    // With stopAfter 0 the run is never stopped from here; otherwise it stops once that many cards
    // have been collected.
    TrialOutcome run(const TrialRequest& r, bool slot = false, int stopAfter = 0)
    {
        QString e;
        const TrialOutcome o = TrialCard::run(table, r, slot, values, [&](WorkTable& t) {
            Card c;
            kv::db::Cursor* cur = t.cursor();
            // The rows are copied field by field under their column names, since the run erases
            // its tables and the tests read the cards afterwards.
            for (cur->goTop(); !cur->eof(); cur->skip()) {
                std::map<QString, Value> line;
                for (int i = 0; i < cur->fieldCount(); ++i)
                    line[cur->fieldDef(i).name] = cur->field(i);
                c.lines.push_back(line);
            }
            // An empty table gives an empty code, as front() may not be called on an empty vector.
            c.code = c.lines.empty() ? QString() : c.lines.front()[QStringLiteral("salesno")].toText();
            cards.push_back(c);
            // True asks for the next employee. With stopAfter 1 the first card makes the size 1, 1
            // < 1 is false, and the run ends there.
            return stopAfter == 0 || int(cards.size()) < stopAfter;
        }, &e);
        if (o == TrialOutcome::Failed)
            qWarning() << e;
        return o;
    }
    WorkTable table;
    kv::script::VariableMap values;
    std::vector<Card> cards;
};

// The request for the whole of April 2024. It shares its name with the function that stores the
// data; the argument list tells them apart. hours is the daily cap, limit the overtime allowed in
// the month, and kind 2 asks for the standard data.
TrialRequest april(double hours = 8, double limit = 10, int kind = 1)
{
    TrialRequest r;
    r.from = QDate(2024, 4, 1);
    r.to = QDate(2024, 4, 30);
    r.hours = hours;
    r.limit = limit;
    r.kind = kind;
    return r;
}

} // namespace

// Most tests here store a month of data, run it through Trial and compare the copied lines day by
// day; the period, time span and layout rules are tested on their own, without any stored data.
class TestTrialCard : public QObject
{
    Q_OBJECT
private slots:
    void period()
    {
        // Year and month in six digits. The last day comes from the calendar: 2024 is a leap year,
        // so February ends on the 29th.
        QCOMPARE(kv::reports::monthPeriod(QStringLiteral("202402")), std::make_pair(QDate(2024, 2, 1), QDate(2024, 2, 29)));
        // A year written 0113 counts by the Republic of China calendar: 113 + 1911 = 2024.
        QCOMPARE(kv::reports::monthPeriod(QStringLiteral("011304")), std::make_pair(QDate(2024, 4, 1), QDate(2024, 4, 30)));
        // Four digits carry no month, so there is no period at all.
        QVERIFY(!kv::reports::monthPeriod(QStringLiteral("2024")));
    }

    void spans_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("minutes");
        // 1730 is minute 1050 of the day and 0830 minute 510; the difference is 540.
        QTest::newRow("a day") << "0830" << "1730" << 540;
        // 360 - 1320 = -960: no day is added when the end lies past midnight.
        QTest::newRow("night shift is negative") << "2200" << "0600" << -960;
        // A blank is not read as midnight, which would give -510 here.
        QTest::newRow("a blank end") << "0830" << "" << 0;
        QTest::newRow("a blank start") << "    " << "1730" << 0;
    }
    void spans()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, minutes);
        QCOMPARE(kv::reports::span(a, b), minutes);
    }

    // The one-shift system: who gets a card, the cap, the limit and the absent days.
    void oneShift()
    {
        kvtest::ReportFolder f;
        april(f);
        Trial t(f);
        QCOMPARE(t.run(april()), TrialOutcome::Done);
        // Cards for E001, E002 and E005; E003 need not swipe and E004 is paid otherwise.
        QCOMPARE(int(t.cards.size()), 3);
        const Card& e1 = t.cards[0];
        QCOMPARE(e1.code, QStringLiteral("E001"));
        QCOMPARE(int(e1.lines.size()), 30);
        // The overtime adds up to 4 and 8, and the third day would make 12, over the limit of 10.
        // That day is dropped whole, not cut to the two hours left.
        const double shown[] = {4, 4, 0, 0};
        for (int d = 1; d <= 4; ++d) {
            QCOMPARE(e1.number(d, "addno"), shown[d - 1]);
            QCOMPARE(e1.text(d, "sttime"), QStringLiteral("0830"));
            QCOMPARE(e1.text(d, "cardchk"), QString());
        }
        QCOMPARE(e1.text(1, "addtime"), QStringLiteral("1800"));
        // Overtime dropped by the limit loses its times too, not only its hours.
        QCOMPARE(e1.text(3, "addtime"), QString());
        // 0700 to 1900 less the lunch hour is over eight hours: the rule's times stand.
        QCOMPARE(e1.text(5, "sttime"), QStringLiteral("0830"));
        QCOMPARE(e1.text(5, "endtime"), QStringLiteral("1730"));
        // A worked day shows the department stored with the attendance, D9; the absent day tested
        // below shows the employee's own, D1.
        QCOMPARE(e1.text(5, "deptno"), QStringLiteral("D9"));
        // Every day without attendance is marked as absent, Saturdays and Sundays included.
        for (int d = 6; d <= 30; ++d)
            QCOMPARE(e1.text(d, "cardchk"), QStringLiteral("當日缺勤"));
        QCOMPARE(e1.text(6, "deptno"), QStringLiteral("D1"));
        QCOMPARE(e1.text(6, "posin"), QStringLiteral("作業員"));
        const Card& e2 = t.cards[1];
        QCOMPARE(e2.code, QStringLiteral("E002"));
        QCOMPARE(int(e2.lines.size()), 30);
        for (int d = 1; d <= 30; ++d) {
            QCOMPARE(e2.text(d, "cardchk"), QStringLiteral("當日缺勤"));
            // With no attendance to read it from, the shift is the one in the employee's record.
            QCOMPARE(e2.text(d, "worktype"), QStringLiteral("S2"));
        }
        const Card& e5 = t.cards[2];
        // The third day brings the total to exactly 10 and is kept, since only passing the limit
        // drops a day; the fourth would make 14.
        const double e5shown[] = {4, 4, 2, 0};
        for (int d = 1; d <= 4; ++d)
            QCOMPARE(e5.number(d, "addno"), e5shown[d - 1]);
        QCOMPARE(t.values.value(QStringLiteral("ldBdate"))->toDate(), QDate(2024, 4, 1));
    }

    // The standard data kind reads the standard copies and fills the standard columns only.
    void standardKind()
    {
        kvtest::ReportFolder f;
        f.rule(QStringLiteral("S1"), QStringLiteral("0830"), QStringLiteral("1730"));
        f.employee(QStringLiteral("E001"), QString(), QStringLiteral("D1"), QStringLiteral("S1"));
        // The actual and the standard columns hold different values, 0811 against 0830 and 9
        // against 3, so a value read from the wrong set shows up.
        f.day(QStringLiteral("A1"), QStringLiteral("E001"), QDate(2024, 4, 2),
              {{QStringLiteral("sttime"), Value::text(QStringLiteral("0811"))},
               {QStringLiteral("sttime2"), Value::text(QStringLiteral("0830"))},
               {QStringLiteral("endtime2"), Value::text(QStringLiteral("1730"))},
               {QStringLiteral("addno2"), Value::number(3, 2)},
               {QStringLiteral("addno"), Value::number(9, 2)}});
        Trial t(f);
        // This rule is given no lunch times. Counted in full, 0830 to 1730 is exactly nine hours,
        // which a cap of 9 lets stand.
        QCOMPARE(t.run(april(9, 10, 2)), TrialOutcome::Done);
        const Card& c = t.cards.at(0);
        QCOMPARE(c.text(2, "sttime2"), QStringLiteral("0830"));
        QCOMPARE(c.text(2, "sttime"), QString());
        QCOMPARE(c.number(2, "addno2"), 3.0);
        QCOMPARE(c.number(2, "addno"), 0.0);
    }

    // The slot system: the limit counts minutes (L × 60), a day over the cap is blanked and adds
    // nothing, a total passing the limit inside a day keeps the earlier slots.
    void slotSystem()
    {
        kvtest::ReportFolder f;
        f.employee(QStringLiteral("E001"), QString(), QStringLiteral("D1"), QStringLiteral("S1"));
        // Stores a day that starts at 0800, so the end alone sets its length; w1 to w3 are the
        // overtime minutes of the three slots.
        auto slotDay = [&](int day, const char* end, double w1, double w2, double w3) {
            f.day(QStringLiteral("A1"), QStringLiteral("E001"), QDate(2024, 4, day),
                  {{QStringLiteral("sttime"), Value::text(QStringLiteral("0800"))},
                   {QStringLiteral("endtime"), Value::text(QString::fromLatin1(end))},
                   {QStringLiteral("waddno1"), Value::number(w1, 2)},
                   {QStringLiteral("waddno2"), Value::number(w2, 2)},
                   {QStringLiteral("waddno3"), Value::number(w3, 2)}});
        };
        slotDay(1, "1200", 30, 0, 0);  // 4 hours: 30 of 60 minutes
        slotDay(2, "2000", 50, 0, 0);  // 12 hours: over the cap, blanked, adds nothing
        slotDay(3, "1200", 20, 20, 5); // 50, then 70 passes the limit at the second slot
        // 50 + 5 would still fit into 60, but the limit was passed the day before, and from then
        // on no overtime is shown.
        slotDay(4, "1200", 5, 0, 0);
        Trial t(f);
        // A limit of 1 hour, that is 60 minutes, with the slot system switched on.
        QCOMPARE(t.run(april(8, 1), true), TrialOutcome::Done);
        const Card& c = t.cards.at(0);
        QCOMPARE(c.number(1, "waddno1"), 30.0);
        QCOMPARE(c.text(2, "sttime"), QString());
        QCOMPARE(c.number(2, "waddno1"), 0.0);
        // A day blanked by the cap must not be marked as absent.
        QCOMPARE(c.text(2, "cardchk"), QString());
        QCOMPARE(c.number(3, "waddno1"), 20.0);
        QCOMPARE(c.number(3, "waddno2"), 0.0);
        // The third slot's 5 minutes would fit after 50, but the slots after the one that passed
        // the limit are dropped with it.
        QCOMPARE(c.number(3, "waddno3"), 0.0);
        QCOMPARE(c.number(4, "waddno1"), 0.0);
        // The limit takes away overtime only; the times of work stay.
        QCOMPARE(c.text(4, "sttime"), QStringLiteral("0800"));
    }

    // An employee with a blank shift code shows, on the absent days, the shift of that
    // employee's first stored row, even one outside the month.
    void absentDayShift()
    {
        kvtest::ReportFolder f;
        // No shift code is given here, so the absent days must find theirs in the attendance.
        f.employee(QStringLiteral("E001"));
        f.day(QStringLiteral("A0"), QStringLiteral("E001"), QDate(2024, 1, 9), {{QStringLiteral("worktype"), Value::text(QStringLiteral("N1"))}});
        f.day(QStringLiteral("A1"), QStringLiteral("E001"), QDate(2024, 4, 3), {{QStringLiteral("worktype"), Value::text(QStringLiteral("N2"))}});
        Trial t(f);
        QCOMPARE(t.run(april()), TrialOutcome::Done);
        // Day 1 has no attendance and takes N1 from the January row; day 3 keeps the N2 of its own
        // row.
        QCOMPARE(t.cards.at(0).text(1, "worktype"), QStringLiteral("N1"));
        QCOMPARE(t.cards.at(0).text(3, "worktype"), QStringLiteral("N2"));
    }

    // Nothing in the range and period: the message, no card. Attendance but no employee who
    // takes part: no card and no message.
    void nothingToPrint()
    {
        kvtest::ReportFolder f;
        april(f);
        Trial t(f);
        TrialRequest may = april();
        may.from = QDate(2024, 5, 1);
        may.to = QDate(2024, 5, 31);
        QCOMPARE(t.run(may), TrialOutcome::NoAttendance);
        TrialRequest onlyE003 = april();
        onlyE003.fromCode = QStringLiteral("E003");
        onlyE003.toCode = QStringLiteral("E003");
        // The attendance of 1 April is found, so the outcome is Done and not NoAttendance, though
        // no card follows.
        QCOMPARE(t.run(onlyE003), TrialOutcome::Done);
        QCOMPARE(int(t.cards.size()), 0);
        QCOMPARE(f.tempFiles(), QStringList{});
    }

    // The range's bounds each compare over their own length.
    void range()
    {
        kvtest::ReportFolder f;
        april(f);
        Trial t(f);
        TrialRequest r = april();
        // Over three characters all the codes here equal E00, so the begin shuts nobody out. The
        // end is compared over four, which leaves E001 and E002 and excludes E005.
        r.fromCode = QStringLiteral("E00");
        r.toCode = QStringLiteral("E002");
        QCOMPARE(t.run(r), TrialOutcome::Done);
        QCOMPARE(int(t.cards.size()), 2);
    }

    // A stop between employees ends the run; every table is erased.
    void stop()
    {
        kvtest::ReportFolder f;
        april(f);
        Trial t(f);
        QCOMPARE(t.run(april(), false, 1), TrialOutcome::Stopped);
        QCOMPARE(int(t.cards.size()), 1);
        // The Trial object, and with it its WorkTable, still exists here, so a stopped run has to
        // erase the files itself.
        QCOMPARE(f.tempFiles(), QStringList{});
    }

    void layouts()
    {
        // Kind 2 adds an s to the name and the slot system a 2 after it, so the four combinations
        // have four different layouts.
        QCOMPARE(TrialCard::layoutFor(false, 1), QStringLiteral("rpsaldaym"));
        QCOMPARE(TrialCard::layoutFor(true, 1), QStringLiteral("rpsaldaym2"));
        QCOMPARE(TrialCard::layoutFor(false, 2), QStringLiteral("rpsaldayms"));
        QCOMPARE(TrialCard::layoutFor(true, 2), QStringLiteral("rpsaldayms2"));
        QCOMPARE(int(TrialCard::fields().size()), 43);
    }
};

QTEST_GUILESS_MAIN(TestTrialCard)
#include "tst_trialcard.moc"
