// pos/tables/tablestore.cpp
#include "pos/tables/tablestore.h"

#include "pos/tables/mapdb.h"
#include "pos/tables/tablerules.h"

#include "runtime/serverquery.h"
#include "runtime/tempfile.h"

#include "platform/db/cursor.h"
#include "platform/db/odbc.h"
#include "platform/db/session.h"
#include "platform/db/value.h"

#include <algorithm>
#include <memory>

namespace kv::pos::tables {

using kv::db::Value;
namespace odbc = kv::db::odbc;

namespace {

// Trailing blanks are not part of a number or an area code on either side.
const QString kTableWhere = QStringLiteral("RTRIM(areano) = RTRIM(?) AND RTRIM(tableno) = RTRIM(?)");
// The placeholders bind in this order: area first, then `pkno`. In the split and undo statements
// these two values therefore close the value list, after the ones for the SET or SELECT part.
const QString kAreaPk = QStringLiteral("RTRIM(areano) = RTRIM(?) AND pkno = ?");

// One transaction on either side: the session's, or a manual transaction on the connection.
// Rolled back unless committed; the connection goes back to automatic transactions after.
// A connection already inside a manual transaction is joined: its owner commits.
class MapTransaction
{
public:
    // `db` has to outlive this object, because the connection pointer is borrowed from it. The
    // callers declare `MapDb` first and the transaction second, so the transaction is destroyed
    // while `db` still exists. Test `ok()` before the first statement; when it is false, `error()`
    // holds the reason if one was given.
    explicit MapTransaction(MapDb& db)
    {
        if (!db.server()) {
            local_ = std::make_unique<kv::db::Transaction>(db.session(), QStringList{QStringLiteral("si")});
            ok_ = local_->ok();
            error_ = local_->error();
            return;
        }
        // With no connection `ok_` stays false and `conn_` stays null, which the destructor tests
        // before it touches the connection.
        conn_ = db.connection(&error_);
        if (!conn_)
            return;
        // Automatic commit being off already means that someone further out began a transaction.
        // `owned_` stays false here, so neither `commit()` nor the destructor ends that
        // transaction, and after a failure the rollback is left to its owner as well.
        if (!conn_->autoCommit()) {
            ok_ = true;
            return;
        }
        ok_ = conn_->setAutoCommit(false, &error_);
        owned_ = ok_;
    }
    ~MapTransaction()
    {
        // `done_` is set only by a commit that succeeded, so an early return, a failed statement
        // and a failed commit all come through here. The rollback error goes into a throwaway
        // string, since a destructor has no caller to report it to.
        if (conn_ && owned_ && !done_) {
            QString e;
            conn_->rollback(&e);
        }
        // This must follow the rollback: in ODBC, switching a connection back to automatic commit
        // commits whatever transaction is still open, so the reverse order would keep the
        // half-done work.
        if (conn_ && owned_)
            conn_->setAutoCommit(true);
    }
    MapTransaction(const MapTransaction&) = delete;
    MapTransaction& operator=(const MapTransaction&) = delete;

    bool ok() const { return ok_; }
    QString error() const { return error_; }
    // Call it once, after the last statement. In a joined transaction true means only that the
    // work is ready for the owner's commit, not that it is stored yet.
    bool commit()
    {
        if (!ok_)
            return false;
        if (local_) {
            const bool done = local_->commit();
            error_ = local_->error();
            return done;
        }
        if (!owned_)
            return true;
        done_ = conn_->commit(&error_);
        return done_;
    }

private:
    std::unique_ptr<kv::db::Transaction> local_;
    // Borrowed from the `MapDb`, never deleted here; null for the session's own tables and when no
    // connection could be had.
    odbc::Connection* conn_ = nullptr;
    bool ok_ = false;
    // True only when this object itself turned automatic commit off, and so has to turn it on
    // again.
    bool owned_ = false;
    bool done_ = false;
    QString error_;
};

// Both record reads select this list and `tableRow` looks up its fields by these names, so a
// column added to one has to be added to the other. The mark columns `opmark` and `opuser` are not
// in it; `claimMark` reads them itself.
const QString kRowColumns = QStringLiteral(
    "areano, tableno, pkno, line_no, nowcond, intime, inpeople, Tamount, prncond, tablebind, btableno, kvmark, "
    "sonmark, mpkno, mtableno, tablename, tbfont, tbtype, tbcolor, usetime, tbtop, tbleft, tbwidth, tbHeight");

TableRow tableRow(const SourceRow& c)
{
    TableRow r;
    r.areano = c.text(QStringLiteral("areano"));
    r.tableno = c.text(QStringLiteral("tableno"));
    r.pkno = int(c.number(QStringLiteral("pkno")));
    r.lineNo = c.number(QStringLiteral("line_no"));
    r.nowcond = c.text(QStringLiteral("nowcond"));
    r.intime = c.text(QStringLiteral("intime"));
    r.inpeople = int(c.number(QStringLiteral("inpeople")));
    r.amount = c.number(QStringLiteral("Tamount"));
    r.prncond = int(c.number(QStringLiteral("prncond")));
    r.tablebind = int(c.number(QStringLiteral("tablebind")));
    r.btableno = c.text(QStringLiteral("btableno"));
    r.kvmark = int(c.number(QStringLiteral("kvmark")));
    r.sonmark = int(c.number(QStringLiteral("sonmark")));
    r.mpkno = int(c.number(QStringLiteral("mpkno")));
    r.mtableno = c.text(QStringLiteral("mtableno"));
    r.tablename = c.text(QStringLiteral("tablename"));
    r.tbfont = c.text(QStringLiteral("tbfont"));
    r.tbtype = int(c.number(QStringLiteral("tbtype")));
    r.tbcolor = int(c.number(QStringLiteral("tbcolor")));
    r.usetime = int(c.number(QStringLiteral("usetime")));
    r.top = c.number(QStringLiteral("tbtop"));
    r.left = c.number(QStringLiteral("tbleft"));
    r.width = c.number(QStringLiteral("tbwidth"));
    r.height = c.number(QStringLiteral("tbHeight"));
    return r;
}

// Shared by `readArea`, the split and the undo. The last two call it with their own `db` inside an
// open transaction, so what they decide on is read in the same transaction that they write in.
bool areaRows(MapDb& db, const QString& areano, std::vector<TableRow>* out, QString* error)
{
    std::vector<SourceRow> rows;
    if (!db.rows(QStringLiteral("SELECT %1 FROM %2 WHERE RTRIM(areano) = RTRIM(?) ORDER BY %3")
                     .arg(kRowColumns, db.t("tstable"), db.tableOrder(QStringLiteral("pkno"))),
                 {Value::text(areano)}, &rows, error))
        return false;
    // Cleared only after the read succeeded, so a failed read leaves the caller's list as it was.
    out->clear();
    for (const SourceRow& r : rows)
        out->push_back(tableRow(r));
    return true;
}

} // namespace

// The holder is trimmed because a blank-padded name would leave a gap in the middle of the
// sentence: "07  " gives "S 目前此桌07已在點餐中".
QString heldMessage(const QString& holder)
{
    return QStringLiteral("S 目前此桌") + holder.trimmed() + QStringLiteral("已在點餐中");
}

MarkResult claimMark(kv::db::DataSession& s, const QString& areano, const QString& tableno, const QString& station,
                     bool server)
{
    // The result starts as `Failed`, so each early return after a failed read only has to leave
    // the message in `error`.
    MarkResult r;
    MapDb db(s, server);
    const std::vector<Value> key{Value::text(areano), Value::text(tableno)};
    // The mark and its holder; false with no row.
    auto read = [&](qint64* mark, QString* user, bool* found) {
        std::vector<SourceRow> rows;
        if (!db.rows(QStringLiteral("SELECT opmark, opuser FROM %1 WHERE ").arg(db.t("tstable")) + kTableWhere, key,
                     &rows, &r.error))
            return false;
        *found = !rows.empty();
        // With no row `mark` and `user` keep their former values, so `found` has to be looked at
        // before them.
        if (*found) {
            *mark = qint64(rows.front().number(QStringLiteral("opmark")));
            *user = rows.front().text(QStringLiteral("opuser")).trimmed();
        }
        return true;
    };
    qint64 mark = 0;
    QString user;
    bool found = false;
    if (!read(&mark, &user, &found))
        return r;
    if (!found) {
        r.claim = MarkClaim::Missing;
        return r;
    }
    // Only the pair counts: a mark of 1 with this station's name. A name left beside a mark of 0
    // is not a claim and goes on to the write below. The stored name was trimmed by `read`, so the
    // station is trimmed to match.
    if (mark == 1 && user == station.trimmed()) {
        r.claim = MarkClaim::Own;
        return r;
    }
    // The read only decides whether to try; the write decides who wins, as its WHERE tests the
    // mark again. Say two stations both read 0: the first update changes one row and gives
    // `Taken`, the second finds `opmark` at 1, changes none and goes on to `Held`. COALESCE makes
    // an empty (NULL) mark count as free; a bare `<> 1` would not match it.
    if (mark != 1) {
        // The station fills the SET placeholder, so it goes ahead of the two key values.
        std::vector<Value> p{Value::text(station)};
        p.insert(p.end(), key.begin(), key.end());
        const qint64 n = db.exec(QStringLiteral("UPDATE %1 SET opmark = 1, opuser = ? WHERE ").arg(db.t("tstable"))
                                     + kTableWhere + QStringLiteral(" AND COALESCE(opmark, 0) <> 1"),
                                 p, &r.error);
        // A negative count is a failed statement, while zero means that no row met the condition.
        // The two must stay apart, since only the first is an error.
        if (n < 0) {
            r.writeFailed = true;
            return r;
        }
        if (n > 0) {
            r.claim = MarkClaim::Taken;
            return r;
        }
        // Another station took it between the read and the write: name it.
        if (!read(&mark, &user, &found))
            return r;
    }
    // Reached in two ways: the first read already showed another station's mark, or the
    // conditional write changed nothing and the second read fetched the name.
    r.claim = MarkClaim::Held;
    r.holder = user;
    return r;
}

MarkResult claimAreaRowMark(kv::db::DataSession& s, const QString& areano, int pkno, const QString& station)
{
    MarkResult r;
    MapDb db(s, true);
    const QString byArea = QStringLiteral("SELECT * FROM ts_tstable WHERE RTRIM(areano) = RTRIM(?)");
    std::vector<SourceRow> rows;
    QStringList columns;
    // This read is for the column list and to see that the row exists. The holder is not judged
    // from it; the update below tests the holder itself.
    if (!db.rows(byArea, {Value::text(areano)}, &rows, &r.error, &columns))
        return r;
    // The column name is put into the SQL text, where a placeholder cannot stand, so it is taken
    // from `areaRowColumn`, which is given the table's real columns, and not built here. It comes
    // back quoted.
    const std::optional<QString> column = areaRowColumn(QStringLiteral("opuser"), pkno, columns);
    if (rows.empty() || !column) {
        r.claim = MarkClaim::Missing;
        return r;
    }
    // The one `arg` fills all three `%1` with the same column. The station is bound twice, first
    // as the value to write and last as the name to compare, with the area between them. A NULL
    // holder counts as blank through COALESCE.
    const qint64 n = db.exec(QStringLiteral("UPDATE ts_tstable SET %1 = ? WHERE RTRIM(areano) = RTRIM(?) AND "
                                            "(COALESCE(RTRIM(%1), '') = '' OR RTRIM(%1) = RTRIM(?))")
                                 .arg(*column),
                             {Value::text(station.trimmed()), Value::text(areano), Value::text(station)}, &r.error);
    if (n < 0) {
        r.writeFailed = true;
        return r;
    }
    if (n > 0) {
        r.claim = MarkClaim::Taken;
        return r;
    }
    if (!db.rows(byArea, {Value::text(areano)}, &rows, &r.error))
        return r;
    r.claim = MarkClaim::Held;
    // The row is looked up by the bare column name, so the quotes needed in the SQL are taken off
    // a copy. If the row has gone since the update, the holder is empty.
    r.holder = rows.empty() ? QString() : rows.front().text(QString(*column).remove(u'"')).trimmed();
    return r;
}

bool releaseMark(kv::db::DataSession& s, const QString& areano, const QString& tableno, const QString& station,
                 QString* error, bool server)
{
    MapDb db(s, server);
    QString e;
    // The test on `opuser` keeps a late release from clearing a mark that another station has
    // taken in the meantime. Mark and name are cleared together, as `claimMark` judges them as a
    // pair.
    const bool ok = db.run(QStringLiteral("UPDATE %1 SET opmark = 0, opuser = '' WHERE ").arg(db.t("tstable"))
                               + kTableWhere + QStringLiteral(" AND RTRIM(opuser) = RTRIM(?)"),
                           {Value::text(areano), Value::text(tableno), Value::text(station)}, &e);
    if (error)
        *error = e;
    return ok;
}

MoveOutcome moveTable(kv::db::DataSession& s, const QString& tradeno, const QString& source, const QString& target,
                      QString* error, bool server)
{
    MapDb db(s, server);
    MapTransaction t(db);
    if (!t.ok()) {
        *error = t.error();
        return MoveOutcome::Failed;
    }
    const QString tstable = db.t("tstable");
    // Both records are looked for before the first write, so `Removed` can be returned with
    // nothing to take back. The loop stops at the first number that is missing, the source being
    // tried first.
    for (const QString& no : {source, target}) {
        std::vector<SourceRow> rows;
        if (!db.rows(QStringLiteral("SELECT pkno FROM %1 WHERE RTRIM(tableno) = RTRIM(?)").arg(tstable),
                     {Value::text(no)}, &rows, error))
            return MoveOutcome::Failed;
        if (rows.empty())
            return MoveOutcome::Removed;
    }
    // The target takes the source's values in one statement, read before the source is emptied.
    const bool ok =
        db.run(QStringLiteral("UPDATE %1 SET deskno = ? WHERE RTRIM(tradeno) = RTRIM(?)").arg(db.t("toutp")),
               {Value::text(target), Value::text(tradeno)}, error)
        && db.run(QStringLiteral("UPDATE %1 SET (nowcond, intime, inpeople, Tamount, btableno, prncond, savemark) = "
                                 "(SELECT nowcond, intime, inpeople, Tamount, btableno, prncond, 0 FROM %1 "
                                 "WHERE RTRIM(tableno) = RTRIM(?) LIMIT 1) WHERE RTRIM(tableno) = RTRIM(?)")
                      .arg(tstable),
                  {Value::text(source), Value::text(target)}, error)
        && db.run(QStringLiteral("UPDATE %1 SET nowcond = '', intime = '', inpeople = 0, Tamount = 0, btableno = '', "
                                 "prncond = 0, savemark = 0 WHERE RTRIM(tableno) = RTRIM(?)")
                      .arg(tstable),
                  {Value::text(source)}, error);
    // The statements are chained with `&&`: the first one that fails stops the rest and its
    // message stays in `error`. Returning without a commit leaves the undoing to the destructor of
    // `t`.
    if (!ok)
        return MoveOutcome::Failed;
    if (!t.commit()) {
        *error = t.error();
        return MoveOutcome::Failed;
    }
    return MoveOutcome::Done;
}

SplitResult splitTable(kv::db::DataSession& s, const QString& areano, int motherPkno, const std::vector<SplitRow>& rows,
                       bool server)
{
    SplitResult r;
    MapDb db(s, server);
    MapTransaction t(db);
    if (!t.ok()) {
        r.error = t.error();
        return r;
    }
    const QString tstable = db.t("tstable"), tsarea = db.t("tsarea");
    // Touching the counter's row first makes its read and advance one step against another
    // station's split on a server that locks rows (locally the transaction holds the file).
    if (!db.run(QStringLiteral("UPDATE %1 SET imaxno = imaxno WHERE RTRIM(areano) = RTRIM(?)").arg(tsarea),
                {Value::text(areano)}, &r.error))
        return r;
    std::vector<TableRow> rowsOfArea;
    if (!areaRows(db, areano, &rowsOfArea, &r.error))
        return r;
    // The copy keeps only the `TableRecord` part of each row, which is what `splitKeys` takes.
    // `mother` points into this vector, so it has to stay unchanged while the pointer is in use.
    const std::vector<TableRecord> area(rowsOfArea.begin(), rowsOfArea.end());
    const TableRecord* mother = nullptr;
    for (const TableRecord& a : area)
        if (a.pkno == motherPkno)
            mother = &a;
    if (!mother) {
        r.error = QStringLiteral("no table %1 in area %2").arg(motherPkno).arg(areano.trimmed());
        return r;
    }
    const QString motherNo = mother->tableno.trimmed();
    std::vector<SourceRow> counterRows;
    if (!db.rows(QStringLiteral("SELECT imaxno FROM %1 WHERE RTRIM(areano) = RTRIM(?)").arg(tsarea),
                 {Value::text(areano)}, &counterRows, &r.error))
        return r;
    // An area without a counter row counts from 0, and the missing row is inserted at the end
    // instead of updated.
    const bool hasCounter = !counterRows.empty();
    const int counter = hasCounter ? int(counterRows.front().number(QStringLiteral("imaxno"))) : 0;
    // The subs are counted before any key is asked for, because the keys are worked out in one go.
    // Rows "A1", "A1-1", "A1-2" with mother "A1" give 2.
    int subs = 0;
    for (const SplitRow& row : rows)
        subs += row.tableno.trimmed() != motherNo;
    // The keys depend on the counter and on the area's present records, so both are read inside
    // this transaction, after the counter row was touched.
    const SplitKeys keys = splitKeys(counter, area, subs);
    int n = 0;
    bool ok = true;
    for (const SplitRow& row : rows) {
        if (!ok)
            break;
        // The mother is known by her number, not by her place in `rows`, and may stand anywhere in
        // the list. She uses up no key, so `n` counts sub-tables and not rows.
        if (row.tableno.trimmed() == motherNo) {
            // She becomes a member of her own family (`mpkno` = her own `pkno`), which is how
            // `undoSplit` finds her along with the subs. Mind the order of the values: height
            // comes before width here, while the insert below has width before height.
            ok = db.run(QStringLiteral("UPDATE %1 SET sonmark = 0, kvmark = 1, tablebind = 2, acttop = ?, actleft = ?, "
                                       "actheight = ?, actWidth = ?, mtableno = tableno, mpkno = pkno WHERE ")
                                .arg(tstable)
                            + kAreaPk,
                        {Value::number(row.top, 4), Value::number(row.left, 4), Value::number(row.height, 4),
                         Value::number(row.width, 4), Value::text(areano), Value::integer(motherPkno)},
                        &r.error);
            continue;
        }
        // With the rows "A1", "A1-1", "A1-2", the second row takes key 0 and the third key 1.
        const int pkno = keys.pkno[size_t(n)];
        const double line = keys.lineNo[size_t(n)];
        // The insert that follows selects from the mother's row, so her `pkno` and `tableno`
        // become the sub's `mpkno` and `mtableno`. The four place values are bound twice, once for
        // the `tb` columns and once for the `act` columns, and the mother's key comes last for the
        // WHERE.
        ++n;
        // Looks and allowed time come from the mother's record; the state starts empty.
        ok = db.run(QStringLiteral(
                        "INSERT INTO %1 (areano, pkno, line_no, tableno, tbtype, tbcolor, tbfont, tbpamt, tbtop, tbleft, "
                        "tbwidth, tbHeight, acttop, actleft, actWidth, actheight, mpkno, mtableno, sonmark, kvmark, "
                        "tablebind, usetime, tablename, nowcond, intime, inpeople, Tamount, prncond, savemark, opmark, "
                        "opuser, paylock, btableno) SELECT areano, ?, ?, ?, tbtype, tbcolor, tbfont, ?, ?, ?, ?, ?, ?, "
                        "?, ?, ?, pkno, tableno, 1, 1, 2, usetime, '', '', '', 0, 0, 0, 0, 0, '', 0, '' FROM %1 WHERE ")
                            .arg(tstable)
                        + kAreaPk,
                    {Value::integer(pkno), Value::number(line, 1), Value::text(row.tableno.trimmed()),
                     Value::integer(row.pamt), Value::number(row.top, 4), Value::number(row.left, 4),
                     Value::number(row.width, 4), Value::number(row.height, 4), Value::number(row.top, 4),
                     Value::number(row.left, 4), Value::number(row.width, 4), Value::number(row.height, 4),
                     Value::text(areano), Value::integer(motherPkno)},
                    &r.error);
        if (ok)
            r.made.push_back(pkno);
    }
    // With no sub-tables no number was used, so the counter stays as it is. Otherwise it advances
    // in the same transaction as the inserts: either both are kept or neither, and a rolled back
    // split uses up no numbers.
    if (ok && subs > 0) {
        ok = hasCounter
                 ? db.run(QStringLiteral("UPDATE %1 SET imaxno = ? WHERE RTRIM(areano) = RTRIM(?)").arg(tsarea),
                          {Value::integer(keys.newCounter), Value::text(areano)}, &r.error)
                 : db.run(QStringLiteral("INSERT INTO %1 (areano, imaxno) VALUES (?, ?)").arg(tsarea),
                          {Value::text(areano), Value::integer(keys.newCounter)}, &r.error);
    }
    // A failed statement skips the commit and has already put its message in `r.error`; only a
    // failed commit has to fetch it from the transaction. `made` is emptied so that the caller is
    // not given keys of sub-tables from a split that failed.
    if (!ok || !t.commit()) {
        if (ok)
            r.error = t.error();
        r.made.clear();
        return r;
    }
    r.ok = true;
    return r;
}

UndoResult undoSplit(kv::db::DataSession& s, const QString& areano, int motherPkno, bool server)
{
    UndoResult r;
    MapDb db(s, server);
    MapTransaction t(db);
    if (!t.ok()) {
        r.error = t.error();
        return r;
    }
    std::vector<TableRow> area;
    if (!areaRows(db, areano, &area, &r.error))
        return r;
    std::vector<TableRecord> family;
    QStringList open;
    for (const TableRecord& a : area) {
        // The family is whatever points at the mother through `mpkno`, and that includes the
        // mother herself once `splitTable` has written her.
        if (a.mpkno != motherPkno)
            continue;
        family.push_back(a);
        QString tradeno;
        bool found = false;
        if (!firstOpenOrder(s, a.tableno, &tradeno, &r.error, server, &found))
            return r;
        // `found` is tested and not the order number, since an open order with a blank number must
        // still count.
        if (found)
            open << a.tableno;
    }
    // The family is undone from the highest number down, as its refusal is tested.
    std::stable_sort(family.begin(), family.end(), [](const TableRecord& a, const TableRecord& b) {
        return a.tableno.trimmed() > b.tableno.trimmed();
    });
    // This comes before the first write, so a refusal leaves the records untouched. It is reported
    // in `refusal` with `ok` false and `error` not filled, so a caller has to look at both texts.
    if (const std::optional<QString> refusal = undoFamilyRefusal(family, open)) {
        r.refusal = *refusal;
        return r;
    }
    const QString tstable = db.t("tstable");
    bool ok = db.run(QStringLiteral("UPDATE %1 SET kvmark = 0, tablebind = 0, acttop = 0, actleft = 0, actheight = 0, "
                                    "actWidth = 0, nowcond = '', intime = '', inpeople = 0, Tamount = 0 WHERE ")
                             .arg(tstable)
                         + kAreaPk,
                     {Value::text(areano), Value::integer(motherPkno)}, &r.error);
    // The order is by text, not by value: "A1-9" goes before "A1-12" because '9' is greater than
    // '1'. `removed` lists the keys in this same order.
    for (const TableRecord& m : family) {
        // The mother is in `family` too and was emptied above; without this test she would be
        // deleted with her subs. After a failure the remaining members are only passed over.
        if (!ok || m.pkno == motherPkno)
            continue;
        ok = db.run(QStringLiteral("DELETE FROM %1 WHERE ").arg(tstable) + kAreaPk,
                    {Value::text(areano), Value::integer(m.pkno)}, &r.error);
        if (ok)
            r.removed.push_back(m.pkno);
    }
    if (!ok || !t.commit()) {
        if (ok)
            r.error = t.error();
        r.removed.clear();
        return r;
    }
    r.ok = true;
    return r;
}

MoveOutcome moveAreaRow(kv::db::DataSession& s, const QString& tradeno, const QString& source, int sourcePkno,
                        const QString& target, int targetPkno, QString* error, bool server)
{
    MapDb db(s, server);
    MapTransaction t(db);
    if (!t.ok()) {
        *error = t.error();
        return MoveOutcome::Failed;
    }
    // Named here and not through `db.t`, because the server's area-row table is `ts_tstable`,
    // whereas the per-table records there are in `st_tstable`. The order table does go through
    // `db.t`.
    const QString rowsTable = server ? QStringLiteral("ts_tstable") : QStringLiteral("tstable");
    const QString byArea = QStringLiteral(" WHERE RTRIM(areano) = RTRIM(?)");
    // The group of one table: its three columns, checked against its row's and quoted.
    struct Group
    {
        // Kept with the group because the two tables may lie in different areas, so each update
        // needs its own area key.
        QString area;
        QString ttime, tmqty, tamo;
        SourceRow row;
    };
    // Returns nothing when the group was filled and the move may go on; a value is the outcome to
    // return at once, with any read error already in `error`.
    auto group = [&](const QString& number, int pkno, Group* g) -> std::optional<MoveOutcome> {
        // Table "B07" is looked for in the row of area "B". The number is trimmed first, as a
        // leading blank would otherwise be taken for the area.
        g->area = number.trimmed().left(1);
        std::vector<SourceRow> rows;
        QStringList columns;
        if (!db.rows(QStringLiteral("SELECT * FROM %1").arg(rowsTable) + byArea, {Value::text(g->area)}, &rows, error,
                     &columns))
            return MoveOutcome::Failed;
        const auto a = areaRowColumn(QStringLiteral("ttime"), pkno, columns);
        const auto b = areaRowColumn(QStringLiteral("tmqty"), pkno, columns);
        const auto c = areaRowColumn(QStringLiteral("tamo"), pkno, columns);
        // All three columns must exist for this `pkno`. A partial group counts as missing, so the
        // updates below are never built with an unset column name.
        if (rows.empty() || !a || !b || !c)
            return MoveOutcome::Removed;
        g->ttime = *a;
        g->tmqty = *b;
        g->tamo = *c;
        g->row = rows.front();
        return std::nullopt;
    };
    Group from, to;
    if (const auto stop = group(source, sourcePkno, &from))
        return *stop;
    if (const auto stop = group(target, targetPkno, &to))
        return *stop;
    auto unquoted = [](QString name) { return name.remove(u'"'); };
    // The values are taken out of the row read earlier, under the bare column names. From here on
    // they no longer depend on the table, so the source can be emptied before the target is
    // written.
    const Value ttime = Value::text(from.row.text(unquoted(from.ttime)).trimmed());
    const Value tmqty = Value::number(from.row.number(unquoted(from.tmqty)), 0);
    const Value tamo = Value::number(from.row.number(unquoted(from.tamo)), 4);
    // The order goes first, then the source is emptied, then the target filled. Source and target
    // can share one area row, and then both updates hit the same row in different columns. The
    // area is bound last in each, as `byArea` ends the statement.
    const bool ok =
        db.run(QStringLiteral("UPDATE %1 SET deskno = ? WHERE RTRIM(tradeno) = RTRIM(?)").arg(db.t("toutp")),
               {Value::text(target.trimmed()), Value::text(tradeno)}, error)
        && db.run(QStringLiteral("UPDATE %1 SET %2 = '', %3 = 0, %4 = 0").arg(rowsTable, from.ttime, from.tmqty, from.tamo)
                      + byArea,
                  {Value::text(from.area)}, error)
        && db.run(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?, %4 = ?").arg(rowsTable, to.ttime, to.tmqty, to.tamo)
                      + byArea,
                  {ttime, tmqty, tamo, Value::text(to.area)}, error);
    if (!ok)
        return MoveOutcome::Failed;
    if (!t.commit()) {
        *error = t.error();
        return MoveOutcome::Failed;
    }
    return MoveOutcome::Done;
}

bool readTable(kv::db::DataSession& s, const QString& areano, int pkno, std::optional<TableRow>* out,
               QString* error, bool server)
{
    MapDb db(s, server);
    std::vector<SourceRow> rows;
    // Emptied before the read, so `out` holds nothing both when the read fails and when there is
    // no such record; the return value tells the two apart.
    out->reset();
    if (!db.rows(QStringLiteral("SELECT %1 FROM %2 WHERE ").arg(kRowColumns, db.t("tstable")) + kAreaPk,
                 {Value::text(areano), Value::integer(pkno)}, &rows, error))
        return false;
    if (!rows.empty())
        *out = tableRow(rows.front());
    return true;
}

bool readArea(kv::db::DataSession& s, const QString& areano, std::vector<TableRow>* out, QString* error,
              bool server)
{
    MapDb db(s, server);
    return areaRows(db, areano, out, error);
}

bool firstOpenOrder(kv::db::DataSession& s, const QString& deskno, QString* tradeno, QString* error, bool server,
                    bool* found)
{
    MapDb db(s, server);
    std::vector<SourceRow> rows;
    // An old number in the caller's string cannot pass for a result, as it is cleared even if the
    // read then fails.
    tradeno->clear();
    if (!db.rows(QStringLiteral("SELECT tradeno FROM %1 WHERE RTRIM(deskno) = RTRIM(?) ORDER BY %2")
                     .arg(db.t("toutp"), db.tableOrder(QStringLiteral("tradeno"))),
                 {Value::text(deskno.trimmed())}, &rows, error))
        return false;
    // The ordering in the query decides which order is the first when several stand on the table;
    // the others are ignored.
    if (!rows.empty())
        *tradeno = rows.front().text(QStringLiteral("tradeno")).trimmed();
    // Set only after a read that succeeded, so a caller must test the return value before `found`.
    if (found)
        *found = !rows.empty();
    return true;
}

} // namespace kv::pos::tables
