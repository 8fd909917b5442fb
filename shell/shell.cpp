// shell/shell.cpp
#include "shell/shell.h"

#include "shell/adminlogin.h"
#include "shell/advmark.h"
#include "shell/funsi.h"
#include "shell/passworddigest.h"
#include "shell/setmark.h"
#include "shell/settitle.h"
#include "shell/standins.h"

#include "framework/stdforms.h"

#include "runtime/settingsfile.h"

namespace kv::shell {

// Binds form names to their window classes and gives the settings file its save step.
void registerShell(kv::runtime::FormRegistry& forms)
{
    kv::framework::registerForm<funsi>(forms, QStringLiteral("funsi"));
    kv::framework::registerForm<setmark>(forms, QStringLiteral("setmark"));
    kv::framework::registerForm<advmark>(forms, QStringLiteral("advmark"));
    kv::framework::registerForm<settitle>(forms, QStringLiteral("settitle"));
    kv::framework::registerForm<adminlogin>(forms, QStringLiteral("adminlogin"));
    registerShellStandins(forms);
    kv::runtime::setSettingsSaveStep(&digestReadablePasswords);
}

} // namespace kv::shell
