// The ordering screen's pages on local tables: page counts and turns, the menu and kind
// clicks, the goods buttons' prices and looks, font strings and price texts.
#include "orderingfixture.h"

#include "pos/ordering/orderingpages.h"
#include "pos/pages/buttonpage.h"

#include "platform/db/cursor.h"

using namespace kvtest;
using kv::pos::Turn;

class TestOrderingPages : public QObject
{
    Q_OBJECT

    std::unique_ptr<PosFixture> f_;
    std::unique_ptr<PageTestHost> host_;
    std::unique_ptr<OrderingRows> rows_;

    QStringList goods() { return host_->captions(QStringLiteral("goodctn")); }
    kv::pos::ButtonPage& goodsPage() { return host_->page(QStringLiteral("goodctn")); }
    kv::pos::PageButton& goodsButton(int i) { return goodsPage().buttons[size_t(i - 1)]; }
    void next(bool ok = true) { QCOMPARE(kv::pos::pagerClick(*host_, QStringLiteral("goodctn"), Turn::Next), ok); }
    void back() { QVERIFY(kv::pos::pagerClick(*host_, QStringLiteral("goodctn"), Turn::Back)); }
    // The goods of menu M1, kind 1, through a kind button.
    void openKind()
    {
        kindButton(*host_, 1, QStringLiteral("M1"), 1);
        QVERIFY(kv::pos::kindClick(*host_, 1));
    }
    static QStringList names(int from, int to)
    {
        QStringList out;
        for (int i = from; i <= to; ++i)
            out << QStringLiteral("G%1").arg(i, 2, 10, QChar(u'0'));
        return out;
    }

private slots:
    void init()
    {
        host_.reset();
        rows_.reset();
        f_.reset();
        f_ = std::make_unique<PosFixture>();
        host_ = std::make_unique<PageTestHost>(*f_->session);
        orderingScreen(*host_);
        rows_ = std::make_unique<OrderingRows>(*f_);
    }
    void cleanup()
    {
        host_.reset();
        rows_.reset();
        f_.reset();
    }

    // Rows of one list at six buttons a container: pages of five, the sixth button never used.
    void paging_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("firstPage");
        QTest::addColumn<bool>("pager");
        QTest::newRow("no rows") << 0 << 0 << 0 << false;
        QTest::newRow("N-1 rows: one page") << 5 << 1 << 5 << false;
        QTest::newRow("N rows: two pages") << 6 << 2 << 5 << true;
        QTest::newRow("2(N-1)+1 rows: three pages") << 11 << 3 << 5 << true;
    }
    void paging()
    {
        QFETCH(int, count);
        QFETCH(int, pages);
        QFETCH(int, firstPage);
        QFETCH(bool, pager);
        rows_->goodsRows(count);
        openKind();
        QCOMPARE(host_->prop("ptsgpage"), pages);
        QCOMPARE(host_->prop("ptsgpagen"), 1);
        QCOMPARE(goods(), names(1, firstPage));
        QCOMPARE(goodsPage().pager.visible, pager);
        QCOMPARE(goodsButton(6).visible, false);
        if (pager)
            QCOMPARE(goodsPage().pager.ppmode, 3);
        QCOMPARE(host_->prop("ptsgno"), count ? 1 : 0);
    }

    // Turns never wrap: back on page 1 and next on the last page rebuild the page shown.
    void turns()
    {
        rows_->goodsRows(11);
        openKind();
        back();
        QCOMPARE(host_->prop("ptsgpagen"), 1);
        QCOMPARE(goods(), names(1, 5));
        next();
        QCOMPARE(goods(), names(6, 10));
        QVERIFY(goodsPage().pager.visible);
        next();
        QCOMPARE(goods(), names(11, 11));
        next();
        QCOMPARE(host_->prop("ptsgpagen"), 3);
        QCOMPARE(goods(), names(11, 11));
        back();
        QCOMPARE(host_->prop("ptsgpagen"), 2);
        QCOMPARE(goods(), names(6, 10));
        QCOMPARE(host_->prop("ptsgno"), 1); // a turn leaves the first goods row alone
        QVERIFY(f_->ui().messages().isEmpty());
    }

    // Equal display numbers keep the stored order, so no row repeats or drops between pages.
    void equalKeysKeepStoredOrder()
    {
        rows_->goodsRows(11, true);
        openKind();
        QStringList seen = goods();
        next();
        seen += goods();
        next();
        seen += goods();
        QCOMPARE(seen, names(1, 11));
    }

    // Another kind after a turn to page 3 starts at its page 1; next then shows its page 2.
    void kindClickAfterTurn()
    {
        rows_->goodsRows(11);
        for (int i = 1; i <= 7; ++i)
            rows_->good(QStringLiteral("M1"), 2, 100 + i, i, QStringLiteral("Q%1").arg(i), QStringLiteral("K2-%1").arg(i), 5);
        openKind();
        next();
        next();
        kindButton(*host_, 2, QStringLiteral("M1"), 2);
        QVERIFY(kv::pos::kindClick(*host_, 2));
        QCOMPARE(host_->prop("ptsgpagen"), 1);
        QCOMPARE(host_->prop("ptskno"), 2);
        QCOMPARE(host_->prop("ptsgno"), 101);
        next();
        QCOMPARE(goods(), (QStringList{QStringLiteral("K2-6"), QStringLiteral("K2-7")}));
    }

    // The master's list price, else the row's; a turn prices the same way (one button, one price).
    void goodsPrices()
    {
        f_->goods(QStringLiteral("P01"), QStringLiteral("x"), 50);
        f_->goods(QStringLiteral("P02"), QStringLiteral("x"), 0);
        rows_->goodsRows(6);
        openKind();
        QCOMPARE(goodsButton(1).number(QStringLiteral("pprice")), 50.0);
        QCOMPARE(goodsButton(2).number(QStringLiteral("pprice")), 20.0); // master's price 0
        QCOMPARE(goodsButton(3).number(QStringLiteral("pprice")), 30.0); // not in the master
        QCOMPARE(goodsButton(1).text(QStringLiteral("pgoodno")), QStringLiteral("P01"));
        QCOMPARE(goodsButton(1).text(QStringLiteral("pgoodname")), QStringLiteral("G01"));
        QCOMPARE(goodsButton(1).text(QStringLiteral("ptsmenuno")), QStringLiteral("M1"));
        QCOMPARE(goodsButton(3).number(QStringLiteral("ptsgno")), 3.0);
        next();
        back();
        QCOMPARE(goodsButton(1).number(QStringLiteral("pprice")), 50.0);
    }

    // A page's prices are read for the whole page, yet each button shows what a read of its
    // own code gives: a code the master holds twice takes its first row, and the host's
    // `goods` with a filter is read through that filter.
    void pagePricesAsByCode_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<double>("first");
        QTest::newRow("a code held twice") << QString() << 50.0;
        QTest::newRow("the host's filter") << QStringLiteral("listprice > 60") << 70.0;
    }
    void pagePricesAsByCode()
    {
        QFETCH(QString, filter);
        f_->goods(QStringLiteral("P01"), QStringLiteral("x"), 50);
        f_->goods(QStringLiteral("P01"), QStringLiteral("x"), 70);
        f_->goods(QStringLiteral("P02"), QStringLiteral("x"), 80);
        rows_->goodsRows(7);
        kv::db::Cursor* goods = f_->session->openTable(QStringLiteral("goods"));
        QVERIFY(goods);
        if (!filter.isEmpty())
            QVERIFY(goods->setFilter(filter));
        openKind();
        QTEST(goodsButton(1).number(QStringLiteral("pprice")), "first");
        QCOMPARE(goodsButton(2).number(QStringLiteral("pprice")), 80.0);
        QCOMPARE(goodsButton(3).number(QStringLiteral("pprice")), 30.0);
        next();
        QCOMPARE(goodsButton(1).number(QStringLiteral("pprice")), 60.0);
        back();
        QTEST(goodsButton(1).number(QStringLiteral("pprice")), "first");
        QCOMPARE(goodsButton(2).number(QStringLiteral("pprice")), 80.0);
    }

    // Goods take the kind's font colour and font string when their own are not set; the
    // kind's back colour never.
    void goodsLooksFromKind()
    {
        rows_->kind(QStringLiteral("M1"), 1, 1, QStringLiteral("飲料"),
                    {{QStringLiteral("tskcolor"), Value::number(255)},
                     {QStringLiteral("tskbcolor"), Value::number(77)},
                     {QStringLiteral("tskfont"), Value::text(QStringLiteral("標楷體,16,"))}});
        rows_->good(QStringLiteral("M1"), 1, 1, 1, QStringLiteral("P1"), QStringLiteral("茶"), 10);
        rows_->good(QStringLiteral("M1"), 1, 2, 2, QStringLiteral("P2"), QStringLiteral("咖啡"), 10,
                    {{QStringLiteral("tsgcolor"), Value::number(100)},
                     {QStringLiteral("tsgbcolor"), Value::number(200)},
                     {QStringLiteral("tsgfont"), Value::text(QStringLiteral("Arial,9,"))}});
        openKind();
        QCOMPARE(goodsButton(1).foreColor, qint64(255));
        QCOMPARE(goodsButton(1).backColor, qint64(33));
        QCOMPARE(goodsButton(1).fontName, QStringLiteral("標楷體"));
        QCOMPARE(goodsButton(1).fontSize, 16.0);
        QCOMPARE(goodsButton(2).foreColor, qint64(100));
        QCOMPARE(goodsButton(2).backColor, qint64(200));
        QCOMPARE(goodsButton(2).fontName, QStringLiteral("Arial"));
        next(); // a single page: the pager is hidden, but a turn rebuilds page 1 alike
        QCOMPARE(goodsButton(1).foreColor, qint64(255));

        kv::runtime::globals().set(QStringLiteral("lcFont_Default_mark"), Value::text(QStringLiteral("0")));
        openKind();
        QCOMPARE(goodsButton(2).foreColor, qint64(0));
        QCOMPARE(goodsButton(2).backColor, qint64(33));
        QCOMPARE(goodsButton(2).fontName, QStringLiteral("新細明體"));
        QCOMPARE(goodsButton(2).fontSize, 12.0);
    }

    void fontString_data()
    {
        QTest::addColumn<QString>("font");
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("size");
        QTest::newRow("name and size") << QStringLiteral(" 標楷體,16, ") << QStringLiteral("標楷體") << 16.0;
        QTest::newRow("no comma") << QStringLiteral("Arial") << QStringLiteral("Old") << 10.0;
        QTest::newRow("no name") << QStringLiteral(",12,") << QStringLiteral("Old") << 10.0;
        QTest::newRow("no second comma keeps the size") << QStringLiteral("Arial,14") << QStringLiteral("Arial") << 10.0;
        QTest::newRow("blank") << QString() << QStringLiteral("Old") << 10.0;
    }
    void fontString()
    {
        QFETCH(QString, font);
        kv::pos::PageButton b;
        b.fontName = QStringLiteral("Old");
        b.fontSize = 10;
        kv::pos::applyFontString(b, font);
        QTEST(b.fontName, "name");
        QTEST(b.fontSize, "size");
    }

    void priceTexts_data()
    {
        QTest::addColumn<QString>("currency"); // positions 92-95 of the settings string "0"
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("text");
        QTest::newRow("NT") << QStringLiteral("0000") << 0 << 35.0 << QStringLiteral("NT$35");
        QTest::newRow("own currency") << QStringLiteral("US !") << 0 << 35.0 << QStringLiteral("US$35");
        QTest::newRow("currency text without switch") << QStringLiteral("US 0") << 0 << 35.0 << QStringLiteral("NT$35");
        QTest::newRow("zero") << QStringLiteral("0000") << 0 << 0.0 << QString();
        QTest::newRow("decimals") << QStringLiteral("0000") << 2 << 35.5 << QStringLiteral("NT$35.50");
    }
    void priceTexts()
    {
        QFETCH(QString, currency);
        QFETCH(int, decimals);
        QFETCH(double, price);
        PosFixture::mark(QStringLiteral("0"), 92, currency);
        PosFixture::decimals(decimals, 0, 0);
        QTEST(kv::pos::priceText(price), "text");
    }
    void addPriceTexts()
    {
        QCOMPARE(kv::pos::addPriceText(10), QStringLiteral("+10"));
        QCOMPARE(kv::pos::addPriceText(0), QString());
    }

    // A menu click: the kinds in display order, the first of them current with its goods.
    void menuClick()
    {
        rows_->kind(QStringLiteral("M1"), 7, 2, QStringLiteral("湯"));
        rows_->kind(QStringLiteral("M1"), 8, 1, QStringLiteral("飯"),
                    {{QStringLiteral("tskbcolor"), Value::number(5)}, {QStringLiteral("tskfont"), Value::text(QStringLiteral("Arial,20,"))}});
        rows_->good(QStringLiteral("M1"), 8, 3, 1, QStringLiteral("P1"), QStringLiteral("滷肉飯"), 35);
        rows_->good(QStringLiteral("M1"), 7, 4, 1, QStringLiteral("P2"), QStringLiteral("味噌湯"), 20);
        host_->props[QStringLiteral("ptsgpagen")] = 3;
        menuButton(*host_, 1, QStringLiteral("M1"));
        QVERIFY(kv::pos::menuClick(*host_, 1));
        QCOMPARE(host_->props.value(QStringLiteral("ptsmenuno")).toString(), QStringLiteral("M1"));
        QCOMPARE(host_->captions(QStringLiteral("kindctn")), (QStringList{QStringLiteral("飯"), QStringLiteral("湯")}));
        auto& kind = host_->page(QStringLiteral("kindctn")).buttons[0];
        QCOMPARE(kind.backColor, qint64(5));
        QCOMPARE(kind.fontName, QStringLiteral("Arial"));
        QCOMPARE(host_->page(QStringLiteral("kindctn")).buttons[1].backColor, qint64(22));
        QCOMPARE(kind.number(QStringLiteral("ptskno")), 8.0);
        QCOMPARE(host_->prop("ptskno"), 8);
        QCOMPARE(host_->prop("ptskpage"), 1);
        QCOMPARE(host_->prop("ptskpagen"), 1);
        QCOMPARE(goods(), QStringList{QStringLiteral("滷肉飯")});
        QCOMPARE(host_->prop("ptsgno"), 3);
        QCOMPARE(host_->prop("ptsgpagen"), 1);
        QCOMPARE(host_->redrawn.last(), QStringLiteral("menuctn,kindctn,goodctn"));
    }

    // A menu without kinds keeps the earlier kind number, whose goods the menu does not have.
    void menuWithoutKinds()
    {
        rows_->goodsRows(3);
        host_->props[QStringLiteral("ptskno")] = 1;
        host_->props[QStringLiteral("ptsgno")] = 9;
        menuButton(*host_, 1, QStringLiteral("M2"));
        QVERIFY(kv::pos::menuClick(*host_, 1));
        QVERIFY(host_->captions(QStringLiteral("kindctn")).isEmpty());
        QVERIFY(!host_->page(QStringLiteral("kindctn")).pager.visible);
        QCOMPARE(host_->prop("ptskno"), 1);
        QVERIFY(goods().isEmpty());
        QCOMPARE(host_->prop("ptsgpage"), 0);
        QCOMPARE(host_->prop("ptsgno"), 9);
    }

    // The menu page: every menu in code order, the pager at level 1; kind pages at level 2
    // turn without touching the goods page or the current kind.
    void menuAndKindTurns()
    {
        for (const char* m : {"M7", "M3", "M1", "M5", "M2", "M6", "M4"})
            rows_->menu(QString::fromLatin1(m), QStringLiteral("menu ") + QString::fromLatin1(m));
        QVERIFY(kv::pos::fillMenuPage(*host_));
        QCOMPARE(host_->prop("ptsmpage"), 2);
        QCOMPARE(host_->page(QStringLiteral("menuctn")).pager.ppmode, 1);
        QVERIFY(kv::pos::pagerClick(*host_, QStringLiteral("menuctn"), Turn::Next));
        QCOMPARE(host_->captions(QStringLiteral("menuctn")), (QStringList{QStringLiteral("menu M6"), QStringLiteral("menu M7")}));
        QCOMPARE(host_->page(QStringLiteral("menuctn")).buttons[0].text(QStringLiteral("ptsmenuno")), QStringLiteral("M6"));

        for (int i = 1; i <= 6; ++i)
            rows_->kind(QStringLiteral("M1"), i, i, QStringLiteral("K%1").arg(i));
        rows_->goodsRows(2);
        menuButton(*host_, 1, QStringLiteral("M1"));
        QVERIFY(kv::pos::menuClick(*host_, 1));
        QCOMPARE(host_->page(QStringLiteral("kindctn")).pager.ppmode, 2);
        QVERIFY(kv::pos::pagerClick(*host_, QStringLiteral("kindctn"), Turn::Next));
        QCOMPARE(host_->captions(QStringLiteral("kindctn")), QStringList{QStringLiteral("K6")});
        QCOMPARE(host_->prop("ptskno"), 1);
        QCOMPARE(goods(), names(1, 2));
    }

    // A caption click looks sunken and stays so through later fills; a pager of no level redraws only.
    void captionAndUnsetPager()
    {
        rows_->goodsRows(2);
        rows_->kind(QStringLiteral("M1"), 1, 1, QStringLiteral("K1"));
        menuButton(*host_, 1, QStringLiteral("M1"));
        kv::pos::captionClick(*host_, QStringLiteral("menuctn"), 1);
        QVERIFY(kv::pos::menuClick(*host_, 1));
        QVERIFY(host_->page(QStringLiteral("menuctn")).buttons[0].sunken);
        const QStringList before = goods();
        goodsPage().pager.ppmode = 0;
        next();
        QCOMPARE(goods(), before);
        QCOMPARE(host_->redrawn.last(), QStringLiteral("*"));
    }

    // A container of fewer than two buttons shows nothing.
    void tooFewButtons()
    {
        rows_->goodsRows(3);
        host_->container(QStringLiteral("goodctn"), QStringLiteral("gbtn"), 1, QStringLiteral("pgtotbtn"));
        openKind();
        QVERIFY(goods().isEmpty());
        QVERIFY(f_->ui().messages().isEmpty());
    }
};

QTEST_MAIN(TestOrderingPages)
#include "tst_orderingpages.moc"
