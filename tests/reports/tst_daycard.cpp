// tests/reports/tst_daycard.cpp: the attendance card's month, day rows, notes and layouts
#include "fixture.h"

#include "reports/daycard.h"
#include "reports/worktable.h"

using kv::db::Value;
using kv::reports::CardOutcome;
using kv::reports::DayCard;
using kv::reports::DayCardRequest;
using kv::reports::WorkTable;

namespace {

// E01 with three days of May 2024 (and one of April), E02 with one, and a row of an employee
// code that has no employee.
void attendance(kvtest::ReportFolder& f)
{
    // E01 has a name of its own to look for on the card, E02 takes the default one, and X9 further
    // down is left without an employee row on purpose.
    f.employee(QStringLiteral("E01"), QStringLiteral("王小明"));
    f.employee(QStringLiteral("E02"));
    // The full row that dayRows() checks: 12 minutes late and one day of sday make its note, and
    // 30 + 15 of overtime make its total of 45.
    f.day(QStringLiteral("A1"), QStringLiteral("E01"), QDate(2024, 5, 3),
          {{QStringLiteral("sttime"), Value::text(QStringLiteral("0812"))},
           {QStringLiteral("endtime"), Value::text(QStringLiteral("1700"))},
           {QStringLiteral("workno"), Value::number(8, 2)},
           {QStringLiteral("addno"), Value::number(2, 2)},
           {QStringLiteral("lateno"), Value::number(12)},
           {QStringLiteral("sday"), Value::number(1, 5)},
           {QStringLiteral("waddno1"), Value::number(30, 2)},
           {QStringLiteral("waddno3"), Value::number(15, 2)}});
    // Half a day over, to show how a note rounds: 2.5 is written as 3.
    f.day(QStringLiteral("A1"), QStringLiteral("E01"), QDate(2024, 5, 20), {{QStringLiteral("eday"), Value::number(2.5, 5)}});
    f.day(QStringLiteral("A1"), QStringLiteral("E01"), QDate(2024, 5, 31), {{QStringLiteral("sttime"), Value::text(QStringLiteral("0900"))}});
    // The same day from a later document: it is read last and stands.
    f.day(QStringLiteral("A2"), QStringLiteral("E01"), QDate(2024, 5, 31), {{QStringLiteral("sttime"), Value::text(QStringLiteral("0930"))}});
    // Lies outside May, so it must not reach the May card; it is also what gives the April card in
    // shortMonth() something to build from.
    f.day(QStringLiteral("A1"), QStringLiteral("E01"), QDate(2024, 4, 30));
    f.day(QStringLiteral("A1"), QStringLiteral("E02"), QDate(2024, 5, 16), {{QStringLiteral("leftno"), Value::number(5)}});
    f.day(QStringLiteral("A1"), QStringLiteral("X9"), QDate(2024, 5, 1));
}

// One card and the variables its build sets. The table works on the fixture's session, so the
// fixture has to be declared first and outlive the card.
struct Card
{
    explicit Card(kvtest::ReportFolder& f) : table(*f.session) {}
    // Half 1 is the first half of the month, 2 the second and 3 the whole. The default range runs
    // from the empty text to "ZZ" and takes in all codes used here, X9 included.
    CardOutcome build(const QString& month, int half = 3, const QString& from = QString(), const QString& to = QStringLiteral("ZZ"))
    {
        DayCardRequest r;
        r.month = month;
        r.from = from;
        r.to = to;
        r.half = half;
        QString e;
        const CardOutcome o = DayCard::build(table, r, values, &e);
        // Only the Failed outcome is logged with its text; the other outcomes are results a test
        // compares.
        if (o == CardOutcome::Failed)
            qWarning() << e;
        return o;
    }
    // The day rows of an employee: "day week note".
    QStringList days(const QString& code) const
    {
        // The list holds just the day numbers as text, in the order of the table. The walk leaves
        // the cursor at the end, so call onDay() again before reading a field.
        QStringList out;
        kv::db::Cursor* c = table.cursor();
        for (c->goTop(); !c->eof(); c->skip())
            if (c->field(u"salesno").toText() == code)
                out << QStringLiteral("%1").arg(c->field(u"datadate").toInt());
        return out;
    }
    // Puts the cursor on the row it finds, and field() then reads from there. Check the result
    // first, since a field read after a failed search belongs to no wanted row.
    bool onDay(const QString& code, int day) const
    {
        return table.cursor()->locate([&](const kv::db::Cursor& r) {
            return r.field(u"salesno").toText() == code && r.field(u"datadate").toInt() == day;
        });
    }
    Value field(const char* name) const { return table.cursor()->field(QString::fromLatin1(name)); }
    WorkTable table;
    kv::script::VariableMap values;
};

} // namespace

class TestDayCard : public QObject
{
    Q_OBJECT
private slots:
    void month_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("year");
        QTest::newRow("AD year") << "202405" << int(CardOutcome::Built) << 2024;
        // The first four characters are the year and the rest is the month. 0113 is a ROC year:
        // 113 + 1911 = 2024, month 05.
        QTest::newRow("ROC year with its leading zero") << "011305" << int(CardOutcome::Built) << 2024;
        // Cut in the same way, this gives year 1130 and month 5. 1130 + 1911 = 3041, a valid month
        // with no attendance, hence NoRows and not BadMonth.
        QTest::newRow("five characters: year 1130 taken as ROC") << "11305" << int(CardOutcome::NoRows) << 3041;
        QTest::newRow("month 13") << "202413" << int(CardOutcome::BadMonth) << 0;
        // The four characters are used up by the year, so nothing is left for the month.
        QTest::newRow("no month") << "2024" << int(CardOutcome::BadMonth) << 0;
        QTest::newRow("no number") << "abcdef" << int(CardOutcome::BadMonth) << 0;
    }
    void month()
    {
        QFETCH(QString, text);
        QFETCH(int, outcome);
        QFETCH(int, year);
        kvtest::ReportFolder f;
        attendance(f);
        Card c(f);
        QCOMPARE(int(c.build(text)), outcome);
        // The year is set for NoRows as well as for Built; a 0 in the data means there is no year
        // to compare.
        if (year)
            QCOMPARE(c.values.value(QStringLiteral("lnYear"))->toInt(), year);
        if (outcome == int(CardOutcome::Built)) {
            QCOMPARE(c.values.value(QStringLiteral("lnMonth"))->toInt(), 5);
            // lcYear keeps the year as it was typed, "0113" for the ROC case, while lnYear holds
            // the converted number.
            QCOMPARE(c.values.value(QStringLiteral("lcYear"))->toText(), text.left(4));
        }
    }

    void monthText()
    {
        // Setting "0" writes the ROC year in four digits: 2024 - 1911 = 113, so May gives "0113"
        // and "05". "1" and "2" both give the AD year.
        QCOMPARE(kv::reports::monthText(QDate(2024, 5, 20), QStringLiteral("0")), QStringLiteral("011305"));
        QCOMPARE(kv::reports::monthText(QDate(2024, 5, 20), QStringLiteral("2")), QStringLiteral("202405"));
        QCOMPARE(kv::reports::monthText(QDate(2024, 12, 1), QStringLiteral("1")), QStringLiteral("202412"));
    }

    void halves_data()
    {
        QTest::addColumn<int>("half");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("count");
        QTest::newRow("上半月") << 1 << 1 << 15;
        // May has 31 days, so the second half runs from the 16th to the 31st, 16 rows against 15
        // in the first half.
        QTest::newRow("下半月") << 2 << 16 << 16;
        QTest::newRow("全月") << 3 << 1 << 31;
    }
    void halves()
    {
        QFETCH(int, half);
        QFETCH(int, first);
        QFETCH(int, count);
        kvtest::ReportFolder f;
        attendance(f);
        Card c(f);
        QCOMPARE(c.build(QStringLiteral("202405"), half), CardOutcome::Built);
        // E02 and X9 have attendance on a single day each, in different halves, and still get a
        // row for every day of the half asked for. X9 appears although no employee has that code.
        for (const char* code : {"E01", "E02", "X9"}) {
            const QStringList days = c.days(QString::fromLatin1(code));
            QCOMPARE(days.size(), count);
            QCOMPARE(days.first(), QString::number(first));
        }
        // Employees in code order, each with its own days in order.
        QCOMPARE(c.table.cursor()->recCount(), qint64(3 * count));
    }

    // A day with attendance: its times, hours, counts, overtime and note; a day without: blank.
    void dayRows()
    {
        kvtest::ReportFolder f;
        attendance(f);
        Card c(f);
        QCOMPARE(c.build(QStringLiteral("202405")), CardOutcome::Built);
        QVERIFY(c.onDay(QStringLiteral("E01"), 3));
        QCOMPARE(c.field("week").toText(), QStringLiteral("五"));
        // Lateness comes first and leave after it, with nothing between them: lateno 12 gives
        // 遲到12分 and sday 1 gives 病假*1.
        QCOMPARE(c.field("note").toText(), QStringLiteral("遲到12分病假*1"));
        QCOMPARE(c.field("nTcount").toInt(), 2);
        // waddno1 and waddno3 together, 30 + 15.
        QCOMPARE(c.field("nTotal").toDouble(), 45.0);
        QCOMPARE(c.field("sttime").toText(), QStringLiteral("0812"));
        QCOMPARE(c.field("salesname").toText(), QStringLiteral("王小明"));
        QCOMPARE(c.field("lateno").toDouble(), 0.0); // lateness reaches the card only through the note
        QVERIFY(c.onDay(QStringLiteral("E01"), 20));
        QCOMPARE(c.field("note").toText(), QStringLiteral("事假*3"));
        QVERIFY(c.onDay(QStringLiteral("E01"), 31));
        // The row from A2 wins over the 0900 of A1; the two are not joined, and the day still has
        // one place on the card.
        QCOMPARE(c.field("sttime").toText(), QStringLiteral("0930"));
        // 4 May 2024 has no attendance: the times and the note are empty, but the weekday is
        // filled in all the same.
        QVERIFY(c.onDay(QStringLiteral("E01"), 4));
        QCOMPARE(c.field("sttime").toText(), QString());
        QCOMPARE(c.field("note").toText(), QString());
        QCOMPARE(c.field("week").toText(), QStringLiteral("六"));
        QVERIFY(c.onDay(QStringLiteral("E02"), 16));
        QCOMPARE(c.field("note").toText(), QStringLiteral("早退5分"));
        QVERIFY(c.onDay(QStringLiteral("X9"), 1));
        // With no employee row to take a name from, the name stays empty and the card still lists
        // the code.
        QCOMPARE(c.field("salesname").toText(), QString());
    }

    // A day the month lacks carries no weekday.
    void shortMonth()
    {
        kvtest::ReportFolder f;
        attendance(f);
        Card c(f);
        QCOMPARE(c.build(QStringLiteral("202404")), CardOutcome::Built);
        QVERIFY(c.onDay(QStringLiteral("E01"), 30));
        QCOMPARE(c.field("week").toText(), QStringLiteral("二"));
        // The whole-month card has 31 rows in every month, so April gets a row for day 31 too, and
        // that row must not be given the weekday of 1 May.
        QVERIFY(c.onDay(QStringLiteral("E01"), 31));
        QCOMPARE(c.field("week").toText(), QString());
    }

    // The employee range compares as plain text, both ends included.
    void range()
    {
        kvtest::ReportFolder f;
        attendance(f);
        Card c(f);
        // Both ends are the same code, so E02 appears only if the lower and the upper limit are
        // both inclusive.
        QCOMPARE(c.build(QStringLiteral("202405"), 1, QStringLiteral("E02"), QStringLiteral("E02")), CardOutcome::Built);
        QCOMPARE(c.days(QStringLiteral("E01")).size(), 0);
        QCOMPARE(c.days(QStringLiteral("E02")).size(), 15);
        // A second build on the same card must not find rows of the first one. E02 sorts before
        // "E03" and X9 after "E09", so nobody is in range.
        QCOMPARE(c.build(QStringLiteral("202405"), 1, QStringLiteral("E03"), QStringLiteral("E09")), CardOutcome::NoRows);
    }

    void note_data()
    {
        QTest::addColumn<double>("late");
        QTest::addColumn<double>("left");
        // The index in the leave array that receives the days: 1 is written as 病假, 2 as 事假 and 9
        // as 曠職. It has to stay within 0 to 9.
        QTest::addColumn<int>("which");
        QTest::addColumn<double>("days");
        QTest::addColumn<QString>("note");
        QTest::newRow("nothing") << 0.0 << 0.0 << 0 << 0.0 << "";
        QTest::newRow("late and early") << 12.0 << 3.0 << 0 << 0.0 << "遲到12分早退3分";
        QTest::newRow("half up") << 0.0 << 0.0 << 2 << 2.5 << "事假*3";
        // 0.25 rounds down to 0, but the leave is still named: what counts is that the days are
        // not zero before rounding.
        QTest::newRow("a quarter day shows 0") << 0.0 << 0.0 << 1 << 0.25 << "病假*0";
        QTest::newRow("absence") << 0.0 << 0.0 << 9 << 1.0 << "曠職*1";
    }
    void note()
    {
        QFETCH(double, late);
        QFETCH(double, left);
        QFETCH(int, which);
        QFETCH(double, days);
        QFETCH(QString, note);
        // All kinds of leave start at zero and one is filled, so a note naming a second kind would
        // show a wrong index.
        double leave[10] = {};
        leave[which] = days;
        QCOMPARE(DayCard::noteText(late, left, leave), note);
    }

    void layouts()
    {
        // The second argument is the half as in build(): 1 adds nothing, 2 adds "h" and 3 adds
        // "2". When the first argument is true, a "w" comes before that ending, as in rpdaycardwh.
        QCOMPARE(DayCard::layoutFor(false, 1), QStringLiteral("rpdaycard"));
        QCOMPARE(DayCard::layoutFor(false, 2), QStringLiteral("rpdaycardh"));
        QCOMPARE(DayCard::layoutFor(false, 3), QStringLiteral("rpdaycard2"));
        QCOMPARE(DayCard::layoutFor(true, 1), QStringLiteral("rpdaycardw"));
        QCOMPARE(DayCard::layoutFor(true, 2), QStringLiteral("rpdaycardwh"));
        QCOMPARE(DayCard::layoutFor(true, 3), QStringLiteral("rpdaycardw2"));
    }
};

// A QCoreApplication is enough, because these tests build tables and texts and open no window.
QTEST_GUILESS_MAIN(TestDayCard)
#include "tst_daycard.moc"
