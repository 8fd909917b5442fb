// runtime/standins/standins.cpp
#include "runtime/standins/standins.h"

#include "runtime/formregistry.h"
#include "runtime/standins/autondxwindow.h"
#include "runtime/standins/backup7standin.h"
#include "runtime/standins/funsiwindow.h"
#include "runtime/standins/kvtoolwindow.h"

namespace kv::runtime {

void registerStandins(FormRegistry& forms)
{
    forms.add(QStringLiteral("funsi"), runFunsiStandin);
    forms.add(QStringLiteral("autondx"), runAutondxStandin);
    forms.add(QStringLiteral("kvtool"), runKvtoolStandin);
    forms.add(QStringLiteral("backup7"), runBackup7Standin);
}

} // namespace kv::runtime
