// runtime/standins/standins.h
#pragma once

namespace kv::runtime {

class FormRegistry;

// Registers the windows and procedures that start-up opens by name: the stand-ins of "funsi"
// (login and main menu) and "adminlogin" (the administrator's login before a rebuild), which
// later parts of the program provide, and the runtime's own "kvtool" (maintenance console),
// "backup7" and "backupcld" (exit backup) and "kvmail" (mail client). A real window
// registered under the same name later replaces its stand-in.
void registerStandins(FormRegistry& forms);

} // namespace kv::runtime
