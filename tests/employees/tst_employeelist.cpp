// tests/employees/tst_employeelist.cpp: the work table of the employee list and its layout
#include "fixture.h"

#include "employees/employeelist.h"

#include "dialogs/xreport2.h"

#include "runtime/tempfile.h"

#include "platform/script/variables.h"

#include <QPdfDocument>

using namespace kv::employees;
using kv::db::Value;
using kvtest::EmployeeFolder;

namespace {

// Five employees: E03 has left, E02 has neither a start nor a birth date, E04 is born after
// the working day.
void staff(EmployeeFolder& f)
{
    // The start dates, departments and birth dates put the employees in different orders, so a
    // wrong sort shows in the expected lists.
    f.employee(QStringLiteral("E01"), QStringLiteral("王小明"), QStringLiteral("D2"), QDate(2020, 1, 1), QDate(), QDate(1990, 5, 1));
    f.employee(QStringLiteral("E02"), QStringLiteral("李小華"), QStringLiteral("D1"));
    f.employee(QStringLiteral("E03"), QStringLiteral("張大同"), QStringLiteral("D1"), QDate(2019, 3, 1), QDate(2023, 12, 31),
               QDate(1985, 1, 1));
    f.employee(QStringLiteral("E04"), QStringLiteral("陳未來"), QStringLiteral("D2"), QDate(2021, 6, 1), QDate(), QDate(2030, 1, 1));
    f.employee(QStringLiteral("E05"), QStringLiteral("林老成"), QStringLiteral("D1"), QDate(2018, 2, 1), QDate(), QDate(1970, 7, 1));
    // The two marker texts show later whether the employees' own rows were overwritten. The
    // addresses become E01路, E02路 and so on, so sorting by address follows the numbers.
    f.exec(QStringLiteral("UPDATE sales SET otherdrvid = 'own', langoth = 'mine', add2 = salesno || '路'"));
}

// The window's start: every employee and department, birth dates up to the working day.
EmployeeListRequest defaults()
{
    // The lower bounds stay blank, which leaves the ranges open at the start. E05 and D2 are the
    // highest number and department that staff() writes.
    EmployeeListRequest r;
    r.esalesno = QStringLiteral("E05");
    r.edeptno = QStringLiteral("D2");
    r.eday = QDate(2024, 5, 1);
    return r;
}

QStringList rows(kv::db::Cursor* c, const QString& field = QStringLiteral("salesno"))
{
    // The rows are taken in the cursor's own order, so comparing the result also checks the
    // sorting.
    QStringList out;
    for (bool more = c->goTop(); more; more = c->skip())
        out << c->field(field).toText().trimmed();
    return out;
}

} // namespace

// The tests build the work table with buildEmployeeList, which answers its alias in the session.
// They read it through a cursor or print it, and then hand the alias to erasetemp.
class TestEmployeeList : public QObject
{
    Q_OBJECT
private slots:
    void choice_data()
    {
        // Status 1 lists the employed, 2 those who left, 3 both. Order 1 sorts by department and
        // number, 2 by number, 3 by start date, 4 by address.
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("order");
        QTest::addColumn<QDate>("bday");
        QTest::addColumn<QDate>("eday");
        QTest::addColumn<QString>("from"); // the employee range
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("listed");
        const QDate today(2024, 5, 1);
        // E03 has left and E04 is born after the last date. E02 stays, since a missing birth date
        // passes when just the last date is given. D1 gives E02 and E05, then D2 gives E01.
        QTest::newRow("defaults: employed, by department, then number")
            << 1 << 1 << QDate() << today << "" << "E05" << QStringList{"E02", "E05", "E01"};
        QTest::newRow("left") << 2 << 2 << QDate() << today << "" << "E05" << QStringList{"E03"};
        QTest::newRow("all, by number") << 3 << 2 << QDate() << today << "" << "E05" << QStringList{"E01", "E02", "E03", "E05"};
        // Without a last date the first one has no effect: E05, born 1970, stays, and so does E04,
        // born 2030.
        QTest::newRow("a first birth date alone filters nothing")
            << 1 << 1 << QDate(1980, 1, 1) << QDate() << "" << "E05" << QStringList{"E02", "E05", "E01", "E04"};
        // Of the employed, E05 (1970) is too early, E04 (2030) too late and E02 has no date, which
        // leaves E01 (1990).
        QTest::newRow("both birth dates: no birth date drops out")
            << 1 << 2 << QDate(1980, 1, 1) << today << "" << "E05" << QStringList{"E01"};
        // E02 has no start date and sorts before E05 (2018) and E01 (2020).
        QTest::newRow("by start date: none first") << 1 << 3 << QDate() << today << "" << "E05" << QStringList{"E02", "E05", "E01"};
        QTest::newRow("by address") << 3 << 4 << QDate() << QDate() << "" << "E05" << QStringList{"E01", "E02", "E03", "E04", "E05"};
        QTest::newRow("a range includes both ends") << 3 << 2 << QDate() << QDate() << "E02" << "E04" << QStringList{"E02", "E03", "E04"};
    }
    void choice()
    {
        QFETCH(int, status);
        QFETCH(int, order);
        QFETCH(QDate, bday);
        QFETCH(QDate, eday);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, listed);
        EmployeeFolder f;
        staff(f);
        kv::db::DataSession s(f.data());
        // The department range keeps its defaults, so the rows vary just the status, order, birth
        // dates and employee range.
        EmployeeListRequest r = defaults();
        r.status = status;
        r.order = order;
        r.bday = bday;
        r.eday = eday;
        r.bsalesno = from;
        r.esalesno = to;
        QString e;
        const auto alias = buildEmployeeList(s, r, &e);
        // An empty result means the build failed, and the reason is then in e.
        QVERIFY2(alias, qPrintable(e));
        kv::db::Cursor* work = s.cursor(*alias);
        QVERIFY(work);
        // The build must leave its table selected, not merely open.
        QCOMPARE(s.selected(), work);
        QVERIFY(kv::runtime::isUniqueName(*alias));
        QCOMPARE(rows(work), listed);
        // Erasing must also close the alias, which the next check confirms.
        QVERIFY(kv::runtime::erasetemp(s, *alias, &e));
        QVERIFY(!s.used(*alias));
    }

    // Every column of sales in its order; "年" and "月" on every row while the employees keep
    // their own values; the layout's variables.
    void columnsAndVariables()
    {
        EmployeeFolder f;
        staff(f);
        kv::db::DataSession s(f.data());
        const EmployeeListRequest r = defaults();
        QString e;
        const auto alias = buildEmployeeList(s, r, &e);
        QVERIFY2(alias, qPrintable(e));
        kv::db::Cursor* work = s.cursor(*alias);
        const auto def = s.tableDef(QStringLiteral("sales"));
        // The counts are compared first, so the loop can index both lists by the same position.
        QCOMPARE(work->fieldCount(), int(def->fields.size()));
        for (int i = 0; i < work->fieldCount(); ++i)
            QCOMPARE(work->fieldDef(i), def->fields[size_t(i)]);
        // Three rows, because the defaults list E02, E05 and E01.
        QCOMPARE(rows(work, QStringLiteral("otherdrvid")), QStringList(3, QStringLiteral("年")));
        QCOMPARE(rows(work, QStringLiteral("langoth")), QStringList(3, QStringLiteral("月")));
        // One distinct value, 'own' joined to 'mine', means that the texts of all five employees
        // are unchanged in the stored table.
        QCOMPARE(f.stored(QStringLiteral("SELECT DISTINCT otherdrvid || langoth FROM sales")), QStringList{"ownmine"});

        kv::script::VariableMap vars;
        EmployeeListRequest wide = r;
        wide.status = 3;
        wide.order = 4;
        // Twelve characters go in and the layout's variable holds the first ten, A123456789.
        wide.bsalesno = QStringLiteral("A12345678901");
        setListVariables(vars, wide);
        QCOMPARE(vars.value(QStringLiteral("lcPtype"))->toText(), QStringLiteral("全部員工"));
        QCOMPARE(vars.value(QStringLiteral("lcStype"))->toText(), QStringLiteral("依通訊地址"));
        QCOMPARE(vars.value(QStringLiteral("lcBsalesno"))->toText(), QStringLiteral("A123456789"));
        QCOMPARE(vars.value(QStringLiteral("ldEdayno"))->toDate(), QDate(2024, 5, 1));
        // A date that was not given still has its variable, holding a blank value.
        QVERIFY(vars.value(QStringLiteral("ldBdayno"))->isBlank());
        kv::runtime::erasetemp(s, *alias);
    }

    // The shipped layout prints the work table.
    void layoutRendersToPdf()
    {
        EmployeeFolder f;
        staff(f);
        kv::db::DataSession s(f.data());
        const EmployeeListRequest r = defaults();
        kv::script::VariableMap vars;
        setListVariables(vars, r);
        // This value must not reach the paper: the last check below looks for "-1" in the printed
        // text.
        vars.insert(QStringLiteral("nTotpage"), Value::number(-1));
        QString e;
        const auto alias = buildEmployeeList(s, r, &e);
        QVERIFY2(alias, qPrintable(e));
        const QString pdf = f.path(QStringLiteral("rpsales.pdf"));
        // The layout is named without folder or extension; the fixture copied it to rpt, which is
        // on the search path. The call is given no alias, so the work table must still be selected
        // in s.
        QVERIFY(kv::dialogs::bz_rpt2pdf(kv::dialogs::ReportCaller{s, &vars}, QString(), QStringLiteral("rpsales"), pdf));
        QVERIFY2(f.ui().messages().isEmpty(), qPrintable(f.ui().messages().join(u'\n')));
        QPdfDocument doc;
        QCOMPARE(doc.load(pdf), QPdfDocument::Error::None);
        QCOMPARE(doc.pageCount(), 1);
        // Of the pieces looked for below, "109年 1" is E01's start on 2020/01/01 in the Republic's
        // years, 2020 - 1911 = 109, and "合計 3" counts the three employees listed.
        const QString text = doc.getAllText(0).text();
        // Text read back from the PDF gives a few characters as their radicals (工, 月, 門):
        // the checks leave them out.
        for (const char* expected : {"基本資料表", "在職員", "依部", "李", "林", "109年 1", "合計 3", "第 1 "})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(text));
        // E03 has left, so the name must be absent from a list of the employed.
        QVERIFY(!text.contains(QStringLiteral("張大同")));
        QVERIFY(!text.contains(QStringLiteral("-1")));
        kv::runtime::erasetemp(s, *alias);
    }
};

QTEST_MAIN(TestEmployeeList)
#include "tst_employeelist.moc"
