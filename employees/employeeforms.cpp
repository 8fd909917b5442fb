// employees/employeeforms.cpp
#include "employees/employeeforms.h"

#include "employees/getaddr.h"
#include "employees/photospg.h"
#include "employees/pickwindow.h"
#include "employees/psales.h"
#include "employees/sales.h"
#include "employees/searchdialog.h"
#include "employees/witem.h"

#include "framework/stdforms.h"

#include "runtime/formregistry.h"

namespace kv::employees {

// Ties each window class to the text name by which the program opens it: the template argument is
// the class, the string the name. The two are matched by hand, so a renamed window needs its
// callers changed as well.
void registerEmployeeForms(kv::runtime::FormRegistry& forms)
{
    using kv::framework::registerForm;
    registerForm<sales>(forms, QStringLiteral("sales"));
    registerForm<witem>(forms, QStringLiteral("witem"));
    registerForm<witem2>(forms, QStringLiteral("witem2"));
    registerForm<psales>(forms, QStringLiteral("psales"));
    registerForm<seeksales>(forms, QStringLiteral("seeksales"));
    registerForm<seekwt>(forms, QStringLiteral("seekwt"));
    registerForm<seekdayin>(forms, QStringLiteral("seekdayin"));
    registerForm<lookdept>(forms, QStringLiteral("lookdept"));
    registerForm<lookeundem>(forms, QStringLiteral("lookeundem"));
    registerForm<salessfmt>(forms, QStringLiteral("salessfmt"));
    registerForm<witemsfmt>(forms, QStringLiteral("witemsfmt"));
    registerForm<getaddr>(forms, QStringLiteral("getaddr"));
    // The level keys of the address pad open their picker through doForm with exactly this name;
    // under another name the pad would get no answer and leave its text as it was.
    registerForm<seekcity1>(forms, QStringLiteral("seekcity1"));
    registerForm<photospg>(forms, QStringLiteral("photospg"));
}

} // namespace kv::employees
