// runtime/standins/standins.cpp
#include "runtime/standins/standins.h"

#include "runtime/formregistry.h"
#include "runtime/kvtoolwindow.h"
#include "runtime/procedureforms.h"
#include "runtime/standins/autondxwindow.h"

namespace kv::runtime {

void registerStandins(FormRegistry& forms)
{
    forms.add(QStringLiteral("autondx"), runAutondxStandin);
    forms.add(QStringLiteral("kvtool"), runKvtool);
    registerProcedureForms(forms);
}

} // namespace kv::runtime
