// schema/schemaforms.h: the schema programs other parts run by name
#pragma once

namespace kv::runtime {
class FormRegistry;
}

namespace kv::schema {

// Registers "_index" (argument: the working folder; result: empty when both databases were
// built anew, else the reason), which the database maintenance panel runs.
void registerSchemaForms(kv::runtime::FormRegistry& forms);

} // namespace kv::schema
