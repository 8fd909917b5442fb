// The ordering screen's pages over the server tables, on PostgreSQL and on a SQLite file
// (KV_TEST_SERVER): a menu click, turns to page 3, the order-item dialog's groups, and what a
// refused statement leaves.
#include "orderingfixture.h"
#include "tests/server/serverfixture.h"

#include "pos/ordering/choicebuttons.h"
#include "pos/ordering/grouppages.h"
#include "pos/ordering/orderingpages.h"
#include "pos/source/possource.h"

#include "runtime/globals.h"
#include "runtime/serverquery.h"

#include "platform/db/odbc.h"

using namespace kvtest;
using kv::pos::Turn;
namespace odbc = kv::db::odbc;

class TestServerOrdering : public QObject
{
    Q_OBJECT

    ServerUnderTest server_;
    int h_ = 0;
    std::unique_ptr<PosFixture> f_;
    std::unique_ptr<PageTestHost> host_;
    std::unique_ptr<OrderingRows> rows_;

    void exec(const QString& sql, const std::vector<Value>& params = {})
    {
        QString e;
        QVERIFY2(odbc::connection(h_)->exec(sql, params, &e) >= 0, qPrintable(e + u' ' + sql));
    }
    QStringList goods() { return host_->captions(QStringLiteral("goodctn")); }
    static QStringList names(int from, int to)
    {
        QStringList out;
        for (int i = from; i <= to; ++i)
            out << QStringLiteral("G%1").arg(i, 2, 10, QChar(u'0'));
        return out;
    }

private slots:
    void initTestCase()
    {
        QString e;
        QVERIFY2(prepareServer(QStringLiteral("pos_serverordering"), QDir::tempPath(), &server_, &e), qPrintable(e));
        kv::runtime::globals().clear();
        kv::runtime::declareStartupGlobals();
        kv::runtime::globals().assign(QStringLiteral("_xOdbcdriver"), Value::text(server_.driver),
                                      kv::runtime::Scope::Global);
        kv::runtime::globals().set(QStringLiteral("_xNowuser"), Value::text(server_.user));
        kv::runtime::globals().set(QStringLiteral("_xNowpwd"), Value::text(server_.password));
        h_ = kv::runtime::getcnt(server_.server, server_.database);
        QVERIFY2(h_ > 0, "getcnt found no server");
        QVERIFY2(runScript(h_, qEnvironmentVariable("KV_SOURCE_DIR") + QStringLiteral("/tests/pos/st_tables.sql"), &e),
                 qPrintable(e));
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
        exec(QStringLiteral("DELETE FROM st_goods"));
        host_.reset();
        rows_.reset();
        f_.reset();
        f_ = std::make_unique<PosFixture>();
        kv::runtime::setConnectionHandle(QStringLiteral("_xConnectionid"), h_);
        PosFixture::mark(QString(), 101, QStringLiteral("  1"));
        kv::pos::PosSource::failStatementAt(0);
        host_ = std::make_unique<PageTestHost>(*f_->session);
        orderingScreen(*host_);
        host_->props[QStringLiteral("psqlquery")] = true;
        rows_ = std::make_unique<OrderingRows>(*f_, [this](const QString& sql, const std::vector<Value>& p) { exec(sql, p); });
    }
    void cleanup() { kv::pos::PosSource::failStatementAt(0); }

    // A menu click: kinds by display number, the first kind's goods at the master's price;
    // then the goods turned to page 3 and back.
    void menuClickAndTurns()
    {
        rows_->kind(QStringLiteral("M1"), 2, 2, QStringLiteral("湯"));
        rows_->kind(QStringLiteral("M1"), 1, 1, QStringLiteral("飯"), {{QStringLiteral("tskcolor"), Value::number(255)}});
        rows_->goodsRows(11);
        rows_->row(QStringLiteral("goods"), {{QStringLiteral("goodno"), Value::text(QStringLiteral("P11"))},
                                             {QStringLiteral("listprice"), Value::number(99, 4)}});
        menuButton(*host_, 1, QStringLiteral("M1"));
        QVERIFY(kv::pos::menuClick(*host_, 1));
        QCOMPARE(host_->captions(QStringLiteral("kindctn")), (QStringList{QStringLiteral("飯"), QStringLiteral("湯")}));
        QCOMPARE(host_->prop("ptskno"), 1);
        QCOMPARE(host_->prop("ptsgpage"), 3);
        QCOMPARE(goods(), names(1, 5));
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
        kindButton(*host_, 1, QStringLiteral("M1"), 1);
        QVERIFY(kv::pos::kindClick(*host_, 1));
        QCOMPARE(host_->prop("ptsgpage"), 2);
        kv::pos::PosSource::failStatementAt(2); // the kind's looks, then the page's rows
        QVERIFY(!kv::pos::pagerClick(*host_, QStringLiteral("goodctn"), Turn::Next));
        QCOMPARE(f_->ui().messages(), QStringList{QStringLiteral("S無法建立通道,請重新進入系統")});
        QVERIFY(goods().isEmpty());
        QVERIFY(!host_->page(QStringLiteral("goodctn")).pager.visible);
        QCOMPARE(host_->prop("ptsgpagen"), 2);
    }

    // A refused master price read stops the goods page at that button, shown at price 0.
    void failedPriceRead()
    {
        rows_->kind(QStringLiteral("M1"), 1, 1, QStringLiteral("飯"));
        rows_->goodsRows(3);
        kindButton(*host_, 1, QStringLiteral("M1"), 1);
        const int redraws = host_->redraws;
        // the kind's looks, the count, the rows, the first price, then the second price refused
        kv::pos::PosSource::failStatementAt(5);
        QVERIFY(!kv::pos::kindClick(*host_, 1));
        QCOMPARE(goods(), names(1, 2));
        QCOMPARE(host_->page(QStringLiteral("goodctn")).buttons[1].number(QStringLiteral("pprice")), 0.0);
        QCOMPARE(host_->redraws, redraws);
    }

    // The order-item dialog's set-meal groups turned to page 3 on the server.
    void setMealGroups()
    {
        host_->container(QStringLiteral("menuctnp"), QStringLiteral("gbtnp"), 3, QStringLiteral("pmtotbtnp"));
        host_->props[QStringLiteral("ptsmenuno")] = QStringLiteral("M1");
        host_->props[QStringLiteral("ptskno")] = 1;
        host_->props[QStringLiteral("ptsgno")] = 1;
        host_->props[QStringLiteral("ptsmpagep")] = 3;
        host_->props[QStringLiteral("ptsmpagepn")] = 1;
        host_->page(QStringLiteral("menuctnp")).pager.ppmode = 2;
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
        QCOMPARE(host_->page(QStringLiteral("menuctnp")).buttons[0].text(QStringLiteral("ptsgsno")), QStringLiteral("P1"));
    }

    // A size touch on the server: the size's name and price read from the server twin.
    void sizeTouch()
    {
        auto& g = kv::runtime::globals();
        for (const char* n : {"lcSmemo", "lcSmemon", "lcOmemo", "lcOmemon", "lcPmemo", "lcPmemon"})
            g.assign(QString::fromLatin1(n), Value::text(QString()), kv::runtime::Scope::Working);
        for (const char* n : {"lnSizeprice", "lnOaddprice", "lnPaddprice", "_xMobilemark"})
            g.assign(QString::fromLatin1(n), Value::number(0), kv::runtime::Scope::Working);
        kv::pos::ButtonPage& sizes = host_->container(QStringLiteral("menuctn"), QStringLiteral("gbtns"), 4, QStringLiteral("pmtotbtns"));
        host_->props[QStringLiteral("ptsmenuno")] = QStringLiteral("M1");
        host_->props[QStringLiteral("ptskno")] = 1;
        host_->props[QStringLiteral("ptsgno")] = 1;
        host_->props[QStringLiteral("podatatype")] = QStringLiteral("0");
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
        QVERIFY(kv::pos::choiceTouch(*host_, QStringLiteral("menuctn"), 2));
        QCOMPARE(g.value(QStringLiteral("lcSmemon")).toText(), QStringLiteral("L"));
        QCOMPARE(g.number(QStringLiteral("lnSizeprice")), 45.0);
    }
};

QTEST_MAIN(TestServerOrdering)
#include "tst_serverordering.moc"
