// The goods tiles over the server tables, on PostgreSQL and on a SQLite file
// (KV_TEST_SERVER): the server tile's lines, prices and promotions, the refused statements and
// what they leave, and the timed-service and process-item tiles in server mode.
#include "posfixture.h"
#include "saleview.h"
#include "testhost.h"
#include "tests/pos/posserver.h"

#include "pos/engine/currencytileengine.h"
#include "pos/engine/processitemengine.h"
#include "pos/engine/servertileengine.h"
#include "pos/engine/timedserviceengine.h"
#include "pos/source/possource.h"

#include "runtime/globals.h"
#include "runtime/serverquery.h"

#include "platform/db/odbc.h"

using namespace kvtest;
namespace odbc = kv::db::odbc;

class TestServerTile : public QObject
{
    Q_OBJECT

    ServerUnderTest server_;
    int h_ = 0;
    std::unique_ptr<PosFixture> f_;
    std::unique_ptr<TestHost> host_;

    void exec(const QString& sql, const std::vector<Value>& params = {}) { serverExec(h_, sql, params); }
    void goods(const QString& goodno, const QString& name, double listprice, const QString& more = QString(),
               const std::vector<Value>& values = {})
    {
        serverGoods(h_, goodno, name, listprice, more, values);
    }
    // A time promotion of a goods item on a window of days, all day.
    void promotion(const QString& goodno, const Value& begin, const Value& end, double promprice, int day10 = 0)
    {
        exec(QStringLiteral("INSERT INTO st_promotion1 (goodno, begdate, enddate, beghour, begmin, endhour, endmin, "
                            "promprice, day10) VALUES (?, ?, ?, 0, 0, 23, 59, ?, ?)"),
             {Value::text(goodno), begin, end, Value::number(promprice, 4), Value::integer(day10)});
    }
    void touch(const QString& code, bool ok = true) { QCOMPARE(kv::pos::thobjsTouch(*host_, code), ok); }
    std::vector<Line> lines() { return saleLines(*f_->session); }
    // A sale dated `day`, opened in the host.
    void openSale(const QDate& day = QDate(2024, 6, 12))
    {
        f_->sale(QStringLiteral("S1"), 20, 5, day);
        host_ = std::make_unique<TestHost>(*f_->session);
        host_->open(QStringLiteral("S1"));
    }

private slots:
    void initTestCase()
    {
        QString e;
        h_ = connectPosServer(QStringLiteral("pos_servertile"), &server_, &e);
        QVERIFY2(h_ > 0, qPrintable(e));
        QVERIFY2(runScript(h_, qEnvironmentVariable("KV_SOURCE_DIR") + QStringLiteral("/tests/pos/st_tables.sql"), &e),
                 qPrintable(e));
        // The points tile's columns.
        for (const char* c : {"pointtype integer DEFAULT 0", "pointqty numeric(10,2) DEFAULT 0", "repeat integer DEFAULT 0"})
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
        for (const char* t : {"st_goods", "st_goods2", "st_ctm", "st_endsales", "st_cgitem", "st_opitem", "st_bom",
                              "st_bitem", "st_promotion1", "st_promotion2", "me_meb"})
            exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        host_.reset();
        f_.reset(); // before the next: a fixture puts the program's state back when it goes
        f_ = std::make_unique<PosFixture>();
        kv::runtime::setConnectionHandle(QStringLiteral("_xConnectionid"), h_);
        PosFixture::mark(QString(), 101, QStringLiteral("  1")); // one try of a name lookup
        kv::pos::PosSource::failStatementAt(0);
    }
    // Two touches, two lines of one, each keeping its amount; the goods name from the server.
    void twoTouches()
    {
        goods(QStringLiteral("G1"), QStringLiteral("可樂"), 25, QStringLiteral("gbarcode,cost"),
              {Value::text(QStringLiteral("4710")), Value::number(9)});
        openSale();
        touch(QStringLiteral("G1"));
        touch(QStringLiteral("4710"));
        const std::vector<Line> l = lines();
        QCOMPARE(l.size(), size_t(2));
        QCOMPARE(l[1].goodno, QStringLiteral("G1"));
        QCOMPARE(l[1].line_no, 2.0);
        QCOMPARE(l[1].pkno, qint64(22));
        QCOMPARE(l[1].qty, 1.0);
        QCOMPARE(l[1].gamount, 25.0);
        QCOMPARE(l[1].cost, 9.0);
        QCOMPARE(headerField(*f_->session, QStringLiteral("imaxno")), 22.0);
        QCOMPARE(host_->number(QStringLiteral("getkey6")), 50.0);
        QCOMPARE(host_->text(QStringLiteral("stextbox1")), QStringLiteral("可樂"));
        touch(QStringLiteral("NOPE"));
        QCOMPARE(f_->ui().messages(), QStringList{QStringLiteral("S無此貨品,請重新輸入")});
        QCOMPARE(lines().size(), size_t(2));
    }

    void prices_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<double>("price");
        QTest::newRow("level 1: the dealer price, preset: the lower price stays") << 1 << 80.0;
        QTest::newRow("level 7 falls back on the list price, no preset: the promotion") << 7 << 90.0;
    }
    // Rule "1" on the server's five dealer prices; a preset price meets a promotion of 90.
    void prices()
    {
        QFETCH(int, level);
        QFETCH(double, price);
        PosFixture::mark(QStringLiteral("4"), 79, QStringLiteral("1"));
        PosFixture::mark(QString(), 274, QStringLiteral("1"));
        PosFixture::mark(QStringLiteral("a"), 111, QStringLiteral("101"));
        exec(QStringLiteral("INSERT INTO st_ctm (ctmno, outside) VALUES ('C1', ?)"), {Value::integer(level)});
        goods(QStringLiteral("G1"), QStringLiteral("可樂"), 100, QStringLiteral("listprice1"), {Value::number(80)});
        promotion(QStringLiteral("G1"), Value::date(QDate(2024, 6, 1)), Value::date(QDate(2024, 6, 30)), 90);
        openSale();
        host_->boxes[QStringLiteral("fgetkey2")] = Value::text(QStringLiteral("C1"));
        touch(QStringLiteral("G1"));
        QCOMPARE(lines()[0].price, price);
        QCOMPARE(lines()[0].gamount, price);
    }

    void promotionWindows_data()
    {
        QTest::addColumn<QDate>("saleDay");
        QTest::addColumn<QDate>("begin");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<double>("price");
        QTest::newRow("a missing end date never matches") << QDate(2024, 6, 12) << QDate(2024, 6, 1) << QDate() << 100.0;
        QTest::newRow("a missing begin date matches up to its end")
            << QDate(2024, 6, 12) << QDate() << QDate(2024, 6, 30) << 60.0;
        QTest::newRow("a sale dated yesterday: yesterday's promotion")
            << QDate(2024, 6, 11) << QDate(2024, 6, 11) << QDate(2024, 6, 11) << 60.0;
        QTest::newRow("a sale dated today misses yesterday's promotion")
            << QDate(2024, 6, 12) << QDate(2024, 6, 11) << QDate(2024, 6, 11) << 100.0;
    }
    void promotionWindows()
    {
        QFETCH(QDate, saleDay);
        QFETCH(QDate, begin);
        QFETCH(QDate, end);
        QFETCH(double, price);
        PosFixture::mark(QStringLiteral("a"), 111, QStringLiteral("1"));
        goods(QStringLiteral("G1"), QStringLiteral("可樂"), 100);
        promotion(QStringLiteral("G1"), begin.isValid() ? Value::date(begin) : Value(),
                  end.isValid() ? Value::date(end) : Value(), 60);
        openSale(saleDay);
        touch(QStringLiteral("G1"));
        QCOMPARE(lines()[0].price, price);
        QCOMPARE(lines()[0].okind, price == 60 ? QStringLiteral("促") : QString());
    }

    // A time-limited refusal removes the line; no line is current and the name box is empty.
    void timeLimited()
    {
        PosFixture::mark(QStringLiteral("a"), 111, QStringLiteral("1"));
        goods(QStringLiteral("G1"), QStringLiteral("可樂"), 100);
        goods(QStringLiteral("G2"), QStringLiteral("茶"), 30);
        promotion(QStringLiteral("G1"), Value::date(QDate(2024, 6, 1)), Value::date(QDate(2024, 6, 30)), 60, 1);
        openSale();
        touch(QStringLiteral("G2"));
        touch(QStringLiteral("G1"));
        QCOMPARE(lines().size(), size_t(1));
        QCOMPARE(f_->ui().messages(), QStringList{QStringLiteral("S此商品為限時促銷")});
        QCOMPARE(currentKey(*f_->session), qint64(0));
        QCOMPARE(host_->text(QStringLiteral("stextbox1")), QString());
        QCOMPARE(host_->number(QStringLiteral("stextbox2")), 0.0);
        QCOMPARE(host_->number(QStringLiteral("getkey6")), 30.0);
        QCOMPARE(headerField(*f_->session, QStringLiteral("imaxno")), 22.0);
    }

    // A price list without an end date is not used; breaks from the goods' row of breaks, and
    // the rule price kept without one; components at 0 without a parent mark.
    void priceListBreaksAndBills()
    {
        PosFixture::mark(QStringLiteral("4"), 79, QStringLiteral("4"));
        PosFixture::mark(QStringLiteral("9"), 338, QStringLiteral("1"));
        goods(QStringLiteral("G1"), QStringLiteral("可樂"), 100);
        goods(QStringLiteral("G2"), QStringLiteral("茶"), 50);
        goods(QStringLiteral("SET"), QStringLiteral("套餐"), 120, QStringLiteral("cobmk"), {Value::integer(1)});
        goods(QStringLiteral("P1"), QStringLiteral("漢堡"), 60, QStringLiteral("cost"), {Value::number(20)});
        exec(QStringLiteral("INSERT INTO st_cgitem (goodno, ctmno, saleprice) VALUES ('G1', 'C1', 70)"));
        exec(QStringLiteral("INSERT INTO st_cgitem (goodno, ctmno, saleprice, edate) VALUES ('G2', 'C1', 40, ?)"),
             {Value::date(QDate(2024, 6, 30))});
        exec(QStringLiteral("INSERT INTO st_goods2 (goodno, maxqty1, mprice1) VALUES ('G2', 10, 45)"));
        exec(QStringLiteral("INSERT INTO st_bom (prodno) VALUES ('SET')"));
        exec(QStringLiteral("INSERT INTO st_bitem (prodno, line_no, goodno, bomqty) VALUES ('SET', 1, 'P1', 2)"));
        openSale();
        host_->boxes[QStringLiteral("fgetkey2")] = Value::text(QStringLiteral("C1"));
        touch(QStringLiteral("G1"));
        touch(QStringLiteral("G2"));
        touch(QStringLiteral("SET"));
        const std::vector<Line> l = lines();
        QCOMPARE(l.size(), size_t(4));
        QCOMPARE(l[0].price, 100.0); // no end date on the server: not used; no breaks row: kept
        QCOMPARE(l[0].discrate, 0.0);
        QCOMPARE(l[1].price, 45.0);
        QCOMPARE(l[1].discrate, 100.0);
        QCOMPARE(l[1].gamount, 45.0);
        QCOMPARE(l[3].goodno, QStringLiteral("P1"));
        QCOMPARE(l[3].okind, QStringLiteral("附"));
        QCOMPARE(l[3].line_no, double(l[3].pkno));
        QCOMPARE(l[3].qty, 2.0);
        QCOMPARE(l[3].cost, 20.0);
        QCOMPARE(l[3].prodno, QString());
        QCOMPARE(l[3].gamount, 0.0);
        QCOMPARE(host_->number(QStringLiteral("getkey6")), 265.0);
    }

    // A promotion query that the server refuses (its table renamed): the message with "prom1",
    // the line kept at its rule price, `imaxno` advanced, the amount box as before the touch.
    void refusedPromotionQuery()
    {
        PosFixture::mark(QStringLiteral("a"), 111, QStringLiteral("1"));
        goods(QStringLiteral("G1"), QStringLiteral("可樂"), 100);
        openSale();
        touch(QStringLiteral("G1"));
        exec(QStringLiteral("ALTER TABLE st_promotion1 RENAME TO st_promotion1_gone"));
        touch(QStringLiteral("G1"), false);
        exec(QStringLiteral("ALTER TABLE st_promotion1_gone RENAME TO st_promotion1"));
        QCOMPARE(f_->ui().messages(), QStringList{QStringLiteral("S無法建立通道,請重新進入系統prom1")});
        const std::vector<Line> l = lines();
        QCOMPARE(l.size(), size_t(2));
        QCOMPARE(l[1].price, 100.0);
        QCOMPARE(headerField(*f_->session, QStringLiteral("imaxno")), 22.0);
        QCOMPARE(host_->number(QStringLiteral("getkey6")), 100.0);
    }

    void refusedStatements_data()
    {
        QTest::addColumn<int>("k");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("lines");
        QTest::newRow("the stop-sale query") << 1 << "S無法建立通道,請重新進入系統" << 0;
        QTest::newRow("the goods row") << 4 << "S無法建立通道,請重新進入系統" << 0;
        QTest::newRow("the quantity promotion") << 5 << "S無法建立通道,請重新進入系統prom2" << 1;
        QTest::newRow("the tax flags") << 6 << "S通道無法建立，請重新進入系統。" << 1;
    }
    // The k-th statement of a touch refused: its message, what was appended stays, no totals.
    void refusedStatements()
    {
        QFETCH(int, k);
        QFETCH(QString, message);
        QFETCH(int, lines);
        PosFixture::mark(QStringLiteral("a"), 112, QStringLiteral("1"));
        PosFixture::mark(QStringLiteral("3"), 386, QStringLiteral("!"));
        goods(QStringLiteral("G1"), QStringLiteral("可樂"), 100);
        openSale();
        host_->boxes[QStringLiteral("getkey6")] = Value::number(-1);
        // Statements of a touch: stop sale, customer, goods by number, goods row, then (no
        // time promotions) the quantity promotion and the tax flags of each line.
        kv::pos::PosSource::failStatementAt(k);
        touch(QStringLiteral("G1"), false);
        QCOMPARE(f_->ui().messages(), QStringList{message});
        QCOMPARE(this->lines().size(), size_t(lines));
        // The tax pass comes after the amount is shown; every earlier refusal leaves it as it was.
        QCOMPARE(host_->number(QStringLiteral("getkey6")), k == 6 ? 100.0 : -1.0);
        QCOMPARE(host_->number(QStringLiteral("stextbox3")), 0.0);
        QCOMPARE(headerField(*f_->session, QStringLiteral("imaxno")), 20.0 + lines);
    }

    // The timed-service and process-item tiles read the server when the host asks for it.
    void serverModeTiles()
    {
        goods(QStringLiteral("M1"), QStringLiteral("按摩"), 500, QStringLiteral("tunitqty"), {Value::number(30)});
        goods(QStringLiteral("M2"), QStringLiteral("停用"), 500, QStringLiteral("stopmark"), {Value::integer(1)});
        goods(QStringLiteral("T1"), QStringLiteral("紅茶"), 30, QStringLiteral("gbarcode"), {Value::text(QStringLiteral("B1"))});
        openSale();
        host_->props[QStringLiteral("psqlquery")] = true;
        QVERIFY(kv::pos::thobjmtTouch(*host_, QStringLiteral("M1")));
        QVERIFY(kv::pos::thobjmtTouch(*host_, QStringLiteral("M2")));
        QVERIFY(kv::pos::thobjprTouch(*host_, QStringLiteral("B1")));
        const std::vector<Line> l = lines();
        QCOMPARE(l.size(), size_t(2));
        QCOMPARE(l[0].price, 500.0);
        QCOMPARE(l[1].goodno, QStringLiteral("T1"));
        QCOMPARE(f_->ui().messages(), QStringList{QStringLiteral("S此品項目前停用狀態,請選擇其它品項")});
        QCOMPARE(host_->text(QStringLiteral("stextbox1")), QStringLiteral("紅茶"));
        kv::pos::PosSource::failStatementAt(1);
        QVERIFY(!kv::pos::thobjmtTouch(*host_, QStringLiteral("M1")));
        QCOMPARE(f_->ui().messages().last(), QStringLiteral("S無法建立通道,請重新進入系統"));
        QCOMPARE(lines().size(), size_t(2));
    }

    // The currency and points tiles on the server: a barcode on thobjtax; points, the
    // once-a-day warning from the server's sales and suspended goods on thobjmp; a refused
    // statement ends either touch with the message, false and no line.
    void currencyAndPointsTiles()
    {
        goods(QStringLiteral("C1"), QStringLiteral("咖啡"), 60, QStringLiteral("gbarcode"), {Value::text(QStringLiteral("472"))});
        goods(QStringLiteral("P1"), QStringLiteral("兌換券"), 0, QStringLiteral("pointtype,pointqty,repeat"),
              {Value::integer(3), Value::number(10, 2), Value::integer(1)});
        goods(QStringLiteral("X1"), QStringLiteral("停售"), 10, QStringLiteral("stopmark"), {Value::integer(1)});
        exec(QStringLiteral("INSERT INTO st_opitem (tradeno, goodno, ctmno, tradedate) VALUES ('OLD', 'P1', 'C1', ?)"),
             {Value::date(QDate(2024, 6, 12))});
        openSale();
        host_->props[QStringLiteral("psqlquery")] = true;
        host_->boxes[QStringLiteral("fgetkey2")] = Value::text(QStringLiteral("C1"));
        host_->boxes[QStringLiteral("getkey1")] = Value::date(QDate(2024, 6, 12));
        QVERIFY(kv::pos::thobjtaxTouch(*host_, QStringLiteral("472")));
        QVERIFY(kv::pos::thobjmpTouch(*host_, QStringLiteral("P1")));
        QVERIFY(kv::pos::thobjmpTouch(*host_, QStringLiteral("X1")));
        std::vector<Line> l = lines();
        QCOMPARE(l.size(), size_t(2));
        QCOMPARE(l[0].goodno, QStringLiteral("C1"));
        QCOMPARE(l[0].price, 60.0);
        QCOMPARE(l[1].goodno, QStringLiteral("P1"));
        kv::db::Cursor* c = f_->session->cursor(QStringLiteral("opitem_v"));
        QVERIFY(c->locate([](const kv::db::Cursor& x) { return x.field(u"pkno").toInt() == 22; }));
        QCOMPARE(c->field(u"pointqty").toDouble(), -10.0);
        QCOMPARE(f_->ui().messages(),
                 (QStringList{QStringLiteral("S此商品今日已購入過!"), QStringLiteral("S此品項目前停用狀態,請選擇其它品項")}));
        QCOMPARE(host_->number(QStringLiteral("stextbox9")), -10.0);

        // thobjtax's first statement; thobjmp's second (a stop mark it cannot read counts 0).
        for (const auto& [k, tile] : {std::pair{1, &kv::pos::thobjtaxTouch}, std::pair{2, &kv::pos::thobjmpTouch}}) {
            f_->ui().shown.clear();
            kv::pos::PosSource::failStatementAt(k);
            QVERIFY(!tile(*host_, QStringLiteral("C1")));
            QCOMPARE(f_->ui().messages(), QStringList{QStringLiteral("S無法建立通道,請重新進入系統")});
            QCOMPARE(lines().size(), size_t(2));
        }
        QCOMPARE(headerField(*f_->session, QStringLiteral("imaxno")), 22.0);
    }
};

QTEST_GUILESS_MAIN(TestServerTile)
#include "tst_servertile.moc"
