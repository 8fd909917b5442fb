// schema/schemawindows.h: the windows and programs of the schema the program opens by name
#pragma once

namespace kv::runtime {
class FormRegistry;
}

namespace kv::schema {

// Registers the schema programs (registerSchemaForms) and the data-maintenance window
// "autondx", which takes the place of its stand-in.
void registerSchemaWindows(kv::runtime::FormRegistry& forms);

} // namespace kv::schema
