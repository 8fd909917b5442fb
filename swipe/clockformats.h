// swipe/clockformats.h: the clock formats T1 to T7+ of the special-format reader
#pragma once
#include "swipe/swipesettings.h"

#include <QDate>
#include <QString>

#include <functional>

namespace kv::swipe {

// One row of a clock file in its format, before the employee is looked up.
struct FormatRow
{
    QString card;   // the normalised card, its first ten characters, blanks after it trimmed
    QDate date;     // invalid when the row gives no date
    QString hour, minute; // as read; a T4 hour in 24-hour form
    QString status; // a swipe status word, or blank

    QString time() const { return hour + minute; }
    // Two digits each: a time the document can hold. Other formats and positions give text
    // that no punch can be read from.
    bool timeRead() const;
    bool readable() const { return date.isValid() && timeRead(); }
};

// The formats by their codes ("T1", "11" for T1+, ... "14" for T7+, "T4"); whether a code is
// one of them.
bool knownFormat(const QString& code);

// The swipe status word of a clock's word ("Time In" and the five others, blanks around them
// aside, case and inner blanks counting); blank for any other text.
QString statusWord(const QString& clockWord);

// The card of `field03` normalised by the format's rules (zeros in front up to a length, or the
// first n characters), before it is cut to ten.
QString normaliseCard(const QString& field03, const QString& code, const CardRules& rules);

// One file in one format: its rows, prepared (T5's "#" lines gone, field 5 from field 4 where
// blank, the "Mode"/"IOMd" heading test on the first row, the first row dropped when the rules
// say so), then each read into a FormatRow and handed to `row` in file order. The file is read
// as its path says (swipeFileKind): tab-separated values, pieces of 50 bytes, or
// comma-separated values after the heading line; eleven values of at most 50 bytes each. A
// status word carries on to the rows after it that have none, for as long as the card stays
// the same. False with the reason when the file cannot be read.
bool readFormatFile(const QString& path, const QString& code, const CardRules& rules,
                    const std::function<void(const FormatRow&)>& row, QString* error);

} // namespace kv::swipe
