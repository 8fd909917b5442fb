// runtime/mailcredentials.h
#pragma once
#include <QString>

#include <optional>

namespace kv::runtime {

class Globals;

// The credentials the settings file must not hold: the mail account's password `_xSmtppwd` and
// the passwords of the four time clocks (positions 106 to 137 of `_xSysmark5`, 8 characters
// each, which reach the clocks as typed). They live in the credentials file "sysinit.smtp"
// beside the settings file, which takes the owner, group and permissions of the settings file:
// stations that share a settings file share it, and no one who cannot read the settings reads
// it. Neither is ever logged or shown.
QString credentialsPath();

inline constexpr int kClockPasswordsAt = 106;
inline constexpr int kClockPasswordsLength = 32;

// The stored password; empty when there is no credentials file. A file this station cannot
// read is left untouched: the result is empty and `warning` says why.
QString readSmtpPassword(QString* warning = nullptr);

// Replaces the stored password (an empty one removes it, and the file when it holds nothing
// else). Refused, leaving the file untouched, when the file is there but this station cannot
// read it.
bool writeSmtpPassword(const QString& password, QString* error = nullptr);

// The 32 characters of the clock passwords as stored; nothing when the file holds none. A
// file this station cannot read gives nothing, and `warning` says why.
std::optional<QString> readClockPasswords(QString* warning = nullptr);
// Stores the 32 characters; refused like writeSmtpPassword. `unreadable` tells a file this
// station may not read (left untouched) from a failed write.
bool writeClockPasswords(const QString& chars, QString* error = nullptr, bool* unreadable = nullptr);

// Start-up: puts the stored clock passwords back into `_xSysmark5` in memory; without stored
// ones the positions keep what the settings file gave them. A file this station cannot read is
// told as a stop message.
void restoreClockPasswords(Globals& g);

} // namespace kv::runtime
