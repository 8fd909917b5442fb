// runtime/standins/backup7standin.h
#pragma once
#include <QVariant>

namespace kv::runtime {

// Stand-in of the exit backup until the backup is built: tells the user that no backup was
// made and returns as a backup that stopped before its copy step does (false), so the
// shut-down goes on.
QVariant runBackup7Standin(const QVariantList& args);

} // namespace kv::runtime
