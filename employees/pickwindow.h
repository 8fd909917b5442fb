// employees/pickwindow.h: the pick and look windows of the employee and shift windows
#pragma once
#include "framework/cursormodel.h"
#include "framework/stdforms.h"

#include <QList>
#include <QSize>
#include <QString>

class QPushButton;

namespace kv::db {
class Cursor;
}
namespace kv::framework {
class showgrid;
class slabel;
} // namespace kv::framework
namespace kv::dialogs {
class PictureButton;
}

namespace kv::employees {

// A small modal window that shows a list and answers with the key of the row chosen, in the
// data session of the window that opened it (it keeps none of its own and its load step does
// nothing). Always centred, without a title bar.
//
// A pick window (`view` set) fills its list view from the start key, its first argument (the
// row and column arguments of the lookup boxes are taken and not used), and closes the view
// when it closes; a look window shows the caller's list as the caller left it: the table
// selected when it opens, or the table named by `list`.
//
// Controls: the heading `Slabel1`; the pick grid `Showgrid1` with its choose button
// `Command1` and cancel button `Command2`; the moves `Image5` "最前" (first row), `Image1`
// "上頁", `Image2` "下頁" (the page keys in the list) and `Image6` "最後" (last row); the OK
// picture `Image4` and the cancel picture `Image3`. A single click on a cell of the columns
// that choose, Enter and a double-click in the list, the OK picture and `Command1` choose
// the current row; the cancel picture and `Command2` cancel.
class PickWindow : public kv::framework::stdforms
{
    Q_OBJECT
public:
    struct Setup
    {
        QString formName;  // the form-set name, which names the adjustment program
        QString caption;   // the window's caption, which the entry log records
        QString heading;
        QString view;      // the list view filled from the start key; empty: a look window
        QString list;      // a look window's list by alias; empty: the caller's selected table
        QList<kv::framework::CursorTableModel::Column> columns; // the first holds the key
        QList<int> widths; // pixels per column
        int clickColumns = -1; // the column whose single click chooses; -1 every column
        QString pictureCancel; // the answer of the cancel picture
        QString buttonCancel;  // the answer of the list's cancel button
        QSize size = QSize(420, 480);
    };
    explicit PickWindow(const Setup& setup);
    ~PickWindow() override;

    kv::framework::showgrid* Showgrid1() const { return grid_; }
    kv::framework::slabel* Slabel1() const { return heading_; }
    // Image1 ... Image6; null for another number.
    kv::dialogs::PictureButton* picture(int number) const;

    // Chooses the current row of the list: `pkeyvalue` takes its answer and the window closes.
    virtual void choose();
    // Cancels: the answer of the cancel picture, or of the list's cancel button.
    virtual void cancel(bool byListButton);
    // The moves of the pictures: first row, a page up, a page down, last row.
    void moveFirst();
    void movePage(bool down);
    void moveLast();

protected:
    // The answer for the list's current row: its key as stored, padded with blanks to the
    // key's width; the empty text past the last row (an empty list).
    virtual QString answerFor(kv::db::Cursor* row) const;
    kv::db::Cursor* listCursor() const;
    // The text buttons of `seekdayin`, placed by the window that has them.
    QPushButton* addTextButton(const QString& name, const QString& caption);

    void Init(const QVariantList& args) override;
    QVariant Unload() override;
    void applyPlacement(const kv::framework::Placement& placement) override;

private:
    Setup setup_;
    kv::framework::slabel* heading_;
    kv::framework::showgrid* grid_;
    kv::dialogs::PictureButton* pictures_[6] = {};
    QString opened_; // the alias of the view this window opened
    QList<QPushButton*> textButtons_;
};

// "員工選擇視窗": the employees from the start key on (`sales_sv`), answering `salesno`.
class seeksales : public PickWindow
{
    Q_OBJECT
public:
    seeksales();
};

// "班別資料選擇視窗": the shift rules from the start key on (`witem_sv`), answering `worktype`.
class seekwt : public PickWindow
{
    Q_OBJECT
public:
    seekwt();
};

// "出勤資料選擇視窗": the attendance documents from the start key on (`dayin_sv`), answering
// `tradeno`; with four text buttons "上頁", "下頁", "最前", "最後" beside the pictures.
class seekdayin : public PickWindow
{
    Q_OBJECT
public:
    seekdayin();
};

// "部門資料選擇視窗" over the caller's list of departments; its list's cancel button answers 20
// blanks.
class lookdept : public PickWindow
{
    Q_OBJECT
public:
    lookdept();
};

// "學歷資料選擇視窗" over the caller's list of education levels; its list's cancel button answers
// 10 blanks.
class lookeundem : public PickWindow
{
    Q_OBJECT
public:
    lookeundem();
};

// The address pad's level picker "縣市資料瀏覽" over the pad's scratch list: a click on a name,
// a double-click on a remark, Enter, the OK picture and the choose button answer the row's
// name, node and postal code in 27 characters (blanks past the last row); both cancels answer
// "NOSHOW".
class seekcity1 : public PickWindow
{
    Q_OBJECT
public:
    seekcity1();

protected:
    QString answerFor(kv::db::Cursor* row) const override;
};

} // namespace kv::employees
