// swipe/getimpfile2.h: the special-format reader of the swipe import
#pragma once
#include "swipe/clockformats.h"
#include "swipe/swiperow.h"
#include "swipe/swipesettings.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace kv::db {
class DataSession;
}

namespace kv::swipe {

class CardBook;

// The files of one special-format read: the single file in the format of positions 67-68, or,
// in composite mode, files 1 to 3 each in its own format (positions 79, 81, 83); a blank path
// leaves its slot out.
struct SpecialFiles
{
    QStringList paths;
    QStringList codes;

    static SpecialFiles of(const QStringList& paths, const SwipeSettings& settings);
};

// Reads the files in order, each row of each in its format; a row whose date or time cannot be
// read is left out (`unreadable` counts it), the rest handed to `row`. False with the path that
// could not be read in `failedPath` and the reason in `error`.
bool readSpecialFiles(const SpecialFiles& files, const CardRules& rules, const std::function<void(const FormatRow&)>& row,
                      int* unreadable, QString* failedPath, QString* error);

struct SpecialRead
{
    SwipeRows rows;
    int unreadable = 0; // rows of an employee's card whose date or time could not be read
};

// The reader as the swipe import runs it: every row that can be read, with the employee whose
// card equals its ten characters (blank for none and for a blank card), its punch date as its
// import date, numbered 1, 2, 3 ... across the files; with position 85 at "1", the punches not
// after the latest attendance row gone (cutOff). False as readSpecialFiles, or with the
// engine's message when the attendance rows cannot be read.
bool getimpfile2(kv::db::DataSession& s, const SpecialFiles& files, const SwipeSettings& settings, const CardBook& cards,
                 SpecialRead* out, QString* failedPath, QString* error);

} // namespace kv::swipe
