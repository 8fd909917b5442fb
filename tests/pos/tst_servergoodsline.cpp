// The line engine of thobjp over the server tables, on PostgreSQL and on a SQLite file
// (KV_TEST_SERVER): lines with their parent units and amounts, unit variants, the number of
// people, and the refused k-th statement with what it leaves.
#include "posfixture.h"
#include "saleview.h"
#include "testhost.h"
#include "tests/pos/posserver.h"

#include "pos/engine/goodslineengine.h"
#include "pos/source/possource.h"

#include "runtime/globals.h"
#include "runtime/serverquery.h"

#include "platform/db/odbc.h"

using namespace kvtest;
namespace odbc = kv::db::odbc;
using kv::pos::GoodsTileKind;

// One server connection and schema serve the whole class, while init() empties the goods and
// customer tables and builds a new local sale for each test. Touches go through the line engine,
// and the results are read back from the session's opitem_v and outp_v cursors.
class TestServerGoodsLine : public QObject
{
    Q_OBJECT

    ServerUnderTest server_;
    int h_ = 0;
    std::unique_ptr<PosFixture> f_;
    // Built on the session owned by f_, so it has to be reset before f_ wherever both are
    // released.
    std::unique_ptr<TestHost> host_;

    void exec(const QString& sql, const std::vector<Value>& params = {}) { serverExec(h_, sql, params); }
    // `more` names extra st_goods columns separated by commas, and `values` gives their values in
    // the same order, one for each name.
    void goods(const QString& goodno, const QString& name, double listprice, const QString& more = QString(),
               const std::vector<Value>& values = {})
    {
        serverGoods(h_, goodno, name, listprice, more, values);
    }
    bool touch(const QString& code) { return kv::pos::goodsLineTouch(*host_, code, GoodsTileKind::Plain); }
    // Finds the line by its key and leaves the cursor on it. The result is -1 when there is no
    // such line, so a missing line does not look like a stored 0.
    double field(qint64 pkno, const char* name)
    {
        kv::db::Cursor* c = f_->session->cursor(QStringLiteral("opitem_v"));
        if (!c->locate([pkno](const kv::db::Cursor& x) { return x.field(u"pkno").toInt() == pkno; }))
            return -1;
        return c->field(QString::fromLatin1(name)).toDouble();
    }
    double header(const char* name)
    {
        return f_->session->cursor(QStringLiteral("outp_v"))->field(QString::fromLatin1(name)).toDouble();
    }

private slots:
    // Runs once for the class. The script path is built from KV_SOURCE_DIR, so that variable must
    // point at the source tree.
    void initTestCase()
    {
        QString e;
        h_ = connectPosServer(QStringLiteral("pos_servergoodsline"), &server_, &e);
        QVERIFY2(h_ > 0, qPrintable(e));
        QVERIFY2(runScript(h_, qEnvironmentVariable("KV_SOURCE_DIR") + QStringLiteral("/tests/pos/st_tables.sql"), &e),
                 qPrintable(e));
        // The unit, scale and ticket columns of this engine.
        for (const char* c : {"pgoodno varchar(20)", "pqty numeric(10,3) DEFAULT 0", "unit varchar(10)",
                              "weightmk integer DEFAULT 0", "gw numeric(10,3) DEFAULT 0", "peoplemk integer DEFAULT 0",
                              "bommark integer DEFAULT 0", "gdrate1 numeric(6,2) DEFAULT 0"})
            exec(QStringLiteral("ALTER TABLE st_goods ADD COLUMN %1").arg(QString::fromLatin1(c)));
    }
    void cleanupTestCase()
    {
        host_.reset();
        f_.reset();
        odbc::disconnect(h_);
    }
    void init()
    {
        // These are the two server tables that the tests here fill; their rows would otherwise
        // carry over, since the connection outlives each test.
        for (const char* t : {"st_goods", "st_ctm"})
            exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        host_.reset();
        f_.reset();
        f_ = std::make_unique<PosFixture>();
        kv::runtime::setConnectionHandle(QStringLiteral("_xConnectionid"), h_);
        PosFixture::mark(QString(), 101, QStringLiteral("  1")); // one try of a name lookup
        // Zero disarms the refused statement. refused() leaves its k set, so without this the next
        // test could start with a failure still pending.
        kv::pos::PosSource::failStatementAt(0);
        // The sale starts with key 20 as its highest, so the first line added gets pkno 21, the
        // key the tests look up.
        f_->sale(QStringLiteral("S1"), 20, 5);
        host_ = std::make_unique<TestHost>(*f_->session);
        host_->open(QStringLiteral("S1"));
        // Sends the engine's reads to the server tables instead of the local ones.
        host_->props[QStringLiteral("psqlquery")] = true;
    }

    // A barcode and the code: one line raised, its parent units and stored amount with it;
    // the dealer price of the server's customer; the goods name from the server.
    void accumulates()
    {
        PosFixture::mark(QStringLiteral("6"), 34, QStringLiteral("1"));
        PosFixture::mark(QStringLiteral("6"), 32, QStringLiteral("1"));
        PosFixture::mark(QStringLiteral("5"), 293, QStringLiteral("1"));
        PosFixture::mark(QStringLiteral("5"), 400, QStringLiteral("1"));
        exec(QStringLiteral("INSERT INTO st_ctm (ctmno, outside) VALUES ('C1', 2)"));
        // The customer's `outside` of 2 selects listprice2, so the line is priced 20 rather than
        // 25. One unit counts as 6 of the parent G0.
        goods(QStringLiteral("G1"), QStringLiteral("可樂"), 25, QStringLiteral("gbarcode,listprice2,pgoodno,pqty,gdrate1"),
              {Value::text(QStringLiteral("4710")), Value::number(20, 4), Value::text(QStringLiteral("G0")),
               Value::number(6, 3), Value::number(40, 2)});
        host_->boxes[QStringLiteral("fgetkey2")] = Value::text(QStringLiteral("C1"));
        QVERIFY(touch(QStringLiteral("4710")));
        QCOMPARE(field(21, "gamount"), 20.0);
        QCOMPARE(field(21, "rate1"), 40.0);
        QVERIFY(touch(QStringLiteral("G1")));
        const std::vector<Line> l = saleLines(*f_->session);
        QCOMPARE(l.size(), size_t(1));
        QCOMPARE(l[0].goodno, QStringLiteral("G1"));
        QCOMPARE(l[0].qty, 2.0);
        QCOMPARE(l[0].price, 20.0);
        QCOMPARE(field(21, "wtradeqty"), 12.0);
        QCOMPARE(field(21, "gamount"), 40.0);
        QCOMPARE(host_->text(QStringLiteral("stextbox1")), QStringLiteral("可樂"));
        // Two touches used a single key, 20 + 1, because the second one made no line.
        QCOMPARE(header("imaxno"), 21.0);
    }

    // thobjps on the server takes the goods' commission shares under positions 324 and 325
    // of mark 5, not under 293 and 400 as the other tiles and the local path do.
    void commissionShares_data()
    {
        // The p293 column sets both position 293 and position 400, so the last row turns on the
        // pair used elsewhere and still expects rate 0.
        QTest::addColumn<QString>("p324");
        QTest::addColumn<QString>("p325");
        QTest::addColumn<QString>("p293");
        QTest::addColumn<double>("rate");
        QTest::newRow("324 and 325") << "1" << "1" << "0" << 40.0;
        // One position is not enough: with 325 off the share of 40 is not taken.
        QTest::newRow("324 only") << "1" << "0" << "0" << 0.0;
        QTest::newRow("293 and 400") << "0" << "0" << "1" << 0.0;
    }
    void commissionShares()
    {
        QFETCH(QString, p324);
        QFETCH(QString, p325);
        QFETCH(QString, p293);
        QFETCH(double, rate);
        PosFixture::mark(QStringLiteral("5"), 324, p324);
        PosFixture::mark(QStringLiteral("5"), 325, p325);
        PosFixture::mark(QStringLiteral("5"), 293, p293);
        PosFixture::mark(QStringLiteral("5"), 400, p293);
        goods(QStringLiteral("G1"), QStringLiteral("可樂"), 25, QStringLiteral("gdrate1"), {Value::number(40, 2)});
        // Called directly because touch() is fixed to the Plain tile, which reads other positions.
        QVERIFY(kv::pos::goodsLineTouch(*host_, QStringLiteral("G1"), GoodsTileKind::Commission));
        QCOMPARE(field(21, "rate1"), rate);
        // The amount is the same 25 in each row; the commission share does not change the price.
        QCOMPARE(field(21, "gamount"), 25.0);
    }

    // Variants from the server, and the people count of a ticket after the line is made.
    void variantsAndPeople()
    {
        PosFixture::mark(QStringLiteral("6"), 348, QStringLiteral("1"));
        PosFixture::mark(QStringLiteral("5"), 123, QStringLiteral("1"));
        goods(QStringLiteral("T1"), QStringLiteral("門票"), 100);
        // T4 stands for four of T1: its pqty of 4 turns one ticket sold into 4 parent units, and
        // peoplemk makes the engine ask for the number of people.
        goods(QStringLiteral("T4"), QStringLiteral("四人票"), 350, QStringLiteral("pgoodno,pqty,peoplemk"),
              {Value::text(QStringLiteral("T1")), Value::number(4, 3), Value::integer(1)});
        QVariantList args;
        // Stands in for the variant picker: it keeps the arguments for the check below and answers
        // T4, so the line is made for T4 although T1 was touched.
        kv::runtime::ui().forms().add(QStringLiteral("lookpgood"), [&](const QVariantList& a) {
            args = a;
            return QVariant(QStringLiteral("T4"));
        });
        // The count comes back through the global rather than the return value, and the name must
        // be spelled exactly as here for the engine to find it.
        kv::runtime::ui().forms().add(QStringLiteral("peopleadd"), [](const QVariantList&) {
            kv::runtime::globals().set(QStringLiteral("lnPeopkeqty"), Value::number(4));
            return QVariant();
        });
        QVERIFY(touch(QStringLiteral("T1")));
        QCOMPARE(args, (QVariantList{2, 2, QStringLiteral("T1")}));
        QCOMPARE(saleLines(*f_->session)[0].goodno, QStringLiteral("T4"));
        QCOMPARE(field(21, "peopleqty"), 4.0);
        QCOMPARE(field(21, "wtradeqty"), 4.0);
    }

    void refused_data()
    {
        QTest::addColumn<int>("k");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("lines");
        QTest::addColumn<double>("amount"); // -1: not written
        // Statements: customer, goods by code, variants (2), goods row, tax flags of the line.
        QTest::newRow("customer") << 1 << "S無法建立通道,請重新進入系統" << 0 << -1.0;
        QTest::newRow("goods code") << 2 << "S無法建立通道,請重新進入系統" << 0 << -1.0;
        QTest::newRow("variants") << 3 << "S無法建立通道,請重新進入系統002" << 0 << -1.0;
        // k goes from 3 to 5 because the variants take two statements, 3 and 4.
        QTest::newRow("goods row") << 5 << "S無法建立通道,請重新進入系統" << 0 << -1.0;
        // By this statement the line is stored and the amount box written, so one line and 100
        // remain although the touch returns false.
        QTest::newRow("tax flags") << 6 << "S無法建立通道,請重新進入系統" << 1 << 100.0;
    }
    // The k-th statement refused: its message, false, and what was written before it stays.
    void refused()
    {
        QFETCH(int, k);
        QFETCH(QString, message);
        QFETCH(int, lines);
        QFETCH(double, amount);
        PosFixture::mark(QStringLiteral("6"), 348, QStringLiteral("1"));
        PosFixture::mark(QStringLiteral("6"), 41, QStringLiteral("1"));
        goods(QStringLiteral("G1"), QStringLiteral("可樂"), 100);
        // A value that no amount here can take, so an untouched box can be told from one written
        // with 0.
        host_->boxes[QStringLiteral("getkey6")] = Value::number(-1);
        // Armed just before the touch, so that k counts the statements of the touch itself.
        kv::pos::PosSource::failStatementAt(k);
        QVERIFY(!touch(QStringLiteral("G1")));
        QCOMPARE(f_->ui().messages(), QStringList{message});
        QCOMPARE(saleLines(*f_->session).size(), size_t(lines));
        // The key moves together with the line: 20 when nothing was added, 21 when the line
        // stayed.
        QCOMPARE(header("imaxno"), 20.0 + lines);
        QCOMPARE(host_->number(QStringLiteral("getkey6")), amount);
        // The grid is not refreshed after a refusal, even in the case where a line was written.
        QCOMPARE(host_->gridRefreshes, 0);
    }
};

QTEST_GUILESS_MAIN(TestServerGoodsLine)
#include "tst_servergoodsline.moc"
