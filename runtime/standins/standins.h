// runtime/standins/standins.h
#pragma once

namespace kv::runtime {

class FormRegistry;

// Registers the stand-ins of the windows that start-up opens and later parts of the program
// provide: "funsi" (login and main menu), "autondx" (data maintenance), "kvtool" (maintenance
// console) and "backup7" (exit backup). A real window registered under the same name later
// replaces its stand-in.
void registerStandins(FormRegistry& forms);

} // namespace kv::runtime
