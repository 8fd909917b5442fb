// framework/frameworkforms.h: the framework's own windows opened by name
#pragma once

namespace kv::runtime {
class FormRegistry;
}

namespace kv::framework {

// Registers "scr_stdadj", the general adjustment window the record menus open when a window
// has no adjust window of its own.
void registerFrameworkForms(kv::runtime::FormRegistry& forms);

} // namespace kv::framework
