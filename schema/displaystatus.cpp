// schema/displaystatus.cpp
#include "schema/displaystatus.h"

namespace kv::schema {

void DisplayStatus(const QString& text, const NoteSink& sink)
{
    if (sink)
        sink(text);
}

} // namespace kv::schema
