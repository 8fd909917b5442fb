// The ordering screen's promotion steps through the goods button on local tables: stacking
// rates, the two refusals, time windows compared as text, the day rule and the amount
// threshold; a promotion price replacing the customer discount.
#include "orderingfixture.h"
#include "saleview.h"
#include "testhost.h"

#include "pos/ordering/goodsbutton.h"
#include "pos/ordering/orderingpromotions.h"

#include "platform/db/cursor.h"

#include <QFileInfo>

using namespace kvtest;

// Touches one goods button on a small local sale and checks the price, kind mark or message that
// the promotion step leaves behind. Rule rows go into the promotion tables first, then the touch
// runs with that step passed in, and the resulting lines are read back from the open sale. The two
// picker tests also register a form handler that makes the operator's choice during the touch. The
// window and day rule tests use no table rows of their own: they pass hand-built rows straight to
// the rule functions. Lines stored by a test need the sale opened again before the touch.
class TestOrderingPromotions : public QObject
{
    Q_OBJECT

    std::unique_ptr<PosFixture> f_;
    // Built on the fixture's session, so it is declared after the fixture: members are destroyed
    // in reverse order, and the session must outlive its users.
    std::unique_ptr<TestHost> host_;
    std::unique_ptr<OrderingRows> rows_;

    // A rule row of the goods item M1 / 1 over today's date, all day unless given.
    void rule(const char* table, const Fields& more, int begH = 0, int begM = 0, int endH = 23, int endM = 59)
    {
        // The pair M1 / 1 ties the rule to the goods row by menu and goods number, not by kind.
        // The dates span June 2024, so a rule applies only while the fixture's current date lies
        // in that month.
        Fields f{{QStringLiteral("tsmno"), Value::text(QStringLiteral("M1"))},
                 {QStringLiteral("gpkno"), Value::number(1)},
                 {QStringLiteral("begdate"), Value::date(QDate(2024, 6, 1))},
                 {QStringLiteral("enddate"), Value::date(QDate(2024, 6, 30))},
                 {QStringLiteral("beghour"), Value::number(begH)},
                 {QStringLiteral("begmin"), Value::number(begM)},
                 {QStringLiteral("endhour"), Value::number(endH)},
                 {QStringLiteral("endmin"), Value::number(endM)}};
        // Extra fields are appended, not merged: a name already in the base list would stand in it
        // twice. Callers therefore pass only fields that the base lacks, and set the hours through
        // the parameters.
        f.insert(f.end(), more.begin(), more.end());
        f_->insert(QString::fromLatin1(table), f);
    }
    // Returns whether the touch ran through, not whether a line was added: a refused item also
    // gives true, so tests must look at the lines or messages as well.
    bool touch()
    {
        // The 100 here is the base price of the expected results; the goods row made in init has
        // price 0.
        return kv::pos::goodsButtonTouch(*host_, {QStringLiteral("P1"), QStringLiteral("便當"), QStringLiteral("M1"), 1, 1, 100},
                                         kv::pos::orderingPromotions);
    }
    // The new goods line: saleprice2, saleprice, okind.
    std::tuple<double, double, QString> goodsLine()
    {
        // Finds the line by goods name and returns the first match, so it suits only sales where
        // no earlier line has the same name. The threshold test names its stored line x for that
        // reason.
        kv::db::Cursor* c = f_->session->cursor(QStringLiteral("opitem_v"));
        // The end test after goTop and after each skip keeps an empty view, or the position past
        // the last row, from being read.
        for (bool more = c->goTop() && !c->eof(); more; more = c->skip() && !c->eof())
            if (c->field(QStringLiteral("goodname2")).toText().trimmed() == QStringLiteral("便當"))
                return {c->field(QStringLiteral("saleprice2")).toDouble(), c->field(QStringLiteral("saleprice")).toDouble(),
                        c->field(QStringLiteral("okind")).toText().trimmed()};
        // No such line: the values cannot be mistaken for a real price or kind mark, and the
        // refusal test relies on the text.
        return {-1, -1, QStringLiteral("none")};
    }
    // Makes a rule row in memory, so that the rule functions can be tested without a table or a
    // sale.
    static kv::pos::SourceRow row(const Fields& fields)
    {
        kv::pos::SourceRow r;
        // No lookup fills this row, so its found state has to be set by hand.
        r.setFound(true);
        for (const auto& [n, v] : fields)
            r.add(n, v);
        return r;
    }

private slots:
    // Runs before each data row of each test, so no rule or line carries over. The host and the
    // row helper go before the fixture they were built on.
    void init()
    {
        host_.reset();
        rows_.reset();
        f_.reset();
        f_ = std::make_unique<PosFixture>();
        // The 20 is the last used line key in the header: the next new line takes 21, the one
        // after it 22. The sale must exist before the host opens it.
        f_->sale(QStringLiteral("S1"), 20);
        host_ = std::make_unique<TestHost>(*f_->session);
        host_->open(QStringLiteral("S1"));
        rows_ = std::make_unique<OrderingRows>(*f_);
        kv::runtime::globals().assign(QStringLiteral("_xMobilemark"), Value::number(0), kv::runtime::Scope::Working);
        rows_->good(QStringLiteral("M1"), 1, 1, 1, QStringLiteral("P1"), QStringLiteral("便當"), 0);
        // Fills positions 362 to 366 of settings string 8. With these the same for every test, the
        // promotion tables that receive rows decide what applies.
        PosFixture::mark(QStringLiteral("8"), 362, QStringLiteral("11111"));
    }
    // Same order as in init: users of the session first, the fixture last.
    void cleanup()
    {
        host_.reset();
        rows_.reset();
        f_.reset();
    }

    // A time-limited sale of 90 % and a time promotion of 80 % stack: 72.
    void stacking()
    {
        // 100 x 90 % = 90, then 90 x 80 % = 72. If only one rule applied, the line would show 90
        // or 80.
        rule("promotion3", {{QStringLiteral("promdis"), Value::number(90)}});
        rule("promotion1", {{QStringLiteral("promdis"), Value::number(80)}});
        QVERIFY(touch());
        QCOMPARE(goodsLine(), std::make_tuple(72.0, 72.0, QStringLiteral("促")));
    }

    // A promotion price replaces the customer's discount; the flavours stay on top.
    void promotionPriceOverDiscount()
    {
        // With a 90 % customer rate, 72 would mean that the discount was taken off the promotion
        // price as well, and 90 that the promotion price was ignored.
        f_->insert(QStringLiteral("ctm"), {{QStringLiteral("ctmno"), Value::text(QStringLiteral("C1"))},
                                           {QStringLiteral("discrate"), Value::number(90, 2)}});
        // The customer is picked up from this input box during the touch, so it is filled
        // beforehand.
        host_->boxes[QStringLiteral("fgetkey2")] = Value::text(QStringLiteral("C1"));
        PosFixture::mark(QStringLiteral("8"), 317, QStringLiteral("1"));
        rule("promotion1", {{QStringLiteral("promprice"), Value::number(80)}});
        QVERIFY(touch());
        QCOMPARE(goodsLine(), std::make_tuple(80.0, 80.0, QStringLiteral("促")));
    }

    // Refusals: outside the first time-limited row's window (a later row's window does not
    // help), and a time promotion with only day10 set.
    void refusals_data()
    {
        QTest::addColumn<bool>("timeLimited");
        QTest::addColumn<QString>("message");
        QTest::newRow("time-limited sale") << true << QStringLiteral("S此商品為限時銷售");
        QTest::newRow("time promotion") << false << QStringLiteral("S此商品為限時促銷");
    }
    void refusals()
    {
        QFETCH(bool, timeLimited);
        if (timeLimited) {
            // Insertion order matters: the narrow 08:00-09:00 row must come first, since the
            // all-day row after it would otherwise let the sale through.
            rule("promotion3", {}, 8, 0, 9, 0);
            rule("promotion3", {});
        } else {
            rule("promotion1", {{QStringLiteral("day10"), Value::number(1)}, {QStringLiteral("promdis"), Value::number(50)}});
        }
        // A refusal still counts as a completed touch.
        QVERIFY(touch());
        // value(0) gives an empty text when there is no message, so a missing refusal fails the
        // comparison instead of reading past the list.
        QTEST(f_->ui().messages().value(0), "message");
        QCOMPARE(std::get<2>(goodsLine()), QStringLiteral("none"));
        QCOMPARE(headerField(*f_->session, QStringLiteral("imaxno")), 21.0); // the key stays used
    }

    void windows_data()
    {
        QTest::addColumn<QTime>("now");
        QTest::addColumn<int>("begin"); // HHMM
        QTest::addColumn<int>("end");
        QTest::addColumn<bool>("active");
        // Both ends count and seconds do not: 09:00:30 compares as 09:00, so a window with equal
        // ends lasts one minute.
        QTest::newRow("09:00-09:00 at 09:00") << QTime(9, 0, 30) << 900 << 900 << true;
        QTest::newRow("09:00-09:00 at 09:01") << QTime(9, 1) << 900 << 900 << false;
        // A window over midnight is never active: 23:00 lies after the end 02:00, and 01:00 in the
        // next row lies before the begin 22:00.
        QTest::newRow("22:00-02:00 at 23:00") << QTime(23, 0) << 2200 << 200 << false;
        QTest::newRow("22:00-02:00 at 01:00") << QTime(1, 0) << 2200 << 200 << false;
        QTest::newRow("end included") << QTime(17, 30, 59) << 800 << 1730 << true;
    }
    void windows()
    {
        QFETCH(QTime, now);
        QFETCH(int, begin);
        QFETCH(int, end);
        // The date range is the single day 12 June. HHMM is split by 100, so 1730 becomes hour 17
        // and minute 30.
        const kv::pos::SourceRow r = row({{QStringLiteral("begdate"), Value::date(QDate(2024, 6, 12))},
                                          {QStringLiteral("enddate"), Value::date(QDate(2024, 6, 12))},
                                          {QStringLiteral("beghour"), Value::number(begin / 100)},
                                          {QStringLiteral("begmin"), Value::number(begin % 100)},
                                          {QStringLiteral("endhour"), Value::number(end / 100)},
                                          {QStringLiteral("endmin"), Value::number(end % 100)}});
        QTEST(kv::pos::windowActive(r, QDateTime(QDate(2024, 6, 12), now)), "active");
        // One day later the date range has ended, so the answer is no whatever the time.
        QVERIFY(!kv::pos::windowActive(r, QDateTime(QDate(2024, 6, 13), now)));
    }

    void dayRule_data()
    {
        QTest::addColumn<QList<int>>("flags"); // day numbers set
        QTest::addColumn<QDate>("day");
        QTest::addColumn<bool>("holiday");
        QTest::addColumn<bool>("allows");
        const QDate sat(2024, 6, 15), wed(2024, 6, 12);
        // A rule without any day flag applies on every day.
        QTest::newRow("no flags") << QList<int>{} << wed << false << true;
        QTest::newRow("weekend on Saturday") << QList<int>{6, 7, 8} << sat << false << true;
        // Flag 8 shuts out holidays, even when the weekday itself is flagged.
        QTest::newRow("weekend on a Saturday holiday") << QList<int>{6, 7, 8} << sat << true << false;
        QTest::newRow("weekend on Wednesday") << QList<int>{6, 7} << wed << false << false;
        // Flag 9 admits a holiday although Wednesday has no flag of its own; in the next row flag
        // 8 overrides it.
        QTest::newRow("holidays on a holiday") << QList<int>{9} << wed << true << true;
        QTest::newRow("day9 and day8 on a holiday") << QList<int>{9, 8} << wed << true << false;
        // Flag 8 only takes days away, so alone it admits none.
        QTest::newRow("only day8") << QList<int>{8} << wed << false << false;
    }
    void dayRule()
    {
        QFETCH(QList<int>, flags);
        QFETCH(QDate, day);
        QFETCH(bool, holiday);
        Fields f;
        // Writes all ten flags, with 0 for those not listed, so the row has the same fields in
        // every case.
        for (int d = 1; d <= 10; ++d)
            f.push_back({QStringLiteral("day%1").arg(d), Value::number(flags.contains(d) ? 1 : 0)});
        QTEST(kv::pos::dayAllows(row(f), 10, holiday, true, day), "allows");
    }

    // The amount threshold counts the order without the item just ordered.
    void threshold_data()
    {
        QTest::addColumn<double>("before");
        QTest::addColumn<double>("price");
        // With the new item the order would be 580 and pass 500; the full price of 100 shows that
        // only the earlier 480 counts.
        QTest::newRow("480 misses 500") << 480.0 << 100.0;
        QTest::newRow("520 reaches 500") << 520.0 << 80.0;
        QTest::newRow("an empty order never reaches") << 0.0 << 100.0;
    }
    void threshold()
    {
        QFETCH(double, before);
        // For 0 no line is stored at all, so the order is really empty rather than holding a line
        // of price 0.
        if (before != 0)
            f_->insert(QStringLiteral("opitem"), {{QStringLiteral("tradeno"), Value::text(QStringLiteral("S1"))},
                                                  {QStringLiteral("line_no"), Value::number(1)},
                                                  {QStringLiteral("pkno"), Value::integer(5)},
                                                  {QStringLiteral("goodname2"), Value::text(QStringLiteral("x"))},
                                                  {QStringLiteral("tradeqty"), Value::number(1)},
                                                  {QStringLiteral("saleprice"), Value::number(before)}});
        // init opened the sale before this line was stored; opening it again brings the line into
        // the host's view.
        host_->open(QStringLiteral("S1"));
        rule("promotion4", {{QStringLiteral("dstype"), Value::number(2)},
                            {QStringLiteral("setamo"), Value::number(500)},
                            {QStringLiteral("promprice"), Value::number(80)}});
        QVERIFY(touch());
        QTEST(std::get<1>(goodsLine()), "price");
    }

    // The quantity promotion at a threshold of 3 offering 2: the picker opens when the counted
    // quantity (the new line included) reaches 3, with the kept maximum INT(3 / count) x 2.
    void quantity_data()
    {
        QTest::addColumn<double>("before");
        QTest::addColumn<int>("opened");
        QTest::addColumn<double>("maxqty");
        // One stored plus one touched makes 2, below the threshold. The picker stays shut, so
        // maxqty keeps its starting value of -1.
        QTest::newRow("count 2") << 1.0 << 0 << -1.0;
        // INT(3 / 3) x 2 = 2. In the next row INT(3 / 4) x 2 = 0, and the picker opens all the
        // same.
        QTest::newRow("count 3") << 2.0 << 1 << 2.0;
        QTest::newRow("count 4") << 3.0 << 1 << 0.0;
    }
    void quantity()
    {
        QFETCH(double, before);
        QFETCH(int, opened);
        // Name, menu and goods number equal those of the touched button, so this quantity counts
        // together with the new line.
        f_->insert(QStringLiteral("opitem"), {{QStringLiteral("tradeno"), Value::text(QStringLiteral("S1"))},
                                              {QStringLiteral("line_no"), Value::number(1)},
                                              {QStringLiteral("pkno"), Value::integer(5)},
                                              {QStringLiteral("goodname2"), Value::text(QStringLiteral("便當"))},
                                              {QStringLiteral("tsmno"), Value::text(QStringLiteral("M1"))},
                                              {QStringLiteral("tsgno"), Value::number(1)},
                                              {QStringLiteral("tradeqty"), Value::number(before)},
                                              {QStringLiteral("saleprice"), Value::number(100)}});
        host_->open(QStringLiteral("S1"));
        // Goods number 9 is what gpkno2 of the rule points to; the kind number 4 plays no part in
        // that link.
        rows_->good(QStringLiteral("M2"), 4, 9, 1, QStringLiteral("D1"), QStringLiteral("飲料"), 30);
        rule("promotion2", {{QStringLiteral("tsmno2"), Value::text(QStringLiteral("M2"))},
                            {QStringLiteral("gpkno2"), Value::number(9)},
                            {QStringLiteral("tradeqty"), Value::number(3)},
                            {QStringLiteral("tradeqty2"), Value::number(2)},
                            {QStringLiteral("promdis"), Value::number(50)}});
        int seen = 0;
        double maxqty = -1;
        QString ordered;
        // Plays the picker: it reads its input from globals and answers through globals, with one
        // piece and an OK. It captures locals by reference, so the touch must run within this
        // function.
        kv::runtime::ui().forms().add(QStringLiteral("getitemg"), [&](const QVariantList&) {
            auto& g = kv::runtime::globals();
            ++seen;
            maxqty = g.number(QStringLiteral("lnMaxqty"));
            ordered = g.text(QStringLiteral("lcMgoodname2"));
            g.set(QStringLiteral("lnRet_gqty"), Value::number(1));
            g.set(QStringLiteral("lnRet_ok"), Value::number(1));
            return QVariant();
        });
        QVERIFY(touch());
        QCOMPARE(seen, opened);
        QTEST(maxqty, "maxqty");
        const std::vector<Line> l = saleLines(*f_->session);
        // The stored line and the touched line, plus the offered item when the picker opened.
        QCOMPARE(l.size(), size_t(2 + opened));
        if (opened) {
            QCOMPARE(ordered, QStringLiteral("便當"));
            QCOMPARE(l[2].goodno.trimmed(), QStringLiteral("D1"));
            QCOMPARE(l[2].okind.trimmed(), QStringLiteral("促"));
            // Half of the offered item's price of 30.
            QCOMPARE(l[2].price, 15.0);
            QCOMPARE(l[2].line_no, 3.0);
            // The touched line took key 21, so the offered one gets 22.
            QCOMPARE(l[2].pkno, qint64(22));
            // The touched line, not the stored one, carries the mark that it has triggered the
            // promotion.
            QCOMPARE(l[1].gnote15.trimmed(), QStringLiteral("Y"));
        }
    }

    // The combination promotion: the picker gets the rows with the companion's name and price,
    // its choice becomes a promotion line; the work table is gone afterwards.
    void combination()
    {
        // Kind 4 of menu M2 is also the kind of the companion below, which is how its name reaches
        // the picker's mkdname.
        rows_->kind(QStringLiteral("M2"), 4, 1, QStringLiteral("飲品"));
        rows_->good(QStringLiteral("M2"), 4, 9, 1, QStringLiteral("D1"), QStringLiteral("飲料"), 30);
        rule("promotion5", {{QStringLiteral("promno"), Value::text(QStringLiteral("C1"))},
                            {QStringLiteral("line_no"), Value::number(1)},
                            {QStringLiteral("tsmno2"), Value::text(QStringLiteral("M2"))},
                            {QStringLiteral("gpkno2"), Value::number(9)},
                            {QStringLiteral("tradeqty"), Value::number(1)},
                            {QStringLiteral("tradeqty2"), Value::number(2)},
                            {QStringLiteral("promdis"), Value::number(50)}});
        QString path, seenName, kindName;
        // This picker gets the work table's path and its cursor name as arguments. The choice goes
        // back through chkmark in the table, not through the return value.
        kv::runtime::ui().forms().add(QStringLiteral("gettsmenui2"), [&](const QVariantList& args) {
            path = args.value(0).toString();
            kv::db::Cursor* c = f_->session->cursor(args.value(1).toString());
            if (c && c->goTop() && !c->eof()) {
                seenName = c->field(QStringLiteral("goodname2")).toText().trimmed();
                kindName = c->field(QStringLiteral("mkdname")).toText().trimmed();
                c->replace(QStringLiteral("chkmark"), Value::number(1));
            }
            return QVariant();
        });
        QVERIFY(touch());
        QCOMPARE(seenName, QStringLiteral("飲料"));
        QCOMPARE(kindName, QStringLiteral("飲品"));
        // Checked first, because an empty path does not exist either and would let the next check
        // pass without the picker having run.
        QVERIFY(!path.isEmpty());
        QVERIFY(!QFileInfo::exists(path));
        const std::vector<Line> l = saleLines(*f_->session);
        QCOMPARE(l.size(), size_t(2));
        QCOMPARE(l[1].goodno.trimmed(), QStringLiteral("D1"));
        // The quantity comes from tradeqty2 of the rule, the price from 50 % of 30.
        QCOMPARE(l[1].qty, 2.0);
        QCOMPARE(l[1].price, 15.0);
        QCOMPARE(l[1].okind.trimmed(), QStringLiteral("促"));
        QCOMPARE(l[0].gnote15.trimmed(), QStringLiteral("Y"));
    }
};

// Supplies main, which runs the private slots with their data rows. The moc include after it is
// needed because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestOrderingPromotions)
#include "tst_orderingpromotions.moc"
