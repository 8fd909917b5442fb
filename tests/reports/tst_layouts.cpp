// tests/reports/tst_layouts.cpp: every shipped layout rendered to PDF over a small fixture
#include "fixture.h"

#include "reports/attendancestats.h"
#include "reports/daycard.h"
#include "reports/decimals.h"
#include "reports/detailquery.h"
#include "reports/flextable.h"
#include "reports/handover.h"
#include "reports/trialcard.h"
#include "reports/worktable.h"

#include <QDirIterator>

using kv::db::Value;
using namespace kv::reports;

namespace {

using Builder = std::function<bool(kvtest::ReportFolder&, WorkTable&, kv::script::VariableMap&)>;

// Two employees with a week of May 2024, overtime, lateness, leave and a remark.
void fixture(kvtest::ReportFolder& f)
{
    // The rule carries the noon break 1200 to 1300, the same times the rows below are punched
    // with.
    f.rule(QStringLiteral("S1"), QStringLiteral("0800"), QStringLiteral("1700"), QStringLiteral("1200"), QStringLiteral("1300"));
    f.employee(QStringLiteral("E01"), QStringLiteral("王小明"), QStringLiteral("A"), QStringLiteral("S1"));
    f.employee(QStringLiteral("E02"), QStringLiteral("陳美麗"), QStringLiteral("B"), QStringLiteral("S1"));
    // Seven days for two employees make 14 rows. Odd days have overtime from 1800 to 2000, day 3
    // starts at 0812 and is 12 minutes late, and day 5 has half a day in sday and a remark.
    for (int d = 1; d <= 7; ++d) {
        for (const char* code : {"E01", "E02"}) {
            // The columns ending in 2 are filled as well, so the standard layouts have times and
            // hours to print. Both employees' rows carry department A, although E02's own record
            // says B.
            f.day(QStringLiteral("A1"), QString::fromLatin1(code), QDate(2024, 5, d),
                  {{QStringLiteral("worktype"), Value::text(QStringLiteral("S1"))},
                   {QStringLiteral("deptno"), Value::text(QStringLiteral("A"))},
                   {QStringLiteral("sttime"), Value::text(d == 3 ? QStringLiteral("0812") : QStringLiteral("0800"))},
                   {QStringLiteral("endtime"), Value::text(QStringLiteral("1700"))},
                   {QStringLiteral("noonout"), Value::text(QStringLiteral("1200"))},
                   {QStringLiteral("noonin"), Value::text(QStringLiteral("1300"))},
                   {QStringLiteral("addtime"), Value::text(d % 2 ? QStringLiteral("1800") : QString())},
                   {QStringLiteral("outtime"), Value::text(d % 2 ? QStringLiteral("2000") : QString())},
                   {QStringLiteral("sttime2"), Value::text(QStringLiteral("0800"))},
                   {QStringLiteral("endtime2"), Value::text(QStringLiteral("1700"))},
                   {QStringLiteral("workno"), Value::number(8, 2)},
                   {QStringLiteral("workno2"), Value::number(8, 2)},
                   {QStringLiteral("noonno"), Value::number(1, 2)},
                   {QStringLiteral("addno"), Value::number(d % 2 ? 2 : 0, 2)},
                   {QStringLiteral("waddno1"), Value::number(d % 2 ? 30 : 0, 2)},
                   {QStringLiteral("lateno"), Value::number(d == 3 ? 12 : 0)},
                   {QStringLiteral("sday"), Value::number(d == 5 ? 0.5 : 0, 5)},
                   {QStringLiteral("rem"), Value::text(d == 5 ? QStringLiteral("看診") : QString())}});
        }
    }
}

// Each of these functions returns a builder that fills the work table and the layout variables and
// tells whether it worked. The lambda copies its arguments, because renders() calls it long after
// this function has returned.
Builder detail(int order)
{
    return [=](kvtest::ReportFolder&, WorkTable& t, kv::script::VariableMap& v) {
        QString e;
        if (!t.create(DetailQuery::fields(), &e))
            return false;
        // The query writes into the caller's table, so the rows remain there when this local
        // object is gone.
        DetailQuery q(t);
        DetailFilters d;
        d.from = QDate(2024, 5, 1);
        d.to = QDate(2024, 5, 31);
        d.order = order;
        // The query is not given the variable map, so the period the layouts print is put there by
        // hand.
        v.insert(QStringLiteral("ldBdate"), Value::date(d.from));
        v.insert(QStringLiteral("ldEdate"), Value::date(d.to));
        return q.run(d, nullptr, &e) == QueryOutcome::Found;
    };
}

// The format picks the card's shape and must agree with the layout in renders_data: 1 for the
// plain name, 2 for the one ending in h, 3 for the one ending in 2.
Builder card(int format)
{
    return [=](kvtest::ReportFolder&, WorkTable& t, kv::script::VariableMap& v) {
        DayCardRequest r;
        r.month = QStringLiteral("202405");
        // An upper limit that sorts after E01 and E02, so both employees are included.
        r.to = QStringLiteral("ZZ");
        r.half = 3;
        r.format = format;
        QString e;
        return DayCard::build(t, r, v, &e) == CardOutcome::Built;
    };
}

// TrialCard::run hands over one card at a time, while a render needs a single filled table. The
// builder therefore lets it work in a scratch table and copies the first card it is given into the
// caller's table.
Builder trial(int kind, bool slot)
{
    return [=](kvtest::ReportFolder&, WorkTable& t, kv::script::VariableMap& v) {
        TrialRequest r;
        r.from = QDate(2024, 5, 1);
        r.to = QDate(2024, 5, 31);
        r.hours = 8;
        r.limit = 4;
        r.kind = kind;
        QString e;
        // The first employee's card is kept for the render.
        bool kept = false;
        WorkTable scratch(t.session());
        // Captures by reference, since the callback has to set "kept" and fill the table that this
        // function reads afterwards.
        const TrialOutcome o = TrialCard::run(scratch, r, slot, v, [&](WorkTable& c) {
            if (!kept) {
                // Set before the copy, so a further call could not create the table a second time.
                kept = true;
                QString e2;
                if (!t.create(TrialCard::fields(), &e2))
                    return false;
                for (c.cursor()->goTop(); !c.cursor()->eof(); c.cursor()->skip())
                    t.append(c.cursor()->row(), &e2);
            }
            // False asks the run to stop, which is why Stopped is the expected outcome and not an
            // error.
            return false;
        }, &e);
        // "kept" stays false if the callback was never called, and then there would be no card to
        // render.
        return o == TrialOutcome::Stopped && kept;
    };
}

Builder flex(int order, bool slot)
{
    return [=](kvtest::ReportFolder&, WorkTable& t, kv::script::VariableMap& v) {
        FlexRequest r;
        r.to = QDate(2024, 5, 31);
        r.order = order;
        // The standard hours typed by the user, which the slot system writes into each row.
        r.stdHours = 8;
        QString e;
        return FlexTable::build(t, r, slot, v, &e);
    };
}

// With counting on, the report counts punches by off-duty window, the form that rpsaltot3 prints.
Builder stats(bool counting)
{
    return [=](kvtest::ReportFolder&, WorkTable& t, kv::script::VariableMap& v) {
        StatsRequest r;
        r.to = QDate(2024, 5, 31);
        r.toCode = QStringLiteral("ZZ");
        r.countWindows = counting;
        QList<OffDutyWindow> w{{QStringLiteral("1700"), QStringLiteral("1730")}, {QStringLiteral("1930"), QStringLiteral("2030")}};
        // The list is filled up to five windows: two real ones and three blank ones.
        while (w.size() < 5)
            w << OffDutyWindow{};
        QString e;
        return AttendanceStats::build(t, r, w, false, v, &e) == StatsOutcome::Built;
    };
}

} // namespace

// Lets a builder be stored in a test data column. It stands after the unnamed namespace because
// the macro must be used at global scope.
Q_DECLARE_METATYPE(Builder)

class TestLayouts : public QObject
{
    Q_OBJECT
private slots:
    // The twenty-five layouts ship.
    void shipped()
    {
        // The test needs KV_SOURCE_DIR to point at the source tree, otherwise the folder is looked
        // for under the current directory.
        const QDir rpt(QDir(qEnvironmentVariable("KV_SOURCE_DIR")).filePath(QStringLiteral("install/rpt")));
        // The same number comes out of renders_data: eleven layouts for each shift system make 22,
        // and the three rpsaltot ones make 25. A new layout needs both this count and a row there.
        QCOMPARE(rpt.entryList({QStringLiteral("rp*.kvr")}, QDir::Files).size(), 25);
    }

    // Pairs each layout with the builder whose table it expects, a heading to look for and the
    // number of pages.
    void renders_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("slot");
        QTest::addColumn<Builder>("build");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<int>("pages");
        for (bool slot : {false, true}) {
            const QString w = slot ? QStringLiteral("W") : QString();
            QTest::newRow(qPrintable("rpsalday" + w)) << "rpsalday" + w << slot << detail(1) << "出勤明細表" << 1;
            QTest::newRow(qPrintable("rpsalday" + w + "2")) << "rpsalday" + w + "2" << slot << detail(2) << "出勤明細表" << 1;
            // Uses the same builder as the actual layout: the table holds both kinds of columns,
            // and the layout decides which are printed.
            QTest::newRow(qPrintable("rpsalday" + w + "S")) << "rpsalday" + w + "S" << slot << detail(1) << "標準" << 1;
            QTest::newRow(qPrintable("rpsalday" + w + "S2")) << "rpsalday" + w + "S2" << slot << detail(2) << "標準" << 1;
            const QString c = slot ? QStringLiteral("rpdaycardw") : QStringLiteral("rpdaycard");
            // The cards come to two pages over the two employees, where the other layouts fit on
            // one.
            QTest::newRow(qPrintable(c)) << c << slot << card(1) << "出勤卡" << 2;
            QTest::newRow(qPrintable(c + "h")) << c + "h" << slot << card(2) << "出勤卡" << 2;
            QTest::newRow(qPrintable(c + "2")) << c + "2" << slot << card(3) << "出勤卡" << 2;
            const QString m = slot ? QStringLiteral("2") : QString();
            QTest::newRow(qPrintable("rpsaldaym" + m)) << "rpsaldaym" + m << slot << trial(1, slot) << "月出勤試算表" << 1;
            QTest::newRow(qPrintable("rpsaldayms" + m)) << "rpsaldayms" + m << slot << trial(2, slot) << "月出勤試算表" << 1;
            const QString x = slot ? QStringLiteral("rpdayflex2") : QStringLiteral("rpdayflex");
            QTest::newRow(qPrintable(x)) << x << slot << flex(1, slot) << "彈性工時表" << 1;
            QTest::newRow(qPrintable(x + "s")) << x + "s" << slot << flex(2, slot) << "彈性工時表" << 1;
        }
        QTest::newRow("rpsaltot") << "rpsaltot" << false << stats(false) << "出勤統計表" << 1;
        QTest::newRow("rpsaltot2") << "rpsaltot2" << true << stats(false) << "出勤統計表" << 1;
        QTest::newRow("rpsaltot3") << "rpsaltot3" << false << stats(true) << "下班時段次數統計" << 1;
        // One layout serves both shift systems here, so the row needs a name of its own. The name
        // also becomes the file name when copies are kept.
        QTest::newRow("rpsaltot3 slots") << "rpsaltot3" << true << stats(true) << "下班時段次數統計" << 1;
    }
    // Takes a layout the whole way: set the shift system, add the rows, build the table, hand it
    // over, then read the PDF back. The slot flag and the render switch are set before the
    // handover that depends on them.
    void renders()
    {
        QFETCH(QString, layout);
        QFETCH(bool, slot);
        QFETCH(Builder, build);
        QFETCH(QString, heading);
        QFETCH(int, pages);
        kvtest::ReportFolder f;
        f.slot(slot);
        fixture(f);
        setDecimalPublics();
        f.render = true;
        WorkTable table(*f.session);
        kv::script::VariableMap values;
        QVERIFY(build(f, table, values));
        handOver(table, values, 1, layout, 0, 0, QString());
        // Any message shown to the user counts as a failure, and its text is what the test
        // reports.
        QVERIFY2(f.ui().messages().isEmpty(), qPrintable(f.ui().messages().join(u'\n')));
        // Also guards the lines below, which read the first handed report.
        QCOMPARE(int(f.handed.size()), 1);
        QString first;
        // Returns the number of pages and puts the text of the first one into "first".
        QCOMPARE(kvtest::ReportFolder::pdfPages(f.handed[0].pdf, &first), pages);
        // The faces' own code points for some characters (radicals) read back as the usual ones.
        first = first.normalized(QString::NormalizationForm_KC);
        QVERIFY2(first.contains(QStringLiteral("測試科技股份有限公司")), qPrintable(first.replace(u'\n', u'|')));
        QVERIFY2(first.contains(heading), qPrintable(first));
        // The total printed on the page has to agree with the pages counted in the file, for
        // instance "共 2 頁" for a card.
        QVERIFY2(first.contains(QStringLiteral("共 %1 頁").arg(pages)), qPrintable(first));
        // To look at them: KV_REPORT_PDF_DIR=<folder> keeps a copy of each.
        if (const QString keep = qEnvironmentVariable("KV_REPORT_PDF_DIR"); !keep.isEmpty())
            QFile::copy(f.handed[0].pdf, QDir(keep).filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".pdf")));
    }
};

// Unlike the other two tests this one needs a GUI application, because rendering uses fonts and
// painting.
QTEST_MAIN(TestLayouts)
#include "tst_layouts.moc"
