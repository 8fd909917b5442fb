// pos/tables/tablestore.h: the writes of the table map on the local per-table records: the
// station mark, taken by one conditional write so that two stations never both hold a table,
// and the move, one transaction that reads both records before it writes anything.
#pragma once
#include <QString>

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

} // namespace kv::pos::tables
