// tests/reports/tst_detailquery.cpp: the detail query's work table, filters, layouts and the
// department list
#include "fixture.h"

#include "reports/departments.h"
#include "reports/detailquery.h"
#include "reports/worktable.h"

using kv::db::Value;
using kv::reports::DetailFilters;
using kv::reports::DetailQuery;
using kv::reports::QueryOutcome;
using kv::reports::WorkTable;

// Lets a DetailFilters travel in a QVariant, which QTest needs before filters_data can declare a
// column of that type. The macro specializes a Qt template, so it stands at global scope, outside
// the unnamed namespace.
Q_DECLARE_METATYPE(DetailFilters)

namespace {

// Rows of May 2024 for E01, E012, E01A and E02, and one of an employee code nobody has.
void attendance(kvtest::ReportFolder& f)
{
    // The codes share the prefix E01 so that a typed code and a picked one give different results.
    // Names are passed blank, yet rowValues expects "E01員工" for E01. X99 is left out here, which
    // is what makes its attendance row an orphan.
    for (const char* c : {"E01", "E012", "E01A", "E02"})
        f.employee(QString::fromLatin1(c), QString(), QStringLiteral("D1"));
    // This is the one row with a card number, ten characters long, so the card filter can match
    // nothing else. The rows are also added out of date order, so a sorted result has to come from
    // the query.
    f.day(QStringLiteral("A00001"), QStringLiteral("E02"), QDate(2024, 5, 2), {{QStringLiteral("incardno"), Value::text(QStringLiteral("1234567890"))}});
    // The minutes behind the totals in rowValues: waddno1 and waddno3 give totadd 30 + 15 = 45,
    // while waddno21 goes to totadd2 as 20.
    f.day(QStringLiteral("A00001"), QStringLiteral("E01"), QDate(2024, 5, 3),
          {{QStringLiteral("waddno1"), Value::number(30, 2)}, {QStringLiteral("waddno3"), Value::number(15, 2)},
           {QStringLiteral("waddno21"), Value::number(20, 2)}, {QStringLiteral("sttime"), Value::text(QStringLiteral("0800"))}});
    // Same employee and day as the row above but another document, so two rows of one employee and
    // date must both survive. The start time 0805 tells them apart.
    f.day(QStringLiteral("A00002"), QStringLiteral("E01"), QDate(2024, 5, 3), {{QStringLiteral("sttime"), Value::text(QStringLiteral("0805"))}});
    f.day(QStringLiteral("A00001"), QStringLiteral("E012"), QDate(2024, 5, 1));
    f.day(QStringLiteral("A00001"), QStringLiteral("E01A"), QDate(2024, 5, 4));
    f.day(QStringLiteral("A00001"), QStringLiteral("X99"), QDate(2024, 5, 5));
}

// A work table with the query that fills it, ready to run once constructed. It uses the folder's
// session, so the ReportFolder must be declared first and outlive it.
struct Query
{
    explicit Query(kvtest::ReportFolder& f) : table(*f.session), query(table)
    {
        QString e;
        // The table has to exist with the query's own fields before the first run. QVERIFY2 leaves
        // by a plain return, which a constructor allows.
        QVERIFY2(table.create(DetailQuery::fields(), &e), qPrintable(e));
    }
    // Returns the outcome for the caller to compare and logs the error text when the query failed.
    // NotFound is an ordinary result here and logs nothing.
    QueryOutcome run(const DetailFilters& filters)
    {
        QString e;
        const QueryOutcome o = query.run(filters, nullptr, &e);
        if (o == QueryOutcome::Failed)
            qWarning() << e;
        return o;
    }
    // "code date" of each row, in the work table's order.
    QStringList rows() const
    {
        // The code is trimmed because a character field may come back padded to its width. The day
        // alone identifies the date, since the rows all lie in May 2024: E012 on 1 May reads "E012
        // 1".
        QStringList out;
        kv::db::Cursor* c = table.cursor();
        for (c->goTop(); !c->eof(); c->skip())
            out << kv::db::rtrim(c->field(u"salesno").toText()) + u' ' + c->field(u"datadate").toDate().toString(QStringLiteral("d"));
        // Leaves the cursor on the first row again instead of past the last one.
        c->goTop();
        return out;
    }
    // Must stay declared before the query: members are built in this order, and the query's
    // constructor takes the table.
    WorkTable table;
    DetailQuery query;
};

// Filters with just the to-date set, 31 May 2024. The from-date stays blank and sets no lower
// limit, but a blank to-date would find nothing. Order 1 sorts by date, 2 by employee and then
// date.
DetailFilters may(int order = 1)
{
    DetailFilters d;
    d.to = QDate(2024, 5, 31);
    d.order = order;
    return d;
}

} // namespace

class TestDetailQuery : public QObject
{
    Q_OBJECT
private slots:
    void workTable()
    {
        const kv::db::FieldList f = DetailQuery::fields();
        // The positions below count from zero, so f[25] is the 26th field and f[43] the last of
        // the 44.
        QCOMPARE(int(f.size()), 44);
        QCOMPARE(f.front().name, QStringLiteral("datadate"));
        QCOMPARE(f[25].name, QStringLiteral("rem"));
        QCOMPARE(f[25].width, 100);
        QCOMPARE(f[43].name, QStringLiteral("totadd2"));
        // The 38 agrees with the lists in gridColumns_data: 5 common columns, 9 actual, 9
        // standard, 2 overtime totals and 13 at the end.
        QCOMPARE(DetailQuery::gridColumns().size(), 38);
    }

    void filters_data()
    {
        QTest::addColumn<DetailFilters>("filters");
        QTest::addColumn<QStringList>("rows");
        DetailFilters all = may();
        QTest::newRow("all blank: every row up to the to-date, by date")
            << all << QStringList{"E012 1", "E02 2", "E01 3", "E01 3", "E01A 4", "X99 5"};
        DetailFilters byEmployee = may(2);
        QTest::newRow("by employee and date") << byEmployee << QStringList{"E01 3", "E01 3", "E012 1", "E01A 4", "E02 2", "X99 5"};
        DetailFilters typed = may(2);
        // Three characters, shorter than the field, are matched as a prefix.
        typed.salesno = QStringLiteral("E01");
        QTest::newRow("E01 typed also selects E012 and E01A") << typed << QStringList{"E01 3", "E01 3", "E012 1", "E01A 4"};
        DetailFilters picked = typed;
        // Padded to ten characters the code is compared whole, so the blank after E01 rules out
        // E012 and E01A.
        picked.salesno = QStringLiteral("E01       ");
        QTest::newRow("E01 picked selects E01 only") << picked << QStringList{"E01 3", "E01 3"};
        DetailFilters card = may();
        card.incardno = QStringLiteral("12345678901");
        QTest::newRow("an eleven-character card uses its first ten") << card << QStringList{"E02 2"};
        DetailFilters document = may();
        document.tradeno = QStringLiteral("A00002");
        QTest::newRow("document") << document << QStringList{"E01 3"};
        DetailFilters range = may();
        range.from = QDate(2024, 5, 3);
        range.to = QDate(2024, 5, 4);
        QTest::newRow("both dates included") << range << QStringList{"E01 3", "E01 3", "E01A 4"};
        DetailFilters dept = may();
        // The employees belong to D1, which "D" would match as a prefix. The empty result shows
        // that the employee's department is not consulted.
        dept.deptno = QStringLiteral("D");
        QTest::newRow("department typed short") << dept << QStringList{};
    }
    // Each data row gets a new folder and work table, so a filter that finds nothing leaves the
    // table empty rather than holding rows of an earlier run.
    void filters()
    {
        QFETCH(DetailFilters, filters);
        QFETCH(QStringList, rows);
        kvtest::ReportFolder f;
        attendance(f);
        Query q(f);
        // The department is the row's own, which these rows leave blank.
        QCOMPARE(q.run(filters), rows.isEmpty() ? QueryOutcome::NotFound : QueryOutcome::Found);
        QCOMPARE(q.rows(), rows);
    }

    // The sums of the overtime minutes, the employee's name, blank without an employee.
    void rowValues()
    {
        kvtest::ReportFolder f;
        attendance(f);
        Query q(f);
        DetailFilters d = may();
        // Narrows E01 to one row. Without it locate could stop on the A00002 row, which has no
        // overtime minutes and starts at 0805.
        d.tradeno = QStringLiteral("A00001");
        QCOMPARE(q.run(d), QueryOutcome::Found);
        kv::db::Cursor* c = q.table.cursor();
        QVERIFY(c->locate([](const kv::db::Cursor& r) { return r.field(u"salesno").toText() == u"E01"; }));
        QCOMPARE(c->field(u"totadd").toDouble(), 45.0);
        QCOMPARE(c->field(u"totadd2").toDouble(), 20.0);
        QCOMPARE(c->field(u"salesname").toText(), QStringLiteral("E01員工"));
        QCOMPARE(c->field(u"sttime").toText(), QStringLiteral("0800"));
        // An attendance row without an employee record stays in the result, and its name is blank.
        QVERIFY(c->locate([](const kv::db::Cursor& r) { return r.field(u"salesno").toText() == u"X99"; }));
        QCOMPARE(c->field(u"salesname").toText(), QString());
    }

    // A query that finds nothing keeps what the last one found; a blank to-date finds nothing,
    // as does a from-date after the to-date.
    void nothingFoundKeepsRows()
    {
        kvtest::ReportFolder f;
        attendance(f);
        Query q(f);
        QCOMPARE(q.run(may()), QueryOutcome::Found);
        const QStringList before = q.rows();
        DetailFilters blankTo;
        QCOMPARE(q.run(blankTo), QueryOutcome::NotFound);
        DetailFilters reversed = may();
        // 1 June lies after the to-date of 31 May, so the range is empty.
        reversed.from = QDate(2024, 6, 1);
        QCOMPARE(q.run(reversed), QueryOutcome::NotFound);
        QCOMPARE(q.rows(), before);
        QString e;
        // Emptying is a separate step: the rows go when clear is called, and the table can still
        // be read afterwards.
        QVERIFY(q.query.clear(&e));
        QCOMPARE(q.rows(), QStringList{});
    }

    // The expected name is "rpsalday", then W for the slot system, S for the standard kind and 2
    // for the order by employee. Slots, kind 2 and order 2 give rpsaldayWS2.
    void layouts_data()
    {
        QTest::addColumn<bool>("slot");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("layout");
        QTest::newRow("one shift, actual, by date") << false << 1 << 1 << "rpsalday";
        QTest::newRow("one shift, actual, by employee") << false << 1 << 2 << "rpsalday2";
        QTest::newRow("one shift, standard") << false << 2 << 1 << "rpsaldayS";
        QTest::newRow("one shift, standard, by employee") << false << 2 << 2 << "rpsaldayS2";
        QTest::newRow("slots, actual") << true << 1 << 1 << "rpsaldayW";
        QTest::newRow("slots, actual, by employee") << true << 1 << 2 << "rpsaldayW2";
        QTest::newRow("slots, standard") << true << 2 << 1 << "rpsaldayWS";
        QTest::newRow("slots, standard, by employee") << true << 2 << 2 << "rpsaldayWS2";
    }
    void layouts()
    {
        QFETCH(bool, slot);
        QFETCH(int, kind);
        QFETCH(int, order);
        QFETCH(QString, layout);
        QCOMPARE(DetailQuery::layoutFor(slot, kind, order), layout);
    }

    // The grid's columns by shift system and data kind: the overtime totals only in the slot
    // system, the actual and standard columns by kind.
    void gridColumns_data()
    {
        QTest::addColumn<bool>("slot");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("shown");
        const QStringList always{"datadate", "salesno", "salesname", "incardno", "deptno"};
        const QStringList tail{"lateno", "leftno", "srday", "sday", "eday", "dday", "hday", "fday", "spday", "maday", "pday", "dother1", "rem"};
        const QStringList actual{"sttime", "endtime", "noonout", "noonin", "addtime", "outtime", "workno", "noonno", "addno"};
        // A standard column is named like its actual one with a 2 added: sttime becomes sttime2.
        QStringList standard;
        for (const QString& a : actual)
            standard << a + u'2';
        QTest::newRow("one shift, actual") << false << 1 << always + actual + tail;
        QTest::newRow("one shift, standard") << false << 2 << always + standard + tail;
        // The total sits between the time columns and the tail. The lists are compared in order,
        // so a moved column fails the test as a missing one does.
        QTest::newRow("slots, actual") << true << 1 << always + actual + QStringList{"totadd"} + tail;
        QTest::newRow("slots, standard") << true << 2 << always + standard + QStringList{"totadd2"} + tail;
    }
    void gridColumns()
    {
        QFETCH(bool, slot);
        QFETCH(int, kind);
        QFETCH(QStringList, shown);
        QStringList got;
        for (const kv::reports::DetailColumn& c : DetailQuery::gridColumns())
            if (DetailQuery::shows(c, slot, kind))
                got << c.field;
        QCOMPARE(got, shown);
    }

    // Four employees in B, A, A and no department give the list A, B: sorted, without duplicates
    // and without a blank entry. The same work table serves both calls, so the first result,
    // NoEmployees, must leave it usable.
    void departments()
    {
        kvtest::ReportFolder f;
        WorkTable list(*f.session);
        QString e;
        QCOMPARE(kv::reports::makeDepartmentList(list, &e), kv::reports::DepartmentList::NoEmployees);
        f.employee(QStringLiteral("E1"), QString(), QStringLiteral("B"));
        f.employee(QStringLiteral("E2"), QString(), QStringLiteral("A"));
        f.employee(QStringLiteral("E3"), QString(), QStringLiteral("A"));
        f.employee(QStringLiteral("E4"), QString(), QString());
        QCOMPARE(kv::reports::makeDepartmentList(list, &e), kv::reports::DepartmentList::Made);
        QStringList got;
        for (list.cursor()->goTop(); !list.cursor()->eof(); list.cursor()->skip())
            got << list.cursor()->field(u"deptno").toText();
        QCOMPARE(got, (QStringList{"A", "B"}));
        // The list lives in temporary files while it is in use, and erase has to remove them.
        QVERIFY(!f.tempFiles().isEmpty());
        list.erase();
        QCOMPARE(f.tempFiles(), QStringList{});
    }
};

QTEST_GUILESS_MAIN(TestDetailQuery)
#include "tst_detailquery.moc"
