// The table map's server path, on PostgreSQL and on a SQLite file (KV_TEST_SERVER): the
// station mark raced by two connections, the move with a statement refused in its middle, the
// split through the split editor and its undo, and the area-row move.
#include "tests/pos/posfixture.h"
#include "tests/pos/tablemaptables.h"
#include "tests/pos/posserver.h"

#include "pos/host/poshost.h"
#include "pos/tables/tableactions.h"
#include "pos/tables/tablestore.h"

#include "framework/serverpath.h"

#include "runtime/globals.h"
#include "runtime/serverquery.h"

#include "platform/db/odbc.h"

#include <QtTest>

using namespace kvtest;
using namespace kv::pos::tables;
namespace odbc = kv::db::odbc;

// Runs the table map's mark, move, split and area-row actions against a live server and checks the
// rows, buttons and messages they leave. Two connections are opened once, and the tables, the
// fixture and the host are rebuilt for each test function and each data row. The actions reach the
// server through the global connection handle, which a test may switch to act as another station.
// The SQL helpers go through the first connection whatever that global says, so a check can read
// from one connection what was written on the other.
class TestServerTables : public QObject
{
    Q_OBJECT

    ServerUnderTest server_;
    int h_ = 0;
    int h2_ = 0;
    // The host is built on this fixture's session, so the host has to go first. Declaring it after
    // the fixture gives that order on destruction as well.
    std::unique_ptr<PosFixture> f_;
    std::unique_ptr<TestMapHost> host_;

    void exec(const QString& sql, const std::vector<Value>& params = {}) { serverExec(h_, sql, params); }
    // No result falls back to a default Value, and blanks at the ends are trimmed, so column
    // padding does not affect a comparison.
    QString value(const QString& sql, const std::vector<Value>& params = {})
    {
        return kv::framework::serverValue(h_, sql, params).value.value_or(Value()).toText().trimmed();
    }
    // A per-table record of area A on the server; a dining one with an arrival, 4 guests, 350.
    void row(const QString& no, int pkno, const QString& state = {})
    {
        // The key is bound twice, as pkno and as line_no, so a test that picks pkno 12 also sets
        // the highest line to 12. A blank state gives a free table: no arrival, 0 guests, amount
        // 0.
        exec(QStringLiteral("INSERT INTO st_tstable (areano, tableno, pkno, line_no, nowcond, intime, inpeople, Tamount, "
                            "tbtop, tbleft, tbwidth, tbHeight, tbcolor, usetime, tablename, tbfont, opuser, btableno, "
                            "mtableno) VALUES ('A', ?, ?, ?, ?, ?, ?, ?, 100, 200, 60, 50, 7, 90, '', '', '', '', '')"),
             {Value::text(no), Value::integer(pkno), Value::integer(pkno), Value::text(state),
              Value::text(state.isEmpty() ? QString() : QStringLiteral("12:05")), Value::integer(state.isEmpty() ? 0 : 4),
              Value::number(state.isEmpty() ? 0 : 350, 4)});
    }
    // A column name cannot be a bound parameter, so it is put into the text, while the table
    // number is bound. The area is left out of the condition because the helper above writes area
    // A alone.
    QString record(const QString& no, const QString& column)
    {
        return value(QStringLiteral("SELECT %1 FROM st_tstable WHERE tableno = ?").arg(column), {Value::text(no)});
    }
    QStringList messages() { return f_->ui().messages(); }

private slots:
    // The second connection is opened with the server and database held in server_, so
    // connectPosServer has to run first. If the check fails, Qt Test runs none of the test
    // functions.
    void initTestCase()
    {
        QString e;
        h_ = connectPosServer(QStringLiteral("pos_servertables"), &server_, &e);
        h2_ = kv::runtime::getcnt(server_.server, server_.database);
        QVERIFY2(h_ > 0 && h2_ > 0, "getcnt found no server");
    }
    // The host and the fixture's session are dropped before the connections under them are closed.
    void cleanupTestCase()
    {
        host_.reset();
        f_.reset();
        odbc::disconnect(h_);
        odbc::disconnect(h2_);
    }
    void init()
    {
        // Both table layouts are set up for every test, so a test may use either one without
        // leftovers from the test before.
        for (MapData kind : {MapData::PerTable, MapData::AreaRow})
            for (const QString& sql : mapServerSql(kind))
                exec(sql);
        host_.reset();
        f_.reset();
        f_ = std::make_unique<PosFixture>();
        // The handle is global and outlives the fixture. stationMarkRace ends with it on h2_, so
        // it has to be pointed back at h_ here.
        kv::runtime::setConnectionHandle(QStringLiteral("_xConnectionid"), h_);
        host_ = std::make_unique<TestMapHost>(*f_->session);
        // Props belong to the host, so this has to be set again on each new one.
        host_->props[QStringLiteral("psqlquery")] = true;
    }
    void cleanup()
    {
        host_.reset();
        f_.reset();
    }

    // Two stations, each on its own connection, race for one table: one takes the mark, the
    // other is told who holds it; the holder's own touch neither takes nor releases it.
    void stationMarkRace()
    {
        row(QStringLiteral("A1"), 1, QStringLiteral("用餐中"));
        kv::db::DataSession& s = *f_->session;
        // Both stations share one session; switching the global handle is what puts the next call
        // on the other connection. The calls follow one another on a single thread, so the outcome
        // does not depend on timing.
        auto station = [](int h) { kv::runtime::setConnectionHandle(QStringLiteral("_xConnectionid"), h); };
        station(h_);
        QCOMPARE(claimMark(s, QStringLiteral("A"), QStringLiteral("A1"), QStringLiteral("ST01"), true).claim,
                 MarkClaim::Taken);
        station(h2_);
        const MarkResult second = claimMark(s, QStringLiteral("A"), QStringLiteral("A1"), QStringLiteral("ST02"), true);
        QCOMPARE(second.claim, MarkClaim::Held);
        QCOMPARE(second.holder, QStringLiteral("ST01"));
        // Releasing a mark that another station holds still returns true. The result therefore
        // does not tell whether a mark was removed, and the next line checks that ST01's mark is
        // still set.
        QVERIFY(releaseMark(s, QStringLiteral("A"), QStringLiteral("A1"), QStringLiteral("ST02"), nullptr, true));
        QCOMPARE(record(QStringLiteral("A1"), QStringLiteral("opmark")).toDouble(), 1.0);
        station(h_);
        // A repeated claim by the holder answers Own instead of Taken, which lets a caller tell a
        // mark it already had from one it has just taken.
        QCOMPARE(claimMark(s, QStringLiteral("A"), QStringLiteral("A1"), QStringLiteral("ST01"), true).claim,
                 MarkClaim::Own);
        QVERIFY(releaseMark(s, QStringLiteral("A"), QStringLiteral("A1"), QStringLiteral("ST01"), nullptr, true));
        station(h2_);
        // ST02 was refused before; that it now gets Taken shows that the holder's release did free
        // the table.
        QCOMPARE(claimMark(s, QStringLiteral("A"), QStringLiteral("A1"), QStringLiteral("ST02"), true).claim,
                 MarkClaim::Taken);
        // No record A9 was inserted, so there is nothing to mark.
        QCOMPARE(claimMark(s, QStringLiteral("A"), QStringLiteral("A9"), QStringLiteral("ST02"), true).claim,
                 MarkClaim::Missing);
    }

    // The area-row map's holder: written where blank or this station's, refused for another;
    // no row or no column for the table writes nothing.
    void areaRowStationCheck()
    {
        exec(QStringLiteral("INSERT INTO ts_tstable (areano, opuser3) VALUES ('A', '')"));
        kv::db::DataSession& s = *f_->session;
        auto station = [](int h) { kv::runtime::setConnectionHandle(QStringLiteral("_xConnectionid"), h); };
        station(h_);
        // The table number picks the column: table 3 of area A is held in opuser3 of row A, which
        // starts blank.
        QCOMPARE(claimAreaRowMark(s, QStringLiteral("A"), 3, QStringLiteral("ST01")).claim, MarkClaim::Taken);
        station(h2_);
        const MarkResult other = claimAreaRowMark(s, QStringLiteral("A"), 3, QStringLiteral("ST02"));
        QCOMPARE(other.claim, MarkClaim::Held);
        QCOMPARE(heldMessage(other.holder), QStringLiteral("S 目前此桌ST01已在點餐中"));
        station(h_);
        // The trailing blank does not make this a different station. Unlike claimMark, a claim by
        // the station already written answers Taken, not Own.
        QCOMPARE(claimAreaRowMark(s, QStringLiteral("A"), 3, QStringLiteral("ST01 ")).claim, MarkClaim::Taken);
        QCOMPARE(claimAreaRowMark(s, QStringLiteral("A"), 40, QStringLiteral("ST01")).claim, MarkClaim::Missing);
        QCOMPARE(claimAreaRowMark(s, QStringLiteral("Z"), 3, QStringLiteral("ST01")).claim, MarkClaim::Missing);
        // Neither ST02's refused claim nor the two missing ones changed the stored holder.
        QCOMPARE(value(QStringLiteral("SELECT opuser3 FROM ts_tstable")), QStringLiteral("ST01"));
    }

    // Move A1 to A2 on the server; with the source's emptying refused (after the order and the
    // target were written) everything is rolled back and only the channel message is shown.
    void move_data()
    {
        QTest::addColumn<bool>("refuse");
        QTest::newRow("done") << false;
        QTest::newRow("write refused mid-move") << true;
    }
    void move()
    {
        QFETCH(bool, refuse);
        row(QStringLiteral("A1"), 1, QStringLiteral("用餐中"));
        row(QStringLiteral("A2"), 2);
        exec(QStringLiteral("INSERT INTO st_toutp (tradeno, deskno) VALUES ('T1', 'A1')"));
        // PostgreSQL needs a function for the trigger to call, and SQLite takes the body inline.
        // OR REPLACE lets the function exist already from an earlier run.
        if (refuse && server_.postgres()) {
            exec(QStringLiteral("CREATE OR REPLACE FUNCTION kv_refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
                                "'refused'; END $$ LANGUAGE plpgsql"));
            // The condition matches just the update that blanks A1's state, so writes to A2 pass
            // and the failure comes after them.
            exec(QStringLiteral("CREATE TRIGGER nomove BEFORE UPDATE ON st_tstable FOR EACH ROW WHEN "
                                "(NEW.tableno = 'A1' AND NEW.nowcond = '') EXECUTE FUNCTION kv_refuse()"));
        } else if (refuse) {
            // ABORT undoes the failing statement but leaves the transaction open. The earlier
            // writes disappear only if the move itself rolls back.
            exec(QStringLiteral("CREATE TRIGGER nomove BEFORE UPDATE ON st_tstable WHEN NEW.tableno = 'A1' "
                                "AND NEW.nowcond = '' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        }
        host_->buttons = {1, 2};
        // With command 3 the first click picks the table to move from and the second the table to
        // move to.
        host_->props[QStringLiteral("pcmdtype")] = 3;
        TableActions actions(*host_);
        QVERIFY(actions.click({1, QStringLiteral("A1"), QStringLiteral("用餐中"), 0}));
        // The first click looked up the order on A1 and keeps its number for the second click.
        QCOMPARE(host_->props.value(QStringLiteral("poldtradeno")).toString(), QStringLiteral("T1"));
        // The question is asked inside the next click, so its answer has to be queued beforehand.
        f_->ui().answer({6});
        // The click returns true in the refused case too; success has to be read from the messages
        // and the rows.
        QVERIFY(actions.click({2, QStringLiteral("A2"), QString(), 0}));
        QCOMPARE(messages(), (QStringList{QStringLiteral("Y確定換桌至A2?"),
                                          refuse ? QStringLiteral("W通道無法建立,請重新進入") : QStringLiteral("S換桌完成!")}));
        // Button 1, the source, is cleared only when the move went through; after a rollback the
        // map must still show A1 as occupied.
        QCOMPARE(host_->cleared, refuse ? QList<int>{} : QList<int>{1});
        // The command is dropped after a failure as well, so a later click does not carry on with
        // the broken move.
        QCOMPARE(host_->command(), 0);
        QCOMPARE(value(QStringLiteral("SELECT deskno FROM st_toutp WHERE tradeno = 'T1'")),
                 refuse ? QStringLiteral("A1") : QStringLiteral("A2"));
        QCOMPARE(record(QStringLiteral("A1"), QStringLiteral("nowcond")), refuse ? QStringLiteral("用餐中") : QString());
        QCOMPARE(record(QStringLiteral("A2"), QStringLiteral("nowcond")), refuse ? QString() : QStringLiteral("用餐中"));
        QCOMPARE(record(QStringLiteral("A2"), QStringLiteral("inpeople")).toDouble(), refuse ? 0.0 : 4.0);
        // The connection is back to automatic transactions.
        QVERIFY(odbc::connection(h_)->autoCommit());
    }

    // Split A1 on the server (counter 20, highest line 12; or no area row: keys above the
    // highest pkno, the row made), the editor on a work table of the server's columns; then
    // the undo from the mother deletes the sub-tables and leaves the counter.
    void splitAndUndo_data()
    {
        QTest::addColumn<int>("counter"); // -1: no st_tsarea row
        QTest::addColumn<QList<int>>("made");
        // New keys follow the counter: 20 gives 21 and 22, although the highest pkno in the table
        // is 12.
        QTest::newRow("counter 20") << 20 << QList<int>{21, 22};
        QTest::newRow("no area row") << -1 << QList<int>{13, 14};
    }
    void splitAndUndo()
    {
        QFETCH(int, counter);
        QFETCH(QList<int>, made);
        row(QStringLiteral("A1"), 1, QStringLiteral("用餐中"));
        // Key 12 leaves a gap after A1, so new keys and lines have to come from the highest value,
        // not from the number of rows.
        row(QStringLiteral("A2"), 12);
        if (counter >= 0)
            exec(QStringLiteral("INSERT INTO st_tsarea (areano, imaxno) VALUES ('A', ?)"), {Value::integer(counter)});
        host_->buttons = {1, 12};
        host_->props[QStringLiteral("pcmdtype")] = 4;
        kv::db::DataSession& s = *f_->session;
        // This takes the editor's place and has to be registered before the click that opens it.
        // The fifth argument names the work cursor, and the split is handed back through that
        // cursor, not through the empty return value.
        kv::pos::PosHost::registerDialog(QStringLiteral("sptable"), [&s](const QVariantList& args) {
            kv::db::Cursor* work = s.cursor(args.value(4).toString());
            // The first record is the mother table itself, and the other two become sub-tables.
            // Lefts of 0, 70 and 140 with a width of 60 leave gaps of 10.
            for (const auto& [no, left] : {std::pair{"A1", 0}, {"A1-1", 70}, {"A1-2", 140}}) {
                work->appendBlank();
                work->replace(QStringLiteral("tableno"), Value::text(QString::fromLatin1(no)));
                work->replace(QStringLiteral("tbleft"), Value::number(left, 4));
                work->replace(QStringLiteral("tbwidth"), Value::number(60, 4));
                work->replace(QStringLiteral("tbpamt"), Value::integer(2));
            }
            return QVariant();
        });
        TableActions actions(*host_);
        QVERIFY(actions.click({1, QStringLiteral("A1"), QStringLiteral("用餐中"), 0}));
        QCOMPARE(messages(), QStringList{QStringLiteral("WA1拆桌作業完成!")});
        // Buttons are known by pkno, so the two sub-tables appear under their new keys beside 1
        // and 12.
        QCOMPARE(host_->buttons, (QSet<int>{1, 12, made[0], made[1]}));
        QCOMPARE(record(QStringLiteral("A1-2"), QStringLiteral("pkno")).toInt(), made[1]);
        QCOMPARE(record(QStringLiteral("A1-2"), QStringLiteral("line_no")).toDouble(), 14.0);
        QCOMPARE(record(QStringLiteral("A1-2"), QStringLiteral("tbleft")).toDouble(), 140.0);
        QCOMPARE(record(QStringLiteral("A1-2"), QStringLiteral("mtableno")), QStringLiteral("A1"));
        QCOMPARE(record(QStringLiteral("A1"), QStringLiteral("tablebind")).toInt(), 2);
        // The counter ends on the last key given out, 22 or 14. In the second case the split had
        // to create the area row first.
        QCOMPARE(value(QStringLiteral("SELECT imaxno FROM st_tsarea WHERE areano = 'A'")).toInt(), made[1]);

        // A member awaiting payment refuses the undo and nothing is deleted; then it goes.
        exec(QStringLiteral("UPDATE st_tstable SET nowcond = '' WHERE tableno = 'A1'"));
        exec(QStringLiteral("UPDATE st_tstable SET nowcond = '待結帳' WHERE tableno = 'A1-1'"));
        // The command and the answer are set before each undo click, so neither attempt depends on
        // what the click before it left behind.
        host_->props[QStringLiteral("pcmdtype")] = 4;
        f_->ui().answer({6});
        // The last value is 2 here, matching the mother's tablebind, where the click that made the
        // split passed 0.
        QVERIFY(actions.click({1, QStringLiteral("A1"), QString(), 2}));
        QCOMPARE(messages().last(), QStringLiteral("W桌位A1-1待結帳無法取消拆桌!"));
        // All four records are still there: A1, A2, A1-1 and A1-2. The refusal covers the whole
        // group, not just the member awaiting payment.
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM st_tstable")).toInt(), 4);
        exec(QStringLiteral("UPDATE st_tstable SET nowcond = '' WHERE tableno = 'A1-1'"));
        host_->props[QStringLiteral("pcmdtype")] = 4;
        f_->ui().answer({6});
        QVERIFY(actions.click({1, QStringLiteral("A1"), QString(), 2}));
        QCOMPARE(messages().last(), QStringLiteral("S桌位併桌已取消完成!"));
        QCOMPARE(host_->buttons, (QSet<int>{1, 12}));
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM st_tstable")).toInt(), 2);
        QCOMPARE(record(QStringLiteral("A1"), QStringLiteral("kvmark")).toInt(), 0);
        // The undo does not hand keys back: with the counter at 22, the next new key would be 23,
        // and 21 and 22 are not reused.
        QCOMPARE(value(QStringLiteral("SELECT imaxno FROM st_tsarea WHERE areano = 'A'")).toInt(), made[1]);
    }

    // A3 to B7 on the server's area rows: group 3 of row A emptied, group 7 of row B filled,
    // the holder and colour columns untouched.
    void areaRowMove()
    {
        // Each table has its own numbered group of columns, here ttime3, tmqty3, tamo3 and
        // opuser3. Row A also gets a blank ttime7, so a write to the right column in the wrong row
        // would show.
        exec(QStringLiteral("INSERT INTO ts_tstable (areano, usetime, ttime3, tmqty3, tamo3, opuser3, ttime7, opuser7) "
                            "VALUES ('A', 90, '12:05', 4, 350, 'ST01', '', '')"));
        exec(QStringLiteral("INSERT INTO ts_tstable (areano, usetime, ttime7, opuser7) VALUES ('B', 90, '', 'ST02')"));
        exec(QStringLiteral("INSERT INTO st_toutp (tradeno, deskno) VALUES ('T1', 'A3')"));
        // Only A3 has a button; the target B7 lies in another area and is not on this map.
        host_->buttons = {3};
        host_->props[QStringLiteral("pcmdtype")] = 3;
        TableActions actions(*host_);
        QVERIFY(actions.areaRowClick({3, QStringLiteral("A3"), QStringLiteral("用餐中"), 0}));
        f_->ui().answer({6});
        // The number 7 picks the column group and the B of the table name the row. The ST02
        // already in opuser7 does not stop the move.
        QVERIFY(actions.areaRowClick({7, QStringLiteral("B7"), QString(), 0}));
        QCOMPARE(messages(), (QStringList{QStringLiteral("Y確定換桌至B7?"), QStringLiteral("S換桌完成!")}));
        QCOMPARE(value(QStringLiteral("SELECT deskno FROM st_toutp")), QStringLiteral("B7"));
        QCOMPARE(value(QStringLiteral("SELECT ttime3 FROM ts_tstable WHERE areano = 'A'")), QString());
        QCOMPARE(value(QStringLiteral("SELECT tmqty3 FROM ts_tstable WHERE areano = 'A'")).toDouble(), 0.0);
        // The holder stays with its place: ST01 remains on A3 and, as checked below, ST02 on B7,
        // while arrival, guests and amount travel.
        QCOMPARE(value(QStringLiteral("SELECT opuser3 FROM ts_tstable WHERE areano = 'A'")), QStringLiteral("ST01"));
        QCOMPARE(value(QStringLiteral("SELECT ttime7 FROM ts_tstable WHERE areano = 'B'")), QStringLiteral("12:05"));
        QCOMPARE(value(QStringLiteral("SELECT tmqty7 FROM ts_tstable WHERE areano = 'B'")).toDouble(), 4.0);
        QCOMPARE(value(QStringLiteral("SELECT tamo7 FROM ts_tstable WHERE areano = 'B'")).toDouble(), 350.0);
        QCOMPARE(value(QStringLiteral("SELECT opuser7 FROM ts_tstable WHERE areano = 'B'")), QStringLiteral("ST02"));
        // Group 7 was filled in row B alone, so the update was limited to the target's area.
        QCOMPARE(value(QStringLiteral("SELECT ttime7 FROM ts_tstable WHERE areano = 'A'")), QString());
    }
};

// The class is declared in this source file, so its moc output has to be included here for the
// Q_OBJECT parts to link.
QTEST_MAIN(TestServerTables)
#include "tst_servertables.moc"
