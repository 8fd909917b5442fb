// The maintenance console's connection test (key J) against a real server: PostgreSQL on the
// loopback fixture and a SQLite file (KV_TEST_SERVER). The entries of key J are driven in
// tst_kvtool; this is the connection behind them.
#include "fixture.h"
#include "tests/server/serverfixture.h"

#include "runtime/globals.h"
#include "runtime/init.h"
#include "runtime/kvtool.h"
#include "runtime/serverquery.h"
#include "runtime/sysmark.h"

#include "platform/db/odbc.h"

#include <QTest>

#include <memory>

using namespace kv::runtime;
using kv::db::Value;
namespace odbc = kv::db::odbc;

class TestKvtoolServer : public QObject
{
    Q_OBJECT

    std::unique_ptr<kvtest::WorkFolder> work_;
    kvtest::ServerUnderTest server_;

private slots:
    void initTestCase()
    {
        work_ = std::make_unique<kvtest::WorkFolder>();
        QString e;
        QVERIFY2(kvtest::prepareServer(QStringLiteral("runtime_kvtoolserver"), work_->path(QString()), &server_, &e),
                 qPrintable(e));
        work_->writeSettings({});
        declareStartupGlobals();
        normaliseSysmarks(globals());
        globals().assign(QStringLiteral("_xOdbcdriver"), Value::text(server_.driver), Scope::Global);
    }
    void cleanupTestCase() { work_.reset(); }
    void init() { work_->ui().shown.clear(); }

    // The typed login connects through the driver of the settings, the console says so and
    // closes the connection again; the password is neither shown nor saved. Handles are
    // numbered on, so the one the console opened lies between two of the test's own.
    void connectsAndCloses()
    {
        const int before = getcnt(server_.server, server_.database, server_.user, server_.password);
        QVERIFY(before > 0);
        odbc::disconnect(before);

        Kvtool tool;
        // Blanks around the entries are not part of the login; the run's password holds "}",
        // ";" and "=", which travel quoted.
        tool.testConnection({QStringLiteral(" ") + server_.server + QStringLiteral(" "), server_.database,
                             server_.user + QStringLiteral("  "), server_.password});
        QCOMPARE(work_->ui().log(), (QStringList{QStringLiteral("C|連結登入SQL SERVER 中..........."),
                                                 QStringLiteral("訊息視窗|通道測試成功")}));
        QVERIFY(!odbc::connection(before + 1));

        const int after = getcnt(server_.server, server_.database, server_.user, server_.password);
        QCOMPARE(after, before + 2);
        odbc::disconnect(after);
        if (!server_.password.isEmpty()) {
            QVERIFY(!work_->ui().log().join(u'\n').contains(server_.password));
            QVERIFY(!work_->readFile(QStringLiteral("sysinit.ovl")).contains(server_.password.toUtf8()));
        }
    }

    // A password that tries to add a user of its own to the connection text only fails to
    // log in (the SQLite driver asks for no login, so there it proves nothing).
    void passwordAddsNoAttribute()
    {
        if (!server_.postgres())
            return;
        Kvtool tool;
        tool.testConnection({server_.server, server_.database, QStringLiteral("nobody"),
                             server_.password + QStringLiteral(";UID=") + server_.user});
        QCOMPARE(work_->ui().log(), (QStringList{QStringLiteral("C|連結登入SQL SERVER 中..........."),
                                                 QStringLiteral("訊息視窗|通道無法建立,測試失敗")}));
    }
};

QTEST_MAIN(TestKvtoolServer)
#include "tst_kvtoolserver.moc"
