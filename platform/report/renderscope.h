// platform/report/renderscope.h
#pragma once
#include "platform/db/value.h"
#include "platform/report/format.h"

#include <QString>

#include <functional>
#include <optional>

namespace kv::report {

// A caller variable by name (names without case); nullopt when the caller has no such variable.
using VariableLookup = std::function<std::optional<kv::db::Value>(const QString& name)>;

// What a run of a layout sees beside its rows: the caller's variables (nTotpage, _xTitle, the
// heading texts a print window sets), the program's date layout and the page total when known.
struct RenderScope
{
    VariableLookup variables;
    DateStyle dateStyle = DateStyle::Roc;
    int pageTotal = 0;       // _pagetotal; 0 until a count run has given it
    QString layoutFolder;    // picture files of the layout are found here
    bool english = false;    // messages in English (the program's English switch)
};

} // namespace kv::report
