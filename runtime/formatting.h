// runtime/formatting.h
#pragma once
#include <QDate>
#include <QString>

namespace kv::runtime {

// An amount with thousands commas: rounded half away from zero to `decimals`, a minus sign
// unless it rounds to zero, right-aligned in `width` places and room for the commas
// (width + (width - decimals - 2) / 3 characters); a longer text loses characters on the left.
QString getcomma(double value, int width, int decimals);

// The display and input pattern of an amount with commas: the last `width` characters of
// "9,999,...,999" with `decimals` nines (at most seven) after a full stop, and one more "9" in
// front when they begin with a comma.
QString getpiccomma(int width, int decimals);

// The input pattern of a number: `length` nines, or with decimals (a digit other than "0")
// length - decimals - 1 nines, a full stop and as many nines as the decimals.
QString getimk(int length, const QString& decimals);

// The number of days of a month: the first of the next month written in the date style
// `style` (position 31 of `_xSysmark`), read back in the date layout in force, less one day.
// A text that does not read as a date there gives 0. The month is read as a number.
int GetMmaxday(const QString& style, const QString& year, const QString& month);

// An English date: "MAR. 5 ,2015", "MAY 17 ,2015"; an empty date gives "    ,    ".
QString capdate(const QDate& date);

} // namespace kv::runtime
