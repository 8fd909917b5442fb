// employees/searchdialog.h: the search dialogs of the employee and shift-rule windows
#pragma once
#include "framework/stdforms.h"

namespace kv::framework {
class slabel;
class stextbox;
} // namespace kv::framework
namespace kv::dialogs {
class PictureButton;
}

namespace kv::employees {

class PadPicture;

// A search dialog: one code box `Text1` (labelled `Label1`) that cannot be typed into and is
// filled only through the search picture `Image1` beside it, which opens the pick window with
// a start key of blanks and puts a non-blank answer in the box, the focus going to the box
// either way. The OK picture `Image4` sets the caller's variable to the box's code without its
// surrounding blanks when the box is not blank, then closes; the cancel picture `Image3`
// closes without setting anything. Opened in form mode 3, centred, without a title bar; the
// form set is named `stdforms`.
class SearchDialog : public kv::framework::stdforms
{
    Q_OBJECT
public:
    struct Setup
    {
        QString caption; // also the heading
        QString label;
        QString pickForm;
        int blanks = 10;  // the pick window's start key
        QString variable; // the caller's variable the code goes to
        int width = 10;   // the code's width
    };
    explicit SearchDialog(const Setup& setup);

    kv::framework::stextbox* Text1() const { return box_; }
    PadPicture* Image1() const { return search_; }
    kv::dialogs::PictureButton* Image4() const { return ok_; }
    kv::dialogs::PictureButton* Image3() const { return cancel_; }

    void searchClick();
    void okClick();
    void cancelClick();

protected:
    void applyPlacement(const kv::framework::Placement& placement) override;

private:
    Setup setup_;
    kv::framework::stextbox* box_;
    PadPicture* search_;
    kv::dialogs::PictureButton* ok_;
    kv::dialogs::PictureButton* cancel_;
};

// "員工查詢視窗": the employee to go to, in `cSalesno`, picked through `seeksales`.
class salessfmt : public SearchDialog
{
    Q_OBJECT
public:
    salessfmt();
};

// "班別查詢視窗": the shift rule to go to, in `cWorktype`, picked through `seekwt`.
class witemsfmt : public SearchDialog
{
    Q_OBJECT
public:
    witemsfmt();
};

} // namespace kv::employees
