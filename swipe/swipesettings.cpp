// swipe/swipesettings.cpp
#include "swipe/swipesettings.h"

#include "runtime/globals.h"
#include "runtime/sysmark.h"

#include "platform/db/value.h"

namespace kv::swipe {

namespace {

// Gathers the settings that steer a swipe import into one SwipeSettings value. The current method
// reads short pieces of the settings strings by position and length, and turns them into flags,
// numbers and codes. The result is a snapshot: later changes to the settings show only after
// current is called again.
int number(const QString& text)
{
    return int(kv::db::textToNumber(text));
}

} // namespace

SwipeSettings SwipeSettings::current()
{
    using kv::runtime::get2mark;
    const QString five = QStringLiteral("5");
    SwipeSettings s;
    s.serialNumbers = kv::runtime::getNmark(five, 3, 1) == u"0";
    s.prefix = kv::runtime::getNmark(five, 4, 1);
    // Either position switches the clocks on; both must be something other than "1" for files to
    // be read.
    s.clocks = kv::runtime::getNmark(five, 5, 1) == u"1" || kv::runtime::getNmark(five, 138, 1) == u"1";
    s.readerMark = get2mark(66, 1);
    s.formatCode = get2mark(67, 2);
    s.fixed.cardPos = number(get2mark(48, 2));
    s.fixed.yearPos = number(get2mark(50, 2));
    s.fixed.monthPos = number(get2mark(52, 2));
    s.fixed.dayPos = number(get2mark(54, 2));
    s.fixed.hourPos = number(get2mark(56, 2));
    s.fixed.minutePos = number(get2mark(58, 2));
    s.fixed.cardLen = number(get2mark(60, 2));
    s.fixed.twoDigitYear = number(get2mark(62, 2)) == 2;
    s.fixed.rocYear = get2mark(64, 1) == u"0";
    s.cards.dropFirst = get2mark(65, 1) == u"1";
    s.cards.cardLength = number(get2mark(75, 2));
    s.cards.zeroFill = get2mark(77, 1) == u"1";
    s.cards.normalise = get2mark(78, 1) == u"!";
    // Each code is two characters wide, so i = 0, 1, 2 reads from positions 79, 81 and 83.
    for (int i = 0; i < 3; ++i)
        s.fileCodes[i] = get2mark(79 + 2 * i, 2);
    s.cutOff = get2mark(85, 1) == u"1";
    s.dates = kv::runtime::globals().environment();
    return s;
}

} // namespace kv::swipe
