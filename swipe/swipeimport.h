// swipe/swipeimport.h: the import button of the swipe document window
#pragma once
#include "swipe/swiperow.h"
#include "swipe/swipesettings.h"

#include <QDate>
#include <QList>
#include <QString>

namespace kv::db {
class Cursor;
class DataSession;
}

namespace kv::swipe {

// How one press of the import button ended.
struct SwipeImportResult
{
    bool ran = false;      // past the question and the dialog: a source was read
    bool replaced = false; // the document's lines are the imported punches now
    int rows = 0;
    QList<ClockMark> marks; // from the networked clocks, to be confirmed after the save
};

// The swipe import: fills the open document's lines, in its line buffer only, from the
// networked clocks (`getworkdata`), a file in the fixed-position text format, or the special
// formats (getimpfile2), as the settings say. The steps:
//  1. nothing outside modes 1 and 3;
//  2. a document with lines asks "Y明細有資料是否代入資料?"; anything but Yes stops;
//  3. `ldBrdate` takes the import date; the paths `lcFilepath` (or `lcFilepath1` to 3 in
//     composite mode) are cleared;
//  4. clocks: an empty result table with the columns of `brcitem` is made in a file of the
//     temporary folder, open exclusively under its alias (`cTfilet`, `cAliast`), and
//     `getworkdata` opened; its rows are the punches, its result the clocks' marks;
//  5. files: the dialog `brcardfl`; in composite mode three blank paths say "S未選取檔案!",
//     otherwise a blank path stops without a word; then the fixed-position parse or getimpfile2;
//     a file that cannot be read says so ("W檔案無法讀取:" and the path) and changes nothing;
//  6. the tail: the punches without an employee go, a composite import (or a clock import in
//     composite mode) is ordered, the rest numbered; with punches left the lines are replaced
//     and "S匯入完畢!" shown, else "S匯入無資料!" and the lines stay; lines of an employee
//     whose date or time could not be read are told of after that
//     ("W" n "行無法讀取日期或時間,未匯入").
// The working values live for the press: the windows it opens see them by name.
class SwipeImport
{
public:
    explicit SwipeImport(kv::db::DataSession& s);

    SwipeImportResult run(int mode, kv::db::Cursor& lines, const QDate& importDate);

private:
    bool readClocks(SwipeRows* rows, QList<ClockMark>* marks, const QDate& importDate);

    kv::db::DataSession& s_;
    SwipeSettings settings_;
};

// The working values of the import, by the names the windows it opens read.
namespace importvars {
inline const QString lcFilepath = QStringLiteral("lcFilepath");
inline const QString ldBrdate = QStringLiteral("ldBrdate");
inline const QString cTfilet = QStringLiteral("cTfilet");
inline const QString cAliast = QStringLiteral("cAliast");
QString filepath(int slot); // "lcFilepath1" ... "lcFilepath3"
} // namespace importvars

} // namespace kv::swipe
