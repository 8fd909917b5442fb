// runtime/language.h
#pragma once
#include <QString>

namespace kv::runtime {

// The English switch: position 97 of `_xSysmark0` holds "!".
bool isEnglish();

// A text shown to users, written once in both languages; the English form when the switch is on.
QString localText(const QString& chinese, const QString& english);

} // namespace kv::runtime
