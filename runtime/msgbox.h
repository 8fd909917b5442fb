// runtime/msgbox.h
#pragma once
#include "runtime/uiservice.h"

#include <QString>

namespace kv::runtime {

// How a message text is shown: its first character is the kind (upper-cased), the rest,
// without surrounding blanks, is the message. Box kinds S, W, X, Y, Z, R, I; D a note that
// waits for a key; C a passing note; any other kind (also an empty text) shows nothing and
// gives a request whose kind is null. Carriage returns become line breaks.
MessageRequest messageRequestFor(const QString& text, bool english);

// Shows a message as its kind says and returns the answer code (6 Yes, 7 No, 1 OK ...; 0 for
// notes and for kinds that show nothing). The code is also left in `nChoice`.
int msgbox(const QString& text);

// Starts playing a sound file and returns at once; reports nothing when it cannot be played.
void bellbox(const QString& file);

} // namespace kv::runtime
