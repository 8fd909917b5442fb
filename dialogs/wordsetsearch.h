// dialogs/wordsetsearch.h: the on-screen keyboard's dictionary look-up and candidate grid rows
#pragma once
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace kv::db {
class Cursor;
class DataSession;
}

namespace kv::dialogs {

// The phonetic slots, `ps1` to `ps4`: a slot whose trimmed text is empty is free.
using PhoneticSlots = std::array<QString, 4>;

// The words of the dictionary `wordset` that match every taken slot: slot n matches when the
// phonetic column `s<n>` begins with the slot's symbol (a blank column never does); free slots
// impose nothing. In ascending Big5 order of `wdname`, as the dictionary holds them; at most
// `limit` words, every match when `limit` is 0. Reads only; nothing when the dictionary cannot
// be read (the reason in `error`).
QStringList wordsetMatches(kv::db::DataSession& s, const PhoneticSlots& symbols, int limit, QString* error = nullptr);

// Words laid out eight to a row in order: word m (from 1) in row (m - 1) / 8, column
// (m - 1) % 8; the last row's other columns blank.
std::vector<std::array<QString, 8>> gridRows(const QStringList& words);

// The candidate grid `wordset8_tv` filled with the words: every row deleted, then one row per
// eight words appended (`wdname1` to `wdname8`, `line_no` left 0), the first row current. The
// view sends no updates, so none of this reaches `wordset8`.
bool fillGrid(kv::db::Cursor& grid, const QStringList& words, QString* error = nullptr);

} // namespace kv::dialogs
