// swipe/fixedimport.h: the swipe import of clock files in the fixed-position text format
#pragma once
#include "swipe/swiperow.h"
#include "swipe/swipesettings.h"

#include <QByteArrayView>
#include <QDate>
#include <QString>

namespace kv::swipe {

class CardBook;

// The time test of the fixed-position import: the text blank-padded or cut to 8 characters is
// accepted when all blank; otherwise characters 1-2 are the hour and 3-4 the minute, rejected
// when both are blank, when the hour (read as the runtime reads a number: leading blanks, a
// sign, digits; 0 without a digit) is above 24, or the minute 60 or more.
bool chktime(const QString& time);

// One text row of the file (Big5, at most 100 bytes) as a punch, when it gives one: the card
// from the column of position 48 for the length of position 60, blank-padded or cut to 10; the
// year, month, day, hour and minute from their columns (missing characters where the row ends
// early are zeros on the left); the date empty when they form none; no punch for a blank card
// or a time chktime refuses. The employee is the one whose card equals all ten characters.
bool parseFixedRow(QByteArrayView text, const FixedLayout& layout, const CardBook& cards, const QDate& brdate,
                   SwipeRow* row);

// Reads a clock file into punches in file order, numbered 1, 2, 3 ... with `brdate` as their
// import date. The rows of the file by its path (swipeFileKind): tab-separated, each line's
// first value; fixed columns, each line's first 100 bytes; comma-separated, after the heading
// line, each line's first value; none of them, no row. False with the reason when the file
// cannot be read.
bool readFixedFile(const QString& path, const FixedLayout& layout, const CardBook& cards, const QDate& brdate,
                   SwipeRows* rows, QString* error);

} // namespace kv::swipe
