// tests/framework/serverrecords.h: the framework over a SQL server: one connection to the
// server of the run (KV_TEST_SERVER) holding the test tables, a record folder whose globals hold
// that connection, and remote views of documents `outp` with their rows `opitem`
#pragma once
#include "recordfixture.h"
#include "tests/server/serverfixture.h"

#include "framework/formset.h"
#include "framework/recordmenu.h"
#include "framework/recordpointer.h"
#include "framework/recordsteps.h"

#include "runtime/globals.h"
#include "runtime/serverquery.h"
#include "runtime/sysmark.h"

#include "platform/db/cursor.h"
#include "platform/db/odbc.h"
#include "platform/db/remoteview.h"

#include <QProcessEnvironment>
#include <QTest>

namespace kvtest {

namespace odbc = kv::db::odbc;

// The server of the test binary, connected once: its own database with the tables of
// tests/server/schema.sql, the documents of serverrecords.sql in place of theirs.
struct TestServer
{
    ServerUnderTest server;
    int handle = 0;

    bool open(const QString& name, const QString& folder, QString* error)
    {
        if (!prepareServer(name, folder, &server, error))
            return false;
        handle = odbc::connect(server.connectionText(), error);
        if (handle <= 0)
            return false;
        const QString script = QProcessEnvironment::systemEnvironment().value(QStringLiteral("KV_SOURCE_DIR"))
                               + QStringLiteral("/tests/framework/serverrecords.sql");
        if (!runScript(handle, script, error))
            return false;
        // SQLite checks references only when a connection asks it to.
        return server.postgres() || exec(QStringLiteral("PRAGMA foreign_keys = ON"), {}, error);
    }
    void close()
    {
        if (handle > 0)
            odbc::disconnect(handle);
        handle = 0;
    }
    odbc::Connection& conn() const { return *odbc::connection(handle); }
    bool exec(const QString& sql, const std::vector<Value>& params = {}, QString* error = nullptr) const
    {
        QString e;
        const bool ok = conn().exec(sql, params, &e) >= 0;
        if (error)
            *error = e;
        return ok;
    }
    // The rows of a query, each its columns as text joined by "|" (a null as "null").
    QStringList rows(const QString& sql, const std::vector<Value>& params = {}) const
    {
        QStringList out;
        odbc::Statement* st = conn().prepare(sql);
        if (!st || !st->execute(params))
            return {QStringLiteral("<refused>")};
        while (st->fetch()) {
            QStringList cols;
            for (const Value& v : st->row()) {
                if (v.isNull())
                    cols << QStringLiteral("null");
                else if (v.kind() == kv::db::ValueKind::Date)
                    cols << v.toDate().toString(Qt::ISODate);
                else if (v.isNumeric())
                    cols << QString::number(v.toDouble());
                else
                    cols << v.toText().trimmed();
            }
            out << cols.join(u'|');
        }
        st->close();
        return out;
    }
};

// A record folder (both local databases, the settings of a started program, the test sink) for
// a server test: `_xConnectionid` holds the server's handle, the server's tables are empty, and
// the transaction helpers try once.
class ServerFolder : public RecordFolder
{
public:
    explicit ServerFolder(const TestServer& server) : server_(server)
    {
        kv::runtime::setConnectionHandle(QStringLiteral("_xConnectionid"), server.handle);
        kv::runtime::putMark(QString(), 81, QStringLiteral("  1"));
        kv::runtime::putMark(QString(), 101, QStringLiteral("  1"));
        for (const char* t : {"opitem", "outp", "me_meb", "syskvlog", "pub_phrase"})
            QVERIFY(server.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t))));
    }
    ~ServerFolder() { kv::runtime::setKeyReader({}); }

    const TestServer& server() const { return server_; }
    void exec(const QString& sql, const std::vector<Value>& params = {}) const
    {
        QString e;
        QVERIFY2(server_.exec(sql, params, &e), qPrintable(e));
    }
    // A document on the server with rows numbered 1 .. n, the goods G1 .. Gn.
    void document(const QString& tradeno, int rows, const QString& titleno = QString(),
                  const QString& ctmno = QString()) const
    {
        exec(QStringLiteral("INSERT INTO outp (tradeno, tradedate, ctmno, titleno, amount, delmark) VALUES (?, ?, ?, ?, ?, ?)"),
             {Value::text(tradeno), Value::date(QDate(2024, 5, 1)), Value::text(ctmno), Value::text(titleno),
              Value::number(0), Value::integer(0)});
        for (int i = 1; i <= rows; ++i)
            exec(QStringLiteral("INSERT INTO opitem (tradeno, line_no, goodno, tradeqty) VALUES (?, ?, ?, ?)"),
                 {Value::text(tradeno), Value::number(i), Value::text(QStringLiteral("G%1").arg(i)), Value::number(i)});
    }
    // The stored rows of a document as "line_no:goodno", in line order.
    QStringList storedRows(const QString& tradeno) const
    {
        QStringList out;
        for (const QString& r : server_.rows(QStringLiteral("SELECT line_no, goodno FROM opitem WHERE tradeno = ? ORDER BY line_no"),
                                             {Value::text(tradeno)}))
            out << QString(r).replace(u'|', u':');
        return out;
    }
    QStringList storedDocuments() const
    {
        return server_.rows(QStringLiteral("SELECT tradeno FROM outp ORDER BY tradeno"));
    }
    static void company(const QString& titleno)
    {
        auto& g = kv::runtime::globals();
        g.set(QStringLiteral("_xCpymk"), Value::number(titleno.isNull() ? 0 : 1));
        g.set(QStringLiteral("_xStitleno"), Value::text(titleno));
    }

private:
    const TestServer& server_;
};

// The document window's cursors as remote views: `outp_v` the document `pdispkey` names,
// `opitem_v` the rows of outp_v's current document, and the menu and the pointer set for them
// in the server mode.
inline void openServerDocuments(RecordSet& w, const TestServer& server)
{
    kv::db::DataSession& s = w.session();
    odbc::RemoteViewDef h;
    h.sql = QStringLiteral("SELECT tradeno, tradedate, ctmno, titleno, amount, rem, delmark, deldate FROM outp WHERE tradeno = ?");
    h.table = QStringLiteral("outp");
    h.keyFields = QStringList{QStringLiteral("tradeno")};
    QString e;
    QVERIFY2(odbc::RemoteView::open(server.handle, s, QStringLiteral("outp_v"), h, {Value::text(QString())}, &e),
             qPrintable(e));
    odbc::RemoteViewDef d;
    d.sql = QStringLiteral("SELECT tradeno, line_no, goodno, tradeqty, rem FROM opitem WHERE tradeno = ? ORDER BY line_no");
    d.table = QStringLiteral("opitem");
    d.keyFields = QStringList{QStringLiteral("tradeno"), QStringLiteral("line_no")};
    QVERIFY2(odbc::RemoteView::open(server.handle, s, QStringLiteral("opitem_v"), d, {Value::text(QString())}, &e),
             qPrintable(e));
    w.bindServerView(QStringLiteral("outp_v"), {QStringLiteral("pdispkey")});
    w.bindServerView(QStringLiteral("opitem_v"), {QStringLiteral("outp_v.tradeno")});
    s.select(QStringLiteral("outp_v"));
    w.menu->ptablename = w.pointer->ptablename = QStringLiteral("outp_v");
    w.menu->pitemtable = w.pointer->pitemtable = QStringLiteral("opitem_v");
    w.menu->pmainfield = w.pointer->pmainkey = QStringLiteral("tradeno");
    w.menu->potom = w.pointer->potom = true;
    w.menu->pviewdbf = w.pointer->pviewdbf = true;
    w.menu->psqlview = w.pointer->psqlview = true;
    w.pointer->psqlmaindbf = QStringLiteral("outp");
    w.pointer->psqlpkobj = QStringLiteral("thisformset.pdispkey");
    w.menu->Init();
}

// Shows a document in the window: `pdispkey` and the views read again.
inline void showDocument(RecordSet& w, const QString& tradeno)
{
    w.pdispkey = tradeno;
    for (const char* alias : {"outp_v", "opitem_v"}) {
        QString e;
        QVERIFY2(kv::framework::requeryCursor(w, *w.cursor(QLatin1String(alias)), &e), qPrintable(e));
    }
}

} // namespace kvtest
