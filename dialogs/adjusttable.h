// dialogs/adjusttable.h: the thirteen adjust windows and what their items open
#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace kv::dialogs {

// A record window's adjust window edits its screen-adjustment program only; a print window's
// also opens its report layouts and its export program.
enum class AdjustVariant
{
    Screen,
    Report,
};

// The items of `Opkey1`, by their option number in the report variant.
enum class AdjustItem
{
    Report = 1, // "報表格式調整(Report)": a layout in the designer
    Screen = 2, // "欄位名稱調整(Screen)": the screen-adjustment program
    Export = 3, // "匯出程式調整(Export)": the export program
};

// One option of the layout choice (or the one layout of a window without a choice): the
// layout under each shift model.
struct AdjustLayout
{
    QString caption;  // the option's caption; empty without a choice
    QString oneShift; // position 2 of `_xSysmark2` "0": one shift per day
    QString timeSlots; // any other value: up to three time slots
};

struct AdjustWindowDef
{
    QString name;           // the adjust window, "scr_" + the window's name
    QString opener;         // the window it adjusts
    AdjustVariant variant = AdjustVariant::Screen;
    bool reportItemOnly = false;  // offers only "報表格式調整(Report)"
    QString choiceCaption;        // `Slabel2`; empty: no layout choice
    QList<AdjustLayout> layouts;  // in the order of the choice's options
    // `Check1` "下班時段次數統計": ticked, `checkedLayout` under either shift model; unticked,
    // the one entry of `layouts`.
    QString checkedLayout;
};

// The thirteen, in the order of the windows they belong to.
const QList<AdjustWindowDef>& adjustWindows();
// The adjust window of that name, without case; null when none.
const AdjustWindowDef* adjustWindow(const QString& name);

// The captions of `Opkey1` for the variant.
QStringList adjustItemCaptions(AdjustVariant variant);

// The layout the Report item opens: option `choice` (from 1) of the layout choice or, with a
// check box, its state, under the shift model read now. Empty for a window without layouts.
QString adjustLayout(const AdjustWindowDef& window, int choice, bool ticked, const QString& shiftModel);

// Whether `Check1` shows: one of the five off-duty windows of `_xSysmark2` (from and to times
// at positions 86/90, 94/98, 102/106, 110/114, 118/122) has both times four characters long
// after trimming. Only the length counts.
bool offDutyWindowSet(const QString& sysmark2);

// The path a message names for a program of the folder `prg`: "prg\" + name + ".js".
QString programPathShown(const QString& name);

// The Screen item: the program of that name (the adjust window's `pscrprg`, or its own name)
// opened in the editor, then "請按確定鈕開始編譯程式!" and the compile; a missing program
// gives "欄位名稱調整檔(" + path + "),不存在" and nothing else.
void adjustScreenProgram(const QString& program);

// The Export item: "ex_" + the print window's name, as adjustScreenProgram(); a missing one
// gives "匯出檔(" + path + "),不存在".
void adjustExportProgram(const QString& printWindow);

} // namespace kv::dialogs
