// framework/cmdmenu.h: the record command menu of the record windows
#pragma once
#include "framework/control.h"
#include "framework/menucodes.h"
#include "framework/recordmenu.h"

#include <QFrame>

#include <array>

namespace kv::framework {

class MenuButtonWidget;

// The nine buttons newbtn, seabtn, editbtn, delbtn, closebtn, savebtn, abortbtn, prnbtn and
// showbtn in a bordered container, each calling its step of RecordMenu. A record window places
// it as `cmdmenu1` and sets its properties (ptablename, pitemtable, pmainfield, potom, pviewdbf).
// Save and undo are pressed by Alt+S and Alt+U, which F3 and F4 of the entry controls press.
class cmdmenu : public QFrame, public ControlEvents, public RecordMenu
{
    Q_OBJECT
    Q_PROPERTY(QString ptablename MEMBER ptablename)
    Q_PROPERTY(QString pitemtable MEMBER pitemtable)
    Q_PROPERTY(bool pdelask MEMBER pdelask)
    Q_PROPERTY(QString pmainfield MEMBER pmainfield)
    Q_PROPERTY(QString pitemtable2 MEMBER pitemtable2)
    Q_PROPERTY(QString pitemtable3 MEMBER pitemtable3)
    Q_PROPERTY(QString pitemtable4 MEMBER pitemtable4)
    Q_PROPERTY(QString pitemtable5 MEMBER pitemtable5)
    Q_PROPERTY(QString psqlmaindbf MEMBER psqlmaindbf)
    Q_PROPERTY(QString psqlwhere MEMBER psqlwhere)
    Q_PROPERTY(bool pkillmark MEMBER pkillmark)
    Q_PROPERTY(QString pitemtable6 MEMBER pitemtable6)
    Q_PROPERTY(QString pitemtable7 MEMBER pitemtable7)
    Q_PROPERTY(QString pitemtable8 MEMBER pitemtable8)
    Q_PROPERTY(QString pitemtable9 MEMBER pitemtable9)
    Q_PROPERTY(QString pitemtablea MEMBER pitemtablea)
    Q_PROPERTY(bool potom MEMBER potom)
    Q_PROPERTY(bool pviewdbf MEMBER pviewdbf)
    Q_PROPERTY(bool psqlview MEMBER psqlview)
public:
    explicit cmdmenu(QWidget* parent = nullptr);

    MenuButtonWidget* button(MenuButton b) const { return buttons_[size_t(b)]; }

    // The browse set, the English captions and tooltips under the switch; the adjust button
    // hidden when position 111 of `_xSysmark` is "1".
    void Init() override;
    FormSet* formSet() const override;

protected:
    void showButtons() override;
    void giveFocus(QObject* control) override;

private:
    std::array<MenuButtonWidget*, MenuButtonCount> buttons_{};
};

// Gives the focus to a control found by a path, when it is a widget that can take it.
void focusControl(QObject* control);

} // namespace kv::framework
