// swipe/brcardfl.h: the file dialog of the swipe import "出勤刷卡記錄匯入處理"
#pragma once
#include "framework/stdforms.h"

#include <QList>

class QLineEdit;
class QPushButton;
class QToolButton;

namespace kv::swipe {

// One path box, or three ("(格式1)" to "(格式3)") while positions 67-68 of `_xSysmark2` hold
// "CB"; each with a browse picture. OK hands the paths back through the import's working
// values `lcFilepath` (or `lcFilepath1` to 3 in composite mode) and closes; a box naming no
// file keeps the dialog open with its message. Cancel hands back nothing.
class brcardfl : public kv::framework::stdforms
{
    Q_OBJECT
public:
    brcardfl();

    QLineEdit* box(int i) const { return boxes_.value(i); } // from 0
    QToolButton* browse(int i) const { return browse_.value(i); }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    int boxCount() const { return int(boxes_.size()); }

    void okClick();
    void browseClick(int i);

protected:
    // The template's form step does not run for this dialog.
    void Form1Init() override {}

private:
    QList<QLineEdit*> boxes_;
    QList<QToolButton*> browse_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

} // namespace kv::swipe
