// schema/schemawindows.cpp
#include "schema/schemawindows.h"

#include "schema/autondx.h"
#include "schema/schemaforms.h"

#include "runtime/formregistry.h"

namespace kv::schema {

// Fills one registry with the schema programs first and then the autondx window, registered by its
// class.
void registerSchemaWindows(kv::runtime::FormRegistry& forms)
{
    registerSchemaForms(forms);
    kv::framework::registerForm<autondx>(forms, QStringLiteral("autondx"));
}

} // namespace kv::schema
