// runtime/standins/standins.cpp
#include "runtime/standins/standins.h"

#include "runtime/formregistry.h"
#include "runtime/kvtoolwindow.h"
#include "runtime/language.h"
#include "runtime/msgbox.h"
#include "runtime/procedureforms.h"

namespace kv::runtime {

namespace {

// The administrator check start-up makes before it offers the rebuild: until the login window
// provides it, nobody passes, and the rebuild waits for a later start.
QVariant runAdminloginStandin(const QVariantList&)
{
    msgbox(localText(QStringLiteral("S尚無系統管理者登入,本次不進行資料結構更新"),
                     QStringLiteral("SThe administrator login is not available yet; the structure is not updated now")));
    return false;
}

} // namespace

void registerStandins(FormRegistry& forms)
{
    forms.add(QStringLiteral("kvtool"), runKvtool);
    registerProcedureForms(forms);
}

} // namespace kv::runtime
