// platform/db/value.h
#pragma once
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <variant>

namespace kv::db {

// The kinds a value can hold. A blank date or date-time is a Date/DateTime holding an invalid
// QDate/QDateTime: it is not null.
enum class ValueKind : quint8 { Null, Text, Number, Integer, Date, DateTime, Logical, Memo, Blob };

// One variant for field values, global variables and script values.
class Value
{
public:
    Value() = default; // null
    static Value text(const QString& s);
    static Value memo(const QString& s);
    static Value number(double v, int decimals = 0);
    static Value integer(qint64 v);
    static Value date(const QDate& d);
    static Value dateTime(const QDateTime& dt);
    static Value logical(bool b);
    static Value blob(const QByteArray& b);

    ValueKind kind() const { return static_cast<ValueKind>(data_.index()); }
    bool isNull() const { return kind() == ValueKind::Null; }
    bool isTextual() const { return kind() == ValueKind::Text || kind() == ValueKind::Memo; }
    bool isNumeric() const { return kind() == ValueKind::Number || kind() == ValueKind::Integer; }
    // Empty or all-blank text, zero, blank date, false, empty blob; null counts as blank too.
    bool isBlank() const;

    QString toText() const;     // text and memo as held; numbers, dates and logicals as plain text
    double toDouble() const;    // numbers; text read by the runtime's number rule; others 0
    qint64 toInt() const;       // numbers rounded half away from zero
    QDate toDate() const;       // dates (the date part of a date-time); invalid otherwise
    QDateTime toDateTime() const;
    bool toBool() const;
    QByteArray toBlob() const;
    int decimals() const;       // decimals of a number; 0 otherwise

    // The program's exact comparison: texts equal when equal after trailing blanks are removed,
    // numbers (number and integer alike) by value, other kinds when of the same kind and equal.
    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    // Text shown in messages: texts in quotes, the rest as toText().
    QString debugText() const;

private:
    struct Number { double v; int dec; };
    struct Memo { QString s; };
    std::variant<std::monostate, QString, Number, qint64, QDate, QDateTime, bool, Memo, QByteArray> data_;
};

// The runtime's rule for reading a number out of text: leading blanks skipped, an optional sign,
// leading digits with an optional decimal point read, nothing readable gives 0 (" 5" is 5,
// "12X45" is 12).
double textToNumber(const QString& s);

// Rounds half away from zero to the given decimals, in decimal terms: 0.125 gives 0.13 and 1.005
// gives 1.01 although neither is exact in binary.
double roundHalfAway(double v, int decimals);

// Removes trailing blanks (spaces).
QString rtrim(const QString& s);

// The decimals a number needs to show itself exactly, up to `most`.
int decimalsOf(double v, int most = 5);

// The order of two values as keys compare them: text in Big5 order without trailing blanks,
// numbers by value, dates in date order (a blank date first), false before true; -1, 0 or 1.
int compareValues(const Value& a, const Value& b);

} // namespace kv::db
