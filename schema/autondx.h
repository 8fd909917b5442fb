// schema/autondx.h: the data-maintenance window
#pragma once
#include "framework/gendbc.h"
#include "framework/stdforms.h"

class QLabel;
class QToolButton;

namespace kv::schema {

// The maintenance panel of the window: its maintenance and structure-update buttons run the
// window's own runs over both databases (DataMaintenance); the exit, the box and the progress
// display are the panel's.
class autondxPanel : public kv::framework::gendbc
{
    Q_OBJECT
public:
    explicit autondxPanel(QWidget* parent = nullptr);

    void Scmdbtn1Click() override;
    void Scmdbtn3Click() override;

private:
    friend class AutondxRun;
};

// The window `autondx`: the panel `Gendbc1` (with 54 table-name variables; its frame, warnings,
// box label and pictures hidden), the picture buttons `Image7` (maintenance), `Image6`
// (structure update) and `Image9` (quit) in `Container2`, the heading picture `Image2` and the
// touch keyboard's button `keyboardbtn` in `funbar`. Modal, centred, without title bar, on its
// background picture; in edit mode, so that the command box takes typing. It opens no table
// and works in its caller's data session.
class autondx : public kv::framework::stdforms
{
    Q_OBJECT
public:
    autondx();

    autondxPanel* Gendbc1() const { return panel_; }
    QToolButton* Image7() const { return maintain_; }
    QToolButton* Image6() const { return update_; }
    QToolButton* Image9() const { return quit_; }
    QToolButton* keyboardbtn() const { return keyboard_; }

protected:
    void Form1Init() override;

private:
    autondxPanel* panel_;
    QToolButton* maintain_;
    QToolButton* update_;
    QToolButton* quit_;
    QToolButton* keyboard_;
    QLabel* heading_;
};

} // namespace kv::schema
