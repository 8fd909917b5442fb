// The table buttons' opening over the server tables, on PostgreSQL and on a SQLite file
// (KV_TEST_SERVER): the pay lock and its toggle, another station's mark, a server table
// without the pay-lock column, a refused query, and the area-row map's station check.
#include "tests/pos/posfixture.h"
#include "tests/pos/tablemaphost.h"
#include "tests/pos/tablemaptables.h"
#include "tests/pos/posserver.h"

#include "pos/tables/tableopening.h"

#include "runtime/globals.h"
#include "runtime/serverquery.h"

#include "platform/db/odbc.h"

using namespace kvtest;
using namespace kv::pos::tables;
namespace odbc = kv::db::odbc;

// Drives table touches and area-row moves against a real database server, then checks the outcome
// from three sides: the rows left on the server, the messages recorded by the fixture's UI, and
// the face and properties of the touched button. One connection serves the whole run, while the
// fixture, host, tables and globals are built anew before each test or data row. The order form is
// replaced by a callback that records its arguments and reads the station mark at that moment, so
// a test can see both whether a table opened and whether it was held while open.
class TableOpeningServerTest : public QObject
{
    Q_OBJECT

    ServerUnderTest server_;
    // A handle above 0 is a live connection; initTestCase stops the run on anything else. The
    // test's own SQL always goes through this handle, even when the code under test is given
    // another connection.
    int h_ = 0;
    std::unique_ptr<PosFixture> f_;
    // Built on the session owned by f_, so it must go first. Declaring it after f_ gives that
    // order on destruction, and init and cleanupTestCase keep it by hand.
    std::unique_ptr<MapTestHost> host_;
    QList<QVariantList> output4_;
    // Written only when the order form opens and not cleared by init, so it may be read only after
    // output4_ shows an opening in the same test.
    int markDuring_ = -1;

    void exec(const QString& sql, const std::vector<Value>& params = {}) { serverExec(h_, sql, params); }
    // Returns the first column of the first row. A failed query and an empty result both give a
    // default Value, so a caller cannot tell them apart from the result alone.
    Value serverValue(const QString& sql)
    {
        kv::db::Cursor* c = nullptr;
        QString e;
        if (odbc::connection(h_)->run(sql, {}, *f_->session, QStringLiteral("probe"), &c, &e)
                != odbc::Connection::Outcome::Result
            || !c->goTop() || c->eof())
            return Value();
        // The value is taken before the probe cursor is closed, because the field belongs to the
        // open cursor.
        const Value v = c->field(0);
        f_->session->close(QStringLiteral("probe"));
        return v;
    }
    // Reads the mark back from the server rather than from the face, so it shows what another
    // station would see.
    int mark()
    {
        return int(serverValue(QStringLiteral("SELECT opmark FROM st_tstable WHERE tableno = 'A1'")).toInt());
    }
    // Sets up both layouts side by side: all statements of the per-table map, but from the
    // area-row map only those that name ts_tstable. Tests that need a constraint or a missing
    // column run their own statements over these tables afterwards.
    void makeTables()
    {
        for (const QString& sql : mapServerSql(MapData::PerTable))
            exec(sql);
        const QStringList areaRow = mapServerSql(MapData::AreaRow);
        for (const QString& sql : areaRow)
            if (sql.contains(QStringLiteral("ts_tstable")))
                exec(sql);
    }

private slots:
    // Qt Test skips the test functions when this one fails, so they can rely on h_ being valid.
    void initTestCase()
    {
        QString e;
        h_ = connectPosServer(QStringLiteral("pos_tableopening_server"), &server_, &e);
        QVERIFY2(h_ > 0, qPrintable(e));
    }
    // The host and the session go before the connection they may still be using.
    void cleanupTestCase()
    {
        host_.reset();
        f_.reset();
        odbc::disconnect(h_);
    }
    // Qt Test runs this before each data row as well as each plain test, so a table that was
    // dropped, narrowed or constrained by one row is rebuilt for the next.
    void init()
    {
        host_.reset();
        f_.reset();
        f_ = std::make_unique<PosFixture>();
        kv::runtime::setConnectionHandle(QStringLiteral("_xConnectionid"), h_);
        makeTables();
        auto& g = kv::runtime::globals();
        // The station under test is ST01, which is why a mark held by ST02 counts as another
        // station's.
        g.set(QStringLiteral("_xSysrunid"), Value::text(QStringLiteral("ST01")));
        g.set(QStringLiteral("_xNowuser"), Value::text(QStringLiteral("amy")));
        PosFixture::mark(QStringLiteral("8"), 369, QStringLiteral("1"));
        // The logno must match _xNowuser set above; both are amy.
        exec(QStringLiteral("INSERT INTO ts_usermark (logno, salesno) VALUES ('amy', 'S01')"));
        host_ = std::make_unique<MapTestHost>(*f_->session);
        host_->props[QStringLiteral("psqlquery")] = true;
        output4_.clear();
        // The mark has to be read inside the callback: by the time tableTouch returns it is 0
        // again, so a later read could not prove that the table was held.
        kv::runtime::ui().forms().add(QStringLiteral("output4"), [this](const QVariantList& args) {
            output4_ << args; // the order form's stand-in
            markDuring_ = mark();
            return QVariant();
        });
    }

    // The pay lock and its toggle ("鎖定處理" in stextbox1); each toggle disarms it.
    void payLock_data()
    {
        QTest::addColumn<bool>("armed");
        QTest::addColumn<int>("paylock");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<int>("after");
        QTest::newRow("armed, locked: unlocked and opened")
            << true << 1 << QStringList { QStringLiteral("SA1用餐結帳鎖定已解鎖,目前可再加點餐!") } << true
            << 0;
        QTest::newRow("armed, unlocked: locked, not opened")
            << true << 0 << QStringList { QStringLiteral("SA1用餐結帳鎖定,目前無法再加點餐!") } << false << 1;
        QTest::newRow("not armed, locked: refused")
            << false << 1 << QStringList { QStringLiteral("SA1目前此桌用餐結帳鎖定,無法加點餐!") } << false
            << 1;
        QTest::newRow("not armed, unlocked: opened") << false << 0 << QStringList() << true << 0;
    }
    // Each row starts with A1 dining and unmarked, and varies only the stored lock and whether the
    // toggle is armed. For example, armed with paylock 1 must leave paylock 0 and open the form,
    // while armed with paylock 0 must leave 1 and open nothing.
    void payLock()
    {
        QFETCH(bool, armed);
        QFETCH(int, paylock);
        QFETCH(QStringList, messages);
        QFETCH(bool, opened);
        QFETCH(int, after);
        exec(QStringLiteral(
                 "INSERT INTO st_tstable (areano, tableno, pkno, nowcond, intime, inpeople, paylock, opmark, "
                 "opuser) VALUES ('A', 'A1', 1, '用餐中', '11:30', 4, ?, 0, '')"),
            { Value::integer(paylock) });
        host_->lockBox = armed ? QStringLiteral("鎖定處理") : QString();
        TableFace& face = host_->button(1, QStringLiteral("A1"));
        QVERIFY(tableTouch(*host_, 1));
        QCOMPARE(f_->ui().messages(), messages);
        QCOMPARE(output4_.size(), opened ? 1 : 0);
        if (opened)
            QCOMPARE(markDuring_, 1);
        // Holds for all four rows: an opening gives its mark back, and a refusal leaves none
        // behind.
        QCOMPARE(mark(), 0);
        QCOMPARE(int(serverValue(QStringLiteral("SELECT paylock FROM st_tstable")).toInt()), after);
        QVERIFY(host_->lockBox.isEmpty());
        // True only for the plain opening of an unlocked table. The armed row that unlocks and
        // opens still leaves it false.
        QCOMPARE(host_->props[QStringLiteral("paddlock")].toBool(), opened && !armed);
        // The dining state is expected on the face even in the two rows where nothing opens.
        QCOMPARE(face.state, kDining);
        // The timer is on after a pay-lock refusal too; only the refused query below leaves it
        // off.
        QVERIFY(host_->timer);
    }

    // Another station's mark on the server names it; the form stays closed.
    void heldByAnotherStation()
    {
        exec(QStringLiteral("INSERT INTO st_tstable (areano, tableno, pkno, opmark, opuser, paylock) "
                            "VALUES ('A', 'A1', 1, 1, 'ST02', 0)"));
        host_->button(1, QStringLiteral("A1"));
        QVERIFY(tableTouch(*host_, 1));
        QCOMPARE(f_->ui().messages(), QStringList { QStringLiteral("S目前此桌ST02已在點餐中") });
        QVERIFY(output4_.isEmpty());
        // The refused station must not clear a mark it does not own.
        QCOMPARE(mark(), 1);
    }

    // A server table without `paylock` reads as unlocked; a toggle on it fails to write and
    // says only so: nothing opens, the toggle is disarmed.
    void tableWithoutPayLock()
    {
        // The column is removed from the table definition before the SQL is generated, so the rest
        // of the table stays the same as in the other tests.
        TableDef t = tstableTable();
        t.fields.erase(std::remove_if(t.fields.begin(), t.fields.end(),
                           [](const FieldDef& d) { return d.name == u"paylock"; }),
            t.fields.end());
        for (const QString& sql : serverTwinSql(t, QStringLiteral("st_")))
            exec(sql);
        exec(QStringLiteral(
            "INSERT INTO st_tstable (areano, tableno, pkno, opmark, opuser) VALUES ('A', 'A1', 1, 0, '')"));
        // A table's columns do not change while a program runs: a fresh connection keeps no
        // statement prepared for the table before.
        auto& g = kv::runtime::globals();
        g.assign(QStringLiteral("_xOdbcdriver"), Value::text(server_.driver), kv::runtime::Scope::Global);
        // getcnt receives only the server and database as arguments, so the driver and login are
        // put in globals first. _xNowuser therefore holds the database user for the length of the
        // call and is set back to amy right after it, before any touch.
        g.set(QStringLiteral("_xNowuser"), Value::text(server_.user));
        g.assign(QStringLiteral("_xNowpwd"), Value::text(server_.password), kv::runtime::Scope::Global);
        const int fresh = kv::runtime::getcnt(server_.server, server_.database);
        QVERIFY(fresh > 0);
        g.set(QStringLiteral("_xNowuser"), Value::text(QStringLiteral("amy")));
        kv::runtime::setConnectionHandle(QStringLiteral("_xConnectionid"), fresh);
        // QVERIFY and QCOMPARE return from the function on failure, so the guard is what restores
        // h_ on every path. The handle is switched back before the fresh connection is closed, so
        // the global never names a closed one.
        auto back = qScopeGuard([&] {
            kv::runtime::setConnectionHandle(QStringLiteral("_xConnectionid"), h_);
            odbc::disconnect(fresh);
        });
        host_->button(1, QStringLiteral("A1"));
        QVERIFY(tableTouch(*host_, 1));
        // The first touch, without the toggle, opens normally and leaves no message. The count
        // staying at 1 after the second touch then shows that the toggle opened nothing, and the
        // single message is the second touch's own.
        QCOMPARE(output4_.size(), 1);
        QVERIFY(f_->ui().messages().isEmpty());
        host_->lockBox = QStringLiteral("鎖定處理");
        QVERIFY(tableTouch(*host_, 1));
        QCOMPARE(output4_.size(), 1);
        QCOMPARE(f_->ui().messages(), QStringList { QStringLiteral("W通道無法建立,請重新進入") });
        QVERIFY(host_->lockBox.isEmpty());
    }

    // A refused query ends the touch: false, the server's message, the timer left off.
    void refusedQuery()
    {
        // Dropping the table makes the touch's query fail on the server; init creates it again for
        // the next test.
        exec(QStringLiteral("DROP TABLE st_tstable"));
        host_->button(1, QStringLiteral("A1"));
        QVERIFY(!tableTouch(*host_, 1));
        QCOMPARE(f_->ui().messages(), QStringList { QStringLiteral("S無法建立通道,請重新進入系統") });
        QVERIFY(output4_.isEmpty());
        QVERIFY(!host_->timer);
    }

    // The area-row map's station check: a holder elsewhere refuses; a blank or own holder is
    // written with this station; 186 at "!" reads and writes no holder.
    void areaRowStation_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<bool>("unchecked");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<bool>("written");
        QTest::newRow("blank holder taken") << QString() << false << true << true;
        QTest::newRow("own holder written anew") << QStringLiteral("=") << false << true << true;
        QTest::newRow("another station refuses") << QStringLiteral("ST99") << false << false << false;
        QTest::newRow("no check by 186") << QStringLiteral("ST99") << true << true << false;
    }
    // A3 lives in the row with areano A, in the columns ending in 3; the button number and the
    // column suffix agree. Opened and written are separate expectations because the unchecked row
    // opens the table yet must leave ST99 in place.
    void areaRowStation()
    {
        QFETCH(QString, holder);
        QFETCH(bool, unchecked);
        QFETCH(bool, opened);
        QFETCH(bool, written);
        const QString station = areaRowStationId();
        // The equals sign stands for this station's own id, which is looked up here at run time.
        if (holder == u"=")
            holder = station;
        if (unchecked)
            PosFixture::mark(QStringLiteral("0"), 186, QStringLiteral("!"));
        exec(QStringLiteral(
                 "INSERT INTO ts_tstable (areano, usetime, ttime3, tmqty3, tamo3, tabcolor3, opuser3) "
                 "VALUES ('A', 60, '11:30', 2, 120, 0, ?)"),
            { Value::text(holder) });
        TableFace& face = host_->button(3, QStringLiteral("A3"));
        QVERIFY(areaRowTouch(*host_, 3));
        QCOMPARE(output4_.size(), opened ? 1 : 0);
        QCOMPARE(f_->ui().messages(),
            opened ? QStringList() : QStringList { QStringLiteral("S目前此桌ST99已在點餐中") });
        // The text is trimmed because a fixed-width server column may come back padded with
        // blanks.
        QCOMPARE(serverValue(QStringLiteral("SELECT opuser3 FROM ts_tstable")).toText().trimmed(),
            written ? station : holder);
        // An opening shows the row's figures, so tmqty3 of 2 and tamo3 of 120 become 2人$120. A
        // refusal leaves the face without them.
        QCOMPARE(face.guests, opened ? QStringLiteral("2人$120") : QStringLiteral("NT$10000"));
        QVERIFY(host_->timer);
    }

    // A station write the server refuses opens nothing on either map and is said once (not
    // by the write and again by the opening); no mark or holder is left.
    void refusedStationWrite_data()
    {
        QTest::addColumn<bool>("areaRow");
        QTest::newRow("per-table mark") << false;
        QTest::newRow("area-row holder") << true;
    }
    // The refusal comes from a CHECK constraint, so reads and the test's own insert still work and
    // only the station's write fails.
    void refusedStationWrite()
    {
        QFETCH(bool, areaRow);
        QStringList sql = areaRow ? serverTwinSql(areaRowTable(12), QStringLiteral("ts_"))
                                  : serverTwinSql(tstableTable(), QStringLiteral("st_"));
        // The last statement is the CREATE TABLE. Its closing parenthesis is cut off, the
        // constraint is added, and the new text closes the list again.
        sql.last().chop(1);
        // Both checks accept the free state and reject a taken one: a blank or null opuser3 passes
        // but any station id fails, and an opmark of 0 or null passes but 1 fails.
        sql.last() += areaRow ? QStringLiteral(", CHECK (COALESCE(opuser3, '') = ''))")
                              : QStringLiteral(", CHECK (COALESCE(opmark, 0) <> 1))");
        for (const QString& q : sql)
            exec(q);
        if (areaRow) {
            exec(QStringLiteral("INSERT INTO ts_tstable (areano, usetime, ttime3, tmqty3, tamo3, tabcolor3, "
                                "opuser3) VALUES ('A', 60, '11:30', 2, 120, 0, '')"));
            host_->button(3, QStringLiteral("A3"));
            QVERIFY(areaRowTouch(*host_, 3));
            QVERIFY(serverValue(QStringLiteral("SELECT opuser3 FROM ts_tstable")).toText().trimmed().isEmpty());
        } else {
            exec(QStringLiteral("INSERT INTO st_tstable (areano, tableno, pkno, opmark, opuser, paylock) "
                                "VALUES ('A', 'A1', 1, 0, '', 0)"));
            host_->button(1, QStringLiteral("A1"));
            QVERIFY(tableTouch(*host_, 1));
            QCOMPARE(mark(), 0);
        }
        QVERIFY(output4_.isEmpty());
        QCOMPARE(f_->ui().messages(), QStringList { QStringLiteral("W通道無法建立,請重新進入") });
        QVERIFY(host_->timer);
    }

    // The area-row move on the server: A3 to B7 in one transaction; a refused write of the
    // target (a constraint of the server's) rolls the order and the source back.
    void areaRowMove_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("moved") << false;
        QTest::newRow("target write refused") << true;
    }
    // The source is A3, in row A with the columns ending in 3, and the target is B7, in row B with
    // the columns ending in 7. The order in st_toutp points at its table by deskno, so a move
    // touches three places that must change together or not at all.
    void areaRowMove()
    {
        QFETCH(bool, refused);
        if (refused) {
            QStringList sql;
            for (const QString& q : mapServerSql(MapData::AreaRow))
                if (q.contains(QStringLiteral("ts_tstable")))
                    sql << q;
            sql.last().chop(1);
            // The party of 4 breaks this limit when it is written to B7, while the inserts below
            // set no tmqty7 and pass.
            sql.last() += QStringLiteral(", CHECK (tmqty7 < 3))");
            for (const QString& q : sql)
                exec(q);
        }
        exec(QStringLiteral("INSERT INTO ts_tstable (areano, usetime, ttime3, tmqty3, tamo3) VALUES ('A', "
                            "60, '11:30', 4, 350)"));
        exec(QStringLiteral("INSERT INTO ts_tstable (areano, usetime) VALUES ('B', 60)"));
        exec(QStringLiteral("INSERT INTO st_toutp (tradeno, deskno) VALUES ('T1', 'A3')"));
        host_->props[QStringLiteral("pcmdtype")] = 3;
        host_->props[QStringLiteral("poldpkno")] = 0;
        host_->button(3, QStringLiteral("A3"), kDining);
        host_->button(7, QStringLiteral("B7"));
        // Two touches make one move: the first picks A3 as the source, the second names B7 as the
        // target, asks for confirmation and writes.
        QVERIFY(areaRowAction(*host_, 3));
        QVERIFY(areaRowAction(*host_, 7));
        QCOMPARE(f_->ui().messages(),
            (QStringList { QStringLiteral("Y確定換桌至B7?"),
                refused ? QStringLiteral("W通道無法建立,請重新進入") : QStringLiteral("S換桌完成!") }));
        // These three reads cover the whole transaction. When moved, the order names B7, the
        // source time is blank and the target holds 4; when refused, the order still names A3,
        // 11:30 is still there and the target reads 0.
        QCOMPARE(serverValue(QStringLiteral("SELECT deskno FROM st_toutp")).toText().trimmed(),
            refused ? QStringLiteral("A3") : QStringLiteral("B7"));
        QCOMPARE(serverValue(QStringLiteral("SELECT ttime3 FROM ts_tstable WHERE areano = 'A'"))
                     .toText()
                     .trimmed(),
            refused ? QStringLiteral("11:30") : QString());
        QCOMPARE(serverValue(QStringLiteral("SELECT tmqty7 FROM ts_tstable WHERE areano = 'B'")).toInt(),
            refused ? qint64(0) : qint64(4));
        // A refused move leaves the source face framed as picked, but the command type returns to
        // 0 in both cases.
        QCOMPARE(host_->faces[3].frame, refused ? Frame::Pick : Frame::None);
        QCOMPARE(host_->props[QStringLiteral("pcmdtype")].toInt(), 0);
    }

    // A merge master opened on the server: its merged tables take its state in one write.
    void boundTables()
    {
        // A1 is the master: it is bound but names no other table. A2 below points to it through
        // btableno and is inserted without state, guests or amount, so whatever it shows later
        // came from A1.
        exec(QStringLiteral(
            "INSERT INTO st_tstable (areano, tableno, pkno, nowcond, intime, inpeople, Tamount, prncond, "
            "tablebind, usetime, opmark, opuser, paylock) "
            "VALUES ('A', 'A1', 1, '用餐中', '11:00', 6, 900, 1, 1, 120, 0, '', 0)"));
        exec(QStringLiteral(
            "INSERT INTO st_tstable (areano, tableno, pkno, tablebind, btableno, opmark, paylock) "
            "VALUES ('A', 'A2', 2, 1, 'A1', 0, 0)"));
        host_->button(1, QStringLiteral("A1")).width = 100;
        TableFace& merged = host_->button(2, QStringLiteral("A2"));
        QVERIFY(tableTouch(*host_, 1));
        QCOMPARE(serverValue(QStringLiteral("SELECT nowcond FROM st_tstable WHERE tableno = 'A2'"))
                     .toText()
                     .trimmed(),
            kDining);
        QCOMPARE(
            serverValue(QStringLiteral("SELECT Tamount FROM st_tstable WHERE tableno = 'A2'")).toDouble(),
            900.0);
        QCOMPARE(merged.guests, QStringLiteral("6人"));
        // Half of the 100 given to A1. No width is set here for A2, so the figure follows the
        // master's button.
        QCOMPARE(merged.barWidth, 50.0);
        QVERIFY(merged.printed);
        QVERIFY(f_->ui().messages().isEmpty());
    }
};

// The guiless main starts a core application, so the test runs without a display. The moc include
// after it is needed because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TableOpeningServerTest)
#include "tst_tableopening_server.moc"
