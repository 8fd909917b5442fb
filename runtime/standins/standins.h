// runtime/standins/standins.h
#pragma once

namespace kv::runtime {

class FormRegistry;

// Registers the windows and procedures that start-up opens by name and the runtime provides
// itself: "kvtool" (maintenance console), "backup7" and "backupcld" (exit backup) and "kvmail"
// (mail client). The login and main-menu window "funsi" and the administrator's login
// "adminlogin" come from the shell, the data maintenance "autondx" from the schema.
void registerStandins(FormRegistry& forms);

} // namespace kv::runtime
