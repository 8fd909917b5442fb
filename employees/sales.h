// employees/sales.h: the employee master window
#pragma once
#include "framework/stdforms.h"

#include <QHash>
#include <QString>

namespace kv::framework {
class TextBox;
class TouchBars;
class chkbox;
class fgetkey;
class getkey;
class opkey;
class stextbox;
class textget;
} // namespace kv::framework

namespace kv::employees {

class FieldBinding;
class PadPicture;
class PhotoBox;
class WindowMenu;
class WindowPointer;

// "員工資料建立系統": one row of `sales` per employee, in its own data session, row-buffered in
// employee order (tag `salesn`). The command menu, the record pointer and the touch bars
// (title "員工資料建立") drive new, query, edit, delete, save, undo, print and adjust; 26
// columns are bound to the boxes, named after their columns, except the employee number
// `fgetkey1`, the name `getkey1` and the shift code `fgetkey2`. The pictures beside the boxes:
// `salesbtn` (employee pick, mode 1), `worktypebtn` (shift pick), `deptbtn` and `edubtn` (the
// department and education lists), `startbtn`, `leftbtn`, `birthbtn` (calendars), `addrbtn`
// (the address pad), `photobtn` (the photo's file) and `keybtn` (the on-screen keyboard for the
// box that last had the focus, `pobjname`).
class sales : public kv::framework::stdforms
{
    Q_OBJECT
public:
    sales();
    ~sales() override;

    WindowMenu* menu() const { return menu_; }
    WindowPointer* pointer() const { return pointer_; }
    kv::framework::TouchBars* touch() const { return touch_; }
    kv::framework::fgetkey* keyBox() const { return key_; }
    kv::framework::getkey* nameBox() const { return name_; }
    kv::framework::fgetkey* shiftBox() const { return shift_; }
    // The box of a column by name ("incardno", "startdate" ...; also "salesno", "salesname"
    // and "worktype"); null for a column without a box.
    kv::framework::TextBox* box(const QString& column) const;
    kv::framework::chkbox* kclock() const { return kclock_; }
    kv::framework::chkbox* marr() const { return marr_; }
    kv::framework::opkey* sex() const { return sex_; }
    kv::framework::textget* remark() const { return remark_; }
    PhotoBox* photo() const { return photo_; }
    PadPicture* picture(const QString& name) const;

    // The pictures' steps.
    void employeePick();
    void shiftPick();
    void departmentList();
    void educationList();
    void calendarClick(const QString& column);
    void addressPad();
    void photoBrowse();
    void photoEnlarge();
    void keyboardClick();

protected:
    void OpenTables() override;
    void Load() override;
    void refresh() override;
    void applyPlacement(const kv::framework::Placement& placement) override;

private:
    bool checkSave();
    void query();
    void distinctList(const QString& column, const QString& lookForm);
    kv::framework::stextbox* addBox(const QString& column);

    WindowMenu* menu_;
    WindowPointer* pointer_;
    kv::framework::TouchBars* touch_;
    FieldBinding* binding_;
    kv::framework::fgetkey* key_;
    kv::framework::getkey* name_;
    kv::framework::fgetkey* shift_;
    QHash<QString, kv::framework::TextBox*> boxes_;
    kv::framework::chkbox* kclock_;
    kv::framework::chkbox* marr_;
    kv::framework::opkey* sex_;
    kv::framework::textget* remark_;
    PhotoBox* photo_;
    QHash<QString, PadPicture*> pictures_;
};

} // namespace kv::employees
