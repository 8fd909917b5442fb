// shell/setmark.h: the general settings window
#pragma once
#include "shell/counterrow.h"
#include "shell/settingswindow.h"

#include <memory>

class QLineEdit;
class QPushButton;

namespace kv::shell {

// "一般參數設定處理": five pages of settings of `_xSysmark` and `_xSysmark2` and the three path
// globals, saved as a whole by OK (setmarkmodel.h). The counter box of page "單號設定" writes
// `seqno.dayseqno` as soon as it is left; "程式調整" edits and checks `prg/getimpfile.js`; "..."
// opens the composite format window `setimport`.
class setmark : public SettingsWindow
{
    Q_OBJECT
public:
    setmark();
    ~setmark() override;

    void formatChanged(const QString& entry);
    QPushButton* compositeButton() const { return composite_; }
    QLineEdit* counterBox() const { return counterBox_; }

protected:
    void OpenTables() override;
    void initControls() override;
    void Form1Init() override;
    bool save() override;
    void leaving() override;

private:
    // Writes the counter when the box holds another number than it showed: leaving the box
    // untouched must not put back a number another station has taken since.
    void writeCounter();
    void buildGeneralPage();
    void buildTimePage();
    void buildFormatPage();
    void buildAbnormalPage();
    void buildNumberPage();

    std::unique_ptr<CounterRow> counter_;
    QPushButton* composite_ = nullptr;
    QLineEdit* counterBox_ = nullptr;
    QString counterShown_;
};

} // namespace kv::shell
