// framework/xbrowse.h: the detail-line grid of the document windows
#pragma once
#include "framework/control.h"
#include "framework/gridmodel.h"
#include "framework/detailrows.h"

#include <QFrame>
#include <QPointer>
#include <QTableView>

#include <functional>

class QPushButton;

namespace kv::framework {

class xbrowse;

// Grid1: the table of the rows. It takes input only where the grid says (modes 1 and 3, the
// edit mask); moving down past the last row adds a blank one then. An edit that its column's
// box refuses (a lookup box's code check) keeps the box and the focus where they are. In the
// first two columns F3 to F12 do what they do in the entry controls.
class DetailGridView : public QTableView
{
    Q_OBJECT
public:
    explicit DetailGridView(xbrowse* owner);
    // A cell is being edited.
    bool editing() const { return state() == EditingState; }

protected:
    void focusInEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    xbrowse* owner_;
    QPointer<QWidget> refused_; // the editor whose value was refused, which stays open
};

// The detail-line panel `xbrowse`: Grid1 over the cursor `pbrowselect` and the row buttons
// Scmdbtn1 (insert a blank row after the current one), Scmdbtn2 (delete the current row) and
// Scmdbtn3 (copy the current row to the end). A document window places it as `xbrowse1` and
// sets the cursor, the columns and the mask.
class xbrowse : public QFrame, public ControlEvents, public DetailGrid
{
    Q_OBJECT
    Q_PROPERTY(QString pbrowselect MEMBER pbrowselect)
    Q_PROPERTY(QString pbrowcolname MEMBER pbrowcolname)
    Q_PROPERTY(int pactivecol MEMBER pactivecol)
    Q_PROPERTY(int pactiverow MEMBER pactiverow)
    Q_PROPERTY(QString pbrowgrid MEMBER pbrowgrid)
    Q_PROPERTY(QString pbrowmark MEMBER pbrowmark)
public:
    explicit xbrowse(QWidget* parent = nullptr);

    DetailGridView* Grid1() const { return grid_; }
    QPushButton* Scmdbtn1() const { return insert_; }
    QPushButton* Scmdbtn2() const { return delete_; }
    QPushButton* Scmdbtn3() const { return copy_; }
    GridModel* model() const { return model_; }

    // The grid's columns: each control source (a field of the cursor) with its header.
    void setColumns(const QList<GridModel::Column>& columns);
    // A column whose cells are edited in a box of the window's own (a lookup box `bgetkey` ...),
    // made anew for each edit; column from 1.
    void setColumnEditor(int column, std::function<QWidget*(QWidget* parent)> make);
    std::function<QWidget*(QWidget* parent)> columnEditor(int column) const;

    // The English tooltips under the switch; the grid bound to its cursor.
    void Init() override;
    // The rows read again and the pointer's row made the grid's current row.
    void Refresh() override;
    FormSet* formSet() const override;

    // Grid1.When, each time the grid gets the focus: its editability by mode and mask, then the
    // remembered cell activated.
    virtual void Grid1When();
    // Grid1.AfterRowColChange: the cell and record remembered. Windows that extend it run this
    // first.
    virtual void Grid1AfterRowColChange(int nColIndex);
    // Makes the cell at a row and column relative to the rows and columns in view (from 1)
    // current.
    void activateCell(int relativeRow, int relativeColumn);

    // Makes the grid's current row follow the cursor's pointer, without moving the pointer; in
    // the column given, or the current one.
    void followPointer(int column = -1);

protected:
    void rowsChanged() override;

private:
    friend class DetailGridView;
    void bind();
    void rowChangedByUser(const QModelIndex& current, const QModelIndex& previous);
    void rowColFromView();

    DetailGridView* grid_;
    GridModel* model_;
    QPushButton* insert_;
    QPushButton* delete_;
    QPushButton* copy_;
    QHash<int, std::function<QWidget*(QWidget*)>> editors_;
    bool following_ = false; // the grid follows the pointer: its row change moves nothing
};

} // namespace kv::framework
