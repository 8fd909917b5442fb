// schema/displaystatus.h
#pragma once
#include <QString>

#include <functional>

namespace kv::schema {

// Where the builders' progress notes go when not to the program's passing note (the setup
// program prints them). Empty: the passing note.
using NoteSink = std::function<void(const QString& text)>;

// Shows a builder's progress note and returns at once: a passing note (msgbox kind "C"), which
// waits for nobody and is replaced by the next one; or the sink, when one is given. The notes
// are always English, whatever the language setting.
void DisplayStatus(const QString& text, const NoteSink& sink = {});

} // namespace kv::schema
