// platform/os/pathmap.h
#pragma once
#include <QHash>
#include <QString>

namespace kv::os {

// Where the system's Windows-style paths land on this machine.
//
// - "\kvtools\..." (with or without the current drive's letter) is the framework folder: the
//   program's resource folder `toolsFolder`.
// - "X:\..." is a path on drive X, whose root is the folder `drives[X]`; a drive without a
//   folder does not exist here. "\..." is a path on the current drive.
// - Any other path with backslashes is relative to the working folder (the current folder).
// - A path that begins with "/" is already a path of this machine and is taken as it is.
struct PathConfig
{
    QString toolsFolder;
    QChar currentDrive = u'C';
    QHash<QChar, QString> drives; // upper-case letter -> folder
};

// The configuration in force; until set, defaultPathConfig().
const PathConfig& pathConfig();
void setPathConfig(const PathConfig& config);

// The framework folder is the folder `kvtools` beside the program (or $KV_TOOLS_DIR); the
// current drive C is the user's home folder (or $KV_DRIVE_C); any drive letter L may be given
// a folder by $KV_DRIVE_L.
PathConfig defaultPathConfig();

// The path on this machine for a path in the system's notation, without looking at the disk.
// Separators become "/", a trailing separator is kept. A path on a drive that does not exist
// gives the empty text.
QString localPath(const QString& systemPath);

// As localPath(), then every part of the path that exists is matched without case, the way
// the system finds its files ("SYSINIT.OVL" finds "sysinit.ovl"). Parts that do not exist yet
// are kept as written, so the result also serves to create a file.
QString findPath(const QString& systemPath);

// Whether a file or folder exists under the name, matched without case.
bool existsNoCase(const QString& systemPath);

// The entry of a folder (a file or folder of this machine) under a name matched without case:
// the name as written when it exists, else the first entry in name order that matches; empty
// when there is none. The one place names are matched so.
QString entryNoCase(const QString& folder, const QString& name);

// The current drive's letter, as the system writes it ("C").
QString currentDrive();

// Whether the drive named by one letter exists; a blank, a letter with its colon, or a drive
// without a folder does not.
bool driveExists(const QString& letter);

} // namespace kv::os
