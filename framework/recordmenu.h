// framework/recordmenu.h: the record command menu's steps, without its window
#pragma once
#include "framework/menucodes.h"

#include "platform/db/value.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

class QObject;

namespace kv::db {
class Cursor;
}

namespace kv::framework {

class FormSet;
class KeepSelection;
class RecordPointer;

// The record command menu `cmdmenu`: new, query, edit, delete, close, save, undo, print and
// adjust over a main cursor and up to ten detail cursors, moving the form set between its
// modes (`pcondflag`), keeping its own buttons and those of the record pointer (the form set's
// `ppointer`) in step, and saving or deleting a header with its rows in one transaction. The
// window (cmdmenu) shows the buttons and calls these steps; a window's touch pictures call
// them too, so each governed step asks the rights string itself.
//
// A window extends a step by overriding it and calling this class's, or through the steps
// around them (beforeSave, afterNew ...), where it does its own work: refusing a blank key,
// taking a document number, dropping unfilled rows.
class RecordMenu
{
public:
    virtual ~RecordMenu();

    // --- properties (the class defaults name cursors this program does not have) -------------
    QString ptablename = QStringLiteral("outp_v");
    QString pitemtable = QStringLiteral("opitem_v");
    bool pdelask = true;
    QString pmainfield = QStringLiteral("tradeno");
    QString pitemtable2, pitemtable3, pitemtable4, pitemtable5;
    QString psqlmaindbf = QStringLiteral("outp");
    QString psqlwhere; // a complete where clause for the key queries, or blank
    bool pkillmark = true;
    QString pitemtable6, pitemtable7, pitemtable8, pitemtable9, pitemtablea;
    bool potom = false;    // the detail cursors go with the main cursor
    bool pviewdbf = false; // the cursors are views, read again after moves and saves
    bool psqlview = false; // the cursors are remote views on the server connection

    // The ten detail cursors' names in their order (empty: none).
    QStringList detailNames() const;

    // --- buttons -------------------------------------------------------------------------------
    const MenuButtons& buttons() const { return buttons_; }
    // The menu's buttons from eight codes (menucodes.h); windows may replace it.
    virtual void onoffcmd(const QStringList& codes);
    // The buttons of the record pointer the form set names, from four codes.
    virtual void onoffpor(const QStringList& codes);
    // Called after every change of the menu's buttons (the touch pictures follow them).
    void onButtonsChanged(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }

    // --- the steps (the buttons' Click) --------------------------------------------------------
    virtual void Init(); // the browse set
    virtual void newbtnClick();
    virtual void seabtnClick();
    virtual void editbtnClick();
    virtual void delbtnClick();
    virtual void closebtnClick();
    virtual void savebtnClick();
    virtual void abortbtnClick();
    virtual void prnbtnClick();
    virtual void showbtnClick();

    // The hooks of the query and print steps; nothing unless a window fills them.
    virtual void seekprg() {}
    virtual void printprg() {}

    // The failure code the last save showed ("10111111111"); empty after a save that succeeded.
    QString lastFailureCode() const { return failureCode_; }

    // The form set the menu works for; null when it stands on no window.
    virtual FormSet* formSet() const = 0;
    // The record pointer the form set names, when there is one.
    RecordPointer* pointer() const;

protected:
    // The window's own work around the steps. beforeSave runs before anything is written and
    // may refuse the save (the window tells the user why); the mode stays as it is then.
    virtual bool beforeSave() { return true; }
    // Inside the save's transaction, before anything is written: the window's last look at what
    // is stored now (a counter another station may have raised meanwhile). False fails the save
    // as a refused write of the main cursor would.
    virtual bool beforeWrite() { return true; }
    virtual void afterNew() {}
    virtual void afterEdit() {}
    virtual void afterDelete() {}
    virtual void afterSave(bool saved) { Q_UNUSED(saved); }
    virtual void afterUndo() {}

    // The window side: the buttons' states are shown; a control takes the focus.
    virtual void showButtons() {}
    virtual void giveFocus(QObject* control) { Q_UNUSED(control); }

    // The server paths (`psqlview`: the main and detail cursors are remote views). The save
    // runs in a manual transaction of the main view's connection (`_xConnectionid` swapped
    // through `_xConnectionid0`, sqlsettrans and sqlsetcomi), keeps the typed rows in a
    // snapshot when position 64 of `_xSysmark` is "1", and where the local save goes to the
    // last row asks the server for the largest key instead. The delete removes the header and
    // its rows, or marks the header (`delmark`, `deldate`) when position 76 is "1" and
    // `pkillmark` holds. serverLastKey, for the undo of a new record, shows the largest key;
    // false when the server could not give one (the step says why).
    virtual void serverSave();
    virtual void serverDelete();
    virtual bool serverLastKey();

private:
    // What a save, local or on the server, settles before it writes: the mode it began in and
    // the cursors it writes (a detail slot the menu names no cursor for stays null).
    struct SaveRun
    {
        int modeWas = 0;
        bool allRows = false;
        bool withRows = false;
        std::vector<kv::db::Cursor*> details;
    };
    // Selects the main cursor and settles the run.
    SaveRun beginSave(FormSet& set, kv::db::Cursor& main) const;
    // The end of a save whose writes were committed: the rows are read again and the user
    // chooses to go on (a new record or an edit again) or to browse.
    void saveCommitted(FormSet& set, KeepSelection& keep, const SaveRun& run);
    // After a failed write: the buffers are reverted and the failure code is shown.
    void revertFailedSave(kv::db::Cursor& main, const SaveRun& run, const std::array<bool, 11>& written);
    // The end of a failed save, once the main cursor shows its last row: browse mode.
    void endFailedSave(FormSet& set, KeepSelection& keep, const SaveRun& run);
    // After a failed delete: the buffers are reverted and the user is told.
    static void revertFailedDelete(kv::db::Cursor& main, const std::vector<kv::db::Cursor*>& details);

    void setMode(FormSet& set, MenuStep step);
    void deleteLocal(FormSet& set);
    void notify();
    std::vector<kv::db::Cursor*> openDetails(FormSet& set) const;

    MenuButtons buttons_{true, true, true, true, true, false, false, true, true};
    std::vector<std::function<void()>> listeners_;
    QString failureCode_;
};

// The edit step's test, which the edit picture of a touch bar repeats: the table the form set
// names in `peoffile` must hold a row ("@" tests nothing); otherwise "S 無資料可修改，請點選新增功能"
// is shown and false returned.
bool peoffileAllowsEdit(FormSet& set);

// The codes of the edit set: only save and undo on.
const QStringList& editCodes();
// All eight buttons off, while a step runs.
const QStringList& offCodes();

// The windows' own work before a save of a document: the detail rows whose line number
// `line_no` is 0 or whose employee `salesno` is blank are deleted; the count deleted.
qint64 purgeUnfilledRows(kv::db::Cursor& detail);
// The document number written into every row of a detail cursor; false with the engine's
// message when a row does not take it.
bool writeKeyIntoRows(kv::db::Cursor& detail, const QString& field, const kv::db::Value& key, QString* error = nullptr);

} // namespace kv::framework
