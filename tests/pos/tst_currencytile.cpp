// The foreign-currency tile thobjtax and the loyalty-points tile thobjmp over the local tables.
#include "posfixture.h"
#include "saleview.h"
#include "testhost.h"

#include "pos/engine/currencytileengine.h"

using namespace kvtest;
using kv::pos::thobjmpTouch;
using kv::pos::thobjtaxTouch;

namespace {

// Moves the cursor of the sale's line view to the line with this number and reads one field; the
// cursor stays there afterwards. A line that is not found gives -1, so that it is not mistaken for
// a field holding 0.
double lineField(kv::db::DataSession& s, qint64 pkno, const char* field)
{
    kv::db::Cursor* c = s.cursor(QStringLiteral("opitem_v"));
    if (!c->locate([pkno](const kv::db::Cursor& x) { return x.field(u"pkno").toInt() == pkno; }))
        return -1;
    return c->field(QString::fromLatin1(field)).toDouble();
}

// Stores the head of sale S1, which supplies currency, rate, receipt type and tax rate. It has to
// be in the table before the host opens the sale. The fixed date is the one that the points test
// uses for its purchase on the same day.
void header(PosFixture& f, const QString& curtype, double exrate, int recptype, double taxrate)
{
    f.insert(QStringLiteral("outp"), {{QStringLiteral("tradeno"), Value::text(QStringLiteral("S1"))},
                                      {QStringLiteral("tradedate"), Value::date(QDate(2024, 6, 12))},
                                      {QStringLiteral("curtype"), Value::text(curtype)},
                                      {QStringLiteral("exrate"), Value::number(exrate, 4)},
                                      {QStringLiteral("recptype"), Value::number(recptype)},
                                      {QStringLiteral("taxrate"), Value::number(taxrate, 2)}});
}

} // namespace

// Touches goods on the two tiles against a stored sale and checks the lines, the totals in the
// boxes and the messages. Each test follows the same order: settings marks and goods first, then
// the sale header, then a TestHost opened on S1, and only then the touches. Results come back by
// two ways, the line and head views of the session and the plain box values of the host. Both
// touch functions return true even when goods are not found or suspended, so the tests tell these
// cases apart by message, line count and boxes.
class TestCurrencyTile : public QObject
{
    Q_OBJECT
private slots:
    void currency_data()
    {
        QTest::addColumn<QString>("convert");
        QTest::addColumn<QString>("curtype");
        QTest::addColumn<double>("exrate");
        QTest::addColumn<double>("oprice");
        QTest::addColumn<QString>("text");
        // 100 / 30 is rounded to 3.33 on each line, and the total adds the rounded lines: 6.66,
        // where converting the 200 at once would give 6.67.
        QTest::newRow("converted at 30") << "1" << "USD" << 30.0 << 3.33 << "USD$ 6.66";
        // An empty currency is shown as NTD, and a rate of 0 is taken as 1 and does not lead to a
        // division by zero.
        QTest::newRow("rate 0 counts 1") << "1" << "" << 0.0 << 100.0 << "NTD$ 200.00";
        // With conversion off, the rate of 30 is ignored and the amount stays 100 a line, but the
        // currency name of the sale is still shown.
        QTest::newRow("no conversion") << "0" << "JPY" << 30.0 << 100.0 << "JPY$ 200.00";
    }
    // Every touch a new line of one unit at the list price, in the sale's currency as well.
    void currency()
    {
        QFETCH(QString, convert);
        QFETCH(QString, curtype);
        QFETCH(double, exrate);
        QFETCH(double, oprice);
        QFETCH(QString, text);
        PosFixture f;
        PosFixture::mark(QStringLiteral("2"), 340, QStringLiteral("1"));
        // Position 344 decides whether prices are converted; 340 is set alike for all data rows.
        PosFixture::mark(QStringLiteral("2"), 344, convert);
        auto& g = kv::runtime::globals();
        // Two decimals for the foreign price and amount, given as text; the expected 3.33 depends
        // on them.
        g.assign(QStringLiteral("cOpridec"), Value::text(QStringLiteral("2")), kv::runtime::Scope::Working);
        g.assign(QStringLiteral("cOamodec"), Value::text(QStringLiteral("2")), kv::runtime::Scope::Working);
        // The barcode lets the second touch reach the same goods by another key.
        f.goods(QStringLiteral("G1"), QStringLiteral("茶葉"), 100, {{QStringLiteral("gbarcode"), Value::text(QStringLiteral("471"))}});
        header(f, curtype, exrate, 1, 5);
        TestHost host(*f.session);
        host.open(QStringLiteral("S1"));
        QVERIFY(thobjtaxTouch(host, QStringLiteral("G1")));
        QVERIFY(thobjtaxTouch(host, QStringLiteral("471")));
        const std::vector<Line> lines = saleLines(*f.session);
        // Touching the same goods twice gives two lines of one unit, not one line with quantity 2.
        QCOMPARE(lines.size(), size_t(2));
        QCOMPARE(lines[1].goodno, QStringLiteral("G1"));
        QCOMPARE(lines[1].pkno, qint64(2));
        QCOMPARE(lines[1].qty, 1.0);
        QCOMPARE(lines[1].price, 100.0);
        QCOMPARE(lineField(*f.session, 2, "amount"), 100.0);
        QCOMPARE(lineField(*f.session, 2, "oprice"), oprice);
        QCOMPARE(lineField(*f.session, 2, "oamount"), oprice);
        QCOMPARE(host.number(QStringLiteral("getkey6")), 200.0);
        QCOMPARE(host.number(QStringLiteral("getkey8")), 2 * oprice);
        QCOMPARE(host.text(QStringLiteral("stextbox2")), text);

        // Not found: the message, no line; the foreign total still shows.
        host.boxes[QStringLiteral("stextbox2")] = Value::text(QString());
        // The box was emptied just before, so its text can only come from this touch: the total is
        // shown again even though no line was added.
        QVERIFY(thobjtaxTouch(host, QStringLiteral("NOPE")));
        QCOMPARE(f.ui().messages(), QStringList{QStringLiteral("S無此貨品,請重新輸入")});
        QCOMPARE(saleLines(*f.session).size(), size_t(2));
        QCOMPARE(host.text(QStringLiteral("stextbox2")), text);
    }

    void tax_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("recptype");
        QTest::addColumn<QString>("perGoods");
        QTest::addColumn<double>("tax");
        // 100 taxed and 50 zero-rated at 10 %.
        QTest::newRow("taxed, type 1") << "應稅" << 1 << " " << 15.0;
        // Per goods, the zero-rated 50 is left out: 10 % of 100 is 10, against 10 % of 150 = 15 in
        // the row above.
        QTest::newRow("taxed, type 1, per goods") << "應稅" << 1 << "!" << 10.0;
        // Receipt type 2 sets the tax to 0, so the 7 placed in the box beforehand must disappear.
        QTest::newRow("taxed, type 2") << "應稅" << 2 << " " << 0.0;
        // For this kind the tax box is left alone, and the 7 from before the touches remains.
        QTest::newRow("other kind keeps the tax") << "免稅" << 1 << " " << 7.0;
    }
    void tax()
    {
        QFETCH(QString, kind);
        QFETCH(int, recptype);
        QFETCH(QString, perGoods);
        QFETCH(double, tax);
        PosFixture f;
        // Position 339 switches to tax per goods with "!"; a blank leaves the tax on the whole
        // amount.
        PosFixture::mark(QStringLiteral("2"), 339, perGoods);
        f.goods(QStringLiteral("T"), QStringLiteral("甲"), 100);
        // The zmark makes these goods zero-rated.
        f.goods(QStringLiteral("Z"), QStringLiteral("乙"), 50, {{QStringLiteral("zmark"), Value::number(1)}});
        header(f, QString(), 1, recptype, 10);
        TestHost host(*f.session);
        host.open(QStringLiteral("S1"));
        host.boxes[QStringLiteral("getkey11")] = Value::text(kind);
        // A starting value that none of the calculated results equals, so a kept tax can be told
        // from a new one.
        host.boxes[QStringLiteral("getkey7")] = Value::number(7);
        QVERIFY(thobjtaxTouch(host, QStringLiteral("T")));
        QVERIFY(thobjtaxTouch(host, QStringLiteral("Z")));
        QCOMPARE(host.number(QStringLiteral("getkey7")), tax);
        // The total is the goods amount of 100 + 50 plus whatever the tax box holds, also when
        // that tax was merely kept.
        QCOMPARE(host.number(QStringLiteral("stextbox3")), 150 + tax);
        // The zero-rated amount is recorded in the sale's head only with tax per goods; otherwise
        // it stays 0.
        QCOMPARE(f.session->cursor(QStringLiteral("outp_v"))->field(u"taxamount0").toDouble(),
                 perGoods == u"!" ? 50.0 : 0.0);
    }

    // Points given and spent, the once-a-day warning that keeps the line, suspended goods.
    void points()
    {
        PosFixture f;
        // Type 3 spends points, so each line counts -10. The repeat mark asks for the check on a
        // purchase on the same day.
        f.goods(QStringLiteral("P1"), QStringLiteral("兌換券"), 0,
                {{QStringLiteral("pointtype"), Value::number(3)}, {QStringLiteral("pointqty"), Value::number(10, 2)},
                 {QStringLiteral("repeat"), Value::number(1)}, {QStringLiteral("pgoodno"), Value::text(QStringLiteral("P0"))}});
        // Type 2 gives points, here +5. The barcode is there for the lookup at the end of the
        // test.
        f.goods(QStringLiteral("P2"), QStringLiteral("咖啡"), 60,
                {{QStringLiteral("pointtype"), Value::number(2)}, {QStringLiteral("pointqty"), Value::number(5, 2)},
                 {QStringLiteral("gbarcode"), Value::text(QStringLiteral("472"))}});
        // Type 1 moves no points: the line gets 0 in spite of the stored 9.
        f.goods(QStringLiteral("P3"), QStringLiteral("蛋糕"), 80,
                {{QStringLiteral("pointtype"), Value::number(1)}, {QStringLiteral("pointqty"), Value::number(9, 2)}});
        f.goods(QStringLiteral("X1"), QStringLiteral("停售"), 10, {{QStringLiteral("stopmark"), Value::number(1)}});
        // A line of another sale with the same customer, date and goods, so the very first touch
        // of P1 already meets an earlier purchase.
        f.insert(QStringLiteral("opitem"), {{QStringLiteral("tradeno"), Value::text(QStringLiteral("OLD"))},
                                            {QStringLiteral("ctmno"), Value::text(QStringLiteral("C1"))},
                                            {QStringLiteral("tradedate"), Value::date(QDate(2024, 6, 12))},
                                            {QStringLiteral("goodno"), Value::text(QStringLiteral("P1"))}});
        header(f, QString(), 1, 1, 5);
        TestHost host(*f.session);
        host.open(QStringLiteral("S1"));
        // Customer and date must equal those of the OLD line, or the warning would not be due on
        // the first touch.
        host.boxes[QStringLiteral("fgetkey2")] = Value::text(QStringLiteral("C1"));
        host.boxes[QStringLiteral("getkey1")] = Value::date(QDate(2024, 6, 12));
        host.boxes[QStringLiteral("getkey11")] = Value::text(QStringLiteral("三聯"));
        QVERIFY(thobjmpTouch(host, QStringLiteral("P1")));
        QVERIFY(thobjmpTouch(host, QStringLiteral("P1")));
        // One warning for each touch of P1; the lines are added all the same, as the -20 below
        // shows.
        QCOMPARE(f.ui().messages(), (QStringList{QStringLiteral("S此商品今日已購入過!"), QStringLiteral("S此商品今日已購入過!")}));
        QCOMPARE(host.number(QStringLiteral("stextbox9")), -20.0);
        QVERIFY(thobjmpTouch(host, QStringLiteral("P2")));
        QVERIFY(thobjmpTouch(host, QStringLiteral("P3")));
        std::vector<Line> lines = saleLines(*f.session);
        QCOMPARE(lines.size(), size_t(4));
        QCOMPARE(lineField(*f.session, 1, "pointqty"), -10.0);
        QCOMPARE(lineField(*f.session, 3, "pointqty"), 5.0);
        QCOMPARE(lineField(*f.session, 4, "pointqty"), 0.0);
        // -10 - 10 + 5 + 0 = -15.
        QCOMPARE(host.number(QStringLiteral("stextbox9")), -15.0);
        QCOMPARE(host.number(QStringLiteral("stextbox8")), 4.0);
        // P1 has price 0, so the amount is 60 + 80 = 140, and 5 % of it gives the tax of 7.
        QCOMPARE(host.number(QStringLiteral("getkey6")), 140.0);
        QCOMPARE(host.number(QStringLiteral("getkey7")), 7.0);
        QCOMPARE(host.text(QStringLiteral("stextbox1")), QStringLiteral("蛋糕"));

        // Suspended: the message and nothing else; a barcode finds nothing on this tile.
        f.ui().shown.clear();
        // A marker: suspended goods must return before the totals are worked out, which leaves the
        // 1 in place. The unknown code further down does bring the total back to 140.
        host.boxes[QStringLiteral("getkey6")] = Value::number(1);
        QVERIFY(thobjmpTouch(host, QStringLiteral("X1")));
        QCOMPARE(f.ui().messages(), QStringList{QStringLiteral("S此品項目前停用狀態,請選擇其它品項")});
        QCOMPARE(host.number(QStringLiteral("getkey6")), 1.0);
        // 472 is the barcode of P2. The currency tile accepts barcodes, but this one looks only
        // for the goods number and adds no line.
        QVERIFY(thobjmpTouch(host, QStringLiteral("472")));
        QCOMPARE(f.ui().messages().last(), QStringLiteral("S無此貨品,請重新輸入"));
        QCOMPARE(saleLines(*f.session).size(), size_t(4));
        QCOMPARE(host.number(QStringLiteral("getkey6")), 140.0);
    }

    // The points tile's price display shows the line amount with the price lamp.
    void pointsPriceDisplay()
    {
        PosFixture f;
        // These marks are set before the touch, since they decide whether and how the price
        // display is driven.
        PosFixture::mark(QStringLiteral("4"), 67, QStringLiteral("1"));
        PosFixture::mark(QStringLiteral("4"), 70, QStringLiteral("2"));
        PosFixture::mark(QStringLiteral("4"), 322, QStringLiteral("0"));
        f.goods(QStringLiteral("P2"), QStringLiteral("咖啡"), 60);
        header(f, QString(), 1, 1, 5);
        TestHost host(*f.session);
        host.open(QStringLiteral("S1"));
        // Opening the port adds no bytes of its own to the log, so the list compared below holds
        // just what the touch sent.
        host.control(QStringLiteral("kvmscom2"))->setPortOpen(true);
        QVERIFY(thobjmpTouch(host, QStringLiteral("P2")));
        // Two separate writes in this order: the amount 60 ended by a carriage return, then the
        // lamp command. In both literals the hex escape ends after 1b, because Q and s are not hex
        // digits.
        QCOMPARE(host.logs[QStringLiteral("kvmscom2")]->writes,
                 (QList<QByteArray>{QByteArray("\x1bQA60\r"), QByteArray("\x1bs1")}));
        // The other display line must stay silent.
        QVERIFY(host.logs[QStringLiteral("kvmscom")]->writes.isEmpty());
    }
};

// No window system is needed, since the host consists of plain values; a core application is
// enough.
QTEST_GUILESS_MAIN(TestCurrencyTile)
#include "tst_currencytile.moc"
