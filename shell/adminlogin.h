// shell/adminlogin.h: the administrator's login that start-up asks for before a rebuild
#pragma once
#include "framework/stdforms.h"

namespace kv::framework {
class stextbox;
}

namespace kv::shell {

// "管理者登入": an account box `Stextbox1`, a password box `Stextbox2` (one "*" per character),
// OK `Scmdbtn1` and cancel `Scmdbtn2`. OK compares with the administrator's pair as the login
// panel does; a miss shows "W密碼/帳號不符;請重新輸入" and asks again. Its result is true once the
// administrator logged in, false when cancelled. It writes no global.
class adminlogin : public kv::framework::stdforms
{
    Q_OBJECT
public:
    adminlogin();
    kv::framework::stextbox* accountBox() const { return account_; }
    kv::framework::stextbox* passwordBox() const { return password_; }

    void okClick();
    void cancelClick();

protected:
    void Init(const QVariantList& args) override;
    QVariant Unload() override;

private:
    kv::framework::stextbox* account_ = nullptr;
    kv::framework::stextbox* password_ = nullptr;
    bool admitted_ = false;
};

} // namespace kv::shell
