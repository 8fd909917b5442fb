// employees/getaddr.h: the address pad
#pragma once
#include "employees/addresspad.h"

#include "framework/stdforms.h"

#include <QList>

class QToolButton;

namespace kv::framework {
class stextbox;
}
namespace kv::dialogs {
class PictureButton;
}

namespace kv::employees {

// "地址輸入法": composes an address without typing and answers it (an empty text when
// cancelled). The level keys `Level1` (counties and cities), `Level2` (townships and
// districts) and `Level3` (the places below, with their postal codes) open the level picker
// `seekcity1` over the children of the level above; the 40 character keys `Key01` ... `Key40`
// add their character; the text box `Text1` takes typing too (the pad works in form mode 3).
// The OK picture `Image4` answers the text, the cancel picture `Image3` an empty text. It works
// in the data session of the window that opened it, where its scratch list lives while it is
// open; centred, without a title bar.
class getaddr : public kv::framework::stdforms
{
    Q_OBJECT
public:
    getaddr();
    ~getaddr() override;

    // The 40 characters of the keys, in their order.
    static const QStringList& characters();

    kv::framework::stextbox* Text1() const { return text_; }
    QToolButton* levelKey(AddressPad::Level level) const;
    QToolButton* characterKey(int number) const; // from 1
    const AddressPad& pad() const { return pad_; }

    void levelClick(AddressPad::Level level);
    void characterClick(int number);
    void okClick();
    void cancelClick();

protected:
    QVariant Unload() override;
    void applyPlacement(const kv::framework::Placement& placement) override;

private:
    void showText();

    AddressPad pad_;
    kv::framework::stextbox* text_;
    QList<QToolButton*> levels_;
    QList<QToolButton*> keys_;
};

} // namespace kv::employees
