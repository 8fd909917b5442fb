// pos/tables/tablestore.h: the writes of the table map on the local per-table records: the
// station mark, taken by one conditional write so that two stations never both hold a table,
// and the move, one transaction that reads both records before it writes anything.
#pragma once
#include <QString>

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
};

MarkResult claimMark(kv::db::DataSession& s, const QString& areano, const QString& tableno, const QString& station);
// Releases a mark this station took (only where it is still this station's).
bool releaseMark(kv::db::DataSession& s, const QString& areano, const QString& tableno, const QString& station,
                 QString* error);

// The message a claim gives when the opening is blocked by another station.
QString heldMessage(const QString& holder);

enum class MoveOutcome { Done, Removed, Failed };
// Moves order `tradeno` and the source's state to the target (both found by number alone):
// the source becomes empty, the target takes its state, arrival, guests, amount, merge master
// and printed flag; `savemark` 0 on both. Nothing is written when either record is missing
// (Removed) or any write fails (Failed, rolled back).
MoveOutcome moveTable(kv::db::DataSession& s, const QString& tradeno, const QString& source, const QString& target,
                      QString* error);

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
SplitResult splitTable(kv::db::DataSession& s, const QString& areano, int motherPkno, const std::vector<SplitRow>& rows);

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
UndoResult undoSplit(kv::db::DataSession& s, const QString& areano, int motherPkno);

} // namespace kv::pos::tables
