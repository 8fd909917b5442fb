// tests/reports/tst_psalday.cpp: the detail query window as a user works it
#include "tests/support/driven.h"
#include "fixture.h"

#include "reports/psalday.h"

#include "framework/fgetkey.h"
#include "framework/getkey.h"
#include "framework/gridmodel.h"
#include "framework/entrycontrols.h"
#include "framework/pchoice.h"
#include "framework/prtseter.h"
#include "framework/xbrowse.h"

#include <QHeaderView>
#include <QRadioButton>

using kv::db::Value;
using kv::reports::psalday;

namespace {

// Gives the window four employees whose codes begin alike, with one attendance day each. The dates
// run E012, E02, E01, E01A, which is neither the order of the codes nor the order of insertion, so
// the row order of a printout shows which sort produced it.
void attendance(kvtest::ReportFolder& f)
{
    for (const char* c : {"E01", "E012", "E01A", "E02"})
        f.employee(QString::fromLatin1(c));
    f.day(QStringLiteral("A1"), QStringLiteral("E02"), QDate(2024, 5, 2));
    // The only day here given overtime figures: 30 in waddno1 and 15 in waddno3, which
    // queryAndPrint() expects back as a totadd of 45.
    f.day(QStringLiteral("A1"), QStringLiteral("E01"), QDate(2024, 5, 3),
          {{QStringLiteral("waddno1"), Value::number(30, 2)}, {QStringLiteral("waddno3"), Value::number(15, 2)}});
    f.day(QStringLiteral("A1"), QStringLiteral("E012"), QDate(2024, 5, 1));
    f.day(QStringLiteral("A1"), QStringLiteral("E01A"), QDate(2024, 5, 4));
}

// Finds a control by its picture name and presses it. The check keeps a wrong name from being
// dereferenced; it returns from this helper only, so the calling steps still run on after the
// failure is recorded.
void click(psalday& w, const char* picture)
{
    auto* p = w.picture(QString::fromLatin1(picture));
    QVERIFY2(p, picture);
    p->click();
}

// Lists the header texts of the visible columns in model order. A comparison with it therefore
// covers both the wording and which columns are hidden.
QStringList shownHeaders(psalday& w)
{
    QStringList out;
    QTableView* v = w.xbrowse1()->Grid1();
    for (int i = 0; i < v->model()->columnCount(); ++i)
        if (!v->isColumnHidden(i))
            out << v->model()->headerData(i, Qt::Horizontal).toString();
    return out;
}

// The employee codes of one printout in the order handed over, so that a comparison tests the sort
// as well as the selection.
QStringList codes(const kvtest::Handed& h)
{
    QStringList out;
    for (size_t i = 0; i < h.rows.size(); ++i)
        out << h.text(int(i), QStringLiteral("salesno"));
    return out;
}

} // namespace

// A test sets up its own ReportFolder, gives the user's steps to Driven as a lambda and starts
// them with run(). The steps end by pressing closebtn. Variables the lambda captures by reference
// are declared before the window, and printouts are checked once run() has returned.
class TestPsalday : public QObject
{
    Q_OBJECT
private slots:
    // At opening: the from-date blank, the to-date the working date, the grid empty, and
    // printing refused; after closing no file of the work table stays.
    void opening()
    {
        kvtest::ReportFolder f;
        attendance(f);
        // Declared outside the block because the name can be read only from the open window but is
        // compared after the window is gone.
        QString during;
        {
            // The enclosing block destroys the window before the list of temporary files is
            // checked for being empty.
            kvtest::Driven<psalday> w([&](psalday& p) {
                QCOMPARE(p.pcondflag, 3);
                QVERIFY(p.pchoice_x1()->xbeginno()->value().toDate().isNull());
                // Nothing in this test sets the date, so a change of the working date elsewhere
                // has to be followed here.
                QCOMPARE(p.pchoice_x1()->xendno()->value().toDate(), QDate(2024, 5, 20));
                QCOMPARE(p.xbrowse1()->model()->rowCount(), 0);
                QVERIFY(!p.prtseter1()->isVisible());
                during = p.prop(QStringLiteral("pgridtfile")).toString();
                // No query has run yet, so this must give the one message checked below and hand
                // nothing to printing.
                click(p, "prtbtn");
                // Work files do exist while the window is open; without this check the empty list
                // after closing would prove little.
                QVERIFY(!f.tempFiles().isEmpty());
                click(p, "closebtn");
            });
            w.run();
        }
        QVERIFY(during.startsWith(QStringLiteral("temp\\_")));
        QCOMPARE(f.ui().messages(), QStringList{QStringLiteral("S明細無資料")});
        QVERIFY(f.handed.empty());
        QCOMPARE(f.tempFiles(), QStringList{});
    }

    // A query, printed with the layout of the options as they are at printing: the rows keep
    // the order of the query; a query finding nothing keeps them; a clear empties them.
    void queryAndPrint()
    {
        kvtest::ReportFolder f;
        f.slot(true);
        attendance(f);
        kvtest::Driven<psalday> w([&](psalday& p) {
            // The conditions stand as they opened, with no from-date and 20 May 2024 as the
            // to-date, so all four days from 1 to 4 May are found.
            click(p, "readbtn");
            QCOMPARE(p.xbrowse1()->model()->rowCount(), 4);
            click(p, "prtbtn");
            // Both options change after the query and no new query follows before prvbtn. The
            // second printout must therefore take its layout from the new options and its rows
            // from the old result.
            p.opkey1()->setValue(2);
            p.opkey2()->option(2)->click();
            click(p, "prvbtn");
            // A blank to-date makes the next query find nothing. That gives the first message, and
            // the four rows must stay for the export.
            p.pchoice_x1()->xendno()->setValue(Value::date(QDate()));
            click(p, "readbtn");
            QCOMPARE(p.xbrowse1()->model()->rowCount(), 4);
            click(p, "exportbtn");
            click(p, "clearbtn");
            QCOMPARE(p.xbrowse1()->model()->rowCount(), 0);
            // On the emptied grid these three presses may add only one message between them and no
            // fourth printout.
            click(p, "pend");
            click(p, "ppagedown");
            click(p, "trsbtn");
            click(p, "closebtn");
        });
        w.run();
        QCOMPARE(f.ui().messages(), (QStringList{QStringLiteral("S查無資料"), QStringLiteral("S明細無資料")}));
        // One printout each for prtbtn, prvbtn and exportbtn, in that order, with the kinds 1, 2
        // and 6.
        QCOMPARE(int(f.handed.size()), 3);
        const kvtest::Handed& first = f.handed[0];
        QCOMPARE(first.layout, QStringLiteral("rpsaldayW"));
        QCOMPARE(first.kind, 1);
        QCOMPARE(first.value(QStringLiteral("nTotpage")).toDouble(), -1.0);
        QCOMPARE(int(first.fields.size()), 44);
        // Date order: E012 on 1 May, E02 on 2 May, E01 on 3 May, E01A on 4 May.
        QCOMPARE(codes(first), (QStringList{"E012", "E02", "E01", "E01A"}));
        // Rows count from 0, so row 2 is E01: 30 + 15 = 45.
        QCOMPARE(first.number(2, QStringLiteral("totadd")), 45.0);
        const kvtest::Handed& second = f.handed[1];
        QCOMPARE(second.layout, QStringLiteral("rpsaldayWS2"));
        QCOMPARE(second.kind, 2);
        QCOMPARE(codes(second), codes(first)); // not re-sorted
        QCOMPARE(f.handed[2].kind, 6);
        QCOMPARE(f.handed[2].exportProgram, QStringLiteral("ex_psalday"));
        QCOMPARE(int(f.handed[2].rows.size()), 4);
    }

    // Typed E01 selects E01, E012 and E01A; picked E01 (at its full width) only E01, and the
    // name box shows the name once the code box is left.
    void typedAndPicked()
    {
        kvtest::ReportFolder f;
        attendance(f);
        // Answers the seeksales form with E01 filled up with blanks to ten characters. The blanks
        // are what make the code exact; trimmed, it would select E012 and E01A too.
        f.ui().onForm(QStringLiteral("seeksales"), [](const QVariantList&) { return QVariant(QStringLiteral("E01       ")); });
        kvtest::Driven<psalday> w([&](psalday& p) {
            p.fgetkey1()->Text1()->setBoxValue(Value::text(QStringLiteral("E01")));
            click(p, "readbtn");
            click(p, "prtbtn");
            click(p, "fgetkey1_search");
            QCOMPARE(p.fgetkey1()->Text1()->value().toText(), QStringLiteral("E01       "));
            // The name is filled in when the code box loses the focus, so the focus moves to
            // another box and the pending events are handled before the name is read.
            p.getkey3()->Text1()->setFocus();
            QCoreApplication::processEvents();
            QCOMPARE(p.getkey1()->Text1()->value().toText(), QStringLiteral("E01員工"));
            click(p, "readbtn");
            click(p, "prtbtn");
            click(p, "closebtn");
        });
        w.run();
        QCOMPARE(int(f.handed.size()), 2);
        // E012 comes first because its day is the earliest; E02 does not begin with E01 and stays
        // out.
        QCOMPARE(codes(f.handed[0]), (QStringList{"E012", "E01", "E01A"}));
        QCOMPARE(codes(f.handed[1]), QStringList{"E01"});
    }

    // The grid's headers and columns by shift system and data kind, switched at once.
    void columns_data()
    {
        QTest::addColumn<bool>("slot");
        QTest::addColumn<QStringList>("actual");
        QTest::addColumn<QStringList>("standard");
        // Only the middle group of headers depends on the shift system: 5 + 9 + 13 gives 27
        // headers for one shift, 5 + 10 + 13 gives 28 for slots.
        const QStringList head{"出勤日期", "員工代號", "員工名稱", "門禁卡號", "部門"};
        const QStringList tail{"遲到(分)", "早退(分)", "外出", "病假(天)", "事假(天)", "喪假(天)", "公傷假(天)",
                               "公假(天)", "特休假(天)", "婚假(天)", "產假(天)", "曠職", "說明"};
        const QStringList one{"上班", "下班", "中午出", "中午進", "加班進", "加班出", "出勤時數", "午休時數", "加班時數"};
        const QStringList slotted{"上班1", "下班1", "上班2", "下班2", "上班3", "下班3", "出勤時數1", "出勤時數2", "出勤時數3", "加班"};
        // Both data kinds expect the same texts, so headers alone cannot show that the columns
        // were switched; columns() also tests column numbers for that.
        QTest::newRow("one shift") << false << head + one + tail << head + one + tail;
        QTest::newRow("slots") << true << head + slotted + tail << head + slotted + tail;
    }
    void columns()
    {
        QFETCH(bool, slot);
        QFETCH(QStringList, actual);
        QFETCH(QStringList, standard);
        kvtest::ReportFolder f;
        f.slot(slot);
        kvtest::Driven<psalday> w([&](psalday& p) {
            QCOMPARE(shownHeaders(p), actual);
            QTableView* v = p.xbrowse1()->Grid1();
            // Column 5 is the first after the five common ones and belongs to the actual data;
            // column 15 belongs to the standard data. Choosing option 2 must swap which of them is
            // hidden.
            QVERIFY(!v->isColumnHidden(5));
            QVERIFY(v->isColumnHidden(15));
            p.opkey2()->option(2)->click();
            QCOMPARE(shownHeaders(p), standard);
            QVERIFY(v->isColumnHidden(5));
            QVERIFY(!v->isColumnHidden(15));
            // Counted from column 15, ten slot columns end at 24 and nine one-shift columns at 23,
            // so column 24 shows only with slots.
            QCOMPARE(v->isColumnHidden(24), !slot);
            click(p, "closebtn");
        });
        w.run();
    }

    // The keyboard edits the box that last had the focus: closed without Enter, a text box
    // empties and a date box keeps its date; after a click into the grid it does nothing.
    void keyboard()
    {
        kvtest::ReportFolder f;
        attendance(f);
        bool enter = false;
        // The form returns an empty result either way; an entered value travels through the global
        // lcRetvalue. Leaving that unassigned is how closing without Enter looks to the window.
        f.ui().onForm(QStringLiteral("kvkeyboard"), [&](const QVariantList&) {
            if (enter)
                kv::runtime::globals().assign(QStringLiteral("lcRetvalue"), Value::date(QDate(2024, 5, 2)),
                                              kv::runtime::Scope::Working);
            return QVariant();
        });
        kvtest::Driven<psalday> w([&](psalday& p) {
            p.pchoice_x1()->xbeginno()->setValue(Value::date(QDate(2024, 5, 1)));
            p.pchoice_x1()->xbeginno()->setFocus();
            QCOMPARE(p.prop(QStringLiteral("pobjname")).toString().toLower(), QStringLiteral("form1.pchoice_x1.xbeginno"));
            QCOMPARE(p.prop(QStringLiteral("pdatatype")).toString(), QStringLiteral("D"));
            click(p, "keyboard");
            QCOMPARE(p.pchoice_x1()->xbeginno()->value().toDate(), QDate(2024, 5, 1));
            enter = true;
            click(p, "keyboard");
            QCOMPARE(p.pchoice_x1()->xbeginno()->value().toDate(), QDate(2024, 5, 2));
            // Reset before the text box is tried, or the form would hand it the date.
            enter = false;
            p.getkey3()->Text1()->setBoxValue(Value::text(QStringLiteral("123")));
            p.getkey3()->Text1()->setFocus();
            click(p, "keyboard");
            QCOMPARE(p.getkey3()->Text1()->value().toText(), QString());
            p.xbrowse1()->Grid1()->setFocus();
            QCOMPARE(p.prop(QStringLiteral("pobjname")).toString(), QString());
            // Counted before the press, since the form has already been opened by the earlier
            // steps; only a further opening would be wrong.
            const int opened = f.ui().formsOpened().count(QStringLiteral("kvkeyboard"));
            click(p, "keyboard");
            QCOMPARE(f.ui().formsOpened().count(QStringLiteral("kvkeyboard")), opened);
            click(p, "closebtn");
        });
        w.run();
    }

    // The department picture lists the departments of all employees once each, without the
    // blank one; a pick fills the box.
    void departments()
    {
        kvtest::ReportFolder f;
        // Departments B, A, A and blank must come down to A, B: sorted, without the double and
        // without the blank.
        f.employee(QStringLiteral("E1"), QString(), QStringLiteral("B"));
        f.employee(QStringLiteral("E2"), QString(), QStringLiteral("A"));
        f.employee(QStringLiteral("E3"), QString(), QStringLiteral("A"));
        f.employee(QStringLiteral("E4"), QString(), QString());
        QStringList listed;
        f.ui().onForm(QStringLiteral("lookdept"), [&](const QVariantList&) {
            // The form reads whatever cursor the session has selected, so the window must have its
            // department list selected when it opens lookdept.
            kv::db::Cursor* c = f.session->selected();
            for (c->goTop(); !c->eof(); c->skip())
                listed << c->field(u"deptno").toText();
            return QVariant(QStringLiteral("A"));
        });
        kvtest::Driven<psalday> w([&](psalday& p) {
            click(p, "getkey2_search");
            QCOMPARE(p.getkey2()->Text1()->value().toText(), QStringLiteral("A"));
            click(p, "closebtn");
        });
        w.run();
        QCOMPARE(listed, (QStringList{"A", "B"}));
        // The window object still exists here, so the list's files must be gone by the end of
        // run() and not only at its destruction.
        QCOMPARE(f.tempFiles(), QStringList{});
    }
};

QTEST_MAIN(TestPsalday)
#include "tst_psalday.moc"
