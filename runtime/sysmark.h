// runtime/sysmark.h
#pragma once
#include <QString>
#include <QStringList>

namespace kv::runtime {

class Globals;

// The twenty settings strings: `_xSysmark`, `_xSysmark2` to `_xSysmark9`, `_xSysmark0`,
// `_xSysmarka` to `_xSysmarkj`. Positions count characters from 1.
const QStringList& sysmarkNames();

// Brings the twenty strings to their start-up form after the settings file is restored:
// `_xSysmark` padded with blanks or cut to 500; `_xSysmark2` to `_xSysmark0` first 400 "0"
// when missing, empty or blank, then padded or cut to 500; `_xSysmarka` to `_xSysmarkj` 500
// "0" when missing, empty or blank, otherwise kept exactly as stored.
void normaliseSysmarks(Globals& g);

// Up to `len` characters of a text from position `pos` on; empty when the position lies beyond
// the end, when `pos` is below 1 or `len` below 1.
QString markSlice(const QString& s, int pos, int len);

// Readers of the first string, the second string, and the string named by its suffix ("" the
// first, "0", "2" to "9", "a" to "j" in either case). A suffix that names no settings string
// reads as the empty text. Readers never change a string.
QString getmark(int pos, int len);
QString get2mark(int pos, int len);
QString getNmark(const QString& suffix, int pos, int len);

// Writes `chars` into the settings string named by its suffix from `pos` on, keeping the
// string's length (characters past the end are not added). In memory only: the next save of
// the settings file stores it. False when the suffix names no string.
bool putMark(const QString& suffix, int pos, const QString& chars);

} // namespace kv::runtime
