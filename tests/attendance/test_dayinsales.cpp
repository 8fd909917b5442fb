// The quick adjustment through its widgets.
#include "windowfixture.h"

#include "attendance/dayinsales.h"

#include "framework/gridmodel.h"
#include "framework/pchoice.h"
#include "framework/stextbox.h"

#include "runtime/globals.h"

#include "platform/db/cursor.h"

#include <QToolButton>

using namespace kv::attendance;
using kv::db::Value;
using kvtest::AttendanceFolder;

namespace {

class TestDayinsales : public dayinsales
{
public:
    void open()
    {
        session();
        OpenTables();
        Load();
        initControls();
        Form1Init();
        Init({});
        form1()->show();
        QVERIFY(QTest::qWaitForWindowExposed(form1()));
    }
    void click(const char* name) { picture(QString::fromLatin1(name))->click(); }
    kv::db::Cursor* work() { return session().cursor(QStringLiteral("dayitem_uv")); }
    // A cell typed through the grid (row and column from 0, in the grid's own order).
    void type(int row, int column, const QString& text)
    {
        fw()->setData(fw()->index(row, column), text);
    }
    kv::framework::GridModel* fw() { return Xbrowse1()->model(); }
    QString totals()
    {
        QStringList t;
        for (int i = 1; i <= 4; ++i)
            t << total(i)->text();
        return t.join(u'|');
    }
};

// Three rows of A00001 (E01 on 1 and 3 March, E02 on 2 March) with standard times and figures
// that the recompute and the save must replace, or leave.
void storedRows(AttendanceFolder& f)
{
    f.document(QStringLiteral("A00001"), 3);
    f.exec(QStringLiteral("UPDATE dayitem SET sttime2 = '0800', endtime2 = '1700', workno2 = 1.11, rem = 'kept'"));
}

QStringList stored(AttendanceFolder& f)
{
    return f.rows(QStringLiteral("SELECT pkno, sttime, sttime2, endtime2, workno2, rem FROM dayitem ORDER BY pkno"));
}

} // namespace

class TestDayinsalesWindow : public QObject
{
    Q_OBJECT
private slots:
    void readKeepsTheGridWhenNothingMatches();
    void recomputeDeleteAndSave();
    void adjust_data();
    void adjust();
    void closesWithoutAQuestion();
};

void TestDayinsalesWindow::readKeepsTheGridWhenNothingMatches()
{
    AttendanceFolder f;
    storedRows(f);
    TestDayinsales w;
    w.open();
    QCOMPARE(w.form1()->windowTitle(), QStringLiteral("出勤紀錄速調"));
    QCOMPARE(w.totals(), QStringLiteral("|||"));
    QVERIFY(w.total(4)->isHidden()); // single-shift model
    QVERIFY(!w.dateRange()->xbeginno()->value().toDate().isValid());
    QCOMPARE(w.dateRange()->xendno()->value().toDate(), QDate(2024, 3, 31));
    QCOMPARE(w.work()->recCount(), 0);

    w.click("treadbtn");
    QCOMPARE(w.work()->recCount(), 3);
    QCOMPARE(w.fw()->rowCount(), 3);
    QCOMPARE(w.fw()->value(2, 0).toDouble(), 3.0); // line_no 1 .. n
    QVERIFY(f.ui().messages().isEmpty());

    w.dateRange()->xbeginno()->setValue(Value::date(QDate(2024, 4, 1)));
    w.click("treadbtn");
    QCOMPARE(f.ui().messages(), QStringList{QStringLiteral("S查無資料")});
    QCOMPARE(w.fw()->rowCount(), 3);
}

// A night pair typed in row 1 and recomputed; row 2 deleted from the grid; the save writes the
// standard columns of rows 1 and 3 only, and the actual times and the remark stay.
void TestDayinsalesWindow::recomputeDeleteAndSave()
{
    AttendanceFolder f;
    storedRows(f);
    TestDayinsales w;
    w.open();
    w.click("treadbtn");
    w.type(0, 7, QStringLiteral("2200"));
    w.type(0, 8, QStringLiteral("0600"));
    w.click("calbtn");
    QCOMPARE(w.totals(), QStringLiteral("26.00|0.00|0.00|0.00")); // 8 + 9 + 9
    QVERIFY(w.fw()->moveTo(1));
    w.click("idelbtn");
    QCOMPARE(w.fw()->rowCount(), 2);
    QCOMPARE(w.work()->recno(), w.fw()->recnoAt(0)); // the row before becomes current
    w.click("tsavebtn");
    QVERIFY(f.ui().messages().isEmpty());
    QCOMPARE(stored(f), (QStringList{QStringLiteral("1|0810|2200|0600|8|kept"), QStringLiteral("2|0810|0800|1700|1.11|kept"),
                                     QStringLiteral("3|0810|0800|1700|9|kept")}));
    // A read replaces the rows but the totals wait for the next recompute.
    w.click("treadbtn");
    QCOMPARE(w.fw()->rowCount(), 3);
    QCOMPARE(w.totals(), QStringLiteral("26.00|0.00|0.00|0.00"));
}

void TestDayinsalesWindow::adjust_data()
{
    QTest::addColumn<bool>("own");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("program");
    QTest::newRow("its own adjust window") << true << "Scr_dayinsales" << "";
    QTest::newRow("none: the general window") << false << "scr_stdadj" << "Scr_dayinsales";
}

void TestDayinsalesWindow::adjust()
{
    QFETCH(bool, own);
    QFETCH(QString, opened);
    QFETCH(QString, program);
    AttendanceFolder f;
    if (own)
        kv::runtime::ui().forms().add(QStringLiteral("Scr_dayinsales"), [](const QVariantList&) { return QVariant(); });
    QString seen;
    f.ui().onForm(QStringLiteral("scr_stdadj"), [&seen](const QVariantList&) {
        seen = kv::runtime::globals().text(QStringLiteral("cAdjPrgname"));
        return QVariant();
    });
    TestDayinsales w;
    w.open();
    w.click("showbtn");
    QCOMPARE(f.ui().formsOpened(), QStringList{opened});
    QCOMPARE(seen, program);
}

void TestDayinsalesWindow::closesWithoutAQuestion()
{
    AttendanceFolder f;
    storedRows(f);
    TestDayinsales w;
    w.open();
    w.click("treadbtn");
    w.type(0, 7, QStringLiteral("0900"));
    w.click("closebtn");
    QVERIFY(w.released());
    QVERIFY(f.ui().messages().isEmpty());
    QCOMPARE(stored(f).first(), QStringLiteral("1|0810|0800|1700|1.11|kept"));
}

QTEST_MAIN(TestDayinsalesWindow)
#include "test_dayinsales.moc"
