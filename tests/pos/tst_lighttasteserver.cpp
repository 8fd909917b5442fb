// The light screen's taste page and taste button over `ts_taste`, on PostgreSQL and on a
// SQLite file (KV_TEST_SERVER): pages in code order whatever the product code, the marks, a
// press priced from the server, and what a refused statement leaves.
#include "orderingfixture.h"
#include "tablemaptables.h"
#include "testhost.h"
#include "tests/pos/posserver.h"

#include "pos/light/lighttaste.h"
#include "pos/light/lighttastebutton.h"
#include "pos/sale/salelines.h"
#include "pos/source/possource.h"

#include "runtime/globals.h"
#include "runtime/serverquery.h"

#include "platform/db/cursor.h"
#include "platform/db/odbc.h"

using namespace kvtest;
using kv::pos::Turn;
namespace odbc = kv::db::odbc;

// Fills, turns and presses the taste page against twelve `ts_taste` rows on a live server, then
// compares the buttons, the messages and the sale line. One connection opened in initTestCase()
// serves the whole class, while init() rebuilds the fixture, the sale host and the page host
// before each test. Both hosts are built on the fixture's session, so they are released before it.
// A test arms a refused statement through a static call that outlasts the hosts, which is why
// init() and cleanup() both set it back to 0.
class TestLightTasteServer : public QObject
{
    Q_OBJECT

    ServerUnderTest server_;
    // Connection handle shared by the tests: above 0 once connected, closed in cleanupTestCase().
    int h_ = 0;
    std::unique_ptr<PosFixture> f_;
    std::unique_ptr<TestHost> sale_;
    std::unique_ptr<PageTestHost> page_;

    void exec(const QString& sql, const std::vector<Value>& params = {}) { serverExec(h_, sql, params); }
    // Two digits keep text order equal to number order: 3 gives T03, and T10 sorts after T09,
    // where an unpadded T10 would sort before T2.
    void taste(int i, double price)
    {
        exec(QStringLiteral("INSERT INTO ts_taste (tasteno, taname, taprice) VALUES (?, ?, ?)"),
             {Value::text(QStringLiteral("T%1").arg(i, 2, 10, QChar(u'0'))), Value::text(QStringLiteral("味%1").arg(i)),
              Value::number(price, 4)});
    }
    kv::pos::ButtonPage& tastes() { return page_->page(QStringLiteral("menuctn")); }
    // Codes of the visible buttons in button order, with a star where `pselect` is set, so one
    // list comparison covers order, page length and marks: a selected third taste reads "T03*".
    QStringList shown()
    {
        QStringList out;
        for (const kv::pos::PageButton& b : tastes().buttons)
            if (b.visible)
                out << b.text(QStringLiteral("ptasteno")) + (b.prop(QStringLiteral("pselect")).toBool() ? QStringLiteral("*") : QString());
        return out;
    }
    kv::db::Cursor* lines() { return f_->session->cursor(QStringLiteral("opitem_v")); }

private slots:
    void initTestCase()
    {
        QString e;
        h_ = connectPosServer(QStringLiteral("pos_lighttasteserver"), &server_, &e);
        QVERIFY2(h_ > 0, qPrintable(e));
        for (const QString& sql : mapServerSql(MapData::Light))
            exec(sql);
    }
    void cleanupTestCase()
    {
        // The hosts hold on to the fixture's session, so they go first, and the connection closes
        // once nothing built on it is left.
        page_.reset();
        sale_.reset();
        f_.reset();
        odbc::disconnect(h_);
    }
    void init()
    {
        // The server table outlives the fixture, so the previous test's rows must go before the
        // same twelve codes are inserted again.
        exec(QStringLiteral("DELETE FROM ts_taste"));
        page_.reset();
        sale_.reset();
        f_.reset();
        f_ = std::make_unique<PosFixture>();
        kv::runtime::setConnectionHandle(QStringLiteral("_xConnectionid"), h_);
        PosFixture::mark(QString(), 101, QStringLiteral("  1"));
        kv::pos::PosSource::failStatementAt(0);
        f_->sale(QStringLiteral("S1"), 20, 5);
        // Both prices start at 50, so a taste's addition can be read straight from `saleprice`.
        f_->insert(QStringLiteral("opitem"), {{QStringLiteral("tradeno"), Value::text(QStringLiteral("S1"))},
                                              {QStringLiteral("pkno"), Value::integer(1)},
                                              {QStringLiteral("bpkno"), Value::number(1)},
                                              {QStringLiteral("tradeqty"), Value::number(1, 3)},
                                              {QStringLiteral("saleprice2"), Value::number(50, 4)},
                                              {QStringLiteral("saleprice"), Value::number(50, 4)}});
        sale_ = std::make_unique<TestHost>(*f_->session);
        sale_->props[QStringLiteral("psqlquery")] = true;
        sale_->open(QStringLiteral("S1"));
        page_ = std::make_unique<PageTestHost>(*f_->session);
        // Size 6 leaves five places for tastes, so twelve of them need three pages.
        orderingScreen(*page_, 6);
        page_->props[QStringLiteral("psqlquery")] = true;
        // Not the light edition: the server's order of tastes does not depend on it.
        kv::runtime::globals().assign(QStringLiteral("_xProgram"), Value::text(QStringLiteral("KVPOS9")),
                                      kv::runtime::Scope::Global);
        // The list names T07 before T03, one built by tasteEntry() and one as a bare comma and
        // code; pages() expects both marked, so neither the order nor the form of an entry may
        // matter.
        kv::runtime::globals().assign(QStringLiteral("lcGnow_omemo"),
                                      Value::text(kv::pos::tasteEntry(QStringLiteral("T07")) + QStringLiteral(",T03")),
                                      kv::runtime::Scope::Working);
        // Inserted from 12 down to 1, so an ascending page cannot come from insertion order. A
        // taste costs its own number, except T03 at -5, which covers a price reduction.
        for (int i = 12; i >= 1; --i)
            taste(i, i == 3 ? -5 : i);
    }
    void cleanup() { kv::pos::PosSource::failStatementAt(0); }

    // Pages of 5, 5 and 2 tastes in code order, the line's tastes marked on each.
    void pages()
    {
        QVERIFY(kv::pos::fillLightTastePage(*page_));
        QCOMPARE(page_->prop("ptsmpage"), 3);
        QCOMPARE(shown(), (QStringList{"T01", "T02", "T03*", "T04", "T05"}));
        // The array counts from 0, so index 2 is the third button, T03, and its price keeps the
        // minus sign.
        QCOMPARE(tastes().buttons[2].number(QStringLiteral("paddprice")), -5.0);
        QVERIFY(kv::pos::lightTastePagerClick(*page_, Turn::Next));
        QCOMPARE(shown(), (QStringList{"T06", "T07*", "T08", "T09", "T10"}));
        QVERIFY(kv::pos::lightTastePagerClick(*page_, Turn::Next));
        // The last page has two tastes for five places; the unused buttons must be hidden, or
        // shown() would still list codes from page two.
        QCOMPARE(shown(), (QStringList{"T11", "T12"}));
        QVERIFY(kv::pos::lightTastePagerClick(*page_, Turn::Back));
        QCOMPARE(shown(), (QStringList{"T06", "T07*", "T08", "T09", "T10"}));
        QVERIFY(f_->ui().messages().isEmpty());
    }

    // A refused page read: the message, the page empty with its pager hidden, the current
    // page already moved.
    void failedTurn()
    {
        QVERIFY(kv::pos::fillLightTastePage(*page_));
        // Armed after the fill has succeeded, so the refusal hits the first statement of the turn.
        kv::pos::PosSource::failStatementAt(1);
        QVERIFY(!kv::pos::lightTastePagerClick(*page_, Turn::Next));
        QCOMPARE(f_->ui().messages(), QStringList{QStringLiteral("S無法建立通道,請重新進入系統")});
        QVERIFY(shown().isEmpty());
        QVERIFY(!tastes().pager.visible);
        QCOMPARE(page_->prop("ptsmpagen"), 2);
    }

    // A press priced from `ts_taste`; a refused read after it shows the message and leaves the
    // line as it was while the marks and the working list already show the toggle.
    void pressAndFailedRead()
    {
        kv::pos::SaleLines l(*lines());
        QVERIFY(l.goToKey(1));
        // Drops the T07 and T03 that init() put in the list, so the marks checked below come from
        // the two presses alone.
        kv::runtime::globals().set(QStringLiteral("lcGnow_omemo"), Value::text(QString()));
        QVERIFY(kv::pos::fillLightTastePage(*page_));
        // Buttons count from 1 here, so 4 is T04 and the line goes from 50 to 54.
        QVERIFY(kv::pos::lightTastePress(*sale_, *page_, 4)); // T04, +4
        QVERIFY(l.goToKey(1));
        QCOMPARE(l.number(QStringLiteral("saleprice")), 54.0);
        QCOMPARE(l.text(QStringLiteral("rem")), QStringLiteral("味4"));
        // The first press is complete by now; the refusal hits the first statement of the second
        // one.
        kv::pos::PosSource::failStatementAt(1);
        QVERIFY(!kv::pos::lightTastePress(*sale_, *page_, 5)); // T05
        QCOMPARE(f_->ui().messages(), QStringList{QStringLiteral("S無法建立通道,請重新進入系統")});
        QCOMPARE(shown(), (QStringList{"T01", "T02", "T03", "T04*", "T05*"}));
        QCOMPARE(kv::runtime::globals().text(QStringLiteral("lcGnow_omemo")),
                 kv::pos::tasteEntry(QStringLiteral("T04")) + kv::pos::tasteEntry(QStringLiteral("T05")));
        QVERIFY(l.goToKey(1));
        // The line still holds the first press: a completed T05 would have added its code and
        // raised 54 to 59.
        QCOMPARE(l.text(QStringLiteral("omemo")), QStringLiteral(",T04"));
        QCOMPARE(l.number(QStringLiteral("saleprice")), 54.0);
    }
};

// Runs without a GUI application, since the hosts used here are plain test objects and no widget
// is created.
QTEST_GUILESS_MAIN(TestLightTasteServer)
#include "tst_lighttasteserver.moc"
