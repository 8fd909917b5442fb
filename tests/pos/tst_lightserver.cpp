// The light ordering screen over the server tables, on PostgreSQL and on a SQLite file
// (KV_TEST_SERVER): the goods order outside and inside the light edition, the member price,
// and what a refused statement leaves of a menu opening and of a press.
#include "pagehost.h"
#include "posfixture.h"
#include "tablemaptables.h"
#include "testhost.h"
#include "tests/pos/posserver.h"

#include "pos/light/lightgoods.h"
#include "pos/light/lightpages.h"
#include "pos/source/possource.h"

#include "runtime/globals.h"
#include "runtime/serverquery.h"

#include "platform/db/odbc.h"

using namespace kvtest;
namespace odbc = kv::db::odbc;

// Runs menu openings, goods presses and page turns with their goods read from server tables, while
// the sale itself stays in the fixture's local session. One connection serves the whole run;
// init() empties the server tables and rebuilds the fixture and both hosts for each test. `pages_`
// carries the menu and goods buttons and `sale_` the open sale S1, and both must be released
// before the fixture whose session they use. Refusals are set through failStatementAt(), which
// init() and cleanup() switch off again.
class TestLightServer : public QObject
{
    Q_OBJECT

    ServerUnderTest server_;
    // Opened in initTestCase() and shared by all tests; exec() sends its statements through it.
    int h_ = 0;
    std::unique_ptr<PosFixture> f_;
    std::unique_ptr<PageTestHost> pages_;
    std::unique_ptr<TestHost> sale_;

    void exec(const QString& sql, const std::vector<Value>& params = {}) { serverExec(h_, sql, params); }
    void good(int pkno, const QString& name, int tiindex, double price = 100, double mebprice = 0)
    {
        exec(QStringLiteral("INSERT INTO ts_tsmenui (tsmno, pkno, goodname, tiindex, saleprice, mebprice) VALUES (?, ?, ?, ?, ?, ?)"),
             {Value::text(QStringLiteral("M1")), Value::number(pkno), Value::text(name), Value::number(tiindex),
              Value::number(price, 4), Value::number(mebprice, 4)});
    }
    // Gives the first menu button the code M1 directly, so the menu page need not be filled first.
    // The click counts buttons from 1.
    bool open()
    {
        kv::pos::PageButton& b = pages_->page(QStringLiteral("kindctn")).buttons[0];
        b.visible = true;
        b.props[QStringLiteral("ptsmenuno")] = QStringLiteral("M1");
        return kv::pos::lightMenuClick(*pages_, 1);
    }
    // Presses the good with key 1 of menu M1. The name 飯 is passed along with the press, and
    // setMeal() shows that it is this name, not the table's, that reaches the sale line.
    bool press() { return kv::pos::lightGoodsPress(*sale_, {QStringLiteral("飯"), QStringLiteral("M1"), 1, false}); }
    // The price on the first line of the sale, or -1 when there is no line, which no test price
    // can be mistaken for.
    double price()
    {
        kv::db::Cursor* c = f_->session->cursor(QStringLiteral("opitem_v"));
        return c->goTop() && !c->eof() ? c->field(u"saleprice").toDouble() : -1;
    }

private slots:
    void initTestCase()
    {
        QString e;
        h_ = connectPosServer(QStringLiteral("pos_lightserver"), &server_, &e);
        QVERIFY2(h_ > 0, qPrintable(e));
        for (const QString& sql : mapServerSql(MapData::Light))
            exec(sql);
    }
    void cleanupTestCase()
    {
        // Hosts, fixture and then the connection: each is released before what it works on.
        sale_.reset();
        pages_.reset();
        f_.reset();
        odbc::disconnect(h_);
    }
    void init()
    {
        // The server tables outlive a test, so rows from the one before are removed here. The menu
        // M1 is put back at the end of init().
        for (const char* t : {"ts_tsmenu", "ts_tsmenui", "ts_tststg", "st_ctm"})
            exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
        sale_.reset();
        pages_.reset();
        f_.reset();
        f_ = std::make_unique<PosFixture>();
        kv::runtime::setConnectionHandle(QStringLiteral("_xConnectionid"), h_);
        PosFixture::mark(QString(), 101, QStringLiteral("  1"));
        // 0 means no statement is refused. It is set here and in cleanup() so that a refusal left
        // pending cannot reach another test.
        kv::pos::PosSource::failStatementAt(0);
        auto& g = kv::runtime::globals();
        g.assign(QStringLiteral("_xProgram"), Value::text(QStringLiteral("SIKVPOS")), kv::runtime::Scope::Global);
        // The program SIKVLT used by some rows contains this KVLT, while SIKVPOS does not.
        g.assign(QStringLiteral("_xLightprogram"), Value::text(QStringLiteral("KVLT")), kv::runtime::Scope::Global);
        pages_ = std::make_unique<PageTestHost>(*f_->session);
        // Four buttons make pages of three, so 5 goods take two pages.
        pages_->container(QStringLiteral("kindctn"), QStringLiteral("kbtn"), 4, QStringLiteral("pktotbtn"));
        pages_->container(QStringLiteral("goodctn"), QStringLiteral("gbtn"), 4, QStringLiteral("pgtotbtn"));
        // Both hosts get this property; the goods the tests read exist in the server tables.
        pages_->props[QStringLiteral("psqlquery")] = true;
        // The 10 is the highest item number so far, so lines added by a press are numbered from
        // 11.
        f_->sale(QStringLiteral("S1"), 10);
        QString e;
        // Ties the sale to customer C1 before it is opened; memberPrice() gives that customer a
        // rate on the server.
        QVERIFY2(f_->session->exec(QStringLiteral("UPDATE outp SET ctmno = 'C1'"), {}, &e) >= 0, qPrintable(e));
        sale_ = std::make_unique<TestHost>(*f_->session);
        sale_->open(QStringLiteral("S1"));
        sale_->props[QStringLiteral("psqlquery")] = true;
        exec(QStringLiteral("INSERT INTO ts_tsmenu (tsmno, tsmname, showmk, tindex) VALUES ('M1', '主食', 1, 1)"));
    }
    void cleanup() { kv::pos::PosSource::failStatementAt(0); }

    void editionOrder_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("not the light edition: by name") << "SIKVPOS" << QStringList{"A", "B", "C"};
        // The trailing blanks must not keep the program from being taken for the light edition.
        QTest::newRow("the light edition: by tiindex") << "SIKVLT  " << QStringList{"B", "C", "A"};
    }
    void editionOrder()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, order);
        kv::runtime::globals().set(QStringLiteral("_xProgram"), Value::text(program));
        // B and C share `tiindex` 1 and C has the lower key, so B, C, A shows that the name, not
        // the key, breaks the tie.
        good(1, QStringLiteral("A"), 2);
        good(2, QStringLiteral("C"), 1);
        good(3, QStringLiteral("B"), 1);
        QVERIFY(open());
        QCOMPARE(pages_->captions(QStringLiteral("goodctn")), order);
        QVERIFY(f_->ui().messages().isEmpty());
    }

    void memberPrice_data()
    {
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QString>("program");
        QTest::addColumn<double>("mebprice");
        QTest::addColumn<double>("price");
        // The rate is a percentage of the price to pay: 100 * 90 / 100 = 90. The member price of
        // 80 is not used.
        QTest::newRow("353 1: the customer's rate") << "1" << "SIKVPOS" << 80.0 << 90.0;
        QTest::newRow("353 2: the member price") << "2" << "SIKVPOS" << 80.0 << 80.0;
        QTest::newRow("353 2: member price 0 keeps the price") << "2" << "SIKVPOS" << 0.0 << 100.0;
        // Mark 1 would give 90 here, as in the first row; the edition alone makes the difference.
        QTest::newRow("the light edition keeps the price") << "1" << "SIKVLT" << 80.0 << 100.0;
        QTest::newRow("353 0 keeps the price") << "0" << "SIKVPOS" << 80.0 << 100.0;
    }
    void memberPrice()
    {
        QFETCH(QString, mark);
        QFETCH(QString, program);
        QFETCH(double, mebprice);
        QFETCH(double, price);
        kv::runtime::globals().set(QStringLiteral("_xProgram"), Value::text(program));
        PosFixture::mark(QStringLiteral("2"), 353, mark);
        good(1, QStringLiteral("飯"), 1, 100, mebprice);
        // The rate exists in every row of the test, so a price of 100 means it was not applied,
        // not that it was missing.
        exec(QStringLiteral("INSERT INTO st_ctm (ctmno, discrate) VALUES ('C1', 90)"));
        QVERIFY(press());
        QCOMPARE(this->price(), price);
        QVERIFY(f_->ui().messages().isEmpty());
    }

    // A set meal from the server's contents: each content's menu name, and the goods number
    // of a content that names its own goods row.
    void setMeal()
    {
        exec(QStringLiteral("INSERT INTO ts_tsmenu (tsmno, tsmname, showmk, tindex) VALUES ('M2', '飲料', 1, 2)"));
        // `goodtype` 2 makes this good a set meal, whose contents are the `ts_tststg` rows with
        // the same menu and key.
        exec(QStringLiteral("INSERT INTO ts_tsmenui (tsmno, pkno, goodname, saleprice, goodtype) VALUES ('M1', 1, '套餐', 120, 2)"));
        exec(QStringLiteral("INSERT INTO ts_tsmenui (tsmno, pkno, goodname, saleprice, goodno) VALUES ('M2', 3, '紅茶', 30, 'P23')"));
        exec(QStringLiteral("INSERT INTO ts_tststg (tsmno, pkno, goodname, saleprice) VALUES ('M1', 1, '湯', 10)"));
        // This content points to good 3 of menu M2 and takes over its number P23; the soup above
        // points nowhere and gets none.
        exec(QStringLiteral("INSERT INTO ts_tststg (tsmno, pkno, goodname, saleprice, gtsmno, igpkno) VALUES ('M1', 1, '茶', 15, 'M2', 3)"));
        QVERIFY(press());
        QStringList got;
        kv::db::Cursor* c = f_->session->cursor(QStringLiteral("opitem_v"));
        // Stops when there is no first line, or when a skip fails or runs past the last one.
        for (bool more = c->goTop() && !c->eof(); more; more = c->skip() && !c->eof())
            got << QStringLiteral("%1/%2/%3/%4/%5")
                       .arg(c->field(u"pkno").toInt())
                       .arg(c->field(u"goodname2").toText().trimmed(), c->field(u"goodno").toText().trimmed(),
                            c->field(u"tsmno").toText().trimmed(), c->field(u"mkdname").toText().trimmed());
        // Keys run on from 10, and the contents get a "-" before their name. The tea is filed
        // under M2, yet its menu name stays that of M1, where the meal was pressed.
        QCOMPARE(got, (QStringList{QStringLiteral("11/飯//M1/主食"), QStringLiteral("12/-湯//M1/主食"),
                                   QStringLiteral("13/-茶/P23/M2/主食")}));
        QVERIFY(f_->ui().messages().isEmpty());
    }

    // A refused goods read: the message, no line, the counters untouched. A refused page read
    // of a menu opening: the new count written, the current page and first item kept.
    void refusedStatements()
    {
        good(1, QStringLiteral("飯"), 1);
        // The count starts at this call: the first statement of the press goes through and the
        // second is refused.
        kv::pos::PosSource::failStatementAt(2);
        QVERIFY(!press());
        QCOMPARE(f_->ui().messages(), QStringList{QStringLiteral("S無法建立通道,請重新進入系統")});
        // -1 means that no line was added, and the counter below still stands at 10.
        QCOMPARE(price(), -1.0);
        QCOMPARE(f_->session->cursor(QStringLiteral("outp_v"))->field(u"imaxno").toDouble(), 10.0);
        // Values an opening would normally overwrite, so that keeping them can be seen.
        pages_->props[QStringLiteral("ptsgpagen")] = 3;
        pages_->props[QStringLiteral("ptsgno")] = 7;
        kv::pos::PosSource::failStatementAt(2);
        QVERIFY(!open());
        // The count was read before the refusal, so the one good already gives 1 page, while the
        // two values set above stay.
        QCOMPARE(pages_->prop("ptsgpage"), 1);
        QCOMPARE(pages_->prop("ptsgpagen"), 3);
        QCOMPARE(pages_->prop("ptsgno"), 7);
        QVERIFY(pages_->captions(QStringLiteral("goodctn")).isEmpty());
        // A refused turn: the page empty, the current page moved, the grid left alone.
        for (int i = 2; i <= 5; ++i)
            good(i, QStringLiteral("G%1").arg(i), i);
        // Needs no reset first, since the refusal hit a single statement. Five goods at three a
        // page give 2 pages.
        QVERIFY(open());
        QCOMPARE(pages_->prop("ptsgpage"), 2);
        int steps = 0;
        // Now the turn's first statement is refused, after the page number has moved from 1 to 2.
        kv::pos::PosSource::failStatementAt(1);
        QVERIFY(!kv::pos::lightPagerClick(*pages_, QStringLiteral("goodctn"), kv::pos::Turn::Next, [&] { ++steps; }));
        QCOMPARE(steps, 0);
        QCOMPARE(pages_->prop("ptsgpagen"), 2);
        QVERIFY(pages_->captions(QStringLiteral("goodctn")).isEmpty());
        // The pager was shown for two pages; after the failed read it is hidden along with the
        // goods.
        QVERIFY(!pages_->page(QStringLiteral("goodctn")).pager.visible);
    }
};

QTEST_GUILESS_MAIN(TestLightServer)
#include "tst_lightserver.moc"
