// shell/adminlogin.cpp
#include "shell/adminlogin.h"

#include "shell/login.h"
#include "shell/settingswindow.h"

#include "framework/plaincontrols.h"
#include "framework/stextbox.h"

#include "runtime/language.h"
#include "runtime/msgbox.h"

#include <QGridLayout>
#include <QHBoxLayout>

using kv::framework::Placement;
using kv::runtime::localText;

namespace kv::shell {

// Asks for the administrator's account and password and hands back whether they matched. The
// constructor builds the boxes and buttons, Init sizes and centres the finished form, and the
// buttons lead to okClick and cancelClick. Both ways out set admitted_ before release(), because
// Unload returns that field as the form's result. A wrong pair keeps the form open for another
// try.
adminlogin::adminlogin()
    : stdforms(QStringLiteral("adminlogin"))
{
    // 3 stands for the edit mode, in which the boxes take input.
    pcondflag = 3;
    kv::framework::Form* form = form1();
    form->setWindowTitle(localText(QStringLiteral("管理者登入"), QStringLiteral("Administrator login")));
    auto* grid = new QGridLayout(form);
    auto* note = new kv::framework::slabel(form, QStringLiteral("Slabel3"));
    note->setText(localText(QStringLiteral("資料維護前請以管理者帳號登入"),
                            QStringLiteral("Log in as the administrator before the data maintenance")));
    grid->addWidget(note, 0, 0, 1, 2);
    auto* accountLabel = new kv::framework::slabel(form, QStringLiteral("Slabel1"));
    accountLabel->setText(localText(QStringLiteral("帳號:"), QStringLiteral("Account:")));
    auto* passwordLabel = new kv::framework::slabel(form, QStringLiteral("Slabel2"));
    passwordLabel->setText(localText(QStringLiteral("密碼:"), QStringLiteral("Password:")));
    account_ = new kv::framework::stextbox(form);
    account_->setObjectName(QStringLiteral("Stextbox1"));
    password_ = new kv::framework::stextbox(form);
    password_->setObjectName(QStringLiteral("Stextbox2"));
    hideCharacters(password_);
    grid->addWidget(accountLabel, 1, 0);
    grid->addWidget(account_, 1, 1);
    grid->addWidget(passwordLabel, 2, 0);
    grid->addWidget(password_, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new kv::framework::scmdbtn(form, QStringLiteral("Scmdbtn1"));
    ok->setText(localText(QStringLiteral("確定"), QStringLiteral("OK")));
    ok->setDefault(true);
    auto* cancel = new kv::framework::scmdbtn(form, QStringLiteral("Scmdbtn2"));
    cancel->setText(localText(QStringLiteral("取消"), QStringLiteral("Cancel")));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 3, 0, 1, 2);
    connect(ok, &QPushButton::clicked, this, &adminlogin::okClick);
    connect(cancel, &QPushButton::clicked, this, &adminlogin::cancelClick);
}

void adminlogin::Init(const QVariantList& args)
{
    stdforms::Init(args);
    // The size has to be final before the centring below, which would otherwise reckon with the
    // old width and height.
    form1()->adjustSize();
    Placement centred;
    centred.kind = Placement::Centred;
    applyPlacement(centred);
    account_->setFocus(Qt::OtherFocusReason);
}

void adminlogin::okClick()
{
    if (checkAdministrator(account_->text(), password_->text())) {
        // Set before release(), as the result is read from this field when the form goes.
        admitted_ = true;
        release();
        return;
    }
    kv::runtime::msgbox(localText(QStringLiteral("W密碼/帳號不符;請重新輸入"),
                                  QStringLiteral("WThe password or the account is wrong; please enter them again")));
    // The message does not tell which of the two was wrong, so both are emptied and the typing
    // starts again at the account.
    account_->clear();
    password_->clear();
    account_->setFocus(Qt::OtherFocusReason);
}

void adminlogin::cancelClick()
{
    // Cancelling gives false, the same value as a form on which nobody logged in.
    admitted_ = false;
    release();
}

QVariant adminlogin::Unload()
{
    return admitted_;
}

} // namespace kv::shell
