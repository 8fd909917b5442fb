// swipe/importprogram.h: the import program for special clock formats, `prg/getimpfile.js`
#pragma once
#include "attendance/attendanceimport.h"

#include <QString>

#include <functional>

namespace kv::swipe {

struct ImportProgramOptions
{
    QString workFolder;           // its folder `prg` holds the program; nowhere else is looked in
    int timeLimitMs = 120 * 1000; // a run past this is stopped
    // Asked a few times a second while the program runs (the import window's cancel); true
    // stops it.
    std::function<bool()> cancelled;
};

// The attendance import's reader of the special formats: the program `getimpfile` of the folder
// prg, run on a script host of its own, so that both imports read the special formats alike.
// The program sees exactly:
//   getimpfile2()           the rows of the chosen files, read as the swipe import reads them
//                           (the format of positions 67-68, or of 79, 81 and 83 for the three
//                           files of the composite), each {incardno, datadate, brtime, status};
//                           rows without a readable date or time are left out
//   addPunch(card, date, time)  one punch for the import: card and time texts, date a Date
//   getmark, get2mark, getNmark the settings readers, over the settings as they were when the
//                           import began
//   lcFilepath, lcFilepath1 .. lcFilepath3  the chosen files
// The import matches the cards itself (over the shorter length, the first employee in stored
// order) and skips a blank one; no cut-off applies. The program runs on a thread of its own
// while the window stays painted; a run past the time limit or a cancel stops it, and then, as
// after any error, the reader fails with the reason and the import stores nothing.
kv::attendance::SpecialReader importProgramReader(ImportProgramOptions options);

} // namespace kv::swipe
