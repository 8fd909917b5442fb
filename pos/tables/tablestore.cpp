// pos/tables/tablestore.cpp
#include "pos/tables/tablestore.h"

#include "platform/db/session.h"
#include "platform/db/value.h"

namespace kv::pos::tables {

using kv::db::Value;

namespace {

// Trailing blanks are not part of a number or an area code on either side.
const QString kTableWhere = QStringLiteral("RTRIM(areano) = RTRIM(?) AND RTRIM(tableno) = RTRIM(?)");

} // namespace

QString heldMessage(const QString& holder)
{
    return QStringLiteral("S 目前此桌") + holder.trimmed() + QStringLiteral("已在點餐中");
}

MarkResult claimMark(kv::db::DataSession& s, const QString& areano, const QString& tableno, const QString& station)
{
    MarkResult r;
    const std::vector<Value> key{Value::text(areano), Value::text(tableno)};
    auto read = [&](qint64* mark, QString* user) {
        QString e;
        const Value n = s.scalar(QStringLiteral("SELECT COUNT(*) FROM tstable WHERE ") + kTableWhere, key, &e);
        if (!e.isEmpty()) {
            r.error = e;
            return false;
        }
        if (n.toInt() == 0) {
            *mark = -1;
            return true;
        }
        *mark = s.scalar(QStringLiteral("SELECT COALESCE(opmark, 0) FROM tstable WHERE ") + kTableWhere, key, &e)
                    .toInt();
        *user = s.scalar(QStringLiteral("SELECT COALESCE(opuser, '') FROM tstable WHERE ") + kTableWhere, key, &e)
                    .toText()
                    .trimmed();
        if (!e.isEmpty())
            r.error = e;
        return e.isEmpty();
    };
    qint64 mark = 0;
    QString user;
    if (!read(&mark, &user))
        return r;
    if (mark < 0) {
        r.claim = MarkClaim::Missing;
        return r;
    }
    if (mark == 1 && user == station.trimmed()) {
        r.claim = MarkClaim::Own;
        return r;
    }
    if (mark != 1) {
        QString e;
        std::vector<Value> p{Value::text(station)};
        p.insert(p.end(), key.begin(), key.end());
        const qint64 n = s.exec(QStringLiteral("UPDATE tstable SET opmark = 1, opuser = ? WHERE ") + kTableWhere
                                    + QStringLiteral(" AND COALESCE(opmark, 0) <> 1"),
                                p, &e);
        if (n < 0 || !e.isEmpty()) {
            r.error = e;
            return r;
        }
        if (n > 0) {
            r.claim = MarkClaim::Taken;
            return r;
        }
        // Another station took it between the read and the write: name it.
        if (!read(&mark, &user))
            return r;
    }
    r.claim = MarkClaim::Held;
    r.holder = user;
    return r;
}

bool releaseMark(kv::db::DataSession& s, const QString& areano, const QString& tableno, const QString& station,
                 QString* error)
{
    QString e;
    const qint64 n = s.exec(QStringLiteral("UPDATE tstable SET opmark = 0, opuser = '' WHERE ") + kTableWhere
                                + QStringLiteral(" AND RTRIM(opuser) = RTRIM(?)"),
                            {Value::text(areano), Value::text(tableno), Value::text(station)}, &e);
    if (error)
        *error = e;
    return n >= 0 && e.isEmpty();
}

MoveOutcome moveTable(kv::db::DataSession& s, const QString& tradeno, const QString& source, const QString& target,
                      QString* error)
{
    kv::db::Transaction t(s, {QStringLiteral("si")});
    if (!t.ok()) {
        *error = t.error();
        return MoveOutcome::Failed;
    }
    QString e;
    const QString byNumber = QStringLiteral(" FROM tstable WHERE RTRIM(tableno) = RTRIM(?)");
    for (const QString& no : {source, target}) {
        const Value n = s.scalar(QStringLiteral("SELECT COUNT(*)") + byNumber, {Value::text(no)}, &e);
        if (!e.isEmpty()) {
            *error = e;
            return MoveOutcome::Failed;
        }
        if (n.toInt() == 0)
            return MoveOutcome::Removed;
    }
    auto run = [&](const QString& sql, const std::vector<Value>& p) {
        return s.exec(sql, p, &e) >= 0 && e.isEmpty();
    };
    // The target takes the source's values in one statement, read before the source is emptied.
    const bool ok =
        run(QStringLiteral("UPDATE toutp SET deskno = ? WHERE RTRIM(tradeno) = RTRIM(?)"),
            {Value::text(target), Value::text(tradeno)})
        && run(QStringLiteral("UPDATE tstable SET (nowcond, intime, inpeople, Tamount, btableno, prncond, savemark) = "
                              "(SELECT nowcond, intime, inpeople, Tamount, btableno, prncond, 0 FROM tstable "
                              "WHERE RTRIM(tableno) = RTRIM(?) LIMIT 1) WHERE RTRIM(tableno) = RTRIM(?)"),
               {Value::text(source), Value::text(target)})
        && run(QStringLiteral("UPDATE tstable SET nowcond = '', intime = '', inpeople = 0, Tamount = 0, btableno = '', "
                              "prncond = 0, savemark = 0 WHERE RTRIM(tableno) = RTRIM(?)"),
               {Value::text(source)});
    if (!ok || !t.commit()) {
        *error = ok ? t.error() : e;
        return MoveOutcome::Failed;
    }
    return MoveOutcome::Done;
}

} // namespace kv::pos::tables
