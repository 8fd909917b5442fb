// swipe/brcard.h: the swipe document window "刷卡紀錄管理系統"
#pragma once
#include "swipe/swiperow.h"

#include "framework/cmdmenu.h"
#include "framework/stdforms.h"
#include "framework/xbrowse.h"

#include <QList>

class QToolButton;

namespace kv::framework {
class fgetkey;
class fpointer;
class getkey;
class TouchBars;
}

namespace kv::swipe {

class brcard;

// The command menu of the swipe documents: numbering at new and at save, the lines a save
// keeps, the row tools shown from new or edit until save or undo, the search dialog, and the
// networked clocks told of their records once a save holding them has committed.
class brcardmenu : public kv::framework::cmdmenu
{
public:
    brcardmenu(brcard& window, QWidget* parent);
    void seekprg() override;

protected:
    bool beforeSave() override;
    void afterNew() override;
    void afterEdit() override;
    void afterSave(bool saved) override;
    void afterUndo() override;

private:
    brcard& w_;
    bool taken_ = false; // a serial number was taken by this save
};

// The line grid: an unnumbered line takes its row number when the first column is entered,
// and an employee code typed in column 3 brings the employee's card into column 2.
class brcardgrid : public kv::framework::xbrowse
{
public:
    explicit brcardgrid(QWidget* parent);
    void Grid1AfterRowColChange(int nColIndex) override;
};

class brcard : public kv::framework::stdforms
{
    Q_OBJECT
public:
    brcard();

    kv::framework::fgetkey* numberBox() const { return number_; }
    kv::framework::getkey* dateBox() const { return date_; }
    brcardmenu* menu() const { return menu_; }
    kv::framework::fpointer* pointer() const { return pointer_; }
    brcardgrid* grid() const { return grid_; }
    kv::framework::TouchBars* bars() const { return bars_; }
    QToolButton* picture(const QString& name) const;

    // The buttons of the function bar and the toolbar that are the window's own.
    void importClick();
    void clearMarksClick();
    void calendarClick();
    void rowDeleteClick();
    void rowCopyClick();
    void rowInsertClick();

    // The clocks' marks of the last import, kept with the lines until they are saved or dropped.
    const QList<ClockMark>& pendingMarks() const { return marks_; }

    void refresh() override;

protected:
    void OpenTables() override;
    void Load() override;
    void Init(const QVariantList& args) override;

private:
    friend class brcardmenu;
    void showRowTools(bool on);
    void syncPictures();
    kv::db::Cursor* lines();
    QDate shownDate() const;

    kv::framework::fgetkey* number_;
    kv::framework::getkey* date_;
    QToolButton* calendar_;
    brcardmenu* menu_;
    kv::framework::fpointer* pointer_;
    brcardgrid* grid_;
    kv::framework::TouchBars* bars_;
    QList<QToolButton*> own_;
    QList<ClockMark> marks_;
};

} // namespace kv::swipe
