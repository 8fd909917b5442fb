// pos/tables/mapdb.h: the one low-level path of the table map's statements, for the store
// (`tablestore`) and the touches (`tableopening`): the session's tables, or their server
// twins over `_xConnectionid`. Table names are the callers' fixed ones; every value is bound.
#pragma once
#include "pos/source/possource.h"

#include "runtime/serverquery.h"
#include "runtime/tempfile.h"

#include "platform/db/cursor.h"
#include "platform/db/odbc.h"
#include "platform/db/session.h"
#include "platform/db/value.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace kv::pos::tables {

class MapDb
{
public:
    MapDb(kv::db::DataSession& s, bool server) : s_(s), server_(server) {}

    bool server() const { return server_; }
    kv::db::DataSession& session() { return s_; }
    // `name` locally, its "st_" twin on the server.
    QString t(const char* name) const
    {
        return (server_ ? QStringLiteral("st_") : QString()) + QString::fromLatin1(name);
    }
    kv::db::odbc::Connection* connection(QString* error) const
    {
        kv::db::odbc::Connection* c = kv::db::odbc::connection(kv::runtime::connectionHandle());
        if (!c && error)
            *error = QStringLiteral("no open server connection");
        return c;
    }

    // Rows changed, or -1 with the error.
    qint64 exec(const QString& sql, const std::vector<kv::db::Value>& p, QString* error)
    {
        QString e;
        qint64 n = -1;
        if (!server_)
            n = s_.exec(sql, p, &e);
        else if (kv::db::odbc::Connection* c = connection(&e))
            n = c->exec(sql, p, &e);
        if (n < 0 && error)
            *error = e.isEmpty() ? QStringLiteral("statement refused: ") + sql : e;
        return n;
    }
    bool run(const QString& sql, const std::vector<kv::db::Value>& p, QString* error)
    {
        return exec(sql, p, error) >= 0;
    }

    // The rows of a query, each column by name (the result's columns in `columns`); the
    // caller's selected table stays selected.
    bool rows(const QString& sql, const std::vector<kv::db::Value>& p, std::vector<SourceRow>* out, QString* error,
              QStringList* columns = nullptr)
    {
        out->clear();
        const int before = s_.selectedSlot();
        const QString alias = kv::runtime::tempfile(QStringLiteral("C"));
        kv::db::Cursor* c = nullptr;
        QString e;
        if (!server_) {
            // A result takes the selected slot, closing what it held: the lowest free one, so
            // that the map's own views stay open.
            s_.selectSlot(0);
            c = s_.query(sql, p, alias, &e);
        } else if (kv::db::odbc::Connection* conn = connection(&e)) {
            if (conn->run(sql, p, s_, alias, &c, &e) != kv::db::odbc::Connection::Outcome::Result)
                c = nullptr;
        }
        if (c) {
            if (columns) {
                columns->clear();
                for (int i = 0; i < c->fieldCount(); ++i)
                    *columns << c->fieldDef(i).name;
            }
            for (bool more = c->goTop() && !c->eof(); more; more = c->skip() && !c->eof()) {
                SourceRow r;
                r.setFound(true);
                for (int i = 0; i < c->fieldCount(); ++i)
                    r.add(c->fieldDef(i).name, c->field(i));
                out->push_back(std::move(r));
            }
            s_.close(alias);
        }
        s_.selectSlot(before);
        if (!c && error)
            *error = e.isEmpty() ? QStringLiteral("no result from: ") + sql : e;
        return c != nullptr;
    }

    // Table order locally; a server keeps none, so the key stands in for it.
    QString tableOrder(const QString& serverKey) const
    {
        return server_ ? serverKey : QStringLiteral("_recno");
    }

private:
    kv::db::DataSession& s_;
    bool server_;
};

} // namespace kv::pos::tables
