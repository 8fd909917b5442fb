// platform/os/sound.h
#pragma once
#include <QString>

namespace kv::os {

// Starts playing a sound file and returns at once. Does nothing, and reports nothing, when the
// file is missing or no sound player is installed.
void playSound(const QString& localFile);

} // namespace kv::os
