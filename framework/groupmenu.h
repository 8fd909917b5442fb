// framework/groupmenu.h: the command-group record menu's steps, without its window
#pragma once
#include <QString>

#include <array>
#include <functional>
#include <vector>

namespace kv::db {
class Cursor;
}

namespace kv::framework {

class FormSet;

// The command-group record menu `cmdmenu2`: save, undo, print, close, edit, query and adjust
// over one table or view edited in place. It moves the form set between browse and edit, writes
// the whole buffer in one transaction (forced) after dropping the rows that meet `pdelkey`, and
// reverts it on undo. It never touches a record pointer, moves no focus and calls no hook.
class GroupMenu
{
public:
    enum Button : int { SaveBtn, AbortBtn, PrnBtn, CloseBtn, EditBtn, SeaBtn, ShowBtn, ButtonCount };
    using Buttons = std::array<bool, ButtonCount>;

    virtual ~GroupMenu();

    QString ptablename = QStringLiteral("sales_v");
    // A row condition, evaluated with the row's fields as names: the rows that meet it are
    // deleted before each save (by default the rows whose employee key is blank).
    QString pdelkey = QStringLiteral("empty(salesno)");
    bool pviewdbf = true;  // a view: read again after save and undo
    bool psqlview = false; // a remote view on the server connection

    static QString buttonName(Button b);
    const Buttons& buttons() const { return buttons_; }
    void onButtonsChanged(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }

    virtual void savebtnClick();
    virtual void abortbtnClick();
    virtual void prnbtnClick();
    virtual void closebtnClick();
    virtual void editbtnClick();
    virtual void seabtnClick();
    virtual void showbtnClick();

    virtual FormSet* formSet() const = 0;

protected:
    virtual void showButtons() {}
    // The server path of the save (`psqlview`): the remote view's rows written, forced, in a
    // manual transaction of its connection (`_xConnectionid` swapped through
    // `_xConnectionid0`), committed on the connection, rolled back when anything fails; the
    // connection goes back to automatic transactions and `_xConnectionid` is put back either
    // way. NotStarted when the connection did not take manual transactions (sqlsettrans said
    // so): nothing is written and the edit goes on.
    enum class ServerWrite { Written, Failed, NotStarted };
    virtual ServerWrite serverWrite(kv::db::Cursor& c);

private:
    void setButtons(bool edit);
    void notify();

    Buttons buttons_{false, false, true, true, true, true, true};
    std::vector<std::function<void()>> listeners_;
};

} // namespace kv::framework
