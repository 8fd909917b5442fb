// swipe/setimport.h: the composite import format settings "考勤匯入格式設定"
#pragma once
#include "framework/stdforms.h"

class QComboBox;
class QToolButton;

namespace kv::swipe {

// Three format boxes "格式1" to "格式3" over positions 79-84 of `_xSysmark2`; the OK picture
// stores the three codes and writes the settings file, the cancel picture closes.
class setimport : public kv::framework::stdforms
{
    Q_OBJECT
public:
    setimport();

    QComboBox* combo(int i) const { return combos_[i]; } // from 0
    QToolButton* okPicture() const { return ok_; }
    QToolButton* cancelPicture() const { return cancel_; }
    void okClick();

protected:
    void OpenTables() override;
    void Init(const QVariantList& args) override;

private:
    QComboBox* combos_[3];
    QToolButton* ok_;
    QToolButton* cancel_;
};

} // namespace kv::swipe
