// The ordering screen's pages over the server tables, on PostgreSQL and on a SQLite file
// (KV_TEST_SERVER): a menu click, turns to page 3, the order-item dialog's groups, and what a
// refused statement leaves.
#include "orderingfixture.h"
#include "tests/pos/posserver.h"

#include "pos/ordering/choicebuttons.h"
#include "pos/ordering/choicememo.h"
#include "pos/ordering/grouppages.h"
#include "pos/ordering/orderingpages.h"
#include "pos/source/possource.h"

#include "runtime/globals.h"
#include "runtime/serverquery.h"

#include "platform/db/odbc.h"

using namespace kvtest;
using kv::pos::Turn;
namespace odbc = kv::db::odbc;

// The tests fill the server tables through rows_, drive page functions on host_, then read button
// captions, page properties and the touch's global variables. Connection and schema are made once;
// init() empties the tables and rebuilds the screen, so each test sees only its own rows.
class TestServerOrdering : public QObject
{
    Q_OBJECT

    ServerUnderTest server_;
    // Handle of the shared server connection, greater than 0 once connected. It is opened in
    // initTestCase() and closed in cleanupTestCase(), after the objects that work with it are
    // gone.
    int h_ = 0;
    std::unique_ptr<PosFixture> f_;
    // Works on the session inside f_, as rows_ works on f_ itself, so both are reset before it.
    std::unique_ptr<PageTestHost> host_;
    std::unique_ptr<OrderingRows> rows_;

    void exec(const QString& sql, const std::vector<Value>& params = {}) { serverExec(h_, sql, params); }
    QStringList goods() { return host_->captions(QStringLiteral("goodctn")); }
    // The order-item dialog of goods item M1 / 1 / 1: its containers of 6 buttons, the
    // touch's variables blank, the quantity pad answering `padAnswer_`.
    void choiceDialog()
    {
        auto& g = kv::runtime::globals();
        // The pager property's name ends in what follows the first seven letters of the
        // container's name: "menuctnpi" gives "pmtotbtnpi", and "menuctno" gives "pmtotbtno".
        for (const char* c : {"menuctno", "menuctnoi", "menuctnp", "menuctnpi"})
            host_->container(QString::fromLatin1(c), QString(), 6, QStringLiteral("pmtotbtn") + QString::fromLatin1(c).mid(7));
        // A touch adds to these names and memos, so they must exist and be blank beforehand; a
        // value left from an earlier test would show up in the result.
        for (const char* n : {"lcSmemo", "lcSmemon", "lcOmemo", "lcOmemon", "lcPmemo", "lcPmemon"})
            g.assign(QString::fromLatin1(n), Value::text(QString()), kv::runtime::Scope::Working);
        for (const char* n : {"lnSizeprice", "lnOaddprice", "lnPaddprice", "_xMobilemark"})
            g.assign(QString::fromLatin1(n), Value::number(0), kv::runtime::Scope::Working);
        // These three properties name the goods item and must match the keys that itemGroup()
        // writes, or the dialog finds no groups.
        host_->props[QStringLiteral("ptsmenuno")] = QStringLiteral("M1");
        host_->props[QStringLiteral("ptskno")] = 1;
        host_->props[QStringLiteral("ptsgno")] = 1;
        host_->props[QStringLiteral("podatatype")] = QStringLiteral("0");
        // The pad answers through lnTradeqty. The handler reads padAnswer_ when it is called, not
        // when it is added, so a test may set the answer after choiceDialog().
        kv::runtime::ui().forms().add(QStringLiteral("tqtyadd"), [this](const QVariantList&) {
            kv::runtime::globals().set(QStringLiteral("lnTradeqty"), Value::number(padAnswer_, 3));
            return QVariant();
        });
    }
    // A group of the goods item in `table` (`tsmmgt` flavours, `tsmmgp` set meal).
    void itemGroup(const char* table, const QString& code, double lineNo)
    {
        rows_->row(QString::fromLatin1(table), {{QStringLiteral("tsmno"), Value::text(QStringLiteral("M1"))},
                                                {QStringLiteral("kpkno"), Value::number(1)},
                                                {QStringLiteral("gpkno"), Value::number(1)},
                                                {QStringLiteral("line_no"), Value::number(lineNo, 1)},
                                                {QStringLiteral("gtstno"), Value::text(code)}});
    }
    // The limit on choices is stored with each flavour although it applies to the group, so
    // flavourChoices() gives all three flavours of F2 the same 2.
    void flavour(const QString& code, int pkno, const QString& name, double addprice, int maxflag = 0)
    {
        rows_->row(QStringLiteral("tststm"), {{QStringLiteral("gtstno"), Value::text(code)},
                                              {QStringLiteral("pkno"), Value::number(pkno)},
                                              {QStringLiteral("line_no"), Value::number(pkno, 1)},
                                              {QStringLiteral("tstname"), Value::text(name)},
                                              {QStringLiteral("addprice"), Value::number(addprice, 4)},
                                              {QStringLiteral("maxflag"), Value::number(maxflag)}});
    }
    // Opens group `code` on the item page of the flavour (or set-meal) dialog.
    bool openGroup(bool setMeal, const QString& code)
    {
        // Puts the group's code on the first button by hand, so the page of groups need not be
        // drawn first. The click then fills the item page, menuctnoi or menuctnpi, where
        // touchItem() looks for its button.
        kv::pos::PageButton& b = host_->page(setMeal ? QStringLiteral("menuctnp") : QStringLiteral("menuctno")).buttons[0];
        b.visible = true;
        b.props[QStringLiteral("ptsgsno")] = code;
        return setMeal ? kv::pos::setGroupClick(*host_, 1) : kv::pos::flavourGroupClick(*host_, 1);
    }
    bool touchItem(const char* container, const QString& name)
    {
        // Looks the button up by its caption among the visible ones, and the first match wins.
        // Page functions number buttons from 1, hence i + 1. A missing button also returns false,
        // as a refused touch does; the warning tells the two apart in the test log.
        const kv::pos::ButtonPage& p = host_->page(QString::fromLatin1(container));
        for (size_t i = 0; i < p.buttons.size(); ++i)
            if (p.buttons[i].visible && p.buttons[i].caption == name)
                return kv::pos::choiceTouch(*host_, QString::fromLatin1(container), int(i + 1));
        qWarning() << "no button" << name;
        return false;
    }
    QString var(const char* name) { return kv::runtime::globals().text(QString::fromLatin1(name)); }
    // Quantity the pad returns. Qt Test uses one object for all test functions and init() does not
    // set this again, so a test that depends on the quantity should set it itself.
    double padAnswer_ = 1;
    static QStringList names(int from, int to)
    {
        // Numbers are padded to two digits, as in the captions that goodsRows() leads to: names(1,
        // 5) is G01 to G05, and names(11, 11) is just G11.
        QStringList out;
        for (int i = from; i <= to; ++i)
            out << QStringLiteral("G%1").arg(i, 2, 10, QChar(u'0'));
        return out;
    }

private slots:
    void initTestCase()
    {
        QString e;
        h_ = connectPosServer(QStringLiteral("pos_serverordering"), &server_, &e);
        QVERIFY2(h_ > 0, qPrintable(e));
        QVERIFY2(runScript(h_, qEnvironmentVariable("KV_SOURCE_DIR") + QStringLiteral("/tests/pos/st_tables.sql"), &e),
                 qPrintable(e));
        // The tables are created on the server from the same definitions that init() later uses to
        // empty them, so a table added to orderingTables() is covered in both places.
        for (const TableDef& t : orderingTables())
            for (const QString& sql : serverTwinSql(t))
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
        for (const TableDef& t : orderingTables())
            exec(QStringLiteral("DELETE FROM ts_") + t.name);
        // The goods master comes from the script and not from orderingTables(), so the loop above
        // misses it. Prices left here would override the row prices of the next test.
        exec(QStringLiteral("DELETE FROM st_goods"));
        host_.reset();
        rows_.reset();
        f_.reset();
        f_ = std::make_unique<PosFixture>();
        kv::runtime::setConnectionHandle(QStringLiteral("_xConnectionid"), h_);
        PosFixture::mark(QString(), 101, QStringLiteral("  1"));
        kv::pos::PosSource::failStatementAt(0);
        host_ = std::make_unique<PageTestHost>(*f_->session);
        // Sets up the screen's containers, which menuClick(), kindClick() and the pagers need; it
        // has to run before a test puts a menu or kind on a button.
        orderingScreen(*host_);
        host_->props[QStringLiteral("psqlquery")] = true;
        // The callback sends the statements of OrderingRows to the server connection, where the
        // pages read them.
        rows_ = std::make_unique<OrderingRows>(*f_, [this](const QString& sql, const std::vector<Value>& p) { exec(sql, p); });
    }
    // Runs after a failed test too, so a refusal armed by one test cannot reach the next.
    void cleanup() { kv::pos::PosSource::failStatementAt(0); }

    // A menu click: kinds by display number, the first kind's goods at the master's price;
    // then the goods turned to page 3 and back.
    void menuClickAndTurns()
    {
        // The kinds are written in reverse, so the expected order shows that they are sorted by
        // display number and not by insertion.
        rows_->kind(QStringLiteral("M1"), 2, 2, QStringLiteral("湯"));
        rows_->kind(QStringLiteral("M1"), 1, 1, QStringLiteral("飯"), {{QStringLiteral("tskcolor"), Value::number(255)}});
        // Five goods fit on a page, so 11 rows make three pages: 1 to 5, 6 to 10, and 11 alone.
        rows_->goodsRows(11);
        // P11 is the one code with a master price. On page 3 it shows 99, while P01 on page 1,
        // which the master lacks, shows its own row's 10.
        rows_->row(QStringLiteral("goods"), {{QStringLiteral("goodno"), Value::text(QStringLiteral("P11"))},
                                             {QStringLiteral("listprice"), Value::number(99, 4)}});
        menuButton(*host_, 1, QStringLiteral("M1"));
        QVERIFY(kv::pos::menuClick(*host_, 1));
        QCOMPARE(host_->captions(QStringLiteral("kindctn")), (QStringList{QStringLiteral("飯"), QStringLiteral("湯")}));
        QCOMPARE(host_->prop("ptskno"), 1);
        // ptsgpage holds the number of pages; the page being shown is kept in ptsgpagen, as
        // failedTurn() checks.
        QCOMPARE(host_->prop("ptsgpage"), 3);
        QCOMPARE(goods(), names(1, 5));
        // The colour belongs to the kind (tskcolor 255) and is passed on to the buttons of its
        // goods.
        QCOMPARE(host_->page(QStringLiteral("goodctn")).buttons[0].foreColor, qint64(255));
        QCOMPARE(host_->page(QStringLiteral("goodctn")).buttons[0].number(QStringLiteral("pprice")), 10.0);
        QVERIFY(kv::pos::pagerClick(*host_, QStringLiteral("goodctn"), Turn::Next));
        QVERIFY(kv::pos::pagerClick(*host_, QStringLiteral("goodctn"), Turn::Next));
        QCOMPARE(goods(), names(11, 11));
        QCOMPARE(host_->page(QStringLiteral("goodctn")).buttons[0].number(QStringLiteral("pprice")), 99.0);
        QVERIFY(kv::pos::pagerClick(*host_, QStringLiteral("goodctn"), Turn::Back));
        QCOMPARE(goods(), names(6, 10));
        QVERIFY(f_->ui().messages().isEmpty());
    }

    // A refused statement during next from page 1 of 2: the page empty, the pager hidden, the
    // current page already moved; nothing put back.
    void failedTurn()
    {
        rows_->kind(QStringLiteral("M1"), 1, 1, QStringLiteral("飯"));
        rows_->goodsRows(6);
        // Places kind 1 of M1 on the first button directly, which spares the menu click and its
        // statements.
        kindButton(*host_, 1, QStringLiteral("M1"), 1);
        QVERIFY(kv::pos::kindClick(*host_, 1));
        QCOMPARE(host_->prop("ptsgpage"), 2);
        // Armed after the first page was drawn, so the count starts with the turn's own
        // statements.
        kv::pos::PosSource::failStatementAt(2); // the kind's looks, then the page's rows
        QVERIFY(!kv::pos::pagerClick(*host_, QStringLiteral("goodctn"), Turn::Next));
        QCOMPARE(f_->ui().messages(), QStringList{QStringLiteral("S無法建立通道,請重新進入系統")});
        QVERIFY(goods().isEmpty());
        QVERIFY(!host_->page(QStringLiteral("goodctn")).pager.visible);
        // The current page is moved before the rows are read, so it stays at 2 although page 2 was
        // not shown.
        QCOMPARE(host_->prop("ptsgpagen"), 2);
    }

    // The page's master prices are one read; refused, it stops the goods page at the first
    // button, shown at price 0, and nothing is redrawn.
    void failedPriceRead()
    {
        rows_->kind(QStringLiteral("M1"), 1, 1, QStringLiteral("飯"));
        rows_->goodsRows(3);
        kindButton(*host_, 1, QStringLiteral("M1"), 1);
        // Taken before the click, so that the check covers redraws caused by this click and not
        // those of the setup.
        const int redraws = host_->redraws;
        // the kind's looks, the count, the rows, then the prices refused
        kv::pos::PosSource::failStatementAt(4);
        QVERIFY(!kv::pos::kindClick(*host_, 1));
        QCOMPARE(f_->ui().messages(), QStringList{QStringLiteral("S無法建立通道,請重新進入系統")});
        // The first button is already filled when the price read fails, so one of the three goods
        // is visible and the other two are not.
        QCOMPARE(goods(), names(1, 1));
        QCOMPARE(host_->page(QStringLiteral("goodctn")).buttons[0].number(QStringLiteral("pprice")), 0.0);
        QCOMPARE(host_->redraws, redraws);
    }

    // One read prices the whole page on the server: a code not in the master takes the row's
    // price, a code the master holds gives its own, a blank master price the row's.
    void pagePrices()
    {
        rows_->kind(QStringLiteral("M1"), 1, 1, QStringLiteral("飯"));
        rows_->goodsRows(4);
        // P03 is left out on purpose, and P02 has a master price of 0. Both fall back to their
        // row's price, 30 and 20, while P01 and P04 take 55 and 77 from the master.
        for (auto [code, price] : {std::pair{"P01", 55.0}, std::pair{"P02", 0.0}, std::pair{"P04", 77.0}})
            rows_->row(QStringLiteral("goods"), {{QStringLiteral("goodno"), Value::text(QString::fromLatin1(code))},
                                                 {QStringLiteral("listprice"), Value::number(price, 4)}});
        kindButton(*host_, 1, QStringLiteral("M1"), 1);
        QVERIFY(kv::pos::kindClick(*host_, 1));
        QList<double> shown;
        for (int i = 0; i < 4; ++i)
            shown << host_->page(QStringLiteral("goodctn")).buttons[size_t(i)].number(QStringLiteral("pprice"));
        QCOMPARE(shown, (QList<double>{55, 20, 30, 77}));
    }

    // The order-item dialog's set-meal groups turned to page 3 on the server.
    void setMealGroups()
    {
        // With three buttons a page shows two groups, so five groups need three pages.
        host_->container(QStringLiteral("menuctnp"), QStringLiteral("gbtnp"), 3, QStringLiteral("pmtotbtnp"));
        host_->props[QStringLiteral("ptsmenuno")] = QStringLiteral("M1");
        host_->props[QStringLiteral("ptskno")] = 1;
        host_->props[QStringLiteral("ptsgno")] = 1;
        // Page count and current page are set by hand because the dialog's opening, which would
        // work them out, is not run here.
        host_->props[QStringLiteral("ptsmpagep")] = 3;
        host_->props[QStringLiteral("ptsmpagepn")] = 1;
        host_->page(QStringLiteral("menuctnp")).pager.ppmode = 2;
        // line_no runs against the codes: P5 has 1 and P1 has 5. The pages are therefore P5 P4, P3
        // P2 and P1, and page 3 shows that the order follows line_no.
        for (int i = 1; i <= 5; ++i)
            rows_->row(QStringLiteral("tsmmgp"), {{QStringLiteral("tsmno"), Value::text(QStringLiteral("M1"))},
                                                  {QStringLiteral("kpkno"), Value::number(1)},
                                                  {QStringLiteral("gpkno"), Value::number(1)},
                                                  {QStringLiteral("line_no"), Value::number(6 - i, 1)},
                                                  {QStringLiteral("gtstno"), Value::text(QStringLiteral("P%1").arg(i))},
                                                  {QStringLiteral("pkname"), Value::text(QStringLiteral("group %1").arg(i))}});
        QVERIFY(kv::pos::setMealPagerClick(*host_, QStringLiteral("menuctnp"), Turn::Next));
        QVERIFY(kv::pos::setMealPagerClick(*host_, QStringLiteral("menuctnp"), Turn::Next));
        QCOMPARE(host_->captions(QStringLiteral("menuctnp")), QStringList{QStringLiteral("group 1")});
        // The button carries the group's code as well as its name; the group click reads the code
        // from this property.
        QCOMPARE(host_->page(QStringLiteral("menuctnp")).buttons[0].text(QStringLiteral("ptsgsno")), QStringLiteral("P1"));
    }

    // A size touch on the server: the size's name and price read from the server twin.
    void sizeTouch()
    {
        auto& g = kv::runtime::globals();
        choiceDialog();
        // choiceDialog() does not make the size container, so it is added here. The returned
        // reference is used to fill its buttons in the loop.
        kv::pos::ButtonPage& sizes = host_->container(QStringLiteral("menuctn"), QStringLiteral("gbtns"), 4, QStringLiteral("pmtotbtns"));
        host_->props[QStringLiteral("ptsmenuno")] = QStringLiteral("M1");
        host_->props[QStringLiteral("ptskno")] = 1;
        host_->props[QStringLiteral("ptsgno")] = 1;
        host_->props[QStringLiteral("podatatype")] = QStringLiteral("0");
        // Each size is written twice, as a server row and as a visible button. Button pkno - 1
        // carries the same pkno as its row, which ties the touch to the row.
        for (auto [pkno, name, price] : {std::tuple{1, "S", 30.0}, std::tuple{2, "L", 45.0}}) {
            rows_->row(QStringLiteral("tsmmgs"), {{QStringLiteral("tsmno"), Value::text(QStringLiteral("M1"))},
                                                  {QStringLiteral("kpkno"), Value::number(1)},
                                                  {QStringLiteral("gpkno"), Value::number(1)},
                                                  {QStringLiteral("line_no"), Value::number(pkno, 1)},
                                                  {QStringLiteral("pkno"), Value::number(pkno)},
                                                  {QStringLiteral("sizename"), Value::text(QString::fromLatin1(name))},
                                                  {QStringLiteral("listprice"), Value::number(price, 4)}});
            kv::pos::PageButton& b = sizes.buttons[size_t(pkno - 1)];
            b.visible = true;
            b.caption = QString::fromLatin1(name);
            b.props[QStringLiteral("pmode")] = 0;
            b.props[QStringLiteral("ppkno")] = pkno;
            b.props[QStringLiteral("pprice")] = price;
        }
        // Buttons count from 1, so this is the second size, L at 45.
        QVERIFY(kv::pos::choiceTouch(*host_, QStringLiteral("menuctn"), 2));
        QCOMPARE(g.value(QStringLiteral("lcSmemon")).toText(), QStringLiteral("L"));
        QCOMPARE(g.number(QStringLiteral("lnSizeprice")), 45.0);
    }

    // Flavour names from the server in the groups' stored order, then `line_no`; a third
    // choice of a group of at most two refused with nothing changed.
    void flavourChoices()
    {
        choiceDialog();
        // F2 comes before F1 by line_no, against the order of their codes, so sorting by code
        // would give a different text.
        itemGroup("tsmmgt", QStringLiteral("F2"), 1);
        itemGroup("tsmmgt", QStringLiteral("F1"), 2);
        flavour(QStringLiteral("F1"), 1, QStringLiteral("C"), 2.5);
        flavour(QStringLiteral("F2"), 1, QStringLiteral("A"), 10, 2);
        flavour(QStringLiteral("F2"), 2, QStringLiteral("B"), 0, 2);
        flavour(QStringLiteral("F2"), 3, QStringLiteral("D"), 0, 2);
        // The touches go C, B, A, the reverse of the expected names, so the result cannot simply
        // be the order of touching.
        QVERIFY(openGroup(false, QStringLiteral("F1")));
        QVERIFY(touchItem("menuctnoi", QStringLiteral("C")));
        QVERIFY(openGroup(false, QStringLiteral("F2")));
        QVERIFY(touchItem("menuctnoi", QStringLiteral("B")));
        QVERIFY(touchItem("menuctnoi", QStringLiteral("A")));
        // B adds nothing and gets no suffix. C's 2.5 is rounded to 3 in the name, while the sum
        // below keeps the exact 10 + 2.5 = 12.5.
        QCOMPARE(var("lcOmemon"), QStringLiteral("A(+10),B,C(+3)"));
        QCOMPARE(kv::runtime::globals().number(QStringLiteral("lnOaddprice")), 12.5);
        // Kept so that the refused third choice can be compared with the memo as it stood after
        // two.
        const QString memo = var("lcOmemo");
        QVERIFY(!touchItem("menuctnoi", QStringLiteral("D")));
        QCOMPARE(f_->ui().messages(), QStringList{QStringLiteral("S最多只能選2項")});
        QCOMPARE(var("lcOmemo"), memo);
    }

    // A set-meal item by the pad, priced by the server's group header: by quantity, or the
    // header's fixed added price.
    void setMealChoice_data()
    {
        // `added` is the expected lnPaddprice: 2 x 15 = 30 when the header has no fixed price, or
        // the header's own 50 whatever the quantity.
        QTest::addColumn<double>("taddpri");
        QTest::addColumn<double>("added");
        QTest::newRow("pad 2 by quantity") << 0.0 << 30.0;
        QTest::newRow("fixed added price") << 50.0 << 50.0;
    }
    void setMealChoice()
    {
        QFETCH(double, taddpri);
        choiceDialog();
        padAnswer_ = 2;
        itemGroup("tsmmgp", QStringLiteral("P1"), 1);
        // The group header decides how the added price is worked out: taddpri of 0 leaves it to
        // the items, any other value tested here replaces their sum.
        rows_->row(QStringLiteral("tststg"), {{QStringLiteral("gtstno"), Value::text(QStringLiteral("P1"))},
                                              {QStringLiteral("addmark"), Value::number(1)},
                                              {QStringLiteral("taddpri"), Value::number(taddpri, 4)}});
        rows_->row(QStringLiteral("tststgi"), {{QStringLiteral("gtstno"), Value::text(QStringLiteral("P1"))},
                                               {QStringLiteral("pkno"), Value::number(1)},
                                               {QStringLiteral("pkgoodname"), Value::text(QStringLiteral("雞腿"))},
                                               {QStringLiteral("addprice"), Value::number(15, 4)},
                                               {QStringLiteral("qtyflag"), Value::number(1)}});
        QVERIFY(openGroup(true, QStringLiteral("P1")));
        QVERIFY(touchItem("menuctnpi", QStringLiteral("雞腿")));
        // A memo entry is a comma, the choice key of group and item, then the quantity
        // right-aligned in five characters.
        QCOMPARE(var("lcPmemo"), u',' + kv::pos::choiceKey(QStringLiteral("P1"), 1) + QStringLiteral("    2"));
        // The name shows quantity times price, 30, in both rows; the fixed price of 50 goes into
        // the sum alone.
        QCOMPARE(var("lcPmemon"), QStringLiteral("雞腿(+30)"));
        QTEST(kv::runtime::globals().number(QStringLiteral("lnPaddprice")), "added");
        QCOMPARE(host_->page(QStringLiteral("menuctnpi")).buttons[0].number(QStringLiteral("pqty")), 2.0);
    }

    // A flavour touch whose k-th statement is refused: the message and false; the names stay.
    void choiceRefused_data()
    {
        // k follows the order of the touch's reads, so each row stops it one step later, and the
        // outcome must be the same at each step.
        QTest::addColumn<int>("k");
        QTest::newRow("the item's rule") << 1;
        QTest::newRow("the item's groups") << 2;
        QTest::newRow("a group's items") << 3;
    }
    void choiceRefused()
    {
        QFETCH(int, k);
        choiceDialog();
        itemGroup("tsmmgt", QStringLiteral("F1"), 1);
        flavour(QStringLiteral("F1"), 1, QStringLiteral("A"), 10);
        QVERIFY(openGroup(false, QStringLiteral("F1")));
        // The group is opened before this, so its reads are not counted and k = 1 is the first
        // statement of the touch.
        kv::pos::PosSource::failStatementAt(k);
        QVERIFY(!touchItem("menuctnoi", QStringLiteral("A")));
        QCOMPARE(f_->ui().messages(), QStringList{QStringLiteral("S無法建立通道,請重新進入系統")});
        // Still the blank that choiceDialog() assigned: the new names are not stored until all
        // reads have succeeded.
        QCOMPARE(var("lcOmemon"), QString());
        QCOMPARE(kv::runtime::globals().number(QStringLiteral("lnOaddprice")), 0.0);
    }

    // The flavour groups turned to page 2 on the server: captions by the server's group names.
    void flavourGroupTurn()
    {
        choiceDialog();
        // Six groups on a container of six buttons take two pages, since five groups go on each:
        // F1 to F5, then F6.
        for (int i = 1; i <= 6; ++i) {
            itemGroup("tsmmgt", QStringLiteral("F%1").arg(i), i);
            // The caption comes from this table, matched by code; the item's own group row holds
            // just the code.
            rows_->row(QStringLiteral("tstst"), {{QStringLiteral("gtstno"), Value::text(QStringLiteral("F%1").arg(i))},
                                                 {QStringLiteral("gtstname"), Value::text(QStringLiteral("口味%1").arg(i))}});
        }
        // Two pages with the first one current, set by hand as in setMealGroups(), because the
        // turn starts from these values.
        host_->props[QStringLiteral("ptsmpageo")] = 2;
        host_->props[QStringLiteral("ptsmpageon")] = 1;
        host_->page(QStringLiteral("menuctno")).pager.ppmode = 2;
        QVERIFY(kv::pos::flavourPagerClick(*host_, QStringLiteral("menuctno"), Turn::Next));
        QCOMPARE(host_->captions(QStringLiteral("menuctno")), QStringList{QStringLiteral("口味6")});
        QVERIFY(kv::pos::flavourPagerClick(*host_, QStringLiteral("menuctno"), Turn::Back));
        // Going back fills the page again from the first group: five captions, starting with that
        // of F1.
        QCOMPARE(host_->captions(QStringLiteral("menuctno")).size(), 5);
        QCOMPARE(host_->captions(QStringLiteral("menuctno")).value(0), QStringLiteral("口味1"));
    }
};

QTEST_MAIN(TestServerOrdering)
#include "tst_serverordering.moc"
