// runtime/standins/standins.h
#pragma once

namespace kv::runtime {

class FormRegistry;

// Registers the windows and procedures that start-up opens by name: the stand-in of "autondx"
// (data maintenance), which a later part of the program provides, and the runtime's own
// "kvtool" (maintenance console), "backup7" and "backupcld" (exit backup) and "kvmail" (mail
// client). A real window registered under the same name later replaces its stand-in. The
// login and main-menu window "funsi" comes from the shell.
void registerStandins(FormRegistry& forms);

} // namespace kv::runtime
