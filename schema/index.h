// schema/index.h
#pragma once
#include "schema/displaystatus.h"

#include <QString>

namespace kv::schema {

// Builds both databases anew, empty, in the folder data beneath the working folder (made when
// missing): _indexsa, then _indexsi, with their progress notes. Files in data that no builder
// creates are left alone. Both databases must be free: while a data session here or on another
// workstation has either open, it stops with the message naming the first of them (SA, then
// SI) and changes nothing. Callers close their own databases first. The progress notes go to
// `note`, or are shown as passing notes when it is empty.
bool _index(const QString& workFolder, const NoteSink& note, QString* error);

// The folder data beneath a working folder.
QString dataFolderOf(const QString& workFolder);

} // namespace kv::schema
