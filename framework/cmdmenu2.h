// framework/cmdmenu2.h: the command-group record menu
#pragma once
#include "framework/control.h"
#include "framework/groupmenu.h"

#include <QFrame>

#include <array>

namespace kv::framework {

class MenuButtonWidget;

// The seven buttons savebtn, abortbtn, prnbtn, closebtn, editbtn, seabtn and showbtn as one
// group, the arrow keys moving the focus between them, each calling its step of GroupMenu. No
// button has a tooltip; save and undo are pressed by Alt+S and Alt+U.
class cmdmenu2 : public QFrame, public ControlEvents, public GroupMenu
{
    Q_OBJECT
    Q_PROPERTY(QString ptablename MEMBER ptablename)
    Q_PROPERTY(QString pdelkey MEMBER pdelkey)
    Q_PROPERTY(bool pviewdbf MEMBER pviewdbf)
    Q_PROPERTY(bool psqlview MEMBER psqlview)
public:
    explicit cmdmenu2(QWidget* parent = nullptr);

    MenuButtonWidget* button(Button b) const { return buttons_[size_t(b)]; }

    // The English captions under the switch; the adjust button hidden under position 111.
    void Init() override;
    FormSet* formSet() const override;

protected:
    void showButtons() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::array<MenuButtonWidget*, ButtonCount> buttons_{};
};

} // namespace kv::framework
