// schema/schemaforms.cpp
#include "schema/schemaforms.h"

#include "schema/index.h"

#include "runtime/formregistry.h"

namespace kv::schema {

// Wraps _index as a handler that answers in text: a missing argument becomes an empty folder name,
// and a failure without a message still gives non-empty text.
void registerSchemaForms(kv::runtime::FormRegistry& forms)
{
    forms.add(QStringLiteral("_index"), [](const QVariantList& args) -> QVariant {
        QString error;
        if (!_index(args.value(0).toString(), {}, &error))
            return error.isEmpty() ? QStringLiteral("_index failed") : error;
        return QString();
    });
}

} // namespace kv::schema
