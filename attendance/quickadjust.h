// attendance/quickadjust.h
#pragma once
#include <QDate>
#include <QString>

namespace kv::db {
class Cursor;
class DataSession;
}

namespace kv::attendance {

// What the quick adjustment reads: the rows dated from `from` to `to` (both included; an empty
// from-date takes undated rows too), of one document and of one employee when those are not
// blank.
struct QuickRange
{
    QDate from, to;
    QString tradeno, salesno;
};

// The work rows of the quick adjustment: a scratch list in the window's session under the alias
// `dayitem_uv`, holding of each stored row what the window shows and writes back (its document
// number and row id name the stored row), numbered 1, 2, 3 ... in `line_no`. Its changes stay in
// memory; nothing is ever sent back from it but what the save writes.
//
// Opens it empty, in the selected slot.
bool openQuickRows(kv::db::DataSession& s, QString* error = nullptr);
// The read: the rows of the range, ordered by document and line, replace the work rows. 0 when
// none matches: the work rows stay as they were; -1 when the read failed.
qint64 readQuickRows(kv::db::DataSession& s, const QuickRange& range, QString* error = nullptr);

struct QuickTotals
{
    double workno2 = 0, noonno2 = 0, addno2 = 0;
    double waddno = 0; // waddno21 + waddno22 + waddno23
};

// The recompute of the standard columns: rows without an employee are removed, then each row
// in its order gets the hours of its standard time pairs (the later time on the next day when
// its text sorts before the earlier's), rounded to `dayDecimals`:
// - single-shift model: the three pairs' durations; a pair with both times blank gives 0, one
//   with a single blank time keeps the hours it holds;
// - slot model: a slot with both times gives its hours and, when the row's shift rule says the
//   slot earns overtime, the whole minutes its end passes the rule's slot end (none below the
//   rule's least overtime, none when it ignores late leaving); a slot with a blank time keeps
//   its figures, and a row whose shift has no rule keeps its overtime minutes.
// Times whose hour or minute fields read above 23 or 59 are placed arithmetically (2530 is
// 01:30 of the next day), as the import places them. The totals of every row left; the pointer
// on the first row.
QuickTotals recomputeQuickRows(kv::db::DataSession& s, bool singleShift, int dayDecimals, QString* error = nullptr);
// The sums of the rows as they stand.
QuickTotals quickTotals(kv::db::DataSession& s);

// The save: the twelve standard columns of every work row written into the stored row with the
// same document number and row id (the first such row), all in one transaction; rows no longer
// stored are passed over. False, with nothing written, when any write fails.
bool saveQuickRows(kv::db::DataSession& s, QString* error = nullptr);

// The twelve columns the save writes.
const QStringList& quickColumns();

} // namespace kv::attendance
