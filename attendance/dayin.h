// attendance/dayin.h: the attendance document window
#pragma once
#include "framework/cmdmenu.h"
#include "framework/stdforms.h"
#include "framework/touchbar.h"
#include "framework/xbrowse.h"

class QToolButton;

namespace kv::db {
class Cursor;
}
namespace kv::framework {
class fgetkey;
class fpointer;
class getkey;
class scmdbtn;
}

namespace kv::attendance {

class dayin;

// The record command menu of the document window: the number at new and save, the rows left
// unfilled dropped, the row ids claimed inside the save, the search through the query window.
class dayinmenu : public kv::framework::cmdmenu
{
    Q_OBJECT
public:
    explicit dayinmenu(dayin* window);
    // The adjust picture works whatever the settings do to the menu's own adjust button.
    void showbtnClick() override;

protected:
    bool beforeSave() override;
    bool beforeWrite() override;
    void afterNew() override;
    void afterEdit() override;
    void afterSave(bool saved) override;
    void afterUndo() override;
    void afterDelete() override;
    void seekprg() override;

private:
    dayin* w_;
};

// The rows' grid: column 1 becoming active numbers the row.
class dayingrid : public kv::framework::xbrowse
{
    Q_OBJECT
public:
    explicit dayingrid(dayin* window);
    void Grid1AfterRowColChange(int nColIndex) override;

private:
    dayin* w_;
};

// `dayin` ("出勤紀錄管理系統"): one attendance document at a time, its header above the grid of
// its rows, worked through the record bar and the function bar of touch pictures. In its own
// data session: `dayin_v` row-buffered and `dayitem_v` table-buffered.
class dayin : public kv::framework::stdforms
{
    Q_OBJECT
public:
    dayin();
    ~dayin() override;

    kv::framework::TouchBars* touch() const { return touch_; }
    dayinmenu* Cmdmenu1() const { return menu_; }
    kv::framework::fpointer* Fpointer1() const { return pointer_; }
    dayingrid* Xbrowse1() const { return grid_; }
    kv::framework::fgetkey* Fgetkey1() const { return number_; }
    kv::framework::getkey* Getkey(int n) const { return boxes_[n - 1]; }
    kv::framework::scmdbtn* Scmdbtn1() const { return focus_; }
    QToolButton* calendarPicture() const { return calendar_; }
    // The function bar's own pictures: 1 standard view, 2 recompute, 3 quick adjustment, 4
    // actual view.
    QToolButton* funPicture(int n) const { return fun_[n - 1]; }
    // The record bar's row tools: delete, copy and insert row.
    QToolButton* deleteRowPicture() const { return rowTools_[0]; }
    QToolButton* copyRowPicture() const { return rowTools_[1]; }
    QToolButton* insertRowPicture() const { return rowTools_[2]; }

    kv::db::Cursor* header() const;
    kv::db::Cursor* rows() const;

    // The pictures' steps (each acts only in its modes).
    void standardView();
    void actualView();
    void recompute();
    void quickAdjust();
    void pickImportDate();
    void deleteRow();
    void copyRow();
    void insertRow();
    bool standardShown() const { return standard_; }

    void refresh() override;

protected:
    void OpenTables() override;
    void Load() override;
    void Init(const QVariantList& args) override;

private:
    friend class dayinmenu;
    friend class dayingrid;
    void buildGrid();
    void showRowTools(bool on);
    void numberCurrentRow();
    void employeeChanged(int row);
    void writeBox(int n);
    bool serialNumbers() const;

    dayinmenu* menu_;
    kv::framework::fpointer* pointer_;
    dayingrid* grid_;
    kv::framework::TouchBars* touch_;
    kv::framework::fgetkey* number_;
    kv::framework::getkey* boxes_[3];
    QToolButton* calendar_;
    QToolButton* fun_[4];
    QToolButton* rowTools_[3];
    kv::framework::scmdbtn* focus_;
    bool standard_ = false;
    qint64 readImaxno_ = 0; // the header's row-id counter as the document was read for new or edit
    bool filling_ = false;
};

} // namespace kv::attendance
