// pos/tables/tablestore.h: the reads and writes of the table map on the per-table records,
// local (`tstable`, `toutp`, `tsarea` in the session) or their server twins over
// `_xConnectionid` (`st_tstable`, `st_toutp`, `st_tsarea`): the station mark, taken by one
// conditional write so that two stations never both hold a table, and the move, split and
// undo, each one transaction (the session's, or a manual one on the connection) that reads
// what it needs before it writes and is rolled back whole when any statement fails.
#pragma once
#include "pos/tables/tablerules.h"

#include <QString>

#include <optional>
#include <vector>

namespace kv::db {
class DataSession;
}

namespace kv::pos::tables {

enum class MarkClaim {
    Taken,   // this touch took the mark and releases it after the order form
    Own,     // the mark was already this station's: neither taken nor released
    Missing, // no row for the table: the form opens, nothing is written
    Held,    // another station holds it (`holder`)
    Failed,  // the read or write failed (`error`)
};

struct MarkResult
{
    MarkClaim claim = MarkClaim::Failed;
    QString holder;
    QString error;
    bool writeFailed = false; // Failed in the conditional write (not in a read)
};

// `server`: the server twins over `_xConnectionid` (every value bound), else the session's tables.
MarkResult claimMark(kv::db::DataSession& s, const QString& areano, const QString& tableno, const QString& station,
                     bool server = false);
// The area-row map's station check on the server's `ts_tstable` (with local data there is
// none): `opuser` + pkno of the area's status row is written with the station by one
// conditional write where it is blank or already this station's (Taken, also when it was its
// own: the holder is written anew), else Held by the one named there. Without the row or the
// column there is no holder to test and nothing is written (Missing).
MarkResult claimAreaRowMark(kv::db::DataSession& s, const QString& areano, int pkno, const QString& station);
// Releases a mark this station took (only where it is still this station's).
bool releaseMark(kv::db::DataSession& s, const QString& areano, const QString& tableno, const QString& station,
                 QString* error, bool server = false);

// The message a claim gives when the opening is blocked by another station.
QString heldMessage(const QString& holder);

enum class MoveOutcome { Done, Removed, Failed };
// Moves order `tradeno` and the source's state to the target (both found by number alone):
// the source becomes empty, the target takes its state, arrival, guests, amount, merge master
// and printed flag; `savemark` 0 on both. Nothing is written when either record is missing
// (Removed) or any write fails (Failed, rolled back).
MoveOutcome moveTable(kv::db::DataSession& s, const QString& tradeno, const QString& source, const QString& target,
                      QString* error, bool server = false);

// One row the split editor leaves in its work table.
struct SplitRow
{
    QString tableno;
    double top = 0, left = 0, width = 0, height = 0;
    int pamt = 0;
};

struct SplitResult
{
    bool ok = false;
    std::vector<int> made; // the new sub-tables' pkno, in the work table's order
    QString error;
};
// Splits the table `motherPkno` of `areano` into the family of `rows` (the mother's own row
// by its number): one transaction that reads and advances the area counter (creating the
// area's row when missing) and writes the mother and the new sub-tables.
SplitResult splitTable(kv::db::DataSession& s, const QString& areano, int motherPkno, const std::vector<SplitRow>& rows,
                       bool server = false);

struct UndoResult
{
    bool ok = false;
    QString refusal;          // the family's refusal; nothing written
    std::vector<int> removed; // the deleted sub-tables' pkno
    QString error;
};
// Undoes the split of the mother `motherPkno`: refused while a member dines, awaits payment
// or has an open order; otherwise the mother is emptied and made independent and its
// sub-tables are deleted, in one transaction.
UndoResult undoSplit(kv::db::DataSession& s, const QString& areano, int motherPkno, bool server = false);

// The area-row map (one status row per area, a column group per table `pkno`): moves order
// `tradeno` to `target` and the arrival, guests and amount of the source's group (`ttime`,
// `tmqty`, `tamo` + `sourcePkno`, in the row of the area named by the source number's first
// character) into the target's group, emptying the source's; `opuser` and `tabcolor` stay.
// Both rows and groups are read first: a missing one is Removed, writing nothing. One
// transaction; on the server `ts_tstable` with `st_toutp`.
MoveOutcome moveAreaRow(kv::db::DataSession& s, const QString& tradeno, const QString& source, int sourcePkno,
                        const QString& target, int targetPkno, QString* error, bool server = false);

// --- reads of the actions (false: the read failed, `error` says why) -----------------------
// A table record with the looks and place its button's face is set up from.
struct TableRow : TableRecord
{
    QString tablename;
    QString tbfont;
    int tbtype = 0;
    int tbcolor = 0;
    int usetime = 0;
    double top = 0, left = 0, width = 0, height = 0; // tbtop, tbleft, tbwidth, tbHeight
};
// The record of `pkno` in `areano`; nothing in `out` when there is none.
bool readTable(kv::db::DataSession& s, const QString& areano, int pkno, std::optional<TableRow>* out,
               QString* error, bool server = false);
// Every record of the area, in table order (locally; a server keeps none, so by `pkno`).
bool readArea(kv::db::DataSession& s, const QString& areano, std::vector<TableRow>* out, QString* error,
              bool server = false);
// The order number of the first open order standing on table `deskno` (empty when none, or
// blank; `found` tells those apart).
bool firstOpenOrder(kv::db::DataSession& s, const QString& deskno, QString* tradeno, QString* error,
                    bool server = false, bool* found = nullptr);

} // namespace kv::pos::tables
