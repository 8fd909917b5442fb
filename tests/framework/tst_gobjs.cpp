// The lending shop's goods tile over the server tables, on PostgreSQL and on a SQLite file
// (KV_TEST_SERVER): a loan reads the goods row and the member, a return the goods' name, a
// refused read stops the click.
#include "fixture.h"
#include "tests/server/serverfixture.h"

#include "framework/gobjs.h"
#include "framework/memberboxes.h"
#include "framework/plaincontrols.h"
#include "framework/stdforms.h"

#include "runtime/globals.h"
#include "runtime/serverquery.h"

#include "platform/db/odbc.h"

#include <QLineEdit>

using namespace kv::framework;
using kv::db::Value;
namespace odbc = kv::db::odbc;

namespace {

class shopwin : public stdforms
{
public:
    shopwin() : stdforms(QStringLiteral("shopwin")) {}
    int refreshes = 0;
    void refresh() override
    {
        ++refreshes;
        stdforms::refresh();
    }
};

} // namespace

class TestGobjs : public QObject
{
    Q_OBJECT

    kvtest::ServerUnderTest server_;
    int h_ = 0;

    void exec(const QString& sql, const std::vector<Value>& params = {})
    {
        QString e;
        QVERIFY2(odbc::connection(h_)->exec(sql, params, &e) >= 0, qPrintable(e));
    }
    // Lending and return windows that answer `answer` in `lChkmark`.
    static void windows(kvtest::Fixture& f, const bool& answer, QVariantList* args)
    {
        for (const char* w : {"borrowadd", "retboradd"})
            f.ui().onForm(QString::fromLatin1(w), [&answer, args](const QVariantList& a) {
                *args = a;
                kv::runtime::globals().set(QStringLiteral("lChkmark"), Value::logical(answer));
                return QVariant();
            });
    }

private slots:
    void initTestCase()
    {
        QString e;
        QVERIFY2(kvtest::prepareServer(QStringLiteral("framework_gobjs"), QDir::tempPath(), &server_, &e),
                 qPrintable(e));
        QString text = server_.connectionText();
        h_ = odbc::connect(text, &e);
        QVERIFY2(h_ > 0, qPrintable(e));
        exec(QStringLiteral("INSERT INTO st_goods (goodno, goodname, ctmno, btradeno, bedate) VALUES (?, ?, ?, ?, ?)"),
             {Value::text(QStringLiteral("G001")), Value::text(QStringLiteral("相機")), Value::text(QStringLiteral("M01")),
              Value::text(QStringLiteral("B0001")), Value::date(QDate(2024, 6, 30))});
        exec(QStringLiteral("INSERT INTO me_meb (mebno, mebname) VALUES (?, ?)"),
             {Value::text(QStringLiteral("M01")), Value::text(QStringLiteral("王小明"))});
    }
    void cleanupTestCase() { odbc::disconnect(h_); }

    // A loan reads the goods row and the member's name and redraws the window; a cancelled
    // loan keeps the tile free and still redraws it; a return clears the member and reads the
    // goods' name again.
    void clicks()
    {
        kvtest::Fixture f;
        kv::runtime::setConnectionHandle(QStringLiteral("_xConnectionid"), h_);
        kvtest::Fixture::mark(QString(), 101, QStringLiteral("  1"));
        bool answer = true;
        QVariantList args;
        windows(f, answer, &args);
        shopwin w;
        auto* tile = new gobjs(w.form1());
        QCOMPARE(tile->objectName(), QStringLiteral("Gobjs1"));
        tile->pgstatus = true;
        QVERIFY(!tile->Shape3Click());
        QVERIFY(f.ui().formsOpened().isEmpty());

        tile->pgoodno = QStringLiteral("G001");
        tile->pctmno = QStringLiteral("M01");
        QVERIFY(tile->Shape3Click()); // the loan is cancelled
        QVERIFY(tile->pgstatus);
        QCOMPARE(w.refreshes, 1);

        answer = false;
        QVERIFY(tile->Shape3Click());
        QCOMPARE(args, (QVariantList{QStringLiteral("G001"), QStringLiteral("M01")}));
        QVERIFY(!tile->pgstatus);
        QCOMPARE(tile->ptradeno, QStringLiteral("B0001"));
        QCOMPARE(tile->pbedate, QDate(2024, 6, 30));
        QCOMPARE(tile->pgoodname, QStringLiteral("相機"));
        QCOMPARE(tile->pctmname, QStringLiteral("王小明"));
        QCOMPARE(w.refreshes, 2);
        QCOMPARE(lineEditOf(tile->Stextbox(3))->text(), QStringLiteral("M01/王小明"));

        tile->pgoodname = QStringLiteral("舊名");
        answer = true;
        QVERIFY(tile->Shape3Click());
        QCOMPARE(args, (QVariantList{QStringLiteral("G001"), QStringLiteral("M01"), QStringLiteral("B0001")}));
        QVERIFY(tile->pgstatus);
        QVERIFY(tile->pctmno.isEmpty() && tile->pctmname.isEmpty() && tile->ptradeno.isEmpty());
        QCOMPARE(tile->pgoodname, QStringLiteral("相機"));
        QCOMPARE(w.refreshes, 2); // only the tile
        QCOMPARE(tile->Slabel(4)->text(), QStringLiteral("有效止日:"));
    }

    // A goods number the server has no row for keeps number, document and name; the date goes.
    void noGoodsRow()
    {
        kvtest::Fixture f;
        kv::runtime::setConnectionHandle(QStringLiteral("_xConnectionid"), h_);
        kvtest::Fixture::mark(QString(), 101, QStringLiteral("  1"));
        bool answer = false;
        QVariantList args;
        windows(f, answer, &args);
        shopwin w;
        auto* tile = new gobjs(w.form1());
        tile->pgstatus = true;
        tile->pgoodno = QStringLiteral("G404");
        tile->pctmno = QStringLiteral("M09");
        tile->ptradeno = QStringLiteral("B9");
        tile->pgoodname = QStringLiteral("舊名");
        tile->pbedate = QDate(2024, 1, 1);
        QVERIFY(tile->Shape3Click());
        QCOMPARE(tile->pctmno, QStringLiteral("M09"));
        QCOMPARE(tile->ptradeno, QStringLiteral("B9"));
        QCOMPARE(tile->pgoodname, QStringLiteral("舊名"));
        QVERIFY(!tile->pbedate.isValid());
        QCOMPARE(tile->pctmname, QString());
    }

    // A read the server refuses: its message, the tile lent, nothing else taken, no redraw.
    void refusedRead()
    {
        kvtest::Fixture f;
        kv::runtime::setConnectionHandle(QStringLiteral("_xConnectionid"), h_);
        bool answer = false;
        QVariantList args;
        windows(f, answer, &args);
        shopwin w;
        auto* tile = new gobjs(w.form1());
        tile->pgstatus = true;
        tile->pgoodno = QStringLiteral("G001");
        exec(QStringLiteral("ALTER TABLE st_goods RENAME TO st_goods_gone"));
        const bool clicked = tile->Shape3Click();
        exec(QStringLiteral("ALTER TABLE st_goods_gone RENAME TO st_goods"));
        QVERIFY(!clicked);
        QVERIFY(!tile->pgstatus);
        QCOMPARE(f.ui().messages(), QStringList{QStringLiteral("S無法建立通道,請重新進入系統")});
        QVERIFY(tile->ptradeno.isEmpty());
        QCOMPARE(w.refreshes, 0);
    }
};

QTEST_MAIN(TestGobjs)
#include "tst_gobjs.moc"
