// attendance/attendanceforms.cpp
#include "attendance/attendanceforms.h"

#include "attendance/dayin.h"
#include "attendance/dayinsales.h"
#include "attendance/dayinsfmt.h"
#include "attendance/impfile.h"
#include "attendance/lookdayin.h"

#include "runtime/formregistry.h"

namespace kv::attendance {

void registerAttendanceForms(kv::runtime::FormRegistry& forms)
{
    kv::framework::registerForm<impfile>(forms, QStringLiteral("impfile"));
    kv::framework::registerForm<dayin>(forms, QStringLiteral("dayin"));
    kv::framework::registerForm<dayinsfmt>(forms, QStringLiteral("dayinsfmt"));
    kv::framework::registerForm<lookdayin>(forms, QStringLiteral("lookdayin"));
    kv::framework::registerForm<dayinsales>(forms, QStringLiteral("dayinsales"));
}

} // namespace kv::attendance
