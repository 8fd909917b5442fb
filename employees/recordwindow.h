// employees/recordwindow.h: what the employee and shift-rule windows share: their command
// menu and record pointer with the window's own steps, and the window's placement
#pragma once
#include "framework/cmdmenu.h"
#include "framework/fpointer.h"
#include "framework/formset.h"

#include <QString>

#include <functional>

namespace kv::framework {
class TextBox;
}

namespace kv::employees {

// The command menu `cmdmenu1` of a record window, its steps completed by the window: the
// save checks, the query and print hooks and the work after new, edit and undo. Its own
// onoffcmd switches print alone, where the framework's switches print and adjust together,
// so the adjust button stays available in every mode.
class WindowMenu : public kv::framework::cmdmenu
{
    Q_OBJECT
public:
    explicit WindowMenu(QWidget* parent) : cmdmenu(parent) {}

    std::function<bool()> checkSave;
    std::function<void()> query;
    std::function<void()> print;
    std::function<void()> afterNewStep;
    std::function<void()> afterEditStep;

    void seekprg() override;
    void printprg() override;

protected:
    bool beforeSave() override;
    void afterNew() override;
    void afterEdit() override;
    void showButtons() override;
};

// The record pointer `fpointer1`; `moved` runs after each move, once the buttons are set.
class WindowPointer : public kv::framework::fpointer
{
    Q_OBJECT
public:
    explicit WindowPointer(QWidget* parent) : fpointer(parent) {}
    std::function<void()> moved;
    void onoffbtn(int lopmode) override;
};

// The place of the employee and shift-rule windows: at left 10, top 70 pixels when position
// 328 of `_xSysmark` is "1" (the program runs in a window of its own), else centred.
kv::framework::Placement recordPlacement();

// Gives a box the focus with the cursor after its last character.
void focusAtEnd(kv::framework::TextBox* box);

// The search picture beside a code box: opens the pick window with a start key of `blanks`
// blanks and puts a non-blank answer in the box; the focus goes to the box either way. Does
// nothing while the box takes no input (the window's mode).
void searchPicture(kv::framework::TextBox* box, const QString& pickForm, int blanks, bool recordKey);

// The keyboard picture: the on-screen keyboard `kvkeyboard` edits the value of the box the form
// set's `pobjname` names, and its answer in `lcRetvalue` goes back into the box, converted to
// the box's kind. The keyboard's close key leaves the empty value of that kind, as an untouched
// `lcRetvalue` would: the box keeps its value then. The table selected before is selected
// again afterwards.
void keyboardPicture(kv::framework::FormSet& set);

} // namespace kv::employees
