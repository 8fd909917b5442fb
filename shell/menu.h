// shell/menu.h: what the login and main-menu window does, without its widgets
#pragma once
#include <QList>
#include <QString>
#include <QVariantList>

namespace kv::shell {

// Where an icon of the menu window sits.
enum class IconPlace { Menu, TopBar, Toolbar };

// One icon: the window it opens and who may open it while login is on.
struct MenuIcon
{
    IconPlace place;
    QString object;   // the control's name in its place ("Image1", "Container10")
    QString picture;  // its picture file in `jpg`
    QString form;     // the window; "witem" stands for the shift window of the model in force,
                      // empty for the leaving icons
    bool captionArg;  // opened with the menu window's caption as its one argument
    int levels;       // bits: 1 the administrator, 2 the general user; 0 open to all
    QString chinese;  // the caption painted on the icon
    QString english;
    QString symbol;   // the character drawn on the tile
};

// The menu window's caption: it names the window in the change log and is the argument of the
// flexible-hours table and of the manual.
QString menuCaption();

// The twelve icons of the menu panel, the top bar's key picture and the nine toolbar icons.
const QList<MenuIcon>& menuIcons();
const MenuIcon* findIcon(IconPlace place, const QString& object);

// What a click on an icon does.
struct IconAnswer
{
    bool open = false;
    QString form;        // the window to open
    QVariantList args;
    QString refusal;     // the message when it does not open ("S 請先登入!" ...)
};

// Position 40 of `_xSysmark` "0" opens every icon; otherwise an icon with levels opens when
// `_xPassok` is one of them, and answers "S 請先登入!" at level 0 and "S 權限不足,無法使用此
// 功能!" at any other level. Icons open to all open at any level. The shift icons open `witem`
// when position 2 of `_xSysmark2` is "0", else `witem2`.
IconAnswer iconAnswer(const MenuIcon& icon);

// The globals the window keeps and the ways out of it.
class FunsiLogic
{
public:
    // The load step: `nCount` and `_xCallids1` to `_xCallids4`, all 0.
    void load();
    // The window places from the form's top and left (pixels, relative to the main window):
    // place 1 the place itself, places 2 and 3 in character cells of 8 pixels rounded to two
    // decimals, place 4 3.6 below with left 0.5.
    void place(int top, int left);
    // With login on (position 40 of `_xSysmark` not "0") the window shows its login panel and
    // nobody is logged in (`_xPassok` 0); otherwise the menu.
    bool loginPanel() const;
    void enterLoginPanel();
    // A successful login: `_xPassok` takes the level.
    void loggedIn(int level);

    // An exit icon of the menu: `lReadok` false; when position 1 of `_xSysmark2` is "1" the
    // backup question, whose Yes asks the main program for the exit backup (`_xBackmk` 1).
    void exitFromMenu();
    // The login panel's cancel: `lReadok` false; after a Yes to the backup question it runs the
    // exit backup itself. True when the backup ran its copy step, so the program ends now.
    bool cancelLogin();

private:
    bool askBackup();
};

} // namespace kv::shell
