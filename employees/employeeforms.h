// employees/employeeforms.h: the employee and shift windows the program opens by name
#pragma once

namespace kv::runtime {
class FormRegistry;
}

namespace kv::employees {

// Registers the employee master "sales", the shift-rule windows "witem" and "witem2", the
// employee list "psales", the pick and look windows "seeksales", "seekwt", "seekdayin",
// "lookdept" and "lookeundem", the search dialogs "salessfmt" and "witemsfmt", the address
// pad "getaddr" with its level picker "seekcity1", and the enlarged photo "photospg".
void registerEmployeeForms(kv::runtime::FormRegistry& forms);

} // namespace kv::employees
