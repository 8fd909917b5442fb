// attendance/clockfile.h
#pragma once
#include "attendance/importsettings.h"
#include "attendance/timetext.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace kv::attendance {

// The lines of a text file as clock programs and spreadsheets write them, in the code page
// every fixed position is counted in, so a Chinese character takes two columns whatever the
// file's encoding. Text that begins with a UTF-16 byte-order mark (little or big endian: a
// spreadsheet's "Unicode text") is converted to Big5; so is text after a UTF-8 mark, and text
// without a mark that is valid UTF-8 whose every character beyond ASCII is Chinese (an
// ideograph, Chinese or full-width punctuation, Bopomofo): some common Big5 characters are
// valid UTF-8 byte pairs too, so validity alone would misread real Big5 files. Anything else is
// taken as Big5 as it stands. A character Big5 lacks becomes "？". A carriage return, a line
// feed, or the two together end a line (a last line may lack its end; a carriage return is
// never part of a line); a Ctrl-Z after the last line is ignored; an empty line is no line.
using LineSink = std::function<void(QByteArrayView)>;
void forEachTextLine(QByteArrayView text, const LineSink& line);
// The same on a file; false with the reason when it cannot be read.
bool forEachFileLine(const QString& path, const LineSink& line, QString* error);
// The file's text in the code page, as forEachTextLine reads it.
QByteArray codePageText(const QByteArray& raw);

// The values of a line separated by `separator` (a tab, a comma), from the first, until `value`
// returns false. A separator inside double quotes belongs to its value; a value wholly in
// double quotes loses them, and each doubled quote inside becomes one. The view handed over
// lives for that call only.
void forEachValue(QByteArrayView line, char separator, const std::function<bool(int index, QByteArrayView value)>& value);

// How a clock file is read, by what its path holds: ".txt", ".TXT", ".cm", ".CM" a plain text
// file, ".csv", ".CSV" a comma-separated one (the first of them found anywhere in the path
// decides); anything else reads nothing.
enum class ClockFileKind { None, Text, Csv };
ClockFileKind clockFileKind(const QString& path);

// Calls `line` with every line the import takes from the file, in order: whole lines of a text
// file, the first value of every line after the heading of a comma-separated file (without its
// enclosing quotes), each cut to 250 bytes of the code page; with `dropFirst` the first such
// line is skipped. False with the reason when the file cannot be read.
bool forEachClockLine(const QString& path, ClockFileKind kind, bool dropFirst, const LineSink& line, QString* error);

// The fixed positions of a punch line (counted from 1, in bytes).
struct LineLayout
{
    int cardPos = 0, cardLen = 0, yearPos = 0, monthPos = 0, dayPos = 0, hourPos = 0, minutePos = 0;
    bool twoDigitYear = false;
    bool rocYear = true;
    static LineLayout from(const ImportSettings& s);
};

// The fields of a punch line as its bytes and numbers, cut without copying.
struct ClockFields
{
    QByteArrayView card; // without surrounding blanks; empty means the line yields nothing
    int year = 0, month = 0, dayOfMonth = 0;
    char time[4];        // the hour characters then the minute characters

    Day day() const;     // no day when year, month and day form no date
};
ClockFields clockFields(QByteArrayView line, const LineLayout& layout);

// The same as texts.
struct ClockLine
{
    QString card;
    QDate date;
    QString time;
    std::optional<Instant> at; // empty when the date is empty or the time blank
};
ClockLine parseClockLine(QByteArrayView line, const LineLayout& layout);
// The time characters as the import holds them: one character per byte.
TimeText clockTime(const char (&time)[4]);

} // namespace kv::attendance
