// tests/reports/tst_stats.cpp: the attendance statistics' windows, counts, sums and layouts
#include "fixture.h"

#include "reports/attendancestats.h"
#include "reports/worktable.h"

using kv::db::Value;
using kv::reports::AttendanceStats;
using kv::reports::OffDutyWindow;
using kv::reports::StatsOutcome;
using kv::reports::StatsRequest;
using kv::reports::WorkTable;

namespace {

// Stores one attendance row per end time on successive days from 1 May, each with the same noonin
// and outtime. A list of more than 31 times would run into invalid dates.
void ends(kvtest::ReportFolder& f, const QString& code, const QStringList& times, const QString& noonin = QString(),
          const QString& outtime = QString())
{
    int day = 1;
    for (const QString& t : times)
        f.day(QStringLiteral("A1"), code, QDate(2024, 5, day++),
              {{QStringLiteral("endtime"), Value::text(t)},
               {QStringLiteral("noonin"), Value::text(noonin)},
               {QStringLiteral("outtime"), Value::text(outtime)}});
}

// One statistics run and its results. build() fills table and values; after that on() places the
// cursor on an employee and field() reads from that row, so a field() without a successful on() or
// goTop() reads whatever row the cursor happens to stand on.
struct Stats
{
    explicit Stats(kvtest::ReportFolder& f) : table(*f.session) {}
    StatsOutcome build(const QList<OffDutyWindow>& windows, bool count, bool slotTest = false)
    {
        // The lower bounds keep their defaults. ZZ sorts after E00 and E01, the codes used here,
        // so no employee drops out by range.
        StatsRequest r;
        r.to = QDate(2024, 5, 31);
        r.toCode = QStringLiteral("ZZ");
        r.countWindows = count;
        QString e;
        // Only Failed prints the error text; NoRows is an ordinary outcome that noRows() asks for.
        const StatsOutcome o = AttendanceStats::build(table, r, windows, slotTest, values, &e);
        if (o == StatsOutcome::Failed)
            qWarning() << e;
        return o;
    }
    // Moves the cursor although the method is const: the row found stays current for the following
    // field() calls.
    bool on(const QString& code) const
    {
        return table.cursor()->locate([&](const kv::db::Cursor& r) { return r.field(u"salesno").toText() == code; });
    }
    double field(const char* name) const { return table.cursor()->field(QString::fromLatin1(name)).toDouble(); }
    // Needs a successful build() first, since the looked-up value is dereferenced.
    QString title(int n) const { return values.value(QStringLiteral("cPtitle%1").arg(n))->toText(); }
    WorkTable table;
    kv::script::VariableMap values;
};

// Fills the list up to five with empty windows, so a test names only those it needs. The position
// matters: the first window counts into p1, the fourth into p4.
QList<OffDutyWindow> windows(std::initializer_list<std::pair<const char*, const char*>> list)
{
    QList<OffDutyWindow> out;
    for (const auto& [a, b] : list)
        out << OffDutyWindow{QString::fromLatin1(a), QString::fromLatin1(b)};
    while (out.size() < 5)
        out << OffDutyWindow{};
    return out;
}

} // namespace

// These tests call the statistics directly on a ReportFolder's session, with no window and no GUI
// application.
class TestStats : public QObject
{
    Q_OBJECT
private slots:
    void settings()
    {
        kvtest::ReportFolder f;
        // Strings restored empty hold "0" there: five complete windows 0000 to 0000.
        QVERIFY(kv::reports::anyCompleteWindow(kv::reports::offDutyWindows()));
        // Five windows of eight characters, four for each end, take 40 characters, so this blanks
        // all of them at once.
        f.mark(QStringLiteral("2"), 86, QString(40, u' '));
        QVERIFY(!kv::reports::anyCompleteWindow(kv::reports::offDutyWindows()));
        f.mark(QStringLiteral("2"), 86, QStringLiteral("1700" "1730"));
        // 102 is 86 + 2 × 8, the place of the third window, which is why w[2] is tested below.
        f.mark(QStringLiteral("2"), 102, QStringLiteral("17  " "1800"));
        const QList<OffDutyWindow> w = kv::reports::offDutyWindows();
        // Incomplete windows stay in the list, so each keeps its own place.
        QCOMPARE(w.size(), 5);
        QVERIFY(w[0].complete());
        QCOMPARE(w[0].from, QStringLiteral("1700"));
        QVERIFY(!w[2].complete()); // "17" is two characters
        QVERIFY(kv::reports::anyCompleteWindow(w));
    }

    // Window 1700-1730 counts 1700 and 1730, not 1659 or 1731; its heading then shows it.
    // 2300-0100 never counts; an incomplete window never takes part.
    void counts()
    {
        kvtest::ReportFolder f;
        f.employee(QStringLiteral("E01"));
        // For 1700 to 1730 the times 1700, 1715 and 1730 count, giving 3; up to 1800 the time 1731
        // joins them, giving 4. The empty time falls in no window.
        ends(f, QStringLiteral("E01"), {"1659", "1700", "1715", "1730", "1731", "2330", ""});
        Stats s(f);
        QCOMPARE(s.build(windows({{"1700", "1730"}, {"2300", "0100"}, {"17", "1800"}, {"1700", "1800"}}), true), StatsOutcome::Built);
        QVERIFY(s.on(QStringLiteral("E01")));
        QCOMPARE(s.field("p1"), 3.0);
        // 2330 lies after 2300 but not before 0100, and the window is not carried over midnight.
        QCOMPARE(s.field("p2"), 0.0);
        QCOMPARE(s.field("p3"), 0.0);
        QCOMPARE(s.field("p4"), 4.0); // overlapping windows both count
        QCOMPARE(s.title(1), QStringLiteral("1700~1730"));
        // A window that counted nothing keeps its general heading with its number.
        QCOMPARE(s.title(2), QStringLiteral("自訂區間2"));
        QCOMPARE(s.title(5), QStringLiteral("自訂區間5"));
        QCOMPARE(s.values.value(QStringLiteral("lnCheck"))->toInt(), 1);
        QCOMPARE(s.values.value(QStringLiteral("cBtime1"))->toText(), QStringLiteral("1700"));
    }

    // The slot system also counts the ends of slots 2 and 3 but heads only by the first slot's.
    void slotEnds_data()
    {
        QTest::addColumn<bool>("slotTest");
        QTest::addColumn<double>("count");
        QTest::newRow("slot system") << true << 1.0;
        QTest::newRow("one-shift system") << false << 0.0;
    }
    void slotEnds()
    {
        QFETCH(bool, slotTest);
        QFETCH(double, count);
        kvtest::ReportFolder f;
        f.employee(QStringLiteral("E01"));
        // 1200 lies outside 1730 to 1800 and 1745 inside it, so only the slot system, which also
        // looks at outtime, gets a count of 1.
        ends(f, QStringLiteral("E01"), {"1200"}, QString(), QStringLiteral("1745"));
        Stats s(f);
        QCOMPARE(s.build(windows({{"1730", "1800"}}), true, slotTest), StatsOutcome::Built);
        QVERIFY(s.on(QStringLiteral("E01")));
        QCOMPARE(s.field("p1"), count);
        // Holds in both runs: even where the count is 1, the first slot's end of 1200 is outside
        // the window and the heading stays general.
        QCOMPARE(s.title(1), QStringLiteral("自訂區間1"));
    }

    // Totals: the employee's sums, one line per employee in code order; counters stay 0.
    void totals()
    {
        kvtest::ReportFolder f;
        f.employee(QStringLiteral("E01"), QStringLiteral("王小明"));
        // The two days lie under different first keys, A1 and A2, yet must add up to one line: 5 +
        // 7 = 12, 0.5 + 1 = 1.5 and 8 + 7.5 = 15.5.
        f.day(QStringLiteral("A1"), QStringLiteral("E01"), QDate(2024, 5, 1),
              {{QStringLiteral("lateno"), Value::number(5)}, {QStringLiteral("sday"), Value::number(0.5, 5)},
               {QStringLiteral("workno"), Value::number(8, 2)}, {QStringLiteral("endtime"), Value::text(QStringLiteral("1710"))}});
        f.day(QStringLiteral("A2"), QStringLiteral("E01"), QDate(2024, 5, 2),
              {{QStringLiteral("lateno"), Value::number(7)}, {QStringLiteral("sday"), Value::number(1, 5)},
               {QStringLiteral("workno"), Value::number(7.5, 2)}});
        // E00 is stored after E01 and has no employee record, but must still get a line, and the
        // first one. 9999 + 9999 = 19998 needs a fifth digit.
        f.day(QStringLiteral("A1"), QStringLiteral("E00"), QDate(2024, 5, 1), {{QStringLiteral("lateno"), Value::number(9999)}});
        f.day(QStringLiteral("A2"), QStringLiteral("E00"), QDate(2024, 5, 3), {{QStringLiteral("lateno"), Value::number(9999)}});
        Stats s(f);
        QCOMPARE(s.build(windows({{"1700", "1730"}}), false), StatsOutcome::Built);
        QCOMPARE(s.table.cursor()->recCount(), qint64(2));
        s.table.cursor()->goTop();
        QCOMPARE(s.table.cursor()->field(u"salesno").toText(), QStringLiteral("E00"));
        QCOMPARE(s.field("lateno"), 19998.0); // widened past N(4,0)
        QVERIFY(s.on(QStringLiteral("E01")));
        QCOMPARE(s.field("lateno"), 12.0);
        QCOMPARE(s.field("sday"), 1.5);
        QCOMPARE(s.field("workno"), 15.5);
        // The end time 1710 would fall in the window, but counting was not asked for.
        QCOMPARE(s.field("p1"), 0.0);
        QCOMPARE(s.table.cursor()->field(u"salesname").toText(), QStringLiteral("王小明"));
        QCOMPARE(s.table.cursor()->field(u"endtime").toText(), QStringLiteral("1710")); // the first row's
        QCOMPARE(s.title(1), QStringLiteral("自訂區間1"));
        QCOMPARE(s.values.value(QStringLiteral("lnCheck"))->toInt(), 0);
    }

    // The box ticked without a complete window is totals mode.
    void noCompleteWindow()
    {
        kvtest::ReportFolder f;
        // The begin has only two characters, so the window is incomplete and lnCheck must be 0
        // although counting was requested.
        ends(f, QStringLiteral("E01"), {"1700"});
        Stats s(f);
        QCOMPARE(s.build(windows({{"17", "1730"}}), true), StatsOutcome::Built);
        QCOMPARE(s.values.value(QStringLiteral("lnCheck"))->toInt(), 0);
    }

    void noRows()
    {
        kvtest::ReportFolder f;
        Stats s(f);
        QCOMPARE(s.build(windows({}), false), StatsOutcome::NoRows);
        // Checked while the Stats object still exists, so build() itself must leave no file when
        // it finds nothing.
        QCOMPARE(f.tempFiles(), QStringList{});
    }

    void layouts()
    {
        QCOMPARE(AttendanceStats::layoutFor(false, false), QStringLiteral("rpsaltot"));
        QCOMPARE(AttendanceStats::layoutFor(true, false), QStringLiteral("rpsaltot2"));
        // A true second argument decides alone; the first one matters only when the second is
        // false.
        QCOMPARE(AttendanceStats::layoutFor(false, true), QStringLiteral("rpsaltot3"));
        QCOMPARE(AttendanceStats::layoutFor(true, true), QStringLiteral("rpsaltot3"));
    }
};

QTEST_GUILESS_MAIN(TestStats)
#include "tst_stats.moc"
