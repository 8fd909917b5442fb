// employees/witem.h: the shift-rule windows of both shift models
#pragma once
#include "employees/shiftrules.h"

#include "framework/stdforms.h"

#include <QHash>
#include <QString>

class QPushButton;
class QWidget;

namespace kv::framework {
class TextBox;
class TouchBars;
class chkbox;
class fgetkey;
class getkey;
} // namespace kv::framework

namespace kv::employees {

class FieldBinding;
class PadPicture;
class WindowMenu;
class WindowPointer;

// The shift rules of `witem` in their own data session, row-buffered in the order of tag
// `witemn` (the order of entry), for one shift model: "班別資料建立" edits the single-shift
// columns, "班次資料建立" the slot columns; each leaves the other model's columns as stored.
// The key box is `fgetkey1`, the name box `getkey1`; every other column's box or check box is
// named after its column. Beside them: the search picture `worktypebtn` (new mode only), the
// page buttons `pageup` "上頁" and `pagedown` "下頁" (access keys B and N) and the two
// focus-holding buttons `focus1` and `focus2`. Print opens the employee list from the command
// menu (the function bar's print picture is hidden); adjust stays available in every mode.
class witem : public kv::framework::stdforms
{
    Q_OBJECT
public:
    explicit witem(ShiftModel model = ShiftModel::Single);
    ~witem() override;

    ShiftModel model() const { return model_; }
    WindowMenu* menu() const { return menu_; }
    WindowPointer* pointer() const { return pointer_; }
    kv::framework::TouchBars* touch() const { return touch_; }
    kv::framework::fgetkey* keyBox() const { return key_; }
    kv::framework::getkey* nameBox() const { return name_; }
    // The box or check box of a column; null for a column this window does not show.
    kv::framework::TextBox* box(const QString& column) const;
    kv::framework::chkbox* check(const QString& column) const;
    // The label in front of a column's control.
    QWidget* label(const QString& column) const;
    PadPicture* searchPicture() const { return search_; }
    QPushButton* focusButton(int number) const; // 1 or 2

    // The noon controls as the settings and the shown rule say (single-shift model).
    void applyNoonRule();
    void pageKey(bool down);

protected:
    void OpenTables() override;
    void Load() override;
    void Init(const QVariantList& args) override;
    void Form1Init() override;
    void refresh() override;
    void applyPlacement(const kv::framework::Placement& placement) override;

private:
    void buildSingle(QWidget* form);
    void buildSlots(QWidget* form);
    kv::framework::TextBox* addBox(const QString& column, const QString& caption);
    kv::framework::chkbox* addCheck(const QString& column, const QString& caption);
    bool checkSave();
    void query();
    void crossTicked(CrossFlag flag);

    ShiftModel model_;
    WindowMenu* menu_;
    WindowPointer* pointer_;
    kv::framework::TouchBars* touch_;
    FieldBinding* binding_;
    kv::framework::fgetkey* key_;
    kv::framework::getkey* name_;
    PadPicture* search_;
    QHash<QString, kv::framework::TextBox*> boxes_;
    QHash<QString, kv::framework::chkbox*> checks_;
    QHash<QString, QWidget*> labels_;
    QPushButton* focus_[2] = {};
    QPushButton* pageUp_;
    QPushButton* pageDown_;
};

// The slot-model window `witem2`: the same window over the slot columns.
class witem2 : public witem
{
    Q_OBJECT
public:
    witem2() : witem(ShiftModel::Slots) {}
};

} // namespace kv::employees
