// tests/pos/posserver.h: the server a point-of-sale server test runs on, connected the way the
// program connects: the start-up globals with the server's driver and login, then getcnt.
#pragma once
#include "tests/server/serverfixture.h"

#include "runtime/globals.h"
#include "runtime/init.h"
#include "runtime/serverquery.h"

#include "platform/db/odbc.h"
#include "platform/db/value.h"

#include <QDir>
#include <QTest>

#include <vector>

namespace kvtest {

// Makes the server ready for the test `name` and connects to it; the handle, or 0 with
// `error` said.
inline int connectPosServer(const QString& name, ServerUnderTest* server, QString* error)
{
    if (!prepareServer(name, QDir::tempPath(), server, error))
        return 0;
    using kv::db::Value;
    kv::runtime::globals().clear();
    kv::runtime::declareStartupGlobals();
    kv::runtime::globals().assign(QStringLiteral("_xOdbcdriver"), Value::text(server->driver),
                                  kv::runtime::Scope::Global);
    kv::runtime::globals().set(QStringLiteral("_xNowuser"), Value::text(server->user));
    kv::runtime::globals().set(QStringLiteral("_xNowpwd"), Value::text(server->password));
    const int h = kv::runtime::getcnt(server->server, server->database);
    if (h <= 0)
        *error = QStringLiteral("getcnt found no server");
    return h;
}

// One statement on connection `h`; a refused one fails the test with the server's message
// and the statement.
inline void serverExec(int h, const QString& sql, const std::vector<kv::db::Value>& params = {})
{
    QString e;
    QVERIFY2(kv::db::odbc::connection(h)->exec(sql, params, &e) >= 0, qPrintable(e + u' ' + sql));
}

// A goods row of the server's `st_goods`: code, name, list price, and the columns named in
// `more` ("a,b") with `values`.
inline void serverGoods(int h, const QString& goodno, const QString& name, double listprice,
                        const QString& more = QString(), const std::vector<kv::db::Value>& values = {})
{
    using kv::db::Value;
    std::vector<Value> p{Value::text(goodno), Value::text(name), Value::number(listprice, 4)};
    p.insert(p.end(), values.begin(), values.end());
    QString cols = QStringLiteral("goodno, goodname, listprice");
    QString marks = QStringLiteral("?, ?, ?");
    for (const QString& c : more.split(u',', Qt::SkipEmptyParts)) {
        cols += u',' + c;
        marks += QStringLiteral(", ?");
    }
    serverExec(h, QStringLiteral("INSERT INTO st_goods (%1) VALUES (%2)").arg(cols, marks), p);
}

} // namespace kvtest
