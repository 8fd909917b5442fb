// dialogs/adjustwindow.h: the adjust windows of the record and print windows
#pragma once
#include "dialogs/adjusttable.h"

#include "framework/stdforms.h"

namespace kv::framework {
class chkbox;
class opkey;
}

namespace kv::dialogs {

class DrawnImage;

// One of the thirteen adjust windows (`scr_sales` ... `scr_psaltot`), made from its row of the
// table: a frame without title bar, the heading "調整處理視窗", the item choice `Opkey1`, the
// layout choice `Opkey2` or the check box `Check1` where the window has one, OK `Image4`
// and cancel `Image3`. OK carries out the chosen item and leaves the window open; only cancel
// closes it. The report variant keeps the print window's name (its one argument) in
// `pfuture2`.
class AdjustWindow : public kv::framework::stdforms
{
    Q_OBJECT
public:
    explicit AdjustWindow(const AdjustWindowDef& def);

    const AdjustWindowDef& definition() const { return def_; }
    kv::framework::opkey* Opkey1() const { return items_; }
    kv::framework::opkey* Opkey2() const { return layouts_; }
    kv::framework::chkbox* Check1() const { return check_; }

    // The OK picture's click.
    void Image4Click();

protected:
    void Init(const QVariantList& args) override;
    void Form1Init() override;

private:
    AdjustWindowDef def_;
    kv::framework::opkey* items_ = nullptr;
    kv::framework::opkey* layouts_ = nullptr;
    kv::framework::chkbox* check_ = nullptr;
};

// Opens the adjust window of that name modally with the caller's arguments; for the
// registry of named windows.
QVariant runAdjustWindow(const QString& name, const QVariantList& args);

} // namespace kv::dialogs
