// shell/funsi.h: the login and main-menu window
#pragma once
#include "shell/login.h"
#include "shell/menu.h"

#include "framework/stdforms.h"

#include <QHash>

class QPushButton;

namespace kv::framework {
class stextbox;
}

namespace kv::shell {

class PictureKey;

// The program's main loop, opened by the main program with the main window's width and height:
// the login panel `Container9` (account and password boxes, the touch keypad, the keyboard
// picture, OK and cancel), the menu panel `Container12` with its twelve icons, the top bar with
// the key picture `Image5` and the nine toolbar icons, which work also while the login panel
// shows. Its result is true when the exit backup that its cancel ran has ended the program.
class funsi : public kv::framework::stdforms
{
    Q_OBJECT
public:
    funsi();

    QWidget* loginPanel() const { return loginPanel_; }
    QWidget* menuPanel() const { return menuPanel_; }
    kv::framework::stextbox* accountBox() const { return account_; }
    kv::framework::stextbox* passwordBox() const { return password_; }
    // An icon by its place and name; a keypad key by its name ("Key7", "KeyPrev" ...).
    PictureKey* icon(IconPlace place, const QString& object) const;
    PictureKey* key(const QString& name) const;

    void okClick();
    void cancelClick();
    void keypadClick(KeypadKey key, QChar digit = QChar());
    void keyboardClick();
    void iconClick(const MenuIcon& icon);

protected:
    void Load() override;
    void Init(const QVariantList& args) override;
    QVariant Unload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLoginPanel();
    void buildMenuPanel();
    void buildTopBar();
    PictureKey* makeIcon(QWidget* parent, const MenuIcon& icon, const QSize& size);
    void showMenu();

    FunsiLogic logic_;
    QWidget* loginPanel_ = nullptr;
    QWidget* menuPanel_ = nullptr;
    kv::framework::stextbox* account_ = nullptr;
    kv::framework::stextbox* password_ = nullptr;
    QPushButton* focusButton_ = nullptr;
    QHash<QString, PictureKey*> icons_; // by place and name
    QHash<QString, PictureKey*> keys_;
    bool ended_ = false;
};

} // namespace kv::shell
