// The ordering screen's goods button and its promotion steps over the server tables, on
// PostgreSQL and on a SQLite file (KV_TEST_SERVER): the goods line priced from the server's
// masters, the set meal's attached lines, each refused read with its message and what it
// leaves, and the promotions with the holidays of the server's `sa_holitem`.
#include "orderingfixture.h"
#include "saleview.h"
#include "testhost.h"
#include "tests/pos/posserver.h"

#include "pos/ordering/choicememo.h"
#include "pos/ordering/goodsbutton.h"
#include "pos/ordering/orderingpromotions.h"
#include "pos/source/possource.h"

#include "runtime/globals.h"
#include "runtime/serverquery.h"

#include "platform/db/cursor.h"
#include "platform/db/odbc.h"

using namespace kvtest;
namespace odbc = kv::db::odbc;

class TestServerGoodsButton : public QObject
{
    Q_OBJECT

    ServerUnderTest server_;
    int h_ = 0;
    std::unique_ptr<PosFixture> f_;
    std::unique_ptr<TestHost> host_;
    std::unique_ptr<OrderingRows> rows_;
    Fields dialog1_, dialog2_;

    kv::runtime::Globals& g() { return kv::runtime::globals(); }
    void exec(const QString& sql, const std::vector<Value>& params = {}) { serverExec(h_, sql, params); }
    void answer(const QString& form, const Fields* fields)
    {
        kv::runtime::ui().forms().add(form, [this, fields](const QVariantList&) {
            for (const auto& [n, v] : *fields)
                g().set(n, v);
            return QVariant();
        });
    }
    // The goods item P1 of menu M1, kind 1, item 1 on the server, with its flags.
    void item(const Fields& flags)
    {
        rows_->kind(QStringLiteral("M1"), 1, 1, QStringLiteral("飯"));
        rows_->good(QStringLiteral("M1"), 1, 1, 1, QStringLiteral("P1"), QStringLiteral("便當"), 0, flags);
    }
    // A set meal of one group P1 with items 1 and 2 on the server; the dialog chooses item 2 twice.
    void setMeal()
    {
        item({{QStringLiteral("pakmark"), Value::number(1)}, {QStringLiteral("pakqty"), Value::number(1)}});
        rows_->row(QStringLiteral("tsmmgp"), {{QStringLiteral("tsmno"), Value::text(QStringLiteral("M1"))},
                                              {QStringLiteral("kpkno"), Value::number(1)},
                                              {QStringLiteral("gpkno"), Value::number(1)},
                                              {QStringLiteral("gtstno"), Value::text(QStringLiteral("P1"))},
                                              {QStringLiteral("pkname"), Value::text(QStringLiteral("主餐"))}});
        for (int i = 1; i <= 2; ++i)
            rows_->row(QStringLiteral("tststgi"), {{QStringLiteral("gtstno"), Value::text(QStringLiteral("P1"))},
                                                   {QStringLiteral("pkno"), Value::number(i)},
                                                   {QStringLiteral("line_no"), Value::number(i, 1)},
                                                   {QStringLiteral("pkgoodname"), Value::text(QStringLiteral("item%1").arg(i))},
                                                   {QStringLiteral("goodno"), Value::text(QStringLiteral("I%1").arg(i))}});
        dialog2_ = {{QStringLiteral("lcPmemo"), Value::text(u',' + kv::pos::choiceKey(QStringLiteral("P1"), 2) + QStringLiteral("    2"))},
                    {QStringLiteral("lcPmemon"), Value::text(QStringLiteral("item2"))},
                    {QStringLiteral("lnPaddprice"), Value::number(30, 4)}};
    }
    bool touch(const kv::pos::PromotionSteps& promotions = kv::pos::orderingPromotions)
    {
        return kv::pos::goodsButtonTouch(*host_, {QStringLiteral("P1"), QStringLiteral("便當"), QStringLiteral("M1"), 1, 1, 100},
                                         promotions);
    }
    // A rule row of a promotion table on the server for M1 / 1, June 2024 all day, with the
    // fields given as "name=value" (numbers).
    void rule(const QString& fields)
    {
        const QStringList parts = fields.split(u' ', Qt::SkipEmptyParts);
        QHash<QString, double> n{{QStringLiteral("gpkno"), 1}, {QStringLiteral("endhour"), 23}, {QStringLiteral("endmin"), 59}};
        for (const QString& p : parts.mid(1))
            n[p.section(u'=', 0, 0)] = p.section(u'=', 1).toDouble();
        QStringList cols{QStringLiteral("tsmno"), QStringLiteral("begdate"), QStringLiteral("enddate")};
        std::vector<Value> values{Value::text(QStringLiteral("M1")), Value::date(QDate(2024, 6, 1)), Value::date(QDate(2024, 6, 30))};
        for (auto it = n.cbegin(); it != n.cend(); ++it) {
            cols << it.key();
            values.push_back(Value::number(it.value()));
        }
        QStringList marks;
        for (size_t i = 0; i < values.size(); ++i)
            marks << QStringLiteral("?");
        exec(QStringLiteral("INSERT INTO ts_%1 (%2) VALUES (%3)").arg(parts.value(0), cols.join(u','), marks.join(u',')), values);
    }
    // A line already on the open sale.
    void line(double lineNo, qint64 pkno, const QString& name, double qty, double price, const Fields& more = {})
    {
        Fields f{{QStringLiteral("tradeno"), Value::text(QStringLiteral("S1"))}, {QStringLiteral("line_no"), Value::number(lineNo)},
                 {QStringLiteral("pkno"), Value::integer(pkno)},             {QStringLiteral("goodname2"), Value::text(name)},
                 {QStringLiteral("tradeqty"), Value::number(qty)},           {QStringLiteral("saleprice"), Value::number(price)}};
        f.insert(f.end(), more.begin(), more.end());
        f_->insert(QStringLiteral("opitem"), f);
        host_->open(QStringLiteral("S1"));
    }

private slots:
    void initTestCase()
    {
        QString e;
        h_ = connectPosServer(QStringLiteral("pos_servergoodsbutton"), &server_, &e);
        QVERIFY2(h_ > 0, qPrintable(e));
        QVERIFY2(runScript(h_, qEnvironmentVariable("KV_SOURCE_DIR") + QStringLiteral("/tests/pos/st_tables.sql"), &e),
                 qPrintable(e));
        std::vector<TableDef> twins = orderingTables();
        twins.push_back(promotion1Table());
        twins.push_back(promotion2Table());
        for (const TableDef& t : twins)
            for (const QString& sql : serverTwinSql(t))
                exec(sql);
        for (const QString& sql : serverTwinSql(holitemTable(), QStringLiteral("sa_")))
            exec(sql);
    }
    void cleanupTestCase()
    {
        host_.reset();
        rows_.reset();
        f_.reset();
        odbc::disconnect(h_);
    }
    void init()
    {
        for (const char* t : {"ts_tsmmk", "ts_tsmmg", "ts_tsmmgp", "ts_tststgi", "ts_promotion1", "ts_promotion2",
                              "ts_promotion3", "ts_promotion4", "ts_promotion5", "sa_holitem", "st_goods", "st_ctm"})
            exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        host_.reset();
        rows_.reset();
        f_.reset();
        f_ = std::make_unique<PosFixture>();
        kv::runtime::setConnectionHandle(QStringLiteral("_xConnectionid"), h_);
        PosFixture::mark(QString(), 101, QStringLiteral("  1")); // one try of a name lookup
        kv::pos::PosSource::failStatementAt(0);
        f_->sale(QStringLiteral("S1"), 20);
        host_ = std::make_unique<TestHost>(*f_->session);
        host_->open(QStringLiteral("S1"));
        host_->props[QStringLiteral("psqlquery")] = true;
        rows_ = std::make_unique<OrderingRows>(*f_, [this](const QString& sql, const std::vector<Value>& p) { exec(sql, p); });
        g().assign(QStringLiteral("_xMobilemark"), Value::number(0), kv::runtime::Scope::Working);
        dialog1_.clear();
        dialog2_.clear();
        answer(QStringLiteral("tsbomadd1"), &dialog1_);
        answer(QStringLiteral("tsbomadd2"), &dialog2_);
    }
    void cleanup() { kv::pos::PosSource::failStatementAt(0); }

    // Size 120, flavour 10 and the server customer's discount of 90: 117; the cost is the
    // menu item's, not the server master's.
    void goodsLine()
    {
        item({{QStringLiteral("sizeqty"), Value::number(2)}, {QStringLiteral("cost"), Value::number(40, 4)}});
        rows_->row(QStringLiteral("goods"), {{QStringLiteral("goodno"), Value::text(QStringLiteral("P1"))},
                                             {QStringLiteral("listprice"), Value::number(90, 4)},
                                             {QStringLiteral("cost"), Value::number(30, 4)}});
        exec(QStringLiteral("INSERT INTO st_ctm (ctmno, discrate) VALUES ('C1', 90)"));
        host_->boxes[QStringLiteral("fgetkey2")] = Value::text(QStringLiteral("C1"));
        PosFixture::mark(QStringLiteral("8"), 317, QStringLiteral("1"));
        dialog1_ = {{QStringLiteral("lRet"), Value::logical(true)},
                    {QStringLiteral("lnSizeprice"), Value::number(120, 4)},
                    {QStringLiteral("lcSmemon"), Value::text(QStringLiteral("L"))},
                    {QStringLiteral("lcOmemon"), Value::text(QStringLiteral("辣(+10)"))},
                    {QStringLiteral("lnOaddprice"), Value::number(10, 4)}};
        QVERIFY(touch({}));
        const std::vector<Line> l = saleLines(*f_->session);
        QCOMPARE(l.size(), size_t(1));
        QCOMPARE(l[0].price, 117.0);
        QCOMPARE(l[0].price2, 120.0);
        QCOMPARE(l[0].cost, 40.0);
        QCOMPARE(l[0].rem.trimmed(), QStringLiteral("L/辣(+10)"));
        QVERIFY(f_->ui().messages().isEmpty());
    }

    // The set meal's chosen item from the server's groups: an attached line after the goods
    // line with its own key, the bundle's key, the quantity and the "-" name.
    void setMealLines()
    {
        setMeal();
        QVERIFY(touch({}));
        const std::vector<Line> l = saleLines(*f_->session);
        QCOMPARE(l.size(), size_t(2));
        QCOMPARE(l[0].price, 130.0);
        QCOMPARE(l[1].goodno.trimmed(), QStringLiteral("I2"));
        QCOMPARE(l[1].qty, 2.0);
        QCOMPARE(l[1].okind.trimmed(), QStringLiteral("附"));
        QCOMPARE(l[1].line_no, 2.0);
        QCOMPARE(l[1].pkno, qint64(22));
        QCOMPARE(host_->number(QStringLiteral("stextbox5")), 1.0);
    }

    // A stopped item on the server: its message, no line, no key.
    void stoppedItem()
    {
        item({{QStringLiteral("stopmark"), Value::number(1)}});
        QVERIFY(touch());
        QCOMPARE(f_->ui().messages(), QStringList{QStringLiteral("S此商品已停售")});
        QVERIFY(saleLines(*f_->session).empty());
        QCOMPARE(headerField(*f_->session, QStringLiteral("imaxno")), 20.0);
    }

    void refused_data()
    {
        QTest::addColumn<int>("k");
        QTest::addColumn<QString>("message");
        QTest::addColumn<double>("imaxno");
        // Statements: the menu item, its kind (the item has no flavour groups of its own), the
        // goods master, the set-meal groups, the group's items, then the time-limited sale.
        QTest::newRow("menu item") << 1 << "S通道無法建立,請重新進入系統" << 20.0;
        QTest::newRow("kind") << 2 << "S通道無法建立,請重新進入系統" << 20.0;
        QTest::newRow("goods master") << 3 << "S無法建立通道,請重新進入系統" << 20.0;
        QTest::newRow("set-meal groups") << 4 << "S無法建立通道,請重新進入系統" << 20.0;
        QTest::newRow("set-meal items") << 5 << "S無法建立通道,請重新進入系統" << 20.0;
        QTest::newRow("promotion") << 6 << "S無法建立通道,請重新進入系統" << 21.0;
    }
    // The k-th statement refused: its message and false; before the keys nothing is added and
    // no key taken; in the promotions the goods line goes with its attached lines, keys used.
    void refused()
    {
        QFETCH(int, k);
        QFETCH(QString, message);
        setMeal();
        PosFixture::mark(QStringLiteral("8"), 362, QStringLiteral("1"));
        host_->boxes[QStringLiteral("getkey6")] = Value::number(-1);
        kv::pos::PosSource::failStatementAt(k);
        QVERIFY(!touch());
        QCOMPARE(f_->ui().messages(), QStringList{message});
        QVERIFY(saleLines(*f_->session).empty());
        QTEST(headerField(*f_->session, QStringLiteral("imaxno")), "imaxno");
        QCOMPARE(host_->number(QStringLiteral("getkey6")), -1.0); // totals not refreshed
    }

    // The promotion steps on the server's rule tables: rows "table field=value ...", a
    // holiday today in `sa_holitem`, the order's amount before the touch; the goods line's
    // price (-1: refused with the message).
    void promotions_data()
    {
        QTest::addColumn<QString>("rules");
        QTest::addColumn<bool>("holiday");
        QTest::addColumn<double>("before");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("message");
        QTest::newRow("90 then 80 gives 72") << "promotion3 promdis=90;promotion1 promdis=80" << false << 0.0 << 72.0 << "";
        QTest::newRow("time-limited sale outside its window")
            << "promotion3 beghour=8 endhour=9 endmin=0" << false << 0.0 << -1.0 << "S此商品為限時銷售";
        QTest::newRow("time promotion on day10 only") << "promotion1 day10=1 promdis=50" << false << 0.0 << -1.0
                                                      << "S此商品為限時促銷";
        QTest::newRow("Wednesday's flag") << "promotion1 day3=1 promdis=50" << false << 0.0 << 50.0 << "";
        QTest::newRow("day8 on a holiday") << "promotion1 day3=1 day8=1 promdis=50" << true << 0.0 << 100.0 << "";
        QTest::newRow("day9 on a holiday") << "promotion1 day1=1 day9=1 promdis=50" << true << 0.0 << 50.0 << "";
        QTest::newRow("threshold 500 at 480") << "promotion4 dstype=2 setamo=500 promprice=80" << false << 480.0 << 100.0 << "";
        QTest::newRow("threshold 500 at 520") << "promotion4 dstype=2 setamo=500 promprice=80" << false << 520.0 << 80.0 << "";
    }
    void promotions()
    {
        QFETCH(QString, rules);
        QFETCH(bool, holiday);
        QFETCH(double, before);
        QFETCH(double, price);
        QFETCH(QString, message);
        item({});
        PosFixture::mark(QStringLiteral("8"), 362, QStringLiteral("11111"));
        for (const QString& r : rules.split(u';'))
            rule(r);
        if (holiday)
            exec(QStringLiteral("INSERT INTO sa_holitem (holdate, holname) VALUES (?, ?)"),
                 {Value::date(QDate(2024, 6, 12)), Value::text(QStringLiteral("假日"))});
        if (before != 0)
            line(1, 5, QStringLiteral("x"), 1, before);
        QVERIFY(touch());
        QCOMPARE(f_->ui().messages().value(0), message);
        double shown = -1;
        for (const Line& l : saleLines(*f_->session))
            if (l.pkno == 21)
                shown = l.price;
        QCOMPARE(shown, price);
    }

    // The quantity promotion at 3 offering 2 with the companion from the server: the picker
    // sees INT(3 / 3) x 2 and the ordered name; the offer's line at half its list price.
    void quantityOffer()
    {
        item({});
        rows_->good(QStringLiteral("M2"), 4, 9, 1, QStringLiteral("D1"), QStringLiteral("飲料"), 30);
        rule(QStringLiteral("promotion2 tradeqty=3 tradeqty2=2 promdis=50 gpkno2=9"));
        exec(QStringLiteral("UPDATE ts_promotion2 SET tsmno2 = 'M2'"));
        line(1, 5, QStringLiteral("便當"), 2, 100, {{QStringLiteral("tsmno"), Value::text(QStringLiteral("M1"))},
                                                   {QStringLiteral("tsgno"), Value::number(1)}});
        PosFixture::mark(QStringLiteral("8"), 364, QStringLiteral("1"));
        double maxqty = -1;
        QString ordered;
        kv::runtime::ui().forms().add(QStringLiteral("getitemg"), [&](const QVariantList&) {
            maxqty = g().number(QStringLiteral("lnMaxqty"));
            ordered = g().text(QStringLiteral("lcMgoodname2"));
            g().set(QStringLiteral("lnRet_gqty"), Value::number(1));
            g().set(QStringLiteral("lnRet_ok"), Value::number(1));
            return QVariant();
        });
        QVERIFY(touch());
        QCOMPARE(maxqty, 2.0);
        QCOMPARE(ordered, QStringLiteral("便當"));
        const std::vector<Line> l = saleLines(*f_->session);
        QCOMPARE(l.size(), size_t(3));
        QCOMPARE(l[2].goodno.trimmed(), QStringLiteral("D1"));
        QCOMPARE(l[2].price, 15.0);
        QCOMPARE(l[2].okind.trimmed(), QStringLiteral("促"));
    }

    // The combination promotion from the server: the picker's rows carry the companion's
    // name and kind read there; the chosen row becomes a promotion line at half its price.
    void combinationOffer()
    {
        item({});
        rows_->kind(QStringLiteral("M2"), 4, 1, QStringLiteral("飲品"));
        rows_->good(QStringLiteral("M2"), 4, 9, 1, QStringLiteral("D1"), QStringLiteral("飲料"), 30);
        rule(QStringLiteral("promotion5 line_no=1 gpkno2=9 tradeqty=1 tradeqty2=2 promdis=50"));
        exec(QStringLiteral("UPDATE ts_promotion5 SET promno = 'C1', tsmno2 = 'M2'"));
        PosFixture::mark(QStringLiteral("8"), 366, QStringLiteral("1"));
        QString seen, kind;
        kv::runtime::ui().forms().add(QStringLiteral("gettsmenui2"), [&](const QVariantList& args) {
            kv::db::Cursor* c = f_->session->cursor(args.value(1).toString());
            if (c && c->goTop() && !c->eof()) {
                seen = c->field(QStringLiteral("goodname2")).toText().trimmed();
                kind = c->field(QStringLiteral("mkdname")).toText().trimmed();
                c->replace(QStringLiteral("chkmark"), Value::number(1));
            }
            return QVariant();
        });
        QVERIFY(touch());
        QCOMPARE(seen, QStringLiteral("飲料"));
        QCOMPARE(kind, QStringLiteral("飲品"));
        const std::vector<Line> l = saleLines(*f_->session);
        QCOMPARE(l.size(), size_t(2));
        QCOMPARE(l[1].goodno.trimmed(), QStringLiteral("D1"));
        QCOMPARE(l[1].qty, 2.0);
        QCOMPARE(l[1].price, 15.0);
        QCOMPARE(l[1].okind.trimmed(), QStringLiteral("促"));
    }
};

QTEST_MAIN(TestServerGoodsButton)
#include "tst_servergoodsbutton.moc"
