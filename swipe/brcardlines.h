// swipe/brcardlines.h: the swipe document's numbering and the work on its lines
#pragma once
#include "swipe/swipesettings.h"

#include <QString>

#include <optional>

namespace kv::db {
class Cursor;
class DataSession;
}

namespace kv::swipe {

// The next serial document number as a look at the counter `seqno.bcrseqno`: the prefix of
// position 4 of `_xSysmark5` and five digits; nothing is stored.
QString peekDocumentNumber(kv::db::DataSession& s, const QString& prefix);
// The next number taken under the counter's file lock and stored; nothing when the counter
// refuses (past 99999, which it has told the user).
std::optional<QString> takeDocumentNumber(kv::db::DataSession& s, const QString& prefix);

// Before a save: the lines without an item number or an employee go, the others get the
// document's number. False with the engine's message when a line does not take it.
bool prepareLinesForSave(kv::db::Cursor& lines, const QString& brcno, QString* error);

// The transferred mark `chkmk` set to 0 on every line, in the buffer; the pointer comes back
// to the line it stood on.
void clearMarks(kv::db::Cursor& lines);

// Copy line: the lines that carry the item number of the last line (normally the last line
// alone) copied, every column, to new lines at the end; the first copy numbered one more, any
// further copy keeping the number. The pointer on the last line. False, nothing added, when
// there is no line.
bool copyLastLines(kv::db::Cursor& lines);

// A line whose item number is 0 takes its row number (from 1) in the grid.
void numberUnnumberedLine(kv::db::Cursor& lines, int row);

} // namespace kv::swipe
