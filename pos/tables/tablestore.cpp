// pos/tables/tablestore.cpp
#include "pos/tables/tablestore.h"

#include "pos/tables/tablerules.h"

#include "platform/db/cursor.h"
#include "platform/db/session.h"
#include "platform/db/value.h"

#include <algorithm>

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

namespace {

// The area's records as the rules read them.
bool areaRecords(kv::db::DataSession& s, const QString& areano, std::vector<TableRecord>* out, QString* error)
{
    kv::db::Cursor* c = s.query(QStringLiteral("SELECT tableno, pkno, line_no, nowcond, mpkno, kvmark, tablebind "
                                               "FROM tstable WHERE RTRIM(areano) = RTRIM(?)"),
                                {Value::text(areano)}, QStringLiteral("tmarea"), error);
    if (!c)
        return false;
    for (c->goTop(); !c->eof(); c->skip()) {
        TableRecord r;
        r.areano = areano;
        r.tableno = c->field(QStringLiteral("tableno")).toText();
        r.pkno = int(c->field(QStringLiteral("pkno")).toInt());
        r.lineNo = c->field(QStringLiteral("line_no")).toDouble();
        r.nowcond = c->field(QStringLiteral("nowcond")).toText();
        r.mpkno = int(c->field(QStringLiteral("mpkno")).toInt());
        r.kvmark = int(c->field(QStringLiteral("kvmark")).toInt());
        r.tablebind = int(c->field(QStringLiteral("tablebind")).toInt());
        out->push_back(r);
    }
    s.close(QStringLiteral("tmarea"));
    return true;
}

} // namespace

SplitResult splitTable(kv::db::DataSession& s, const QString& areano, int motherPkno, const std::vector<SplitRow>& rows)
{
    SplitResult r;
    kv::db::Transaction t(s, {QStringLiteral("si")});
    if (!t.ok()) {
        r.error = t.error();
        return r;
    }
    std::vector<TableRecord> area;
    if (!areaRecords(s, areano, &area, &r.error))
        return r;
    const TableRecord* mother = nullptr;
    for (const TableRecord& a : area)
        if (a.pkno == motherPkno)
            mother = &a;
    if (!mother) {
        r.error = QStringLiteral("no table %1 in area %2").arg(motherPkno).arg(areano.trimmed());
        return r;
    }
    const QString motherNo = mother->tableno.trimmed();
    QString e;
    const Value counter = s.scalar(QStringLiteral("SELECT imaxno FROM tsarea WHERE RTRIM(areano) = RTRIM(?)"),
                                   {Value::text(areano)}, &e);
    if (!e.isEmpty()) {
        r.error = e;
        return r;
    }
    int subs = 0;
    for (const SplitRow& row : rows)
        subs += row.tableno.trimmed() != motherNo;
    const SplitKeys keys = splitKeys(int(counter.toInt()), area, subs);
    auto run = [&](const QString& sql, const std::vector<Value>& p) { return s.exec(sql, p, &e) >= 0 && e.isEmpty(); };
    int n = 0;
    bool ok = true;
    for (const SplitRow& row : rows) {
        if (!ok)
            break;
        if (row.tableno.trimmed() == motherNo) {
            ok = run(QStringLiteral("UPDATE tstable SET sonmark = 0, kvmark = 1, tablebind = 2, acttop = ?, actleft = ?, "
                                    "actheight = ?, actWidth = ?, mtableno = tableno, mpkno = pkno "
                                    "WHERE RTRIM(areano) = RTRIM(?) AND pkno = ?"),
                     {Value::number(row.top, 4), Value::number(row.left, 4), Value::number(row.height, 4),
                      Value::number(row.width, 4), Value::text(areano), Value::integer(motherPkno)});
            continue;
        }
        const int pkno = keys.pkno[size_t(n)];
        const double line = keys.lineNo[size_t(n)];
        ++n;
        // Looks and allowed time come from the mother's record; the state starts empty.
        ok = run(QStringLiteral(
                     "INSERT INTO tstable (areano, pkno, line_no, tableno, tbtype, tbcolor, tbfont, tbpamt, tbtop, tbleft, "
                     "tbwidth, tbHeight, acttop, actleft, actWidth, actheight, mpkno, mtableno, sonmark, kvmark, tablebind, "
                     "usetime, tablename, nowcond, intime, inpeople, Tamount, prncond, savemark, opmark, opuser, paylock, "
                     "btableno) SELECT areano, ?, ?, ?, tbtype, tbcolor, tbfont, ?, ?, ?, ?, ?, ?, ?, ?, ?, pkno, tableno, "
                     "1, 1, 2, usetime, '', '', '', 0, 0, 0, 0, 0, '', 0, '' FROM tstable "
                     "WHERE RTRIM(areano) = RTRIM(?) AND pkno = ?"),
                 {Value::integer(pkno), Value::number(line, 1), Value::text(row.tableno.trimmed()),
                  Value::integer(row.pamt), Value::number(row.top, 4), Value::number(row.left, 4),
                  Value::number(row.width, 4), Value::number(row.height, 4), Value::number(row.top, 4),
                  Value::number(row.left, 4), Value::number(row.width, 4), Value::number(row.height, 4),
                  Value::text(areano), Value::integer(motherPkno)});
        if (ok)
            r.made.push_back(pkno);
    }
    if (ok && subs > 0) {
        ok = counter.isNull()
                 ? run(QStringLiteral("INSERT INTO tsarea (areano, imaxno) VALUES (?, ?)"),
                       {Value::text(areano), Value::integer(keys.newCounter)})
                 : run(QStringLiteral("UPDATE tsarea SET imaxno = ? WHERE RTRIM(areano) = RTRIM(?)"),
                       {Value::integer(keys.newCounter), Value::text(areano)});
    }
    if (!ok || !t.commit()) {
        r.error = ok ? t.error() : e;
        r.made.clear();
        return r;
    }
    r.ok = true;
    return r;
}

UndoResult undoSplit(kv::db::DataSession& s, const QString& areano, int motherPkno)
{
    UndoResult r;
    kv::db::Transaction t(s, {QStringLiteral("si")});
    if (!t.ok()) {
        r.error = t.error();
        return r;
    }
    std::vector<TableRecord> area, family;
    if (!areaRecords(s, areano, &area, &r.error))
        return r;
    QStringList open;
    for (const TableRecord& a : area) {
        if (a.mpkno != motherPkno)
            continue;
        family.push_back(a);
        QString e;
        const Value n = s.scalar(QStringLiteral("SELECT COUNT(*) FROM toutp WHERE RTRIM(deskno) = RTRIM(?)"),
                                 {Value::text(a.tableno)}, &e);
        if (!e.isEmpty()) {
            r.error = e;
            return r;
        }
        if (n.toInt() > 0)
            open << a.tableno;
    }
    // The family is undone from the highest number down, as its refusal is tested.
    std::stable_sort(family.begin(), family.end(), [](const TableRecord& a, const TableRecord& b) {
        return a.tableno.trimmed() > b.tableno.trimmed();
    });
    if (const std::optional<QString> refusal = undoFamilyRefusal(family, open)) {
        r.refusal = *refusal;
        return r;
    }
    QString e;
    auto run = [&](const QString& sql, const std::vector<Value>& p) { return s.exec(sql, p, &e) >= 0 && e.isEmpty(); };
    bool ok = run(QStringLiteral("UPDATE tstable SET kvmark = 0, tablebind = 0, acttop = 0, actleft = 0, actheight = 0, "
                                 "actWidth = 0, nowcond = '', intime = '', inpeople = 0, Tamount = 0 "
                                 "WHERE RTRIM(areano) = RTRIM(?) AND pkno = ?"),
                  {Value::text(areano), Value::integer(motherPkno)});
    for (const TableRecord& m : family) {
        if (!ok || m.pkno == motherPkno)
            continue;
        ok = run(QStringLiteral("DELETE FROM tstable WHERE RTRIM(areano) = RTRIM(?) AND pkno = ?"),
                 {Value::text(areano), Value::integer(m.pkno)});
        if (ok)
            r.removed.push_back(m.pkno);
    }
    if (!ok || !t.commit()) {
        r.error = ok ? t.error() : e;
        r.removed.clear();
        return r;
    }
    r.ok = true;
    return r;
}

} // namespace kv::pos::tables
