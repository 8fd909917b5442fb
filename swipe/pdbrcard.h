// swipe/pdbrcard.h: the period swipe detail report "期間刷卡記錄明細表"
#pragma once
#include "framework/stdforms.h"

class QCheckBox;
class QComboBox;
class QToolButton;

namespace kv::framework {
class pchoice_w;
class pchoice_x;
class prtseter;
}

namespace kv::swipe {

// The stored punches of a period, an employee range, optionally without departed employees and
// for one status word, printed with the layout `rpdbrcard`.
class pdbrcard : public kv::framework::stdforms
{
    Q_OBJECT
public:
    pdbrcard();

    QCheckBox* Chkbox1() const { return left_; }
    kv::framework::pchoice_w* Pchoice_w1() const { return sales_; }
    kv::framework::pchoice_x* Pchoice_x1() const { return dates_; }
    QComboBox* Combo1() const { return status_; }
    kv::framework::prtseter* Prtseter1() const { return panel_; }

    // The print panel's run: the work table built anew, then the report; false after
    // "S 查無資料".
    bool runReport(int kind, int beginPage, int endPage, const QString& exportProgram);

protected:
    void OpenTables() override;
    void Load() override;
    void Init(const QVariantList& args) override;

private:
    QCheckBox* left_;
    kv::framework::pchoice_w* sales_;
    kv::framework::pchoice_x* dates_;
    QComboBox* status_;
    kv::framework::prtseter* panel_;
};

} // namespace kv::swipe
