// reports/reports.cpp
#include "reports/reports.h"

#include "reports/handover.h"
#include "reports/pdaycard.h"
#include "reports/pdayflex.h"
#include "reports/psalday.h"
#include "reports/psaldaym.h"
#include "reports/psaltot.h"

#include "runtime/formregistry.h"

namespace kv::reports {

// Ties each report window class to the text name by which the registry finds it, after registering
// the driver that prints their tables. A new report window needs its own line here before it can
// be opened by name.
void registerReports(kv::runtime::FormRegistry& forms)
{
    registerReportDriver(forms);
    kv::framework::registerForm<psalday>(forms, QStringLiteral("psalday"));
    kv::framework::registerForm<pdaycard>(forms, QStringLiteral("pdaycard"));
    kv::framework::registerForm<psaldaym>(forms, QStringLiteral("psaldaym"));
    kv::framework::registerForm<pdayflex>(forms, QStringLiteral("pdayflex"));
    kv::framework::registerForm<psaltot>(forms, QStringLiteral("psaltot"));
}

} // namespace kv::reports
