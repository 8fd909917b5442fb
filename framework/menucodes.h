// framework/menucodes.h: the button codes of the record menus and the pointer, and the mode
// each menu step sets
#pragma once
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace kv::framework {

// The nine buttons of the record command menu, in the order they stand.
enum MenuButton : int { NewBtn, SeaBtn, EditBtn, DelBtn, CloseBtn, SaveBtn, AbortBtn, PrnBtn, ShowBtn, MenuButtonCount };
using MenuButtons = std::array<bool, MenuButtonCount>; // enabled, by MenuButton

// The five buttons of the record pointer.
enum PointerButton : int { TopBtn, BackBtn, NextBtn, EndBtn, BrowBtn, PointerButtonCount };
using PointerButtons = std::array<bool, PointerButtonCount>; // enabled, by PointerButton

// The system's names of the buttons ("newbtn" ... "showbtn"; "topbtn" ... "browbtn").
QString menuButtonName(MenuButton b);
QString pointerButtonName(PointerButton b);

// The browse set: new, query, edit, delete, close, print and adjust on, save and undo off.
const QStringList& browseCodes();

// onoffcmd: each code of two characters applied in turn. Its first character names the button
// ("N"/"1" new, "S"/"2" query, "E"/"3" edit, "D"/"4" delete, "I"/"5" save, "A"/"6" undo, "P"/"7"
// print and adjust together, "C"/"8" close), its second "0" disables it and anything else
// enables it; a code naming no button does nothing and a later code for a button wins. "ALL" as
// the first code stands for the browse set.
MenuButtons applyOnoffcmd(MenuButtons buttons, const QStringList& codes);

// onoffpor: "T"/"1" first, "B"/"2" previous, "N"/"3" next, "E"/"4" last; "ALL" first means all
// four on. A code that enables a step button enables the browse button too; none disables it.
PointerButtons applyOnoffpor(PointerButtons buttons, const QStringList& codes);

// onoffbtn: 1 at the first record (first and previous off, next and last on), 2 at the last
// (first and previous on, next and last off), 3 all four on; any other value changes nothing.
// The browse button is never touched.
PointerButtons applyOnoffbtn(PointerButtons buttons, int lopmode);

// What a step of a record menu does to the form set's mode properties.
enum class MenuStep { New, Query, Print, Edit, Delete, DeleteDone, SaveDone, Undo, UndoDone };
struct ModeChange
{
    int pcondflag = 2;
    std::optional<bool> pnewflag; // unchanged when empty
    std::optional<bool> pupdmode;
    bool setsNowpos = false;      // pnowpos takes the selected cursor's record number
};
ModeChange modeChange(MenuStep step);

// The failure code of a save: one character per cursor (main, then the ten detail cursors),
// "0" where that write failed, "1" where it succeeded or there is no such cursor.
QString saveFailureCode(const std::array<bool, 11>& written);

} // namespace kv::framework
