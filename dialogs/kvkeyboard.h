// dialogs/kvkeyboard.h: the on-screen keyboard window
#pragma once
#include "dialogs/keyboardstate.h"

#include "framework/showgrid.h"
#include "framework/stdforms.h"

#include <QPointer>

namespace kv::framework {
class stextbox;
}

namespace kv::dialogs {

class DrawnImage;
class KeyField;

// The candidate grid `Showgrid1`: a click on a cell picks its word; double-clicks, Enter and
// the pick list's buttons pick nothing.
class CandidateGrid : public kv::framework::showgrid
{
    Q_OBJECT
public:
    explicit CandidateGrid(QWidget* parent);
    void Column1Text1DblClick() override {}
    void Column2Text1DblClick() override {}
    bool Column1Text1KeyPress(QKeyEvent*) override { return false; }

signals:
    void cellClicked(int row, int column);
};

// `kvkeyboard`, caption "鍵盤輸入視窗": opened modally with the value of the box being edited,
// it edits that value on one of four drawn key fields and answers in the caller's
// `lcRetvalue` (Enter: the edited text in the value's type; close: the type's empty value).
// While the box being edited hides its characters (the caller's `pobjname` names a box showing
// "*"), the edit line does too. It works in its caller's data session and adds the grid view
// `wordset8_tv` while open.
class kvkeyboard : public kv::framework::stdforms
{
    Q_OBJECT
public:
    kvkeyboard();
    ~kvkeyboard() override;

    const KeyboardState& state() const { return state_; }
    kv::framework::stextbox* editLine() const { return edit_; }
    KeyField* field(KeyLayout layout) const { return fields_[int(layout)]; }
    CandidateGrid* grid() const { return grid_; }
    // The value type recorded at the start ("C", "N" or "D").
    QChar pvaluetype() const { return valueType_; }

    // A key of the layout shown, as its area's click does.
    void clickKey(int number);

protected:
    void Load() override;
    void Init(const QVariantList& args) override;
    QVariant Unload() override;

private:
    void keyClicked(KeyLayout layout, int number);
    void apply(const KeyEffect& effect);
    void showState();
    void pickCell(int row, int column);

    KeyboardState state_;
    QChar valueType_ = u'C';
    bool hidden_ = false;
    QString gridAlias_;
    int gridFilled_ = 0;
    kv::framework::stextbox* edit_ = nullptr;
    KeyField* fields_[4] = {};
    kv::framework::stextbox* phoneticLine_ = nullptr;
    kv::framework::stextbox* words_[5] = {};
    DrawnImage* gridIndicator_ = nullptr;
    CandidateGrid* grid_ = nullptr;
};

} // namespace kv::dialogs
