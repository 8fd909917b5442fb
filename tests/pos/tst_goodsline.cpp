// The line engine of the goods tiles thobjp, thobjps and thobjpst over the local tables:
// prices, goods codes, accumulation, the scale, variants, tax, displays and the second screen.
#include "posfixture.h"
#include "saleview.h"
#include "testhost.h"

#include "pos/engine/goodslineengine.h"
#include "pos/sale/salelines.h"

#include "platform/db/big5.h"

#include "runtime/uiservice.h"

using namespace kvtest;
using kv::pos::goodsLineTouch;
using kv::pos::GoodsTileKind;

namespace {

// Used where a test does not turn on the tile's kind, and as the contrast to Commission and Colour
// where it does.
const GoodsTileKind P = GoodsTileKind::Plain;

// The scale of the tests' host: each call of `readweight` takes the next answer.
struct Scale
{
    // Taken from the front, one per reading. Once the list is empty the handler answers 0, so a
    // test that gives too few answers sees zero weights and the message for them, not a crash.
    QVariantList answers;
    // Counts the readings answered with the default 0 as well, so it shows how often the engine
    // asked, not how many answers were used up.
    int calls = 0;
    void install()
    {
        // The handler keeps a pointer to this object. The Scale must therefore stay where it is,
        // and alive, for as long as a touch may call `readweight`; copying it after install would
        // leave the handler working on the first object.
        kv::runtime::ui().forms().add(QStringLiteral("readweight"), [this](const QVariantList&) {
            ++calls;
            return answers.isEmpty() ? QVariant(0) : answers.takeFirst();
        });
    }
};

// A field of the sale's line with a key.
double lineField(kv::db::DataSession& s, qint64 pkno, const char* field)
{
    // This is the session's own sale cursor, not a private one: a successful locate leaves it on
    // the line found. Code that relies on the current line has to run before this call or place
    // the cursor again.
    kv::db::Cursor* c = s.cursor(QStringLiteral("opitem_v"));
    // A missing line gives -1, which none of the values expected here equals, so a wrong key fails
    // the comparison and does not pass as 0.
    if (!c->locate([pkno](const kv::db::Cursor& x) { return x.field(u"pkno").toInt() == pkno; }))
        return -1;
    return c->field(QString::fromLatin1(field)).toDouble();
}

// The sale's key counter, read from the header row the cursor stands on. A new line takes the next
// value as its pkno: a sale opened at 7 gives its first line key 8. Tests compare it to see
// whether a touch used up a key, even when no line came of it.
qint64 imaxno(kv::db::DataSession& s)
{
    return s.cursor(QStringLiteral("outp_v"))->field(u"imaxno").toInt();
}

// Sets the marks under which a goods item with weightmk is weighed by the plain tile. Call it once
// the fixture exists; a test may change single positions afterwards, as the variants test does
// with 183.
void weighing(int tries)
{
    PosFixture::mark(QStringLiteral("0"), 172, QStringLiteral("10"));
    PosFixture::mark(QStringLiteral("0"), 183, QStringLiteral("0"));
    // The number of readings is stored as two digits padded with a zero, so 3 becomes "03".
    PosFixture::mark(QStringLiteral("0"), 177, QStringLiteral("%1").arg(tries, 2, 10, QChar(u'0')));
    PosFixture::mark(QStringLiteral("0"), 184, QStringLiteral("1"));
}

} // namespace

// Qt Test runs each slot once, or once per row where a slot of the same name with `_data` exists,
// and QFETCH finds the columns by the names given to addColumn. Every test builds its own
// PosFixture first and then sets marks through static calls, so no test depends on the lines or
// counter of another. Marks changed between two touches take effect at the next touch.
class TestGoodsLine : public QObject
{
    Q_OBJECT
private slots:
    void blankCodeChangesNothing()
    {
        PosFixture f;
        f.sale(QStringLiteral("S1"), 4);
        TestHost host(*f.session);
        host.open(QStringLiteral("S1"));
        // A value no recount of this empty sale would give. If the touch went on to add up the
        // sale, the box would no longer hold 77. A blank code thus ends earlier than an unknown
        // one, which still refreshes the grid.
        host.boxes[QStringLiteral("getkey6")] = Value::number(77);
        QVERIFY(goodsLineTouch(host, QStringLiteral("  "), P));
        QVERIFY(f.ui().shown.isEmpty());
        QCOMPARE(host.number(QStringLiteral("getkey6")), 77.0);
        QCOMPARE(host.gridRefreshes, 0);
        QCOMPARE(imaxno(*f.session), qint64(4));
    }

    void priceRules_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("customer"); // the box's code
        QTest::addColumn<double>("price");
        // C2 level 2, C1 level 1 (whose price is 0), C8 level 8; goods rate 90, customer 85.
        QTest::newRow("0 list") << "0" << "C2" << 100.0;
        // Rule 1 takes the list price of the customer's level: C2 has level 2, so listprice2 = 80.
        // The next four rows each lack a usable level price and fall back to the goods' own price
        // of 100.
        QTest::newRow("1 level 2") << "1" << "C2" << 80.0;
        QTest::newRow("1 level 1 at price 0") << "1" << "C1" << 100.0;
        QTest::newRow("1 unknown customer") << "1" << "NOBODY" << 100.0;
        QTest::newRow("1 blank customer") << "1" << "" << 100.0;
        QTest::newRow("1 level 8, beyond the list") << "1" << "C8" << 100.0;
        // The goods rate applies to the price found by level: 80 x 90 / 100 = 72. With no customer
        // the base is the plain price, so the next row gives 100 x 90 / 100 = 90.
        QTest::newRow("2 level 2 x goods 90") << "2" << "C2" << 72.0;
        QTest::newRow("2 blank customer x goods 90") << "2" << "" << 90.0;
        // Here the rate is the customer's: 80 x 85 / 100 = 68. For C8 the level gives no price,
        // and the result falls back to the full 100, not to 85, so the fallback comes after the
        // rate.
        QTest::newRow("3 level 2 x customer 85") << "3" << "C2" << 68.0;
        QTest::newRow("3 level 8 x 85 of nothing") << "3" << "C8" << 100.0;
        QTest::newRow("7 no such rule") << "7" << "C2" << 100.0;
    }
    void priceRules()
    {
        QFETCH(QString, rule);
        QFETCH(QString, customer);
        QFETCH(double, price);
        PosFixture f;
        PosFixture::mark(QStringLiteral("6"), 32, rule);
        // NOBODY is left out on purpose, since its row needs a code that the customer table does
        // not hold. All three customers carry rate 85, so rules 0 to 2 also show that the rate is
        // not applied outside rule 3.
        for (const auto& [c, level] : {std::pair{"C2", 2}, std::pair{"C1", 1}, std::pair{"C8", 8}})
            f.insert(QStringLiteral("ctm"), {{QStringLiteral("ctmno"), Value::text(QString::fromLatin1(c))},
                                             {QStringLiteral("outside"), Value::number(level)},
                                             {QStringLiteral("discrate"), Value::number(85, 2)}});
        // listprice8 is filled although level 8 must not use it: a price of 55, or 46.75 after the
        // 85 rate, would show that the level had been accepted.
        f.goods(QStringLiteral("G1"), QStringLiteral("可樂"), 100,
                {{QStringLiteral("listprice1"), Value::number(0, 4)},
                 {QStringLiteral("listprice2"), Value::number(80, 4)},
                 {QStringLiteral("listprice8"), Value::number(55, 4)},
                 {QStringLiteral("discrate"), Value::number(90, 2)}});
        f.sale(QStringLiteral("S1"));
        TestHost host(*f.session);
        host.open(QStringLiteral("S1"));
        host.boxes[QStringLiteral("fgetkey2")] = Value::text(customer);
        QVERIFY(goodsLineTouch(host, QStringLiteral("G1"), P));
        const std::vector<Line> lines = saleLines(*f.session);
        // QCOMPARE returns from the slot when it fails, so the size check has to stand before the
        // reads of lines[0].
        QCOMPARE(lines.size(), size_t(1));
        QCOMPARE(lines[0].price, price);
        QCOMPARE(lines[0].price2, price);
    }

    // A barcode gives the goods code; a code found nowhere gives the message, no line, the
    // counter kept, and the boxes show the sale's last line.
    void goodsCodes()
    {
        PosFixture f;
        f.goods(QStringLiteral("G1"), QStringLiteral("紅茶"), 30,
                {{QStringLiteral("gbarcode"), Value::text(QStringLiteral("4710001"))},
                 {QStringLiteral("pgoodno"), Value::text(QStringLiteral("G0"))},
                 {QStringLiteral("pqty"), Value::number(6, 3)},
                 {QStringLiteral("cost"), Value::number(12, 4)}});
        // Starting the counter at 7 keeps key and line number apart: the first line gets pkno 8
        // from the counter but line_no 1 from its place in the sale.
        f.sale(QStringLiteral("S1"), 7);
        TestHost host(*f.session);
        host.open(QStringLiteral("S1"));
        // The blanks around the barcode must be trimmed before the search, and the line must carry
        // the goods code G1, not the barcode that was touched.
        QVERIFY(goodsLineTouch(host, QStringLiteral(" 4710001 "), P));
        std::vector<Line> lines = saleLines(*f.session);
        QCOMPARE(lines.size(), size_t(1));
        QCOMPARE(lines[0].goodno, QStringLiteral("G1"));
        QCOMPARE(lines[0].pkno, qint64(8));
        QCOMPARE(lines[0].line_no, 1.0);
        QCOMPARE(lines[0].rem.trimmed(), QString());
        QCOMPARE(lines[0].cost, 12.0);
        // One piece times pqty 6 gives 6 parent units.
        QCOMPARE(lineField(*f.session, 8, "wtradeqty"), 6.0);
        QCOMPARE(lineField(*f.session, 8, "gamount"), 0.0); // the local tile stores none

        // The touch still reports true for an unknown code and runs to its end: the counter stays
        // at 8, the boxes are filled again from the line of 紅茶, and the grid is refreshed a second
        // time.
        QVERIFY(goodsLineTouch(host, QStringLiteral("NOPE"), P));
        QCOMPARE(f.ui().messages(), QStringList{QStringLiteral("S無此貨品,請重新輸入")});
        QCOMPARE(imaxno(*f.session), qint64(8));
        QCOMPARE(saleLines(*f.session).size(), size_t(1));
        QCOMPARE(host.text(QStringLiteral("stextbox1")), QStringLiteral("紅茶"));
        QCOMPARE(host.number(QStringLiteral("getkey6")), 30.0);
        QCOMPARE(host.gridRefreshes, 2);

        // This mark selects the English wording of the message; the search and its outcome stay
        // the same.
        PosFixture::mark(QStringLiteral("0"), 97, QStringLiteral("!"));
        QVERIFY(goodsLineTouch(host, QStringLiteral("NOPE"), P));
        QCOMPARE(f.ui().messages().last(), QStringLiteral("SThe absence of such goods, please re-enter"));
    }

    // With accumulation on, the line grows and its attached lines follow at their ratio; a
    // goods item standing only as an attached line gets a line of its own.
    void accumulation()
    {
        PosFixture f;
        PosFixture::mark(QStringLiteral("6"), 34, QStringLiteral("1"));
        f.goods(QStringLiteral("G1"), QStringLiteral("便當"), 80);
        f.goods(QStringLiteral("G2"), QStringLiteral("湯"), 0);
        f.sale(QStringLiteral("S1"));
        TestHost host(*f.session);
        host.open(QStringLiteral("S1"));
        QVERIFY(goodsLineTouch(host, QStringLiteral("G1"), P));
        // The attached line is written straight into the sale, past the engine, so the counter
        // stays at 1 although a line with key 9 now exists. The later checks for keys 2 and 3 rest
        // on that: new keys come from the counter, not from the highest pkno.
        kv::pos::SaleLines lines(*f.session->cursor(QStringLiteral("opitem_v")));
        // prodno ties the line to G1, okind marks it as attached, and gnote15 holds the ratio of 2
        // attached pieces to each piece of G1.
        QVERIFY(lines.append({{QStringLiteral("line_no"), Value::number(2, 1)},
                              {QStringLiteral("pkno"), Value::integer(9)},
                              {QStringLiteral("goodno"), Value::text(QStringLiteral("G2"))},
                              {QStringLiteral("tradeqty"), Value::number(2)},
                              {QStringLiteral("okind"), Value::text(QStringLiteral("附"))},
                              {QStringLiteral("prodno"), Value::text(QStringLiteral("G1"))},
                              {QStringLiteral("gnote15"), Value::text(QStringLiteral("2"))}}));
        QVERIFY(goodsLineTouch(host, QStringLiteral("G1"), P));
        std::vector<Line> got = saleLines(*f.session);
        QCOMPARE(got.size(), size_t(2));
        // G1 goes from 1 to 2, and the attached line becomes 2 x 2 = 4. No key is used up, as no
        // line was added.
        QCOMPARE(got[0].qty, 2.0);
        QCOMPARE(got[1].qty, 4.0);
        QCOMPARE(imaxno(*f.session), qint64(1));
        QCOMPARE(host.number(QStringLiteral("stextbox10")), 2.0); // the raised line is current
        // The box adds up the pieces of all lines, attached ones included: 2 + 4 = 6.
        QCOMPARE(host.number(QStringLiteral("stextbox9")), 6.0);

        // G2 is already in the sale, but only as an attached line, which accumulation must pass
        // over. The touch adds a third line and the attached quantity stays at 4; raising it
        // instead would break its ratio to G1.
        QVERIFY(goodsLineTouch(host, QStringLiteral("G2"), P));
        got = saleLines(*f.session);
        QCOMPARE(got.size(), size_t(3));
        QCOMPARE(got[2].pkno, qint64(2));
        QCOMPARE(got[2].line_no, 3.0);
        QCOMPARE(got[1].qty, 4.0);

        // Off: two lines with following numbers and keys.
        PosFixture::mark(QStringLiteral("6"), 34, QStringLiteral("0"));
        QVERIFY(goodsLineTouch(host, QStringLiteral("G1"), P));
        got = saleLines(*f.session);
        QCOMPARE(got.size(), size_t(4));
        QCOMPARE(got[3].pkno, qint64(3));
        QCOMPARE(got[3].line_no, 4.0);
    }

    void tax_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("perGoods");
        QTest::addColumn<double>("tax");
        QTest::addColumn<double>("taxable");
        QTest::addColumn<double>("zero");
        // 100 taxed, 40 tax-free, 60 zero-rated.
        QTest::newRow("三聯 on the amount") << "三聯" << "0" << 10.0 << 200.0 << 0.0;
        // Only the 100 of T bears tax, giving 5. The taxable amount still holds the zero-rated
        // goods and leaves out just the tax-free 40: 100 + 60 = 160, with the 60 also kept apart
        // in taxamount0.
        QTest::newRow("三聯 per goods") << "三聯" << "1" << 5.0 << 160.0 << 60.0;
        QTest::newRow("二聯 keeps the preset tax") << "二聯" << "1" << 3.0 << 160.0 << 60.0;
    }
    void tax()
    {
        QFETCH(QString, kind);
        QFETCH(QString, perGoods);
        QFETCH(double, tax);
        QFETCH(double, taxable);
        QFETCH(double, zero);
        PosFixture f;
        PosFixture::mark(QStringLiteral("6"), 41, perGoods);
        f.goods(QStringLiteral("T"), QStringLiteral("甲"), 100);
        f.goods(QStringLiteral("F"), QStringLiteral("乙"), 40, {{QStringLiteral("notaxmk"), Value::number(1)}});
        f.goods(QStringLiteral("Z"), QStringLiteral("丙"), 60, {{QStringLiteral("zmark"), Value::number(1)}});
        f.sale(QStringLiteral("S1"));
        TestHost host(*f.session);
        host.open(QStringLiteral("S1"));
        host.boxes[QStringLiteral("getkey11")] = Value::text(kind);
        // A preset that tells the two kinds apart: 三聯 must replace the 3 with the computed tax,
        // while 二聯 must leave it and still add it to the sum, 200 + 3 = 203.
        host.boxes[QStringLiteral("getkey7")] = Value::number(3);
        for (const char* g : {"T", "F", "Z"})
            QVERIFY(goodsLineTouch(host, QString::fromLatin1(g), P));
        QCOMPARE(host.number(QStringLiteral("getkey6")), 200.0);
        QCOMPARE(host.number(QStringLiteral("getkey7")), tax);
        QCOMPARE(host.number(QStringLiteral("stextbox3")), 200 + tax);
        kv::db::Cursor* h = f.session->cursor(QStringLiteral("outp_v"));
        QCOMPARE(h->field(u"taxamount").toDouble(), taxable);
        QCOMPARE(h->field(u"taxamount0").toDouble(), zero);
    }

    // Each line's goods are read as the host's goods cursor shows them: the first row of a code
    // in its order, through its filter, also when the touch reads the whole sale's at once.
    void taxReadsTheHostsGoods_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<double>("taxable");
        QTest::addColumn<QString>("last"); // the last line's goods
        // Both T and U resolve to tax-free rows, so nothing is taxable. Had the second row of T
        // been read, the amount would be 100.
        QTest::newRow("first of two rows of a code") << "" << 0.0 << "U";
        // U does not pass the filter: no line of it.
        QTest::newRow("through the cursor's filter") << "notaxmk = 0" << 100.0 << "T";
    }
    void taxReadsTheHostsGoods()
    {
        QFETCH(QString, filter);
        QFETCH(double, taxable);
        QFETCH(QString, last);
        PosFixture f;
        PosFixture::mark(QStringLiteral("6"), 41, QStringLiteral("1"));
        // The order of these two inserts matters: the tax-free row of T has to come first, or the
        // two cases would no longer differ as the data expects.
        f.goods(QStringLiteral("T"), QStringLiteral("甲"), 100, {{QStringLiteral("notaxmk"), Value::number(1)}});
        f.goods(QStringLiteral("T"), QStringLiteral("甲"), 100);
        f.goods(QStringLiteral("U"), QStringLiteral("乙"), 50, {{QStringLiteral("notaxmk"), Value::number(1)}});
        f.sale(QStringLiteral("S1"));
        TestHost host(*f.session);
        host.open(QStringLiteral("S1"));
        // The filter is set on the session's own goods cursor, the one the engine reads through. A
        // lookup that opened the table afresh would miss it and find the tax-free row again.
        if (!filter.isEmpty())
            QVERIFY(f.session->cursor(QStringLiteral("goods"))->setFilter(filter));
        QVERIFY(goodsLineTouch(host, QStringLiteral("T"), P));
        QVERIFY(goodsLineTouch(host, QStringLiteral("U"), P));
        QCOMPARE(f.session->cursor(QStringLiteral("outp_v"))->field(u"taxamount").toDouble(), taxable);
        // The goods cursor ends on the last line's goods, as a read per line leaves it.
        QCOMPARE(f.session->cursor(QStringLiteral("goods"))->field(u"goodno").toText().trimmed(), last);
    }

    // Readings of 0 are tried again; the tare comes off the first weight; the weight text is
    // the catties and taels of the last answer.
    void scale_data()
    {
        QTest::addColumn<QVariantList>("answers");
        QTest::addColumn<int>("calls");
        QTest::addColumn<double>("qty"); // -1: no line
        QTest::addColumn<QString>("rem");
        // Two zero readings use up two tries; the third gives 0.35 - 0.05 tare = 0.30. In the part
        // after the comma, 0.5.6, the catties are 0 and are left out of the text, which starts
        // with the taels.
        QTest::newRow("third try")
            << QVariantList{QStringLiteral("0,0.0.0"), QStringLiteral("0,0.0.0"), QStringLiteral("0.35,0.5.6")} << 3
            << 0.30 << "5兩6";
        QTest::newRow("catties") << QVariantList{QStringLiteral("1.25,1.4.0")} << 1 << 1.20 << "1斤4兩0";
        QTest::newRow("three zeros") << QVariantList{0, 0, 0} << 3 << -1.0 << "";
        // A reading equal to the tare nets 0 and one below it nets less than 0; both end with the
        // message. Only the raw reading decides on another try, so a single call is made here
        // although three are allowed.
        QTest::newRow("the tare") << QVariantList{QStringLiteral("0.05,0.0.8")} << 1 << -1.0 << "";
        QTest::newRow("below the tare") << QVariantList{QStringLiteral("0.02,0.0.3")} << 1 << -1.0 << "";
        // Without a comma the weight still counts, 0.55 - 0.05 = 0.50, but there are no catties
        // and taels to show and the remark stays blank.
        QTest::newRow("no comma") << QVariantList{QStringLiteral("0.55")} << 1 << 0.50 << "   ";
    }
    void scale()
    {
        QFETCH(QVariantList, answers);
        QFETCH(int, calls);
        QFETCH(double, qty);
        QFETCH(QString, rem);
        PosFixture f;
        PosFixture::decimals(0, 2, 0);
        weighing(3);
        Scale s;
        s.answers = answers;
        s.install();
        f.goods(QStringLiteral("W1"), QStringLiteral("豬肉"), 200,
                {{QStringLiteral("weightmk"), Value::number(1)}, {QStringLiteral("gw"), Value::number(0.05, 3)}});
        f.sale(QStringLiteral("S1"), 2);
        TestHost host(*f.session);
        host.open(QStringLiteral("S1"));
        QVERIFY(goodsLineTouch(host, QStringLiteral("W1"), P));
        QCOMPARE(s.calls, calls);
        const std::vector<Line> lines = saleLines(*f.session);
        // A negative quantity in the data means that no line may appear. The key must not be used
        // up either, so the counter stays at 2, yet the touch goes on to refresh the grid.
        if (qty < 0) {
            QVERIFY(lines.empty());
            QCOMPARE(f.ui().messages(), QStringList{QStringLiteral("S讀取重量為0,請重試!")});
            QCOMPARE(imaxno(*f.session), qint64(2));
            QCOMPARE(host.gridRefreshes, 1); // the rest of the touch ran
            return;
        }
        QCOMPARE(lines.size(), size_t(1));
        // QCOMPARE compares doubles with a small relative tolerance, which matters because the net
        // weight may come from a subtraction such as 0.35 - 0.05.
        QCOMPARE(lines[0].qty, qty);
        QCOMPARE(lines[0].rem.trimmed(), rem.trimmed());
        QCOMPARE(imaxno(*f.session), qint64(3));
    }

    // thobjps: `pnoweight` sells weighed goods by the piece; every new line stores its amount,
    // an accumulation leaves it. thobjpst keeps the parent units on a raised line.
    void variantsOfTheLine()
    {
        PosFixture f;
        weighing(1);
        PosFixture::mark(QStringLiteral("6"), 34, QStringLiteral("1"));
        Scale s;
        // No answers are loaded yet. Were the scale asked in the first part, it would answer 0 and
        // bring up the zero-weight message, so both the call count and the empty message list
        // guard `pnoweight`.
        s.install();
        f.goods(QStringLiteral("W1"), QStringLiteral("豬肉"), 200,
                {{QStringLiteral("weightmk"), Value::number(1)}, {QStringLiteral("pqty"), Value::number(3, 3)},
                 {QStringLiteral("pgoodno"), Value::text(QStringLiteral("W0"))}});
        f.sale(QStringLiteral("S1"));
        TestHost host(*f.session);
        host.open(QStringLiteral("S1"));
        host.props[QStringLiteral("pnoweight")] = true;
        QVERIFY(goodsLineTouch(host, QStringLiteral("W1"), GoodsTileKind::Commission));
        QVERIFY(goodsLineTouch(host, QStringLiteral("W1"), GoodsTileKind::Commission));
        QCOMPARE(s.calls, 0);
        QVERIFY(f.ui().messages().isEmpty());
        std::vector<Line> lines = saleLines(*f.session);
        QCOMPARE(lines.size(), size_t(1));
        QCOMPARE(lines[0].qty, 2.0);
        // The amount dates from the first touch, 1 x 200; raising the line to 2 pieces does not
        // bring it to 400.
        QCOMPARE(lines[0].gamount, 200.0);
        // pqty is 3, but this tile writes no parent units, neither on the new line nor on the
        // raised one.
        QCOMPARE(lineField(*f.session, 1, "wtradeqty"), 0.0);

        // The colour tile reads the scale also with position 183 on, and raises parent units.
        PosFixture::mark(QStringLiteral("0"), 183, QStringLiteral("1"));
        s.answers = {QStringLiteral("2,2.0.0"), QStringLiteral("1,1.0.0")};
        host.props[QStringLiteral("pnoweight")] = false;
        // Accumulation is off for one touch so that the colour tile starts a line of its own, with
        // key 2, and does not raise the commission line of the same goods. It is switched on again
        // before the touch that should raise it.
        PosFixture::mark(QStringLiteral("6"), 34, QStringLiteral("0"));
        QVERIFY(goodsLineTouch(host, QStringLiteral("W1"), GoodsTileKind::Colour));
        PosFixture::mark(QStringLiteral("6"), 34, QStringLiteral("1"));
        kv::db::Cursor* c = f.session->cursor(QStringLiteral("opitem_v"));
        // deleteRow acts on the current row, and the touch left the cursor elsewhere, so it has to
        // go to the first line before the delete.
        c->goTop();
        c->deleteRow(); // the commission line leaves; the colour line is the one raised
        QVERIFY(goodsLineTouch(host, QStringLiteral("W1"), GoodsTileKind::Colour));
        QCOMPARE(s.calls, 2);
        lines = saleLines(*f.session);
        QCOMPARE(lines.size(), size_t(1));
        // The two weights add up on the one line: 2 + 1 = 3. The parent units follow the raised
        // quantity, 3 x 3 = 9.
        QCOMPARE(lines[0].qty, 3.0);
        QCOMPARE(lineField(*f.session, 2, "wtradeqty"), 9.0);
        QCOMPARE(lines[0].gamount, 0.0);
        // The plain tile with position 183 on does not weigh: one piece.
        QVERIFY(goodsLineTouch(host, QStringLiteral("W1"), P));
        QCOMPARE(s.calls, 2);
        // The plain tile raises the same line by one piece, 3 + 1 = 4, and leaves the scale alone.
        QCOMPARE(saleLines(*f.session)[0].qty, 4.0);
    }

    // Unit variants: more than one row opens `lookpgood` over the work table, whose answer
    // is the goods sold; a goods item without variants opens nothing.
    void unitVariants()
    {
        PosFixture f;
        PosFixture::mark(QStringLiteral("7"), 66, QStringLiteral("1"));
        f.goods(QStringLiteral("B1"), QStringLiteral("啤酒"), 50, {{QStringLiteral("unit"), Value::text(QStringLiteral("瓶"))}});
        f.goods(QStringLiteral("B6"), QStringLiteral("啤酒六入"), 280,
                {{QStringLiteral("pgoodno"), Value::text(QStringLiteral("B1"))}, {QStringLiteral("pqty"), Value::number(6, 3)}});
        // B2 has no pqty of its own; the work table is expected to show it as 1.
        f.goods(QStringLiteral("B2"), QStringLiteral("啤酒雙入"), 95,
                {{QStringLiteral("pgoodno"), Value::text(QStringLiteral("B1"))}});
        f.goods(QStringLiteral("C1"), QStringLiteral("可樂"), 25);
        f.sale(QStringLiteral("S1"));
        TestHost host(*f.session);
        host.open(QStringLiteral("S1"));
        QVariantList args;
        QStringList seen;
        // The handler writes to locals of this slot by reference, so they have to outlive each
        // touch that can open the form.
        kv::runtime::ui().forms().add(QStringLiteral("lookpgood"), [&](const QVariantList& a) {
            args = a;
            // The form gets its rows through the session's selected cursor, not through its
            // arguments, so the engine must have the work table selected at the moment it opens
            // `lookpgood`.
            kv::db::Cursor* t = f.session->selected();
            for (bool more = t && t->goTop() && !t->eof(); more; more = t->skip() && !t->eof())
                seen << t->field(u"goodno").toText().trimmed() + u'/' + QString::number(t->field(u"pqty").toDouble())
                        + u'/' + t->field(u"ounit").toText().trimmed();
            return QVariant(QStringLiteral("B6"));
        });
        QVERIFY(goodsLineTouch(host, QStringLiteral("B1"), P));
        QCOMPARE(args, (QVariantList{2, 2, QStringLiteral("B1")}));
        // The touched goods stand in the list together with their variants. B6 was stored before
        // B2 but comes after it here, and all three show the unit of B1, which alone has one.
        QCOMPARE(seen, (QStringList{QStringLiteral("B1/1/瓶"), QStringLiteral("B2/1/瓶"), QStringLiteral("B6/6/瓶")}));
        std::vector<Line> lines = saleLines(*f.session);
        QCOMPARE(lines[0].goodno.trimmed(), QStringLiteral("B6"));
        QCOMPARE(lines[0].price, 280.0);
        // The work table lives in the temp folder only while the dialog runs; its files must be
        // gone once the touch is over.
        QCOMPARE(QDir(f.path(QStringLiteral("temp"))).entryList(QDir::Files), QStringList());

        // Cleared so that a further opening of the form would show up: only the handler fills the
        // list.
        args.clear();
        QVERIFY(goodsLineTouch(host, QStringLiteral("C1"), P));
        QVERIFY(args.isEmpty());
        QVERIFY(goodsLineTouch(host, QStringLiteral("B1"), GoodsTileKind::Commission)); // no variant step
        QVERIFY(args.isEmpty());
        // One line each for B6, C1 and the B1 sold by the commission tile without a choice.
        QCOMPARE(saleLines(*f.session).size(), size_t(3));
    }

    // Dialogs that are cancelled: `lookpgood` answering nothing sells the touched goods;
    // `bomadd` adding no line leaves the raised key used up and no line at it.
    void cancelledDialogs()
    {
        PosFixture f;
        PosFixture::mark(QStringLiteral("7"), 66, QStringLiteral("1"));
        PosFixture::mark(QString(), 399, QStringLiteral("!"));
        f.goods(QStringLiteral("B1"), QStringLiteral("啤酒"), 50);
        f.goods(QStringLiteral("B6"), QStringLiteral("啤酒六入"), 280, {{QStringLiteral("pgoodno"), Value::text(QStringLiteral("B1"))}});
        f.goods(QStringLiteral("K1"), QStringLiteral("禮盒"), 500, {{QStringLiteral("bommark"), Value::number(1)}});
        f.sale(QStringLiteral("S1"), 2);
        TestHost host(*f.session);
        host.open(QStringLiteral("S1"));
        int looks = 0, boms = 0;
        kv::runtime::ui().forms().add(QStringLiteral("lookpgood"), [&](const QVariantList&) {
            ++looks;
            // Two ways of choosing nothing: an invalid value at the first call and blanks at the
            // second. Both must sell B1 itself at 50, not an empty code.
            return looks == 1 ? QVariant() : QVariant(QStringLiteral("  "));
        });
        kv::runtime::ui().forms().add(QStringLiteral("bomadd"), [&](const QVariantList&) {
            ++boms;
            return QVariant();
        });
        QVERIFY(goodsLineTouch(host, QStringLiteral("B1"), P));
        QVERIFY(goodsLineTouch(host, QStringLiteral("B1"), P));
        QCOMPARE(looks, 2);
        const std::vector<Line> lines = saleLines(*f.session);
        QCOMPARE(lines.size(), size_t(2));
        QCOMPARE(lines[1].goodno.trimmed(), QStringLiteral("B1"));
        QCOMPARE(lines[1].price, 50.0);
        // Two lines raise the counter from 2 to 4. The touch of K1 then takes key 5 before
        // `bomadd` opens, and the key is not given back when the dialog adds nothing.
        QCOMPARE(imaxno(*f.session), qint64(4));

        QVERIFY(goodsLineTouch(host, QStringLiteral("K1"), P));
        QCOMPARE(boms, 1);
        QCOMPARE(saleLines(*f.session).size(), size_t(2));
        QCOMPARE(imaxno(*f.session), qint64(5));
        QCOMPARE(host.number(QStringLiteral("stextbox8")), 2.0);
        // The total is that of the two B1 lines, 2 x 50 = 100; the 500 of K1 must not enter it.
        QCOMPARE(host.number(QStringLiteral("getkey6")), 100.0);
    }

    // Layout "0" in bytes: the name full-width in 30 columns with the quantity line, then the
    // subtotal; layout "1" PRICE/TOTAL with the total in full; "2" the price display; "5"
    // nothing at all.
    void poleDisplay_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("lamp");
        QTest::addColumn<QList<QByteArray>>("pole");
        QTest::addColumn<QList<QByteArray>>("price");
        auto big5 = [](const QString& s) { return kv::db::toBig5(s); };
        // The name as stored in C(20), full-width: 紅茶 and 13 wide blanks fill 30 columns.
        const QChar w(0x3000);
        // One byte of value 12 goes out first, then three lines of 15 wide characters, which are
        // 30 bytes each in Big5. The total of 12345678 has eight digits and the subtotal line has
        // room for seven, so seven wide asterisks take its place.
        const QList<QByteArray> text{
            QByteArray(1, 12), big5(QStringLiteral("紅茶") + QString(13, w)),
            big5(QStringLiteral("Ｘ") + QString(4, w) + QStringLiteral("１") + QString(7, w) + QStringLiteral("３０")),
            big5(QStringLiteral("小計：") + QString(5, w) + QString(7, QChar(0xff0a)))}; // total 12345678
        QTest::newRow("0") << "0" << "0" << text << QList<QByteArray>{};
        // Each line is 20 characters: the label on the left and the figure set to the right. Eight
        // digits fit here, so the same total is written out.
        QTest::newRow("1") << "1" << "0"
                           << QList<QByteArray>{QByteArray(1, 12), QByteArray("PRICE:            30"),
                                                QByteArray("TOTAL:      12345678")}
                           << QList<QByteArray>{};
        // The price display gets the figure and then a lamp code, as two separate writes. Lamp "0"
        // goes with the unit price of 30 and code 1, lamp "1" with the sale's total and code 2.
        QTest::newRow("2 unit price") << "2" << "0" << QList<QByteArray>{}
                                      << QList<QByteArray>{QByteArray("\x1bQA30\r"), QByteArray("\x1bs1")};
        QTest::newRow("2 total") << "2" << "1" << QList<QByteArray>{}
                                 << QList<QByteArray>{QByteArray("\x1bQA12345678\r"), QByteArray("\x1bs2")};
        QTest::newRow("5") << "5" << "0" << QList<QByteArray>{} << QList<QByteArray>{};
    }
    void poleDisplay()
    {
        QFETCH(QString, layout);
        QFETCH(QString, lamp);
        QFETCH(QList<QByteArray>, pole);
        QFETCH(QList<QByteArray>, price);
        PosFixture f;
        PosFixture::mark(QString(), 300, QStringLiteral("1"));
        PosFixture::mark(QString(), 387, layout);
        PosFixture::mark(QStringLiteral("0"), 171, lamp);
        f.goods(QStringLiteral("G1"), QStringLiteral("紅茶"), 30);
        // Chosen to make the total one digit too long for layout "0": 2 x 6172824 + 30 = 12345678.
        f.goods(QStringLiteral("BIG"), QStringLiteral("大"), 6172824);
        f.sale(QStringLiteral("S1"));
        TestHost host(*f.session);
        host.open(QStringLiteral("S1"));
        host.control(QStringLiteral("kvmscom2"))->setPortOpen(true); // the host keeps it open
        QVERIFY(goodsLineTouch(host, QStringLiteral("BIG"), P));
        QVERIFY(goodsLineTouch(host, QStringLiteral("BIG"), P));
        // The two touches of BIG have written to the displays already. Both logs are emptied so
        // that only the output of the G1 touch is compared.
        host.logs[QStringLiteral("kvmscom")]->writes.clear();
        host.logs[QStringLiteral("kvmscom2")]->writes.clear();
        QVERIFY(goodsLineTouch(host, QStringLiteral("G1"), P));
        QCOMPARE(host.logs[QStringLiteral("kvmscom")]->writes, pole);
        QCOMPARE(host.logs[QStringLiteral("kvmscom2")]->writes, price);
    }

    // The second screen: the summary of the current line and a mirror row per line, the row of
    // a line that left the sale marked; the hook at the end.
    void secondScreen()
    {
        PosFixture f;
        f.screenTables();
        PosFixture::mark(QStringLiteral("6"), 84, QStringLiteral("10"));
        PosFixture::mark(QStringLiteral("6"), 33, QStringLiteral("1"));
        f.goods(QStringLiteral("G1"), QStringLiteral("紅茶"), 30);
        f.goods(QStringLiteral("G2"), QStringLiteral("綠茶"), 25);
        f.sale(QStringLiteral("S1"));
        TestHost host(*f.session);
        host.open(QStringLiteral("S1"));
        QVERIFY(goodsLineTouch(host, QStringLiteral("G1"), P));
        QVERIFY(goodsLineTouch(host, QStringLiteral("G2"), P));
        kv::db::Cursor* c = f.session->cursor(QStringLiteral("opitem_v"));
        // Removes the G1 line behind the engine's back. Its mirror row can only be marked by the
        // next touch, which has to compare the mirror with the lines still in the sale.
        c->goTop();
        c->deleteRow();
        QVERIFY(goodsLineTouch(host, QStringLiteral("G2"), P));
        QCOMPARE(host.hooks, (QStringList{QStringLiteral("shape9"), QStringLiteral("shape9"), QStringLiteral("shape9")}));
        QCOMPARE(host.number(QStringLiteral("stextbox2")), 3.0); // the new line stays current
        // A second session opens the tables by path, so the checks read what was stored and
        // neither use nor move the cursors of the session under test.
        kv::db::DataSession reader;
        kv::db::Cursor* rows = reader.openTable(f.path(QStringLiteral("scr2_datai.dbf")));
        QVERIFY(rows);
        QStringList got;
        for (bool more = rows->goTop(); more && !rows->eof(); more = rows->skip() && !rows->eof())
            got << QStringLiteral("%1 %2 %3").arg(rows->field(u"pkno").toInt()).arg(rows->field(u"goodname2").toText().trimmed())
                       .arg(rows->field(u"delmark").toInt());
        // The mirror keeps a row for the deleted line, marked 1, and is told apart by pkno: the
        // two G2 lines hold the same goods but have rows of their own.
        QCOMPARE(got, (QStringList{QStringLiteral("1 紅茶 1"), QStringLiteral("2 綠茶 0"), QStringLiteral("3 綠茶 0")}));
        kv::db::Cursor* summary = reader.openTable(f.path(QStringLiteral("Scr2_data.dbf")));
        QCOMPARE(summary->field(u"scr_line1").toText().trimmed(), QStringLiteral("綠茶"));
        QCOMPARE(summary->field(u"scr_line2").toText().trimmed(), QStringLiteral("1 X 25=25"));
        // The summary counts only the lines still in the sale: two of G2, 25 + 25 = 50, without
        // the 30 of the deleted one.
        QCOMPARE(summary->field(u"ItemCount").toInt(), qint64(2));
        QCOMPARE(summary->field(u"Tamount").toDouble(), 50.0);
    }
};

// Runs the tests under a QCoreApplication, without a GUI. The moc include after it is needed
// because the Q_OBJECT class is declared in this source and not in a header.
QTEST_GUILESS_MAIN(TestGoodsLine)
#include "tst_goodsline.moc"
