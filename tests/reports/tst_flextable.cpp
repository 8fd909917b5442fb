// tests/reports/tst_flextable.cpp: the flexible-hours table's rows, remark, hours and layouts
#include "fixture.h"

#include "reports/flextable.h"
#include "reports/worktable.h"

using kv::db::Value;
using kv::reports::FlexRequest;
using kv::reports::FlexTable;
using kv::reports::WorkTable;

namespace {

// Four employees with one day each, chosen so that each row differs in what the remark, the hours
// and the filters look at. The departments A, A1, AB and B separate a prefix match from a whole
// one.
void attendance(kvtest::ReportFolder& f)
{
    // The closing 8 is the shift's standard hours, which rows() expects back as worktime for E01.
    f.rule(QStringLiteral("S1"), QStringLiteral("0800"), QStringLiteral("1700"), QString(), QString(), 8);
    f.employee(QStringLiteral("E01"), QStringLiteral("王小明"), QStringLiteral("A"), QStringLiteral("S1"));
    f.employee(QStringLiteral("E02"), QString(), QStringLiteral("A1"), QStringLiteral("S1"));
    f.employee(QStringLiteral("E03"), QString(), QStringLiteral("AB"), QStringLiteral("S1"));
    f.employee(QStringLiteral("E04"), QString(), QStringLiteral("B"), QStringLiteral("S1"));
    // The full case: a day pair and an overtime pair for the remark, and 8 worked plus 2 overtime
    // hours for a total of 10.
    f.day(QStringLiteral("A1"), QStringLiteral("E01"), QDate(2024, 5, 2),
          {{QStringLiteral("deptno"), Value::text(QStringLiteral("A"))},
           {QStringLiteral("worktype"), Value::text(QStringLiteral("S1"))},
           {QStringLiteral("sttime"), Value::text(QStringLiteral("0800"))},
           {QStringLiteral("endtime"), Value::text(QStringLiteral("1700"))},
           {QStringLiteral("addtime"), Value::text(QStringLiteral("1800"))},
           {QStringLiteral("outtime"), Value::text(QStringLiteral("2000"))},
           {QStringLiteral("workno"), Value::number(8, 2)},
           {QStringLiteral("addno"), Value::number(2, 2)}});
    // Shift ZZ has no rule, so no standard hours can be found for it. The end time without a start
    // gives the remark its half-open pair.
    f.day(QStringLiteral("A1"), QStringLiteral("E02"), QDate(2024, 5, 1),
          {{QStringLiteral("deptno"), Value::text(QStringLiteral("A1"))},
           {QStringLiteral("worktype"), Value::text(QStringLiteral("ZZ"))},
           {QStringLiteral("endtime"), Value::text(QStringLiteral("1730"))}});
    f.day(QStringLiteral("A2"), QStringLiteral("E03"), QDate(2024, 5, 3),
          {{QStringLiteral("deptno"), Value::text(QStringLiteral("AB"))},
           {QStringLiteral("noonout"), Value::text(QStringLiteral("1200"))},
           {QStringLiteral("noonin"), Value::text(QStringLiteral("1300"))}});
    // No times and no shift: the row must still appear in the table. It shares 1 May with E02, so
    // the order by date has a tie to settle by employee.
    f.day(QStringLiteral("A2"), QStringLiteral("E04"), QDate(2024, 5, 1), {{QStringLiteral("deptno"), Value::text(QStringLiteral("B"))}});
}

// Holds the work table and the variables that one build fills together. The table is not created
// here: FlexTable::build receives it merely constructed and makes the columns itself.
struct Flex
{
    explicit Flex(kvtest::ReportFolder& f) : table(*f.session) {}
    bool build(const FlexRequest& r, bool slot = false)
    {
        QString e;
        const bool ok = FlexTable::build(table, r, slot, values, &e);
        if (!ok)
            qWarning() << e;
        return ok;
    }
    // Leaves the cursor past the last row, so a test calls on() before it reads a field.
    QStringList codes() const
    {
        QStringList out;
        kv::db::Cursor* c = table.cursor();
        for (c->goTop(); !c->eof(); c->skip())
            out << c->field(u"salesno").toText();
        return out;
    }
    // Moves the cursor to the employee's row and tells whether there is one. rows() asks for E01
    // after codes() has run to the end, then for E02, which comes earlier, so the search must not
    // depend on where the cursor stands.
    bool on(const QString& code) const
    {
        return table.cursor()->locate([&](const kv::db::Cursor& r) { return r.field(u"salesno").toText() == code; });
    }
    // Reads from the row the cursor is on, which on() has to have set.
    Value field(const char* name) const { return table.cursor()->field(QString::fromLatin1(name)); }
    WorkTable table;
    kv::script::VariableMap values;
};

FlexRequest may(int order = 1)
{
    FlexRequest r;
    r.to = QDate(2024, 5, 31);
    r.order = order;
    return r;
}

} // namespace

class TestFlexTable : public QObject
{
    Q_OBJECT
private slots:
    // The six times form three pairs. A pair with at least one time is written as start~end, and
    // the first two are each closed by a carriage return, the overtime pair is not. An empty pair
    // adds nothing, not even the return.
    void remark_data()
    {
        QTest::addColumn<QStringList>("times");
        QTest::addColumn<QString>("remark");
        const QString cr(QChar(13));
        QTest::newRow("day and overtime") << QStringList{"0800", "1700", "", "", "1800", "2000"} << "0800~1700" + cr + "1800~2000";
        QTest::newRow("an end punch alone") << QStringList{"", "1730", "", "", "", ""} << "~1730" + cr;
        QTest::newRow("the noon pair alone") << QStringList{"", "", "1200", "1300", "", ""} << "1200~1300" + cr;
        QTest::newRow("all three") << QStringList{"0800", "1200", "1300", "1700", "1800", "1900"}
                                   << "0800~1200" + cr + "1300~1700" + cr + "1800~1900";
        QTest::newRow("no time at all") << QStringList{"", "", "", "", "", ""} << "";
    }
    void remark()
    {
        QFETCH(QStringList, times);
        QFETCH(QString, remark);
        // Reads six entries without checking the length, so each data row must supply six, with ""
        // for a missing time.
        QCOMPARE(FlexTable::remark(times[0], times[1], times[2], times[3], times[4], times[5]), remark);
    }

    // The row's columns, its total hours, the shift's standard hours and the stored remark.
    void rows()
    {
        kvtest::ReportFolder f;
        attendance(f);
        Flex t(f);
        QVERIFY(t.build(may()));
        // By date: E02 and E04 on 1 May, E01 on the 2nd, E03 on the 3rd.
        QCOMPARE(t.codes(), (QStringList{"E02", "E04", "E01", "E03"}));
        QCOMPARE(int(t.table.cursor()->fieldCount()), 75);
        QVERIFY(t.on(QStringLiteral("E01")));
        // Here workno is the row's total, 8 worked hours plus 2 of overtime, not the 8 stored in
        // the attendance row.
        QCOMPARE(t.field("workno").toDouble(), 10.0);
        QCOMPARE(t.field("worktime").toDouble(), 8.0);
        QCOMPARE(t.field("salesname").toText(), QStringLiteral("王小明"));
        QCOMPARE(t.field("remark").toText(), QStringLiteral("0800~1700\r1800~2000"));
        QCOMPARE(t.field("tradeno").toText(), QStringLiteral("A1"));
        QVERIFY(t.on(QStringLiteral("E02")));
        QCOMPARE(t.field("worktime").toDouble(), 0.0); // shift ZZ has no rule
        QCOMPARE(t.field("remark").toText(), QStringLiteral("~1730\r"));
    }

    // The slot system: every row holds the typed standard hours.
    void slotHours()
    {
        kvtest::ReportFolder f;
        attendance(f);
        Flex t(f);
        FlexRequest r = may(2);
        r.stdHours = 7.5;
        QVERIFY(t.build(r, true));
        QCOMPARE(t.codes(), (QStringList{"E01", "E02", "E03", "E04"}));
        // E02 is the telling case: its shift has no rule and gives 0 hours in the one-shift
        // system, but here it gets 7.5 like the others.
        for (const char* c : {"E01", "E02", "E03", "E04"}) {
            QVERIFY(t.on(QString::fromLatin1(c)));
            QCOMPARE(t.field("worktime").toDouble(), 7.5);
        }
        // The typed hours also go to the layouts as a variable.
        QCOMPARE(t.values.value(QStringLiteral("lnStdhour"))->toDouble(), 7.5);
    }

    void filters_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("department A takes A, A1 and AB") << "deptno" << "A" << QStringList{"E02", "E01", "E03"};
        // Ten characters fill the field, so A is compared whole and A1 and AB drop out.
        QTest::newRow("department picked at its width") << "deptno" << "A         " << QStringList{"E01"};
        // E04's row is dated 1 May and E03's 3 May, hence this order.
        QTest::newRow("document") << "tradeno" << "A2" << QStringList{"E04", "E03"};
        QTest::newRow("shift") << "worktype" << "ZZ" << QStringList{"E02"};
        QTest::newRow("employee") << "salesno" << "E0" << QStringList{"E02", "E04", "E01", "E03"};
        QTest::newRow("nothing found is still a table") << "salesno" << "X" << QStringList{};
    }
    // Puts the text into the one filter that "which" names. Any other name falls through to the
    // employee code, so a misspelt one would filter by employee without a complaint.
    void filters()
    {
        QFETCH(QString, which);
        QFETCH(QString, text);
        QFETCH(QStringList, codes);
        kvtest::ReportFolder f;
        attendance(f);
        Flex t(f);
        FlexRequest r = may();
        if (which == u"deptno")
            r.deptno = text;
        else if (which == u"tradeno")
            r.tradeno = text;
        else if (which == u"worktype")
            r.worktype = text;
        else
            r.salesno = text;
        // Finding no rows is still a success, and the table must be open for codes() to walk.
        QVERIFY(t.build(r));
        QVERIFY(t.table.isOpen());
        QCOMPARE(t.codes(), codes);
    }

    // The employee box's name for the layouts: whole code, blank when not found.
    void employeeName()
    {
        kvtest::ReportFolder f;
        attendance(f);
        Flex t(f);
        FlexRequest r = may();
        r.salesno = QStringLiteral("E01");
        QVERIFY(t.build(r));
        QCOMPARE(t.values.value(QStringLiteral("lcSalesname"))->toText(), QStringLiteral("王小明"));
        // As a filter "E0" takes all four rows, but the name needs a whole code. The blank result
        // also shows that the second build replaces the name left by the first.
        r.salesno = QStringLiteral("E0");
        QVERIFY(t.build(r));
        QCOMPARE(t.values.value(QStringLiteral("lcSalesname"))->toText(), QString());
    }

    // The 2 stands for the slot system and the closing s for the order by employee, so both
    // together give rpdayflex2s. In the detail query's names the 2 means the order instead.
    void layouts()
    {
        QCOMPARE(FlexTable::layoutFor(false, 1), QStringLiteral("rpdayflex"));
        QCOMPARE(FlexTable::layoutFor(false, 2), QStringLiteral("rpdayflexs"));
        QCOMPARE(FlexTable::layoutFor(true, 1), QStringLiteral("rpdayflex2"));
        QCOMPARE(FlexTable::layoutFor(true, 2), QStringLiteral("rpdayflex2s"));
    }
};

QTEST_GUILESS_MAIN(TestFlexTable)
#include "tst_flextable.moc"
