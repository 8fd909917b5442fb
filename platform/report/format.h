// platform/report/format.h
#pragma once
#include "platform/db/value.h"

#include <QDate>
#include <QString>

namespace kv::report {

// How dates are written: the program's date layout, chosen by position 31 of the general
// settings string. Roc writes the year less 1911 with "." separators (113.05.01); the others
// write four-digit years with "/".
enum class DateStyle : char { Roc = '0', Mdy = '1', Ymd = '2', Dmy = '3' };

// The style for the setting's character; anything but "1", "2" and "3" is the ROC style.
DateStyle dateStyleFromSetting(QChar c);

// A date in the given style; a blank (invalid) date gives an empty text.
QString formatDate(const QDate& d, DateStyle style);
// A date with a ROC year whatever the style: 113.05.01 (the year padded to three digits).
QString rocDate(const QDate& d);
// Reads a date written in the given style (ROC years in the ROC style); invalid when the text
// is no valid date.
QDate parseDate(const QString& text, DateStyle style);

// A number written through a picture mask such as "999.99", "99,999.9" or "@Z 9,999": '9' and
// '#' are digit places, '.' the decimal point, ',' a thousands separator shown only between
// digits, '*' a digit place filled with '*' when blank; other characters are copied. A value
// that does not fit fills the mask with '*'. Rounding is half away from zero.
QString formatNumber(double v, const QString& mask);

// A number without a mask: its own decimals, or, for a computed number, up to five decimals
// with trailing zeros dropped.
QString plainNumber(double v, int decimals = -1);

// The text a report prints for a value under an optional mask. Function codes before a blank
// ("@Z", "@!", "@T", "@L", "@(") apply to any value: Z blank when zero or blank, ! upper case,
// T trimmed, L leading zeros, ( negative numbers in parentheses. Text masks use X (any), 9, #,
// A, N and ! (upper case) as character places. Logical values print as Y/N when the mask holds
// "Y", otherwise as .T./.F.
QString formatValue(const kv::db::Value& v, const QString& mask, DateStyle style);

// Alignment asked for by the mask's function codes: B left, J right, I centre; 0 when none.
// Returned as Qt::AlignmentFlag bits.
int maskAlignment(const QString& mask);

// A spreadsheet number format for a picture mask: "99,999.99" gives "#,##0.00"; empty when the
// mask holds no digit places.
QString spreadsheetNumberFormat(const QString& mask);

} // namespace kv::report
