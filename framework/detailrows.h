// framework/detailrows.h: the detail-line grid's logic: its row operations, its edit mask and
// the cell it keeps
#pragma once
#include <QString>

namespace kv::db {
class Cursor;
}

namespace kv::framework {

class FormSet;

// The field the row operations renumber: a numeric `line_no`, else a numeric `no`; -1 when the
// cursor has neither.
int renumberedField(const kv::db::Cursor& c);

// The row operations on a detail cursor. Each works on the rows in memory and leaves the
// buffer as a table-buffered view wants it for the save: insert and delete mark every old row
// deleted and append the renumbered rows, so the save deletes the old rows before it inserts
// their renumbered copies (in record order) and no row is lost or doubled. Rows marked deleted
// are left out. The operations show no messages.
//
// A blank row inserted after the current one (row k of n becomes k, the blank row k+1); the
// rows renumbered 1, 2, 3 ...; the pointer on the blank row. False, and nothing changed, when
// the pointer stands past the last row.
bool insertRowAfter(kv::db::Cursor& c);
// The current row deleted (none when the pointer stands past the last row: k is then the
// number of rows); the rest renumbered when `renumber` (position 26 of `_xSysmark` is "0");
// the pointer on the row before the deleted one, or on the first row when row 1 or 2 went.
void deleteCurrentRow(kv::db::Cursor& c, bool renumber);
// The current row's fields (all blank past the last row) appended as a new last row, key
// fields included, then every row renumbered in place; the pointer left past the last row.
void copyCurrentRow(kv::db::Cursor& c);

// Whether a column takes input under the edit mask, by the column's number (1 = Column1):
// "0" at its place makes it read-only; any other character, or none because the mask is
// shorter, leaves it editable.
bool maskAllows(const QString& mask, int column);

// The grid's own state and rules, shared by its window (xbrowse) and the tests. The mode is
// the form set's `pcondflag`.
class DetailGrid
{
public:
    virtual ~DetailGrid();

    QString pbrowselect = QStringLiteral("opitem_v"); // the cursor of the rows
    QString pbrowcolname = QStringLiteral("form1.xbrowse1.grid1.column1");
    int pactivecol = 1;
    int pactiverow = 1;
    QString pbrowgrid = QStringLiteral("form1.xbrowse1.grid1");
    QString pbrowmark = QStringLiteral("1111111");
    qint64 pnowrecno = 0;

    virtual FormSet* formSet() const = 0;
    kv::db::Cursor* cursor() const;
    int mode() const;

    // Entering the grid (Grid1.When): in modes 1 and 3 the cursor goes to its first row and an
    // empty one gets a blank row; true when the grid then takes input (rows may be added by
    // moving past the last one, and each column follows the mask). In other modes every column
    // is read-only and no row is added. The focus is always let in.
    bool enterGrid();
    // Whether column n takes input now: an editing mode and the mask.
    bool columnEditable(int column) const;
    // The row buttons are used only in modes 1 and 3 (their When).
    bool rowButtonsUsable() const;

    // The row and column change: the cell relative to the rows and columns in view, and the
    // cursor's record number.
    void rowColChanged(int relativeColumn, int relativeRow);

    // The three row buttons; each does nothing outside modes 1 and 3. The selected table of
    // the session is selected again afterwards.
    virtual void Scmdbtn1Click(); // insert a blank row after the current one
    virtual void Scmdbtn2Click(); // delete the current row
    virtual void Scmdbtn3Click(); // copy the current row to the end

protected:
    // The window side after a row operation, with the pointer where the operation left it: the
    // form redrawn (the rows read again) and the focus given to the first column.
    virtual void rowsChanged() {}
};

} // namespace kv::framework
