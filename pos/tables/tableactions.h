// pos/tables/tableactions.h: what a touch on a table button does while the map's host has a
// command armed in `pcmdtype` (1 clear pick, 2 reserve pick, 3 move, 4 split and its undo,
// 5 merge, 6 merge-checkout), on the per-table map and on the area-row map (only 1 and 3 act
// there). The logic of the touch: it reads and writes the records through tablestore, asks and
// tells through msgbox, opens the split editor `sptable` as a host dialog, and changes the map
// only through TableActionHost, which the map window implements over its buttons.
#pragma once
#include "pos/tables/tableopening.h"
#include "pos/tables/tablestore.h"

#include <QString>
#include <QVariant>

namespace kv::db {
class DataSession;
}

namespace kv::pos::tables {

// A button's face set-up after a split or its undo: the split face of a family member, or the
// plain face of a mother whose split was undone.
struct ActionFace
{
    bool split = false;
    bool compact = false; // split face with position 350 of `_xSysmark7` at "0"
    int pkno = 0;
    QString tableno;
    QString tablename;                               // plain face: shown after the number
    double top = 0, left = 0, width = 0, height = 0; // split: the editor's row; plain: its own
    int tbtype = 0;                                  // curvature (split: the mother's)
    int tbcolor = 0;                                 // own colour (split: the mother's)
    QString tbfont;                                  // font string (split: the mother's)
    int usetime = 0;                                 // `pusetime` (split: the mother's)
    int barUsetime = 0;                              // split: the editor row's, for the time bar
    int prncond = 0;                                 // split: the editor row's printed flag
    QString state, intime;                           // split: the table's; plain: empty
    int guests = 0;
    double amount = 0;
};

// The map window as the actions see it. Form-set properties by name: `pcmdtype`, `ppklist`,
// `poldpkno`, `poldtableno`, `poldtradeno`, `paddtableno`, `paddtablepk`, `pnowareano` and
// `psqlquery` (true: the server twins). Buttons are `Tablebtn` followed by the table's `pkno`
// in `tablectn`, named here by that `pkno`.
class TableActionHost
{
public:
    virtual ~TableActionHost();
    virtual kv::db::DataSession& mapSession() = 0;
    virtual QVariant mapProp(const QString& name) const = 0;
    virtual void setMapProp(const QString& name, const QVariant& value) = 0;
    virtual void setTimer(bool on) = 0; // `timer1`
    virtual bool hasButton(int pkno) const = 0;
    virtual void setFrame(int pkno, Frame frame) = 0;
    // The move source's button once the move is done: frame none, time bar width 0, its lights
    // hidden (the area-row button: `pnowcond` empty); its other texts wait for the next drawing.
    virtual void clearMoveSource(int pkno) = 0;
    virtual void addButton(const ActionFace& face) = 0;  // a new button in `tablectn`
    virtual void setFace(const ActionFace& face) = 0;    // the face set-up on a button it holds
    virtual void removeButton(int pkno) = 0;            // only called for a button it holds
};

// What the touched button knows of itself.
struct TouchedTable
{
    int pkno = 0;    // `ppkno`
    QString tableno; // `pnowtableno`
    QString state;   // `pnowcond`, as `tbnowcond` shows it
    int bound = 0;   // `ptablebind`: 0 independent, 1 merged, 2 member of a split family
};

class TableActions
{
public:
    explicit TableActions(TableActionHost& host);

    // A touch on a per-table button in order mode while `pcmdtype` is not 0. It begins with the
    // paid-table refusal and switches `timer1` off, so the button calls nothing before it.
    // False when it refused a paid table or a read failed (after its message).
    bool click(const TouchedTable& table);
    // The same for an area-row button (`kvtablebtn`): the clear pick and the move, with their
    // English texts; commands 2, 4, 5 and 6 only switch `timer1` off.
    bool areaRowClick(const TouchedTable& table);

private:
    int command() const;
    QString area() const;
    bool server() const;
    void endCommand();
    bool readFailed(const QString& error);
    void writeFailed(const QString& error);

    bool clearPick(const TouchedTable& t);
    bool reservePick(const TouchedTable& t);
    bool move(const TouchedTable& t);
    bool split(const TouchedTable& t);
    bool undo(const TableRow& mother);
    bool splitNew(const TableRow& mother);
    bool merge(const TouchedTable& t);
    bool areaRowClearPick(const TouchedTable& t);
    bool areaRowMove(const TouchedTable& t);

    TableActionHost& host_;
};

// The actions on the map window's own host (the TableMapHost of the buttons' faces): the
// touched table taken from its face, frames, the move source and the split family's buttons
// set on the faces the map paints. For a per-table button and an area-row button; false as
// TableActions says, or when the map holds no button `pkno`.
bool tableMapAction(TableMapHost& host, int pkno);
bool areaRowAction(TableMapHost& host, int pkno);

} // namespace kv::pos::tables
