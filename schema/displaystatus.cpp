// schema/displaystatus.cpp
#include "schema/displaystatus.h"

#include "runtime/msgbox.h"

namespace kv::schema {

// Hands a note to the given sink, or else to msgbox with C in front.
void DisplayStatus(const QString& text, const NoteSink& sink)
{
    if (sink)
        sink(text);
    else
        runtime::msgbox(u'C' + text);
}

} // namespace kv::schema
