// platform/script/programfiles.h
#pragma once
#include <QString>
#include <QStringList>

#include <optional>

namespace kv::script {

// The extension of program files.
inline constexpr QLatin1StringView programExtension{".js"};

// A program name as windows and settings give it ("Scr_sales", "ex_psalday", "getimpfile"),
// with or without the extension. Refuses names that would leave the program folder: paths,
// drive letters, "." and "..", and empty names.
bool isProgramName(const QString& name);

// The file of the program `name` in the first of `folders` that holds it, matched without case.
std::optional<QString> findProgram(const QStringList& folders, const QString& name);

// Reads a program file: UTF-8 (with or without a byte-order mark); a file that is not valid
// UTF-8 is read in the Traditional-Chinese code page, as older program files were written.
bool readProgram(const QString& path, QString* text, QString* error);

} // namespace kv::script
