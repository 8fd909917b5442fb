// swipe/swipesettings.h: the settings positions the swipe windows and imports read
#pragma once
#include "runtime/environment.h"

#include <QString>

namespace kv::swipe {

// The fixed positions of the fixed-position text format: columns from 1, counted in bytes.
struct FixedLayout
{
    int cardPos = 0, cardLen = 0, yearPos = 0, monthPos = 0, dayPos = 0, hourPos = 0, minutePos = 0;
    bool twoDigitYear = false; // position 62 reads 2
    bool rocYear = true;       // position 64 is "0"
};

// How the special clock formats normalise card numbers and drop a first row.
struct CardRules
{
    int cardLength = 0;     // positions 75-76, a number (blank counts as 0)
    bool zeroFill = false;  // position 77 is "1"
    bool normalise = false; // position 78 is "!"
    bool dropFirst = false; // position 65 is "1"
};

// The settings in force for one import or one numbering, read when asked for, so a change
// made in the settings windows counts from the next import on.
struct SwipeSettings
{
    // _xSysmark5
    bool serialNumbers = true; // position 3 is "0"
    QString prefix;            // position 4, one character
    bool clocks = false;       // position 5 or 138 is "1": the networked clocks are read

    // _xSysmark2
    QString readerMark = QStringLiteral("0"); // position 66
    QString formatCode;                       // positions 67-68
    FixedLayout fixed;
    CardRules cards;
    QString fileCodes[3];                     // positions 79-80, 81-82, 83-84
    bool cutOff = false;                      // position 85 is "1"

    // How dates are written (position 31 of _xSysmark and the century): the composite order
    // sorts by the date as written.
    kv::runtime::Environment dates;

    bool fixedFormat() const { return readerMark == QStringLiteral("0"); }
    // Up to three files, each in its own format.
    bool composite() const { return formatCode == QStringLiteral("CB") && readerMark == QStringLiteral("1"); }
    // The file dialog shows three boxes.
    bool threeBoxes() const { return formatCode == QStringLiteral("CB"); }

    static SwipeSettings current();
};

} // namespace kv::swipe
