// framework/fpointer.h: the record pointer of the record windows
#pragma once
#include "framework/control.h"
#include "framework/menucodes.h"
#include "framework/recordpointer.h"

#include <QFrame>

#include <array>

class QPushButton;

namespace kv::framework {

// The buttons topbtn, backbtn, nextbtn, endbtn and browbtn in a bordered container, each with
// its picture from the folder jpg and its caption with the access key. A record window places
// it as `fpointer1` (the form set's `ppointer`) and sets ptablename, pmainkey and, with detail
// rows, pitemtable, potom and pviewdbf. The browse button has no action; position 29 of
// `_xSysmark` at "!" hides it.
class fpointer : public QFrame, public ControlEvents, public RecordPointer
{
    Q_OBJECT
    Q_PROPERTY(QString ptablename MEMBER ptablename)
    Q_PROPERTY(QString pmainkey MEMBER pmainkey)
    Q_PROPERTY(QString pitemtable MEMBER pitemtable)
    Q_PROPERTY(QString pitemtable2 MEMBER pitemtable2)
    Q_PROPERTY(QString pitemtable3 MEMBER pitemtable3)
    Q_PROPERTY(QString pitemtable4 MEMBER pitemtable4)
    Q_PROPERTY(QString pitemtable5 MEMBER pitemtable5)
    Q_PROPERTY(QString pitemtable6 MEMBER pitemtable6)
    Q_PROPERTY(QString pitemtable7 MEMBER pitemtable7)
    Q_PROPERTY(QString pitemtable8 MEMBER pitemtable8)
    Q_PROPERTY(QString pitemtable9 MEMBER pitemtable9)
    Q_PROPERTY(QString pitemtablea MEMBER pitemtablea)
    Q_PROPERTY(bool potom MEMBER potom)
    Q_PROPERTY(bool pviewdbf MEMBER pviewdbf)
    Q_PROPERTY(bool psqlview MEMBER psqlview)
    Q_PROPERTY(QString psqlmaindbf MEMBER psqlmaindbf)
    Q_PROPERTY(QString psqlwhere MEMBER psqlwhere)
    Q_PROPERTY(QString psqlpkobj MEMBER psqlpkobj)
public:
    explicit fpointer(QWidget* parent = nullptr);

    QPushButton* button(PointerButton b) const { return buttons_[size_t(b)]; }

    // The English captions and tooltips under the switch; the browse button hidden under
    // position 29.
    void Init() override;
    FormSet* formSet() const override;

protected:
    void showButtons() override;
    void bell() override;

private:
    std::array<QPushButton*, PointerButtonCount> buttons_{};
};

} // namespace kv::framework
