// swipe/swipefile.h: what the swipe imports share in reading clock files
#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace kv::swipe {

// How a clock file is read, by the first of ".txt", ".TXT", ".cm", ".CM", ".csv", ".CSV" found
// anywhere in its path, in that order and with that case: tab-separated values, fixed columns,
// comma-separated values with a heading line; anything else reads nothing.
enum class SwipeFileKind { None, Tabs, Columns, Commas };
SwipeFileKind swipeFileKind(const QString& path);

// The leading part of Big5 text that fits in `width` bytes, never cut inside a character.
QByteArrayView cutToBytes(QByteArrayView text, int width);

// A path as the user gave it (a Windows-style path of the system, or a local one) as a local
// file path.
QString localFilePath(const QString& path);

// The number rule of the runtime on a few bytes: leading blanks skipped, an optional sign,
// then digits; 0 when there is no digit.
int leadingNumber(QByteArrayView text);

// Whether the text is one or more ASCII digits and nothing else.
bool allDigits(QStringView text);

} // namespace kv::swipe
