// The promotion steps of the sale line: windows, weekdays, time promotions against preset and
// lowest prices, quantity promotions through the add-on dialog, time-limited sales.
#include "posfixture.h"
#include "saleview.h"
#include "testhost.h"

#include "pos/engine/promotions.h"
#include "pos/engine/salelineengine.h"

#include "runtime/globals.h"
#include "runtime/uiservice.h"

using namespace kvtest;
using kv::pos::thobjTouch;

namespace {

// A promotion row of goods G1 valid all day every day of June 2024, with more fields.
Fields promotion(const Fields& more)
{
    // The base row names no weekday flag and no price, so a caller adds just what its case is
    // about. The end time 23:59 belongs to the window, since the bounds count as inside.
    Fields f{{QStringLiteral("goodno"), Value::text(QStringLiteral("G1"))},
             {QStringLiteral("begdate"), Value::date(QDate(2024, 6, 1))},
             {QStringLiteral("enddate"), Value::date(QDate(2024, 6, 30))},
             {QStringLiteral("beghour"), Value::number(0)},
             {QStringLiteral("begmin"), Value::number(0)},
             {QStringLiteral("endhour"), Value::number(23)},
             {QStringLiteral("endmin"), Value::number(59)}};
    // A field that already exists is overwritten in place and a new one is appended, so the base
    // names never appear twice. A test can therefore move enddate or add promprice through the
    // same argument.
    for (const auto& m : more) {
        auto it = std::find_if(f.begin(), f.end(), [&](const auto& x) { return x.first == m.first; });
        if (it != f.end())
            it->second = m.second;
        else
            f.push_back(m);
    }
    return f;
}

// Builds a row in memory, so that the window and weekday rules can be called directly, without a
// session or a sale.
kv::pos::SourceRow row(const Fields& fields)
{
    kv::pos::SourceRow r;
    r.setFound(true);
    for (const auto& [n, v] : fields)
        r.add(n, v);
    return r;
}

// The add-on dialog of the tests' host: what it was shown, and its answer.
struct Addon
{
    int opened = 0;
    // Starts at -1 so that a dialog that never opened cannot be mistaken for one that was offered
    // a maximum of 0.
    double maxqty = -1;
    QString goodno, goodname, bought;
    double listprice = 0;
    // The default answer accepts one add-on. A test changes answerQty or answerOk before the touch
    // that opens the dialog, because the handler reads them when it runs.
    double answerQty = 1;
    double answerOk = 1;
    // The handler keeps a pointer to this object, so the object must stay alive and in place as
    // long as a touch can still open the dialog.
    void install()
    {
        // The dialog and the sale talk through runtime variables. The handler copies what the sale
        // set up, then leaves the quantity in lnRet_gqty and the acceptance in lnRet_ok; the
        // form's own return value is empty.
        kv::runtime::ui().forms().add(QStringLiteral("getitemg"), [this](const QVariantList&) {
            auto& g = kv::runtime::globals();
            ++opened;
            maxqty = g.number(QStringLiteral("lnMaxqty"));
            goodno = g.text(QStringLiteral("lcRet_goodno"));
            goodname = g.text(QStringLiteral("lcRet_goodname"));
            bought = g.text(QStringLiteral("lcMgoodname"));
            listprice = g.number(QStringLiteral("lnRet_listprice"));
            g.set(QStringLiteral("lnRet_gqty"), Value::number(answerQty));
            g.set(QStringLiteral("lnRet_ok"), Value::number(answerOk));
            return QVariant();
        });
    }
};

// A sale over goods G1 (list price 99, dealer price 70 at level 1, lowest `limit`) and the
// add-on A1 (list price 40), for customer C1 of level 1 when `preset`.
struct Shop
{
    // Declared before host, which is built on this fixture's session: members are destroyed in
    // reverse order, so the host goes first.
    PosFixture f;
    std::unique_ptr<TestHost> host;
    Shop(bool preset, double limit = 0, const Fields& more = {})
    {
        PosFixture::mark(QStringLiteral("3"), 133, QStringLiteral("1"));
        PosFixture::mark(QString(), 274, QStringLiteral("1"));
        // Default for position 241, under which the lower of preset and promotion price wins. A
        // test that wants another value must mark it after constructing the Shop, or this line
        // would overwrite it.
        PosFixture::mark(QStringLiteral("a"), 241, QStringLiteral("1"));
        f.insert(QStringLiteral("ctm"), {{QStringLiteral("ctmno"), Value::text(QStringLiteral("C1"))},
                                         {QStringLiteral("outside"), Value::number(1)}});
        Fields g{{QStringLiteral("listprice1"), Value::number(70)}, {QStringLiteral("limitprice"), Value::number(limit)}};
        // Plain appending, without the replacement that promotion() does, so `more` should bring
        // only names that are not in the list yet.
        g.insert(g.end(), more.begin(), more.end());
        f.goods(QStringLiteral("G1"), QStringLiteral("可樂"), 99, g);
        // The cost of 12 is there so that quantityPromotion can check that it reaches the add-on's
        // line.
        f.goods(QStringLiteral("A1"), QStringLiteral("杯子"), 40, {{QStringLiteral("cost"), Value::number(12)}});
        f.sale(QStringLiteral("S1"));
        host = std::make_unique<TestHost>(*f.session);
        // The customer box is filled before open(), so the customer is already in place when the
        // first line is priced. Without it the goods sell at list price 99 instead of the dealer
        // price 70.
        if (preset)
            host->boxes[QStringLiteral("fgetkey2")] = Value::text(QStringLiteral("C1"));
    }
    void open() { host->open(QStringLiteral("S1")); }
    void touch() { thobjTouch(*host, QStringLiteral("G1")); }
    // Returns a fresh copy of the stored lines. A vector taken before a touch does not show that
    // touch, so tests call this again after each step they check.
    std::vector<Line> lines() { return saleLines(*f.session); }
};

} // namespace

// The window and weekday tests call the rule functions with rows made in memory. The others build
// a Shop, set switches and promotion rows, open the sale, touch goods, and then compare the stored
// lines, the header and the host's boxes.
class TestPromotions : public QObject
{
    Q_OBJECT
private slots:
    void window_data()
    {
        QTest::addColumn<QDate>("begin");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<int>("fromHour");
        QTest::addColumn<int>("toHour");
        QTest::addColumn<QTime>("now");
        QTest::addColumn<bool>("in");
        const QDate b(2024, 6, 1), e(2024, 6, 30);
        QTest::newRow("inside") << b << e << 9 << 18 << QTime(12, 0) << true;
        // The window opens at 12:00 and the time is 12:00, so the first minute is inside.
        QTest::newRow("at its first minute") << b << e << 12 << 18 << QTime(12, 0) << true;
        // The end is 12:00 exactly, so the last minute is inside too.
        QTest::newRow("at its last minute") << b << e << 9 << 12 << QTime(12, 0) << true;
        // This row ends at 11:59, because window() gives the hours 9 and 11 an end minute of 59.
        // 12:00 is then exactly one minute too late.
        QTest::newRow("a minute late") << b << e << 9 << 11 << QTime(12, 0) << false;
        // Both bounds are compared within one day, and no time is at once from 22:00 on and up to
        // 02:00. 23:30 passes the first bound and fails the second.
        QTest::newRow("22:00 to 02:00 never") << b << e << 22 << 2 << QTime(23, 30) << false;
        // Blank dates are not symmetrical: a blank begin leaves the start open, while a blank end,
        // in the next row, closes the window altogether. Both fit a blank that counts as earlier
        // than any real date.
        QTest::newRow("blank begin date") << QDate() << e << 0 << 23 << QTime(12, 0) << true;
        QTest::newRow("blank end date never") << b << QDate() << 0 << 23 << QTime(12, 0) << false;
        QTest::newRow("ended yesterday") << b << QDate(2024, 6, 11) << 0 << 23 << QTime(12, 0) << false;
    }
    void window()
    {
        QFETCH(QDate, begin);
        QFETCH(QDate, end);
        QFETCH(int, fromHour);
        QFETCH(int, toHour);
        QFETCH(QTime, now);
        QFETCH(bool, in);
        // Minutes are 0 except for the pair 9 and 11, which ends at 11:59. A new row with that
        // same pair of hours would get the 59 as well.
        const auto r = row({{QStringLiteral("begdate"), Value::date(begin)},
                            {QStringLiteral("enddate"), Value::date(end)},
                            {QStringLiteral("beghour"), Value::number(fromHour)},
                            {QStringLiteral("begmin"), Value::number(0)},
                            {QStringLiteral("endhour"), Value::number(toHour)},
                            {QStringLiteral("endmin"), Value::number(fromHour == 9 && toHour == 11 ? 59 : 0)}});
        // The day and time are arguments, so the result does not depend on the clock. 12 June 2024
        // is the day the date columns are chosen around.
        QCOMPARE(kv::pos::inPromotionWindow(r, QDate(2024, 6, 12), now), in);
    }

    void weekdays_data()
    {
        QTest::addColumn<QString>("flags"); // day1 .. day7 and day10
        QTest::addColumn<bool>("timePromotion");
        QTest::addColumn<bool>("valid");
        // With all flags at zero there is no weekday restriction, so an unset row is valid every
        // day rather than never.
        QTest::newRow("no flag: every day") << "00000000" << true << true;
        // The tested day, 12 June 2024, is a Wednesday and matches the third flag, so day1 stands
        // for Monday.
        QTest::newRow("Wednesday") << "00100000" << true << true;
        QTest::newRow("Monday only") << "10000000" << true << false;
        // day10 alone cancels the rule that no flag means every day: the row now counts as
        // restricted, and no weekday is allowed.
        QTest::newRow("time-limited only: no day") << "00000001" << true << false;
        // The same flags with timePromotion false: day10 is ignored, the other seven are zero, and
        // the row is valid every day.
        QTest::newRow("a quantity promotion reads no day10") << "00000001" << false << true;
    }
    void weekdays()
    {
        QFETCH(QString, flags);
        QFETCH(bool, timePromotion);
        QFETCH(bool, valid);
        Fields f;
        // The characters at index 0 to 6 become day1 to day7; the one at index 7 becomes day10
        // below.
        for (int i = 0; i < 7; ++i)
            f.push_back({QStringLiteral("day%1").arg(i + 1), Value::number(flags.mid(i, 1).toInt())});
        f.push_back({QStringLiteral("day10"), Value::number(flags.mid(7, 1).toInt())});
        QCOMPARE(kv::pos::validOnWeekday(row(f), QDate(2024, 6, 12), timePromotion), valid);
    }

    void timePromotion_data()
    {
        QTest::addColumn<bool>("preset");
        QTest::addColumn<QString>("priority"); // position 241
        QTest::addColumn<double>("promprice");
        QTest::addColumn<double>("promdis");
        QTest::addColumn<double>("limit");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("okind");
        // 99 x 80 / 100 = 79.2, which is sold as the whole amount 79.
        QTest::newRow("80 % of 99, no preset: 79") << false << "1" << 0.0 << 80.0 << 0.0 << 79.0 << "促";
        // The promotion price 50 stays under the lowest price 65, because that floor is not
        // applied to a sale without a preset price.
        QTest::newRow("below the lowest without preset") << false << "1" << 50.0 << 0.0 << 65.0 << 50.0 << "促";
        // The preset price wins as the lower one, and the line then carries no promotion mark in
        // okind.
        QTest::newRow("preset 70 against 80: 70") << true << "1" << 80.0 << 0.0 << 0.0 << 70.0 << "";
        // With position 241 at 0 the promotion is taken even though it is dearer than the preset
        // price.
        QTest::newRow("preset 70 against 80, promotions first: 80") << true << "0" << 80.0 << 0.0 << 0.0 << 80.0 << "促";
        // 60 beats 70 but lies under the lowest price, so it is raised to 65. A price set by the
        // floor loses the promotion mark.
        QTest::newRow("preset 70, promotion 60, lowest 65: 65") << true << "1" << 60.0 << 0.0 << 65.0 << 65.0 << "";
        QTest::newRow("preset 70, promotion 60: 60") << true << "1" << 60.0 << 0.0 << 0.0 << 60.0 << "促";
        // The lower of 70 and 80 is 70, and the floor raises it to 75. The floor comes after the
        // comparison and does not bring the promotion's 80 back.
        QTest::newRow("preset 70 against 80, lowest 75: 75") << true << "1" << 80.0 << 0.0 << 75.0 << 75.0 << "";
        // Zero in both fields means that the row offers no price, not a price of nothing, so the
        // preset 70 stands.
        QTest::newRow("a row without price or rate") << true << "1" << 0.0 << 0.0 << 0.0 << 70.0 << "";
    }
    void timePromotion()
    {
        QFETCH(bool, preset);
        QFETCH(QString, priority);
        QFETCH(double, promprice);
        QFETCH(double, promdis);
        QFETCH(double, limit);
        QFETCH(double, price);
        QFETCH(QString, okind);
        Shop shop(preset, limit);
        PosFixture::mark(QStringLiteral("9"), 299, QStringLiteral("1"));
        // Must follow the Shop, whose constructor sets the same position to 1.
        PosFixture::mark(QStringLiteral("a"), 241, priority);
        shop.f.insert(QStringLiteral("promotion1"), promotion({{QStringLiteral("promprice"), Value::number(promprice)},
                                                               {QStringLiteral("promdis"), Value::number(promdis)}}));
        shop.open();
        shop.touch();
        const std::vector<Line> lines = shop.lines();
        QCOMPARE(lines[0].price, price);
        QCOMPARE(lines[0].price2, price);
        QCOMPARE(lines[0].okind, okind);
    }

    void lowestPrice_data()
    {
        QTest::addColumn<QString>("switches"); // positions 299 and 300
        QTest::addColumn<bool>("preset");
        QTest::addColumn<double>("price");
        QTest::newRow("no promotions, preset 70, lowest 75") << "00" << true << 75.0;
        QTest::newRow("no promotions, no preset") << "00" << false << 99.0;
        // The switch is on but no promotion row exists; the preset 70 is still raised to 75, as
        // with promotions off.
        QTest::newRow("time promotions without a row, preset") << "10" << true << 75.0;
        // With just position 300 on, the preset price keeps its 70 although the lowest price is
        // 75.
        QTest::newRow("quantity promotions only, preset") << "01" << true << 70.0;
    }
    // The lowest price raises only preset prices.
    void lowestPrice()
    {
        QFETCH(QString, switches);
        QFETCH(bool, preset);
        QFETCH(double, price);
        Shop shop(preset, 75);
        // The two characters fill two neighbouring positions from 299 on: "10" sets 299 to 1 and
        // 300 to 0.
        PosFixture::mark(QStringLiteral("9"), 299, switches);
        shop.open();
        shop.touch();
        QCOMPARE(shop.lines()[0].price, price);
    }

    void timeLimited_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("flags"); // day1 .. day7
        QTest::addColumn<bool>("refused");
        // day10 makes the sale time-limited. Inside the date window but on a day that is not
        // flagged, the goods are refused instead of being sold at the normal price.
        QTest::newRow("Monday only, on a Tuesday") << QDate(2024, 6, 11) << "1000000" << true;
        QTest::newRow("Monday only, on a Monday: the promotion price") << QDate(2024, 6, 10) << "1000000" << false;
        QTest::newRow("only day10: every day refused") << QDate(2024, 6, 12) << "0000000" << true;
        // 2 July is past the end date of 30 June, so the row no longer counts and its day10
        // refuses nothing.
        QTest::newRow("outside its window: the normal price") << QDate(2024, 7, 2) << "1000000" << false;
    }
    void timeLimited()
    {
        QFETCH(QDate, day);
        QFETCH(QString, flags);
        QFETCH(bool, refused);
        Shop shop(false);
        PosFixture::setToday(day, QTime(12, 0));
        PosFixture::mark(QStringLiteral("9"), 299, QStringLiteral("1"));
        Fields f{{QStringLiteral("promprice"), Value::number(50)}, {QStringLiteral("day10"), Value::number(1)}};
        for (int i = 0; i < 7; ++i)
            f.push_back({QStringLiteral("day%1").arg(i + 1), Value::number(flags.mid(i, 1).toInt())});
        shop.f.insert(QStringLiteral("promotion1"), promotion(f));
        // Other goods without a promotion are touched first, so that a refusal has a line to fall
        // back to.
        shop.f.goods(QStringLiteral("G2"), QStringLiteral("茶"), 30);
        shop.open();
        thobjTouch(*shop.host, QStringLiteral("G2"));
        shop.touch();
        const std::vector<Line> lines = shop.lines();
        if (refused) {
            QCOMPARE(lines.size(), size_t(1));
            QCOMPARE(shop.f.ui().messages(), QStringList{QStringLiteral("S此商品為限時促銷")});
            QCOMPARE(headerField(*shop.f.session, QStringLiteral("imaxno")), 2.0); // the key stays used
            QCOMPARE(currentKey(*shop.f.session), qint64(1));                      // the last line
            // After the refusal the boxes must show the remaining line again, its name and its
            // amount of 30, not the refused goods.
            QCOMPARE(shop.host->text(QStringLiteral("stextbox1")), QStringLiteral("茶"));
            QCOMPARE(shop.host->number(QStringLiteral("getkey6")), 30.0);
        } else {
            QCOMPARE(lines.size(), size_t(2));
            // In July the list price 99 applies; on the flagged Monday the promotion price 50
            // does.
            QCOMPARE(lines[1].price, day.month() == 7 ? 99.0 : 50.0);
        }
    }

    // An accumulating touch never prices a promotion line again, and a refusal on it takes
    // back only this touch's quantity.
    void accumulatedPromotionLine()
    {
        Shop shop(false);
        PosFixture::mark(QStringLiteral("9"), 299, QStringLiteral("1"));
        // Position 393 turns accumulation on: a second touch of the same goods raises the quantity
        // of the line instead of adding another.
        PosFixture::mark(QStringLiteral("9"), 393, QStringLiteral("1"));
        shop.f.insert(QStringLiteral("promotion1"), promotion({{QStringLiteral("promdis"), Value::number(80)}}));
        shop.open();
        shop.touch();
        shop.touch();
        std::vector<Line> lines = shop.lines();
        QCOMPARE(lines.size(), size_t(1));
        QCOMPARE(lines[0].qty, 2.0);
        QCOMPARE(lines[0].price, 79.0); // 80 % once, not 80 % of 79
        // The amount follows the new quantity at the unchanged price: 2 x 79.
        QCOMPARE(shop.host->number(QStringLiteral("getkey6")), 158.0);

        // The time-limited sale starts: the next touch is refused, the line keeps its two.
        shop.f.session->exec(QStringLiteral("UPDATE promotion1 SET day1 = 1, day10 = 1"));
        // The row is now flagged for Monday only, so the refusal relies on the fixture's current
        // day being another weekday. The quantity goes to 3 at most for a moment and must end at 2
        // again.
        shop.touch();
        lines = shop.lines();
        QCOMPARE(lines.size(), size_t(1));
        QCOMPARE(lines[0].qty, 2.0);
        QCOMPARE(shop.f.ui().messages(), QStringList{QStringLiteral("S此商品為限時促銷")});
    }

    // A refused assembled item takes its components with it.
    void refusedAssembly()
    {
        // The cobmk field, together with the bom and bitem rows below, makes G1 an assembled item
        // with one A1 as its component.
        Shop shop(false, 0, {{QStringLiteral("cobmk"), Value::number(1)}});
        kv::runtime::globals().assign(QStringLiteral("_xSoftverno"), Value::text(QStringLiteral("001")),
                                      kv::runtime::Scope::Global);
        PosFixture::mark(QStringLiteral("7"), 84, QStringLiteral("1"));
        PosFixture::mark(QStringLiteral("9"), 299, QStringLiteral("1"));
        shop.f.insert(QStringLiteral("bom"), {{QStringLiteral("prodno"), Value::text(QStringLiteral("G1"))}});
        shop.f.insert(QStringLiteral("bitem"), {{QStringLiteral("prodno"), Value::text(QStringLiteral("G1"))},
                                                {QStringLiteral("goodno"), Value::text(QStringLiteral("A1"))},
                                                {QStringLiteral("bomqty"), Value::number(1)}});
        // day10 without any weekday flag refuses the goods on every day of the window, so this
        // test does not depend on the weekday.
        shop.f.insert(QStringLiteral("promotion1"), promotion({{QStringLiteral("day10"), Value::number(1)}}));
        shop.open();
        shop.touch();
        QVERIFY(shop.lines().empty());
        // One touch used two keys, one for the item and one for its component. Removing the lines
        // does not give the keys back.
        QCOMPARE(headerField(*shop.f.session, QStringLiteral("imaxno")), 2.0);
    }

    void quantityPromotion_data()
    {
        QTest::addColumn<bool>("accumulate");
        QTest::newRow("accumulation off") << false;
        QTest::newRow("accumulation on") << true;
    }
    // Threshold 3 with one add-on per threshold: the third touch opens the add-on dialog; the
    // add-on comes as a promotion line and marks the bought lines, which are not counted again.
    void quantityPromotion()
    {
        QFETCH(bool, accumulate);
        Shop shop(false);
        PosFixture::mark(QStringLiteral("9"), 300, QStringLiteral("1"));
        PosFixture::mark(QStringLiteral("9"), 393, accumulate ? QStringLiteral("1") : QStringLiteral("0"));
        // Three bought goods allow two add-ons at 50 % of their list price.
        shop.f.insert(QStringLiteral("promotion2"), promotion({{QStringLiteral("goodno2"), Value::text(QStringLiteral("A1"))},
                                                               {QStringLiteral("tradeqty"), Value::number(3)},
                                                               {QStringLiteral("tradeqty2"), Value::number(2)},
                                                               {QStringLiteral("promdis"), Value::number(50)}}));
        Addon addon;
        // Takes the full maximum offered, so the quantity on the new line shows that the answer
        // was used and not a fixed 1.
        addon.answerQty = 2;
        addon.install();
        shop.open();
        shop.touch();
        shop.touch();
        // Two bought goods stay under the threshold: INT(2 / 3) = 0, so the dialog must not open.
        QCOMPARE(addon.opened, 0);
        shop.touch();
        QCOMPARE(addon.opened, 1);
        QCOMPARE(addon.maxqty, 2.0); // INT(3 / 3) x 2
        QCOMPARE(addon.goodno, QStringLiteral("A1"));
        QCOMPARE(addon.goodname, QStringLiteral("杯子"));
        QCOMPARE(addon.bought, QStringLiteral("可樂"));
        QCOMPARE(addon.listprice, 40.0);
        std::vector<Line> lines = shop.lines();
        // Refers into the vector, so `lines` must not be assigned again while `added` is in use.
        const Line& added = lines.back();
        QCOMPARE(added.goodno, QStringLiteral("A1"));
        QCOMPARE(added.qty, 2.0);
        // 50 % of the add-on's list price 40.
        QCOMPARE(added.price, 20.0);
        QCOMPARE(added.cost, 12.0);
        QCOMPARE(added.okind, QStringLiteral("促"));
        QCOMPARE(added.gnote15, QStringLiteral("Y"));
        QCOMPARE(added.line_no, lines[lines.size() - 2].line_no + 1);
        // Covers both modes: three bought lines of one each without accumulation, or one line of
        // three with it, plus the add-on. The mark Y is what keeps them out of later counts.
        for (const Line& l : lines)
            QCOMPARE(l.gnote15, QStringLiteral("Y"));
        QCOMPARE(currentKey(*shop.f.session), lines[lines.size() - 2].pkno); // the bought line

        // Without accumulation these touches make three unmarked lines, which reach the threshold
        // and open the dialog a second time. With it they grow the line already marked Y from 3 to
        // 6, which is left out of the count, so the dialog stays at one opening.
        for (int i = 0; i < 3; ++i)
            shop.touch();
        // Three more lines count anew; the grown line never does.
        QCOMPARE(addon.opened, accumulate ? 1 : 2);
    }

    // A declined dialog adds nothing.
    void declinedAddon()
    {
        Shop shop(false);
        PosFixture::mark(QStringLiteral("9"), 300, QStringLiteral("1"));
        // A threshold of 1 makes the very first touch open the dialog.
        shop.f.insert(QStringLiteral("promotion2"), promotion({{QStringLiteral("goodno2"), Value::text(QStringLiteral("A1"))},
                                                               {QStringLiteral("tradeqty"), Value::number(1)},
                                                               {QStringLiteral("promprice"), Value::number(5)}}));
        Addon addon;
        // The quantity answer stays at 1, so this shows that lnRet_ok decides and a quantity alone
        // adds no line.
        addon.answerOk = 0;
        addon.install();
        shop.open();
        shop.touch();
        QCOMPARE(addon.opened, 1);
        QCOMPARE(shop.lines().size(), size_t(1));
        // Declining also leaves the bought line without the mark that an accepted add-on would
        // set.
        QCOMPARE(shop.lines()[0].gnote15, QString());
        QVERIFY(!kv::runtime::globals().exists(QStringLiteral("lnRet_ok"))); // the touch's variables are gone
    }
};

// Runs the tests with a core application and no window system. The include after it is needed
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_GUILESS_MAIN(TestPromotions)
#include "tst_promotions.moc"
