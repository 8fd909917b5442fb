// runtime/standins/funsistandin.h
#pragma once

namespace kv::runtime {

// What the login and main-menu window `funsi` does for the rest of the program, until the
// real window takes its place: its load step's globals, the placement slots, and its exits.
class FunsiStandin
{
public:
    // The load step: `nCount` and `_xCallids1` to `_xCallids4`, all 0.
    void load();
    // Fills the placement slots from the form's Top and Left (pixels, relative to the main
    // window): slot 1 the place itself, slots 2 and 3 in eighths rounded to two decimals,
    // slot 4 3.6 below with Left 0.5.
    void place(int top, int left);
    // With login on (position 40 of `_xSysmark` not "0") the window shows its login panel and
    // the user is not logged in (`_xPassok` 0); otherwise the icon menu.
    bool loginPanel() const;
    void enterLoginPanel();

    // An exit icon of the menu: `lReadok` false; when position 1 of `_xSysmark2` is "1" the
    // backup question, whose Yes asks the main program for the exit backup (`_xBackmk` 1).
    void exitFromMenu();
    // The login panel's cancel: `lReadok` false; after a Yes to the backup question it runs the
    // exit backup itself. True when the backup ran its copy step, so the program ends now.
    bool cancelLogin();

private:
    bool askBackup();
};

} // namespace kv::runtime
