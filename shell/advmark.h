// shell/advmark.h: the advanced settings window
#pragma once
#include "shell/counterrow.h"
#include "shell/settingswindow.h"

#include <memory>

class QLineEdit;

namespace kv::shell {

// "進階系統參數設定": the cross-night, swipe-record, clock-interface and noon-lateness settings,
// positions 1 to 142 of `_xSysmark5`, and four empty pages "預留精靈". The counter box of page
// "刷卡精靈" writes `seqno.bcrseqno` as soon as it is left; only the two boxes of that page are
// the keyboard's targets. The help picture opens the manual.
class advmark : public SettingsWindow
{
    Q_OBJECT
public:
    advmark();
    ~advmark() override;
    QLineEdit* counterBox() const { return counterBox_; }

protected:
    void OpenTables() override;
    void initControls() override;
    bool save() override;
    void leaving() override;

private:
    // Writes the counter when the box holds another number than it showed: leaving the box
    // untouched must not put back a number another station has taken since.
    void writeCounter();
    std::unique_ptr<CounterRow> counter_;
    QLineEdit* counterBox_ = nullptr;
    QString counterShown_;
};

} // namespace kv::shell
