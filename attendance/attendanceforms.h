// attendance/attendanceforms.h: the attendance windows the program opens by name
#pragma once

namespace kv::runtime {
class FormRegistry;
}

namespace kv::attendance {

// Registers the import window "impfile", the document window "dayin", its search "dayinsfmt"
// with the list "lookdayin", and the quick adjustment "dayinsales".
void registerAttendanceForms(kv::runtime::FormRegistry& forms);

} // namespace kv::attendance
