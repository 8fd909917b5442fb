// The sale line of the goods tile over the local tables: prices, stops, goods numbers, the
// scale, accumulation, breaks, assembly bills, totals, tax, hooks and where the line shows.
#include "posfixture.h"
#include "saleview.h"
#include "testhost.h"

#include "pos/engine/salelineengine.h"

#include "runtime/uiservice.h"

using namespace kvtest;
using kv::pos::thobjTouch;

namespace {

// The scale of the tests' host: each call of `readweight` takes the next answer.
struct Scale
{
    QVariantList answers;
    int calls = 0;
    // The handler keeps a pointer to this object, so the Scale must stay alive and in place for as
    // long as a touch may call readweight. Tests set the answers first and install before the
    // touch.
    void install()
    {
        kv::runtime::ui().forms().add(QStringLiteral("readweight"), [this](const QVariantList& args) {
            ++calls;
            Q_ASSERT(args.size() == 2);
            // A list that has run out answers 0, which the engine takes as no weight yet. A test
            // with too few answers therefore sees extra tries in calls, not an error.
            return answers.isEmpty() ? QVariant(0) : answers.takeFirst();
        });
    }
};

} // namespace

// Qt Test runs each private slot as a test, and a slot named with _data supplies the rows for the
// slot of the same name without it. Each test builds its own fixture, writes settings and goods,
// creates sale S1, opens it in a host and only then touches goods codes. The results are read back
// from the sale's lines, its header, the host's boxes and the recorded messages.
class TestSaleLine : public QObject
{
    Q_OBJECT
private slots:
    void blankCodeDoesNothing()
    {
        PosFixture f;
        f.sale(QStringLiteral("S1"));
        TestHost host(*f.session);
        host.open(QStringLiteral("S1"));
        // The 77 is a marker: had the totals run, this box would hold the sale's amount, which is
        // 0 without lines. Together with the zero grid refreshes it shows that a blank code ends
        // before any work, unlike an unknown code, which still refreshes the totals.
        host.boxes[QStringLiteral("getkey6")] = Value::number(77);
        thobjTouch(host, QStringLiteral("   "));
        QVERIFY(f.ui().shown.isEmpty());
        QCOMPARE(host.number(QStringLiteral("getkey6")), 77.0);
        QCOMPARE(host.gridRefreshes, 0);
    }

    void priceRules_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<int>("level");
        QTest::addColumn<double>("customerRate");
        QTest::addColumn<double>("goodsRate");
        QTest::addColumn<double>("listprice3");
        QTest::addColumn<QString>("priceList"); // none, blank, yesterday, today
        QTest::addColumn<bool>("history");
        QTest::addColumn<double>("price");
        QTest::addColumn<bool>("preset");
        // Both goods have a list price of 100, set in priceRules, so a result of 100 means the
        // rule fell back to it. The last column tells whether the price counts as preset and so is
        // subject to the lowest price.
        QTest::newRow("0: list price") << "0" << 3 << 0.0 << 0.0 << 80.0 << "none" << false << 100.0 << false;
        QTest::newRow("1: level 3") << "1" << 3 << 0.0 << 0.0 << 80.0 << "none" << false << 80.0 << true;
        QTest::newRow("1: level 3 at 0 charges the list price")
            << "1" << 3 << 0.0 << 0.0 << 0.0 << "none" << false << 100.0 << false;
        QTest::newRow("1: level 0") << "1" << 0 << 0.0 << 0.0 << 80.0 << "none" << false << 100.0 << false;
        QTest::newRow("1: level 12, beyond the list") << "1" << 12 << 0.0 << 0.0 << 80.0 << "none" << false << 100.0
                                                      << false;
        // The goods rate works on the customer's level price, not on the list price: 80 at 90 % is
        // 72.
        QTest::newRow("2: goods rate 90") << "2" << 3 << 0.0 << 90.0 << 80.0 << "none" << false << 72.0 << true;
        // Without a goods rate the level price of 80 is still charged but is not preset, so the
        // second goods keeps 80 despite its lowest price of 500. Rule 1 gives the same 80 as a
        // preset price.
        QTest::newRow("2: no goods rate") << "2" << 3 << 0.0 << 0.0 << 80.0 << "none" << false << 80.0 << false;
        // The customer's rate also starts from the level price: 80 at 85 % is 68.
        QTest::newRow("3: customer rate 85") << "3" << 3 << 85.0 << 0.0 << 80.0 << "none" << false << 68.0 << true;
        QTest::newRow("4: price list without end") << "4" << 0 << 0.0 << 0.0 << 80.0 << "blank" << false << 70.0
                                                   << true;
        // The end date is inclusive, so a price list ending on the day of the sale still gives its
        // 70. One day earlier, as in the next row, it no longer counts.
        QTest::newRow("4: price list ending today") << "4" << 0 << 0.0 << 0.0 << 80.0 << "today" << false << 70.0
                                                    << true;
        QTest::newRow("4: price list ended yesterday")
            << "4" << 0 << 0.0 << 0.0 << 80.0 << "yesterday" << false << 100.0 << false;
        QTest::newRow("4: no price list") << "4" << 0 << 0.0 << 0.0 << 80.0 << "none" << false << 100.0 << false;
        // The history holds a sale at 65 in March and one at 60 in January. The later date must
        // win, and since the March row is inserted first, taking the last record would wrongly
        // give 60.
        QTest::newRow("5: the latest sale") << "5" << 0 << 0.0 << 0.0 << 80.0 << "none" << true << 65.0 << true;
        QTest::newRow("5: never sold") << "5" << 0 << 0.0 << 0.0 << 80.0 << "none" << false << 100.0 << false;
        // Level, rates, price list and history are all filled in here, so the 100 shows that an
        // unknown rule uses none of them.
        QTest::newRow("7: no such rule") << "7" << 3 << 85.0 << 90.0 << 80.0 << "blank" << true << 100.0 << false;
    }
    // The rule price, and whether it is a preset price: a preset price below the goods' lowest
    // price is raised to it when no promotion is switched on.
    void priceRules()
    {
        QFETCH(QString, rule);
        QFETCH(int, level);
        QFETCH(double, customerRate);
        QFETCH(double, goodsRate);
        QFETCH(double, listprice3);
        QFETCH(QString, priceList);
        QFETCH(bool, history);
        QFETCH(double, price);
        QFETCH(bool, preset);
        PosFixture f;
        // This position chooses the rule under test, so its value comes straight from the data
        // row.
        PosFixture::mark(QStringLiteral("3"), 133, rule);
        // Without this setting each customer would count as level 0 and the rows for level 3 could
        // not reach listprice3.
        PosFixture::mark(QString(), 274, QStringLiteral("1"));
        PosFixture::mark(QStringLiteral("a"), 241, QStringLiteral("1")); // preset prices keep their priority
        f.insert(QStringLiteral("ctm"), {{QStringLiteral("ctmno"), Value::text(QStringLiteral("C1"))},
                                         {QStringLiteral("outside"), Value::number(level)},
                                         {QStringLiteral("discrate"), Value::number(customerRate, 2)}});
        // The two goods differ only in their lowest price. G1 has none and shows the rule's own
        // price, while G2's 500 lies above each price in the table, so any raising is plain to
        // see.
        for (const auto& [g, lowest] : {std::pair{QStringLiteral("G1"), 0.0}, std::pair{QStringLiteral("G2"), 500.0}}) {
            f.goods(g, QStringLiteral("可樂"), 100,
                    {{QStringLiteral("listprice3"), Value::number(listprice3, 4)},
                     {QStringLiteral("discrate"), Value::number(goodsRate, 2)},
                     {QStringLiteral("limitprice"), Value::number(lowest, 4)}});
            if (priceList != u"none") {
                // A null date stands for a price list without an end. The other two dates lie on
                // either side of the limit: the day of the sale and the day before it.
                const QDate end = priceList == u"blank"   ? QDate()
                                : priceList == u"today" ? QDate(2024, 6, 12)
                                                        : QDate(2024, 6, 11);
                f.insert(QStringLiteral("cgitem"), {{QStringLiteral("goodno"), Value::text(g)},
                                                    {QStringLiteral("ctmno"), Value::text(QStringLiteral("C1"))},
                                                    {QStringLiteral("saleprice"), Value::number(70)},
                                                    {QStringLiteral("edate"), Value::date(end)}});
            }
            if (history)
                for (const auto& [day, p] : {std::pair{QDate(2024, 3, 1), 65.0}, std::pair{QDate(2024, 1, 1), 60.0}})
                    f.insert(QStringLiteral("opitem"), {{QStringLiteral("tradeno"), Value::text(QStringLiteral("OLD"))},
                                                        {QStringLiteral("goodno"), Value::text(g)},
                                                        {QStringLiteral("ctmno"), Value::text(QStringLiteral("C1"))},
                                                        {QStringLiteral("tradedate"), Value::date(day)},
                                                        {QStringLiteral("saleprice"), Value::number(p)}});
        }
        f.sale(QStringLiteral("S1"));
        TestHost host(*f.session);
        host.open(QStringLiteral("S1"));
        // The customer is read from this box during the touch, so it has to be filled before the
        // first one.
        host.boxes[QStringLiteral("fgetkey2")] = Value::text(QStringLiteral("C1"));
        thobjTouch(host, QStringLiteral("G1"));
        thobjTouch(host, QStringLiteral("G2"));
        const std::vector<Line> lines = saleLines(*f.session);
        QCOMPARE(lines.size(), size_t(2));
        QCOMPARE(lines[0].price, price);
        QCOMPARE(lines[0].price2, price);
        // With rule 1 at level 3, G1 sells at 80 and G2 is raised from 80 to 500. With rule 0 the
        // price is not preset, so both goods stay at 100 even though G2's lowest price is higher.
        QCOMPARE(lines[1].price, preset ? 500.0 : price);
    }

    // With position 274 "0" every customer counts as level 0; the customer number is the
    // box's first 10 characters.
    void customerLevel()
    {
        PosFixture f;
        PosFixture::mark(QStringLiteral("3"), 133, QStringLiteral("1"));
        f.insert(QStringLiteral("ctm"), {{QStringLiteral("ctmno"), Value::text(QStringLiteral("C123456789"))},
                                         {QStringLiteral("outside"), Value::number(1)}});
        f.goods(QStringLiteral("G1"), QStringLiteral("可樂"), 100, {{QStringLiteral("listprice1"), Value::number(90)}});
        f.sale(QStringLiteral("S1"));
        TestHost host(*f.session);
        host.open(QStringLiteral("S1"));
        // The two leading blanks must go before the cut to 10 characters. What remains is
        // C123456789 without XYZ; cutting first would leave only C1234567, which matches no
        // customer.
        host.boxes[QStringLiteral("fgetkey2")] = Value::text(QStringLiteral("  C123456789XYZ"));
        PosFixture::mark(QString(), 274, QStringLiteral("1"));
        thobjTouch(host, QStringLiteral("G1"));
        // The setting changes between two touches on the same open host, so the engine has to read
        // it anew for each touch. The first line gets listprice1 of 90 and the second the list
        // price of 100.
        PosFixture::mark(QString(), 274, QStringLiteral("0"));
        thobjTouch(host, QStringLiteral("G1"));
        const std::vector<Line> lines = saleLines(*f.session);
        QCOMPARE(lines[0].price, 90.0);
        QCOMPARE(lines[1].price, 100.0);
    }

    void stopSale_data()
    {
        QTest::addColumn<int>("gmark");
        QTest::addColumn<int>("from"); // days from today; 99 for a blank date
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("stopped");
        // The day of the sale is 2024/06/12, so -1 and 1 mean the 11th and the 13th.
        QTest::newRow("within the stop") << 0 << -1 << 1 << true;
        // Both ends of the stop are inclusive, so a stop of a single day holds on that day.
        QTest::newRow("its first and last day today") << 0 << 0 << 0 << true;
        // A blank first day counts as already begun.
        QTest::newRow("blank first day") << 0 << 99 << 1 << true;
        // The dates alone would stop this sale; a gmark of 1 lifts the stop.
        QTest::newRow("sale resumed") << 1 << -1 << 1 << false;
        QTest::newRow("days passed") << 0 << -5 << -1 << false;
        QTest::newRow("not begun") << 0 << 1 << 5 << false;
        // A blank last day means no stop at all. This is the reverse of the price list in
        // priceRules, where a blank end date leaves the list open.
        QTest::newRow("blank last day") << 0 << -1 << 99 << false;
    }
    void stopSale()
    {
        QFETCH(int, gmark);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, stopped);
        PosFixture f;
        const QDate today(2024, 6, 12);
        // The value 99 is turned into a null date before any arithmetic, so it can never serve as
        // a real distance in days.
        auto day = [&](int d) { return d == 99 ? QDate() : today.addDays(d); };
        f.goods(QStringLiteral("G1"), QStringLiteral("可樂"), 25);
        f.insert(QStringLiteral("endsales"), {{QStringLiteral("goodno"), Value::text(QStringLiteral("G1"))},
                                              {QStringLiteral("gmark"), Value::number(gmark)},
                                              {QStringLiteral("besdate"), Value::date(day(from))},
                                              {QStringLiteral("eesdate"), Value::date(day(to))}});
        f.sale(QStringLiteral("S1"));
        TestHost host(*f.session);
        host.open(QStringLiteral("S1"));
        // A marker value: the totals would replace the 5 with the sale's amount, so it survives
        // only if a stopped touch ends before them.
        host.boxes[QStringLiteral("getkey6")] = Value::number(5);
        thobjTouch(host, QStringLiteral("G1"));
        QCOMPARE(saleLines(*f.session).size(), size_t(stopped ? 0 : 1));
        if (stopped) {
            // A blank first day prints as ten blanks, the width of a date like 2024/06/12. The day
            // number is built as 12 plus the distance, which works only while the result stays
            // within June; rows with larger distances would need real date formatting.
            const QString shown = from == 99 ? QStringLiteral("          ") : QStringLiteral("2024/06/%1").arg(12 + from, 2, 10, QLatin1Char('0'));
            QCOMPARE(f.ui().messages(),
                     QStringList{QStringLiteral("S此商品目前於") + shown + u'~'
                                 + QStringLiteral("2024/06/%1").arg(12 + to, 2, 10, QLatin1Char('0'))
                                 + QStringLiteral("停賣狀態,請選擇其它商品")});
            QCOMPARE(host.number(QStringLiteral("getkey6")), 5.0); // the boxes keep their values
            // A stopped code leaves the grid alone, whereas an unknown code or a failed weighing
            // still refreshes it.
            QCOMPARE(host.gridRefreshes, 0);
        } else {
            QVERIFY(f.ui().messages().isEmpty());
        }
    }

    // A code that is a goods number and another goods' barcode is the goods number; a barcode
    // gives its goods' number; a code no goods has shows its message and still refreshes the
    // totals with the sale's last line.
    void goodsNumbers()
    {
        PosFixture f;
        f.goods(QStringLiteral("G1"), QStringLiteral("可樂"), 25);
        // G2 carries G1's number as its barcode, so the code G1 fits two goods. The test then
        // expects the goods number to win over the barcode.
        f.goods(QStringLiteral("G2"), QStringLiteral("雪碧"), 30, {{QStringLiteral("gbarcode"), Value::text(QStringLiteral("G1"))}});
        f.goods(QStringLiteral("G3"), QStringLiteral("茶"), 40, {{QStringLiteral("gbarcode"), Value::text(QStringLiteral("471000"))}});
        // The sale starts with its key counter at 7, so the two lines take keys 8 and 9. This
        // keeps the keys apart from the line numbers 1 and 2, and a mix-up of the two would show.
        f.sale(QStringLiteral("S1"), 7);
        TestHost host(*f.session);
        host.open(QStringLiteral("S1"));
        thobjTouch(host, QStringLiteral("G1"));
        thobjTouch(host, QStringLiteral("471000"));
        thobjTouch(host, QStringLiteral("NOPE"));
        const std::vector<Line> lines = saleLines(*f.session);
        QCOMPARE(lines.size(), size_t(2));
        QCOMPARE(lines[0].goodno, QStringLiteral("G1"));
        QCOMPARE(lines[1].goodno, QStringLiteral("G3"));
        QCOMPARE(lines[1].line_no, 2.0);
        QCOMPARE(lines[1].pkno, qint64(9));
        QCOMPARE(headerField(*f.session, QStringLiteral("imaxno")), 9.0); // the unknown code took no key
        QCOMPARE(f.ui().messages(), QStringList{QStringLiteral("S無此貨品,請重新輸入")});
        QCOMPARE(host.number(QStringLiteral("stextbox8")), 2.0);
        // The amount is 25 for G1 plus 40 for G3. The touch of NOPE comes last and must leave it
        // as it was.
        QCOMPARE(host.number(QStringLiteral("getkey6")), 65.0);
        QCOMPARE(host.text(QStringLiteral("stextbox1")), QStringLiteral("茶"));
        QCOMPARE(currentKey(*f.session), qint64(9));
        // All three touches refresh the grid, including the one whose code was not found.
        QCOMPARE(host.gridRefreshes, 3);
    }

    // The layout set below is a leading 1 followed by pairs of start and length: 01 and 05 for the
    // goods number, 06 and 03 for the price, 09 and 02 for the remark. Positions count from 1.
    void compositeBarcode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("goodno");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("rem");
        // The code splits into A0001, 125 and XY. The price in the barcode replaces the goods'
        // list price of 10.
        QTest::newRow("goods part found: barcode price") << "A0001125XY" << "A0001" << 125.0 << "XY";
        // B9999 is no goods number, but it is the barcode of B0002, so the goods part goes through
        // the same barcode lookup as a plain code. The price part 090 reads as 90.
        QTest::newRow("goods part by its barcode") << "B9999090ZZ" << "B0002" << 90.0 << "ZZ";
        // The whole code is tried before it is split. As it is a goods number itself, the 050
        // inside it is not taken as a price and the list price of 30 holds, yet the last two
        // characters still become the remark.
        QTest::newRow("the whole code a goods number: rule price, remark cut")
            << "ZZZZZ050RM" << "ZZZZZ050RM" << 30.0 << "RM";
    }
    void compositeBarcode()
    {
        QFETCH(QString, code);
        QFETCH(QString, goodno);
        QFETCH(double, price);
        QFETCH(QString, rem);
        PosFixture f;
        // Goods number characters 1-5, price 6-8, remark 9-10.
        PosFixture::mark(QStringLiteral("5"), 206, QStringLiteral("1010506030902"));
        f.goods(QStringLiteral("A0001"), QStringLiteral("肉"), 10);
        f.goods(QStringLiteral("B0002"), QStringLiteral("魚"), 10, {{QStringLiteral("gbarcode"), Value::text(QStringLiteral("B9999"))}});
        f.goods(QStringLiteral("ZZZZZ050RM"), QStringLiteral("蝦"), 30);
        f.sale(QStringLiteral("S1"));
        TestHost host(*f.session);
        host.open(QStringLiteral("S1"));
        thobjTouch(host, code);
        const std::vector<Line> lines = saleLines(*f.session);
        QCOMPARE(lines.size(), size_t(1));
        QCOMPARE(lines[0].goodno, goodno);
        QCOMPARE(lines[0].price, price);
        QCOMPARE(lines[0].rem, rem);
    }

    void weighing_data()
    {
        QTest::addColumn<bool>("textForm");
        QTest::addColumn<QVariantList>("answers");
        QTest::addColumn<int>("calls");
        QTest::addColumn<double>("qty"); // 0: no line
        QTest::addColumn<QString>("rem");
        // A zero reading is tried again. The third answer, 0.35 less the tare of 0.05, gives a
        // quantity of 0.30.
        QTest::newRow("weight at the third try") << false << QVariantList{0, 0, 0.35} << 3 << 0.30 << "";
        // Any reading other than zero ends the tries, even when nothing is left after the tare, so
        // the scale is asked once only.
        QTest::newRow("reading equal to the tare") << false << QVariantList{0.05} << 1 << 0.0 << "";
        // The 1.0 waiting in the list would make a valid line; one call shows that a reading below
        // the tare is not tried again.
        QTest::newRow("reading below the tare") << false << QVariantList{0.03, 1.0} << 1 << 0.0 << "";
        // The tries stop after three, so the fourth answer is never read.
        QTest::newRow("three zeros") << false << QVariantList{0, 0, 0, 1.0} << 3 << 0.0 << "";
        // In the text form the weight stands before the comma and the remark's parts after it,
        // separated by dots. From 0.35,0.5.6 come 0.30 after the tare and the remark 5兩6 with a
        // leading blank; the zero in front of 斤 is left out. An all-zero text counts as no weight
        // and is tried again.
        QTest::newRow("catty and tael text")
            << true << QVariantList{QStringLiteral("0,0.0.0"), QStringLiteral("0.35,0.5.6")} << 2 << 0.30
            << QStringLiteral(" 5兩6");
        // All three parts are filled here, so the remark has 斤 as well. The tare lowers only the
        // quantity, 1.25 to 1.20, while the remark keeps the figures as the scale sent them.
        QTest::newRow("catty text") << true << QVariantList{QStringLiteral("1.25,2.1.3")} << 1 << 1.20
                                    << QStringLiteral(" 2斤1兩3");
    }
    // A weighing item takes its quantity from the scale, less its tare; a reading at or below
    // the tare, or none after every try, adds no line and takes no key.
    void weighing()
    {
        QFETCH(bool, textForm);
        QFETCH(QVariantList, answers);
        QFETCH(int, calls);
        QFETCH(double, qty);
        QFETCH(QString, rem);
        PosFixture f;
        PosFixture::decimals(0, 2, 0);
        PosFixture::mark(QStringLiteral("0"), 172, QStringLiteral("1003"));
        PosFixture::mark(QStringLiteral("0"), 177, QStringLiteral("03"));
        PosFixture::mark(QStringLiteral("0"), 184, textForm ? QStringLiteral("1") : QStringLiteral("0"));
        // The weightmk flag sends the goods to the scale and wgw holds its tare of 0.05.
        f.goods(QStringLiteral("W1"), QStringLiteral("蝦"), 300,
                {{QStringLiteral("weightmk"), Value::number(1)}, {QStringLiteral("wgw"), Value::number(0.05, 3)}});
        f.sale(QStringLiteral("S1"), 4);
        TestHost host(*f.session);
        host.open(QStringLiteral("S1"));
        Scale scale;
        scale.answers = answers;
        scale.install();
        thobjTouch(host, QStringLiteral("W1"));
        QCOMPARE(scale.calls, calls);
        const std::vector<Line> lines = saleLines(*f.session);
        // A quantity of 0 in the row means that no line is expected. The key counter must then
        // stay at its starting 4, since a key taken for a line that is never added would leave a
        // gap.
        if (qty == 0) {
            QVERIFY(lines.empty());
            QCOMPARE(f.ui().messages(), QStringList{QStringLiteral("S讀取重量為0,請重試!")});
            QCOMPARE(headerField(*f.session, QStringLiteral("imaxno")), 4.0);
            QCOMPARE(host.gridRefreshes, 1); // the totals still run
        } else {
            QCOMPARE(lines.size(), size_t(1));
            // The quantity is a difference of binary fractions, and QCOMPARE allows for the tiny
            // rounding error in doubles, so 0.35 less 0.05 passes as 0.30.
            QCOMPARE(lines[0].qty, qty);
            QCOMPARE(lines[0].rem, rem);
            QVERIFY(f.ui().messages().isEmpty());
        }
    }

    void quantityBreaks_data()
    {
        QTest::addColumn<double>("qty");
        QTest::addColumn<bool>("breaks");
        QTest::addColumn<double>("price");
        // The limits are 10 at a price of 90 and 50 at a price of 80. A quantity takes the first
        // limit that it does not exceed: 5 falls under 10, and 30 passes 10 but stays under 50.
        QTest::newRow("5 within the first break") << 5.0 << true << 90.0;
        QTest::newRow("30 within the second") << 30.0 << true << 80.0;
        // Beyond the last limit the last break's price stays in force; the price does not return
        // to 100.
        QTest::newRow("60 beyond the last") << 60.0 << true << 80.0;
        QTest::newRow("no breaks: the list price, not the dealer price") << 5.0 << false << 100.0;
    }
    void quantityBreaks()
    {
        QFETCH(double, qty);
        QFETCH(bool, breaks);
        QFETCH(double, price);
        PosFixture f;
        PosFixture::mark(QStringLiteral("9"), 392, QStringLiteral("1"));
        // Price rule 1 and a customer of level 1 would normally charge listprice1, as
        // customerLevel shows. They are set here so that the row without breaks can prove that
        // this dealer price of 70 is not used.
        PosFixture::mark(QStringLiteral("3"), 133, QStringLiteral("1"));
        PosFixture::mark(QString(), 274, QStringLiteral("1"));
        PosFixture::mark(QStringLiteral("0"), 172, QStringLiteral("10"));
        f.insert(QStringLiteral("ctm"), {{QStringLiteral("ctmno"), Value::text(QStringLiteral("C1"))},
                                         {QStringLiteral("outside"), Value::number(1)}});
        // The goods is a weighing item so that the test can choose its quantity through the scale.
        // It has no tare, so the reading becomes the quantity unchanged.
        Fields more{{QStringLiteral("weightmk"), Value::number(1)}, {QStringLiteral("listprice1"), Value::number(70)}};
        if (breaks)
            more.insert(more.end(), {{QStringLiteral("maxqty1"), Value::number(10)},
                                     {QStringLiteral("mprice1"), Value::number(90)},
                                     {QStringLiteral("maxqty2"), Value::number(50)},
                                     {QStringLiteral("mprice2"), Value::number(80)}});
        f.goods(QStringLiteral("G1"), QStringLiteral("米"), 100, more);
        f.sale(QStringLiteral("S1"));
        TestHost host(*f.session);
        host.open(QStringLiteral("S1"));
        host.boxes[QStringLiteral("fgetkey2")] = Value::text(QStringLiteral("C1"));
        Scale scale;
        scale.answers = {qty};
        scale.install();
        thobjTouch(host, QStringLiteral("G1"));
        const std::vector<Line> lines = saleLines(*f.session);
        QCOMPARE(lines[0].qty, qty);
        QCOMPARE(lines[0].price, price);
        QCOMPARE(lines[0].price2, price);
        // A break price is stored as the line's own price and not as a discount, so the rate stays
        // at 100.
        QCOMPARE(lines[0].discrate, 100.0);
    }

    void accumulation_data()
    {
        QTest::addColumn<bool>("on");
        QTest::newRow("accumulation on") << true;
        QTest::newRow("accumulation off") << false;
    }
    // An assembled item of two components: its line at the rule price and two attached lines
    // at 0 whose line numbers are their keys; a second touch with accumulation on grows the
    // item and its components by their quantity per unit, off adds the three lines again.
    void accumulation()
    {
        QFETCH(bool, on);
        PosFixture f;
        kv::runtime::globals().assign(QStringLiteral("_xSoftverno"), Value::text(QStringLiteral("001")),
                                      kv::runtime::Scope::Global);
        PosFixture::mark(QStringLiteral("7"), 84, QStringLiteral("1"));
        PosFixture::mark(QStringLiteral("9"), 393, on ? QStringLiteral("1") : QStringLiteral("0"));
        PosFixture::mark(QString(), 328, QStringLiteral("0")); // standard cost
        f.goods(QStringLiteral("SET"), QStringLiteral("套餐"), 120,
                {{QStringLiteral("cobmk"), Value::number(1)}, {QStringLiteral("scost"), Value::number(50)}});
        f.goods(QStringLiteral("P1"), QStringLiteral("漢堡"), 60, {{QStringLiteral("scost"), Value::number(20)}});
        f.goods(QStringLiteral("P2"), QStringLiteral("薯條"), 40, {{QStringLiteral("scost"), Value::number(8)}});
        f.insert(QStringLiteral("bom"), {{QStringLiteral("prodno"), Value::text(QStringLiteral("SET"))}});
        // The components are inserted in reverse, P2 with line number 2 before P1 with line number
        // 1. The checks below expect P1 first, so the engine has to follow line_no and not the
        // order of the records.
        f.insert(QStringLiteral("bitem"), {{QStringLiteral("prodno"), Value::text(QStringLiteral("SET"))},
                                           {QStringLiteral("line_no"), Value::number(2)},
                                           {QStringLiteral("goodno"), Value::text(QStringLiteral("P2"))},
                                           {QStringLiteral("bomqty"), Value::number(1)}});
        f.insert(QStringLiteral("bitem"), {{QStringLiteral("prodno"), Value::text(QStringLiteral("SET"))},
                                           {QStringLiteral("line_no"), Value::number(1)},
                                           {QStringLiteral("goodno"), Value::text(QStringLiteral("P1"))},
                                           {QStringLiteral("bomqty"), Value::number(2)}});
        // The counter starts at 10, so the first touch takes 11 for the item, 12 for P1 and 13 for
        // P2.
        f.sale(QStringLiteral("S1"), 10);
        TestHost host(*f.session);
        host.open(QStringLiteral("S1"));
        thobjTouch(host, QStringLiteral("SET"));
        std::vector<Line> lines = saleLines(*f.session);
        QCOMPARE(lines.size(), size_t(3));
        QCOMPARE(lines[0].pkno, qint64(11));
        QCOMPARE(lines[0].line_no, 1.0);
        QCOMPARE(lines[0].price, 120.0);
        QCOMPARE(lines[0].cost, 50.0);
        QCOMPARE(lines[1].goodno, QStringLiteral("P1"));
        // An attached line has its key as its line number, while the item's own line is numbered 1
        // in the usual way. This affects the numbering of later lines, which continue from the
        // highest number.
        QCOMPARE(lines[1].line_no, 12.0);
        QCOMPARE(lines[1].pkno, qint64(12));
        // One SET needs two of P1, so the first touch already gives a quantity of 2. Its price is
        // 0 because the item's 120 covers the components, while its cost of 20 is kept per piece.
        QCOMPARE(lines[1].qty, 2.0);
        QCOMPARE(lines[1].price, 0.0);
        QCOMPARE(lines[1].cost, 20.0);
        QCOMPARE(lines[1].okind, QStringLiteral("附"));
        QCOMPARE(lines[1].prodno, QStringLiteral("SET"));
        // The note holds a 2 aligned to the right with blanks, equal to the component's bomqty.
        QCOMPARE(lines[1].gnote15, QStringLiteral("            2"));
        QCOMPARE(lines[2].goodno, QStringLiteral("P2"));
        QCOMPARE(lines[2].line_no, 13.0);
        QCOMPARE(currentKey(*f.session), qint64(11)); // the item's line stays the touched one

        thobjTouch(host, QStringLiteral("SET"));
        lines = saleLines(*f.session);
        if (on) {
            // The item grows from 1 to 2, P1 from 2 to 4 and P2 from 1 to 2. No line is added, so
            // the counter stays at 13.
            QCOMPARE(lines.size(), size_t(3));
            QCOMPARE(lines[0].qty, 2.0);
            QCOMPARE(lines[1].qty, 4.0);
            QCOMPARE(lines[2].qty, 2.0);
            QCOMPARE(headerField(*f.session, QStringLiteral("imaxno")), 13.0);
        } else {
            // Without accumulation the second touch takes keys 14, 15 and 16 for another full set
            // of lines.
            QCOMPARE(lines.size(), size_t(6));
            QCOMPARE(lines[3].line_no, 14.0); // after the highest: the last component's key
            QCOMPARE(lines[3].pkno, qint64(14));
            QCOMPARE(headerField(*f.session, QStringLiteral("imaxno")), 16.0);
        }
        // The total quantity is the same either way: 2 + 4 + 2 with accumulation, or 1 + 2 + 1
        // twice without it. The amount also agrees at 2 times 120, since the attached lines cost
        // nothing.
        QCOMPARE(host.number(QStringLiteral("stextbox9")), on ? 8.0 : 8.0);
        QCOMPARE(host.number(QStringLiteral("getkey6")), 240.0);
    }

    // The stock warning after the sale, and the goods hook with the touched line current.
    void stockAndHooks()
    {
        PosFixture f;
        PosFixture::mark(QStringLiteral("9"), 397, QStringLiteral("1"));
        PosFixture::mark(QStringLiteral("7"), 255, QStringLiteral("1"));
        // The stock of 3 equals the safety stock, so it is not yet below it. Selling one leaves 2,
        // and the warning depends on this remaining stock. The pgmark flag asks for the goods
        // hook.
        f.goods(QStringLiteral("G1"), QStringLiteral("可樂"), 25,
                {{QStringLiteral("quantity"), Value::number(3)},
                 {QStringLiteral("safeqty"), Value::number(3)},
                 {QStringLiteral("pgmark"), Value::number(1)}});
        // G2 has no safety stock and no pgmark, so its touch must bring neither a warning nor the
        // goods hook.
        f.goods(QStringLiteral("G2"), QStringLiteral("茶"), 25, {{QStringLiteral("quantity"), Value::number(9)}});
        f.sale(QStringLiteral("S1"));
        TestHost host(*f.session);
        host.open(QStringLiteral("S1"));
        thobjTouch(host, QStringLiteral("G2"));
        // The -1 can be no line's key, so it would reveal a hook that never ran.
        qint64 atHook = -1;
        host.onHook[QStringLiteral("shape48")] = [&] { atHook = currentKey(*f.session); };
        thobjTouch(host, QStringLiteral("G1"));
        QCOMPARE(f.ui().messages(), QStringList{QStringLiteral("S注意!銷售後庫存量: 2 將小於安全庫存")});
        // The first shape9 belongs to G2. For G1 the goods hook shape48 runs before shape9.
        QCOMPARE(host.hooks, (QStringList{QStringLiteral("shape9"), QStringLiteral("shape48"), QStringLiteral("shape9")}));
        // G1's line has key 2 and is already current when the hook runs, so a hook may read or
        // change the touched line.
        QCOMPARE(atHook, qint64(2));
    }

    void tax_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("perGoods");
        QTest::addColumn<double>("tax");
        QTest::addColumn<double>("taxable");
        QTest::addColumn<double>("zeroRated");
        // The four goods add up to 100 + 50 + 30 + 40 = 220, and 5 % of that is 11. The sale's own
        // rate of 10 would give 22.
        QTest::newRow("triplicate: 5 % of the amount, not the rate") << "三聯" << false << 11.0 << 220.0 << 0.0;
        // The taxable 168 equals 220 less B's 50, which is free of tax, and less D's special tax
        // of 2. C's zero-rated 30 is still part of it and is also reported by itself.
        QTest::newRow("triplicate by the goods' flags: the sale's rate") << "三聯" << true << 14.0 << 168.0 << 30.0;
        // The tax stays at the 7 already in the box, but the header's taxable and zero-rated
        // amounts are still worked out from the goods' flags.
        QTest::newRow("another kind keeps the tax box") << "二聯" << true << 7.0 << 168.0 << 30.0;
    }
    void tax()
    {
        QFETCH(QString, kind);
        QFETCH(bool, perGoods);
        QFETCH(double, tax);
        QFETCH(double, taxable);
        QFETCH(double, zeroRated);
        PosFixture f;
        // This setting decides whether the goods' tax flags count. With 0 the flags are ignored
        // and the whole 220 is taxable.
        PosFixture::mark(QStringLiteral("5"), 394, perGoods ? QStringLiteral("!") : QStringLiteral("0"));
        f.goods(QStringLiteral("A"), QStringLiteral("一般"), 100);
        f.goods(QStringLiteral("B"), QStringLiteral("免稅"), 50, {{QStringLiteral("notaxmk"), Value::number(1)}});
        f.goods(QStringLiteral("C"), QStringLiteral("零稅"), 30, {{QStringLiteral("zmark"), Value::number(1)}});
        f.goods(QStringLiteral("D"), QStringLiteral("特稅"), 40,
                {{QStringLiteral("staxmk"), Value::number(1)}, {QStringLiteral("stax"), Value::number(2)}});
        // The last argument is the sale's tax rate. It differs from the fixed 5 % so that the rows
        // can tell which of the two was used.
        f.sale(QStringLiteral("S1"), 0, 10);
        TestHost host(*f.session);
        host.open(QStringLiteral("S1"));
        host.boxes[QStringLiteral("getkey11")] = Value::text(kind);
        // The box is filled before the touches so that a kept tax can be told from a computed one:
        // none of the other rows expects 7.
        host.boxes[QStringLiteral("getkey7")] = Value::number(7);
        for (const char* g : {"A", "B", "C", "D"})
            thobjTouch(host, QString::fromLatin1(g));
        QCOMPARE(host.number(QStringLiteral("getkey6")), 220.0);
        QCOMPARE(host.number(QStringLiteral("getkey7")), tax);
        // The grand total adds whichever tax ends up in the box, giving 231, 234 and 227 for the
        // three rows.
        QCOMPARE(host.number(QStringLiteral("stextbox3")), 220.0 + tax);
        QCOMPARE(headerField(*f.session, QStringLiteral("taxamount")), taxable);
        QCOMPARE(headerField(*f.session, QStringLiteral("taxamount0")), zeroRated);
    }

    // The current line goes to the pole display, the price display or the second screen as
    // the settings choose; an empty settings string drives none.
    void outputs_data()
    {
        QTest::addColumn<QString>("pos91");
        QTest::addColumn<QString>("pos208");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("poleWrites");
        QTest::addColumn<int>("priceWrites");
        QTest::addColumn<bool>("screen");
        QTest::newRow("settings left empty") << "0" << "0" << "0" << 0 << 0 << false;
        QTest::newRow("pole display") << "1" << "0" << "0" << 3 << 0 << false;
        // The pole display is switched on by any character from 1 upwards, so 5 acts like 1. Mode
        // 1 leads to the pole just as mode 0 does.
        QTest::newRow("any character after 1") << "5" << "0" << "1" << 3 << 0 << false;
        // Mode 2 sends the line to the price display in place of the pole, although position 91 is
        // on.
        QTest::newRow("price display") << "1" << "0" << "2" << 0 << 2 << false;
        // The second screen takes precedence: position 91 is on as well, yet the pole gets
        // nothing.
        QTest::newRow("second screen") << "1" << "1" << "0" << 0 << 0 << true;
    }
    void outputs()
    {
        QFETCH(QString, pos91);
        QFETCH(QString, pos208);
        QFETCH(QString, mode);
        QFETCH(int, poleWrites);
        QFETCH(int, priceWrites);
        QFETCH(bool, screen);
        PosFixture f;
        f.screenTables();
        PosFixture::mark(QStringLiteral("3"), 91, pos91);
        PosFixture::mark(QStringLiteral("6"), 208, pos208);
        // The mode is the second character of the text written here, so a 0 has to go in front of
        // it.
        PosFixture::mark(QStringLiteral("6"), 380, QStringLiteral("0") + mode);
        f.goods(QStringLiteral("G1"), QStringLiteral("可樂"), 25);
        f.sale(QStringLiteral("S1"));
        TestHost host(*f.session);
        host.open(QStringLiteral("S1"));
        // The port is opened for each row alike, so a row without price writes proves the choice
        // made by the settings and not a closed port.
        host.control(QStringLiteral("kvmscom2"))->setPortOpen(true);
        thobjTouch(host, QStringLiteral("G1"));
        QCOMPARE(host.logs[QStringLiteral("kvmscom")]->writes.size(), poleWrites);
        QCOMPARE(host.logs[QStringLiteral("kvmscom2")]->writes.size(), priceWrites);
        kv::db::Cursor* summary = f.session->openTable(f.path(QStringLiteral("Scr2_data.dbf")));
        QVERIFY(summary);
        // When the second screen is off, its record must stay untouched. QString compares a null
        // string equal to an empty one, so the empty field matches QString().
        QCOMPARE(summary->field(u"scr_line1").toText(), screen ? QStringLiteral("可樂") : QString());
        if (screen) {
            // The second line reads quantity, price and amount: one piece at 25 makes 25.
            QCOMPARE(summary->field(u"scr_line2").toText(), QStringLiteral("1 X 25=25"));
            QCOMPARE(summary->field(u"ItemCount").toInt(), qint64(1));
            QCOMPARE(summary->field(u"Tamount").toDouble(), 25.0);
            QCOMPARE(summary->field(u"Autoexit").toInt(), qint64(1)); // the tiles never touch it
        }
    }

    // With the second screen's lines on, each new line gets its row and an accumulated touch
    // refreshes the rows of every line.
    void screenLines()
    {
        PosFixture f;
        f.screenTables();
        PosFixture::mark(QStringLiteral("6"), 208, QStringLiteral("1"));
        PosFixture::mark(QStringLiteral("6"), 308, QStringLiteral("1"));
        // Accumulation makes the third touch grow G1's line, so three touches leave two sale lines
        // and two screen rows.
        PosFixture::mark(QStringLiteral("9"), 393, QStringLiteral("1"));
        f.goods(QStringLiteral("G1"), QStringLiteral("可樂"), 25);
        f.goods(QStringLiteral("G2"), QStringLiteral("茶"), 30);
        f.sale(QStringLiteral("S1"));
        TestHost host(*f.session);
        host.open(QStringLiteral("S1"));
        thobjTouch(host, QStringLiteral("G1"));
        thobjTouch(host, QStringLiteral("G2"));
        thobjTouch(host, QStringLiteral("G1"));
        kv::db::Cursor* rows = f.session->openTable(f.path(QStringLiteral("scr2_datai.dbf")));
        QVERIFY(rows);
        QCOMPARE(rows->recCount(), qint64(2));
        // The cursor's position after the engine's writes is not assumed, so the test moves to the
        // first record before reading it.
        rows->goTop();
        QCOMPARE(rows->field(u"goodname2").toText(), QStringLiteral("可樂"));
        // The row was written with a quantity of 1 at the first touch and must show 2 after the
        // third. Its key is still 1, so the row continues to belong to the same sale line.
        QCOMPARE(rows->field(u"tradeqty").toDouble(), 2.0);
        QCOMPARE(rows->field(u"pkno").toInt(), qint64(1));
    }
};

// This main creates only a QCoreApplication, so nothing the tests reach may need a window or a
// widget. The moc file included below is required because the Q_OBJECT class is defined in this
// source and not in a header.
QTEST_GUILESS_MAIN(TestSaleLine)
#include "tst_saleline.moc"
