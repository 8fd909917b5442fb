// swipe/brcardmodule.h: the swipe-module menu "出勤匯入處理"
#pragma once
#include "framework/stdforms.h"

class QPushButton;

namespace kv::swipe {

// Four buttons: the advanced settings `advmark`, the swipe documents `brcard`, the period swipe
// report `pdbrcard`, and close. Its form-set name is `impfile`, so its adjustment program is
// the attendance import's `Scr_impfile`.
class brcardmodule : public kv::framework::stdforms
{
    Q_OBJECT
public:
    brcardmodule();
    QPushButton* button(int i) const { return buttons_[i]; } // from 0

protected:
    void OpenTables() override;

private:
    QPushButton* buttons_[4];
};

} // namespace kv::swipe
