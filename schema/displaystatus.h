// schema/displaystatus.h
#pragma once
#include <QString>

#include <functional>

namespace kv::schema {

// Where the builders' progress notes go. Each note replaces the one before; none waits for the
// user. Tests pass a sink that records the notes.
using NoteSink = std::function<void(const QString& text)>;

// Shows a builder's progress note as a passing note and returns at once. The notes are always
// English, whatever the language setting.
void DisplayStatus(const QString& text, const NoteSink& sink);

} // namespace kv::schema
