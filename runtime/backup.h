// runtime/backup.h
#pragma once
#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>

namespace kv::runtime {

// The exit backup: seven rotating copies of the report layouts (`rpt`), the data folder
// (`data`), the user-editable programs (`prg`) and the settings file, one per weekday, in the
// day folders 1 (Monday) to 7 (Sunday) of the root "<_xBkdisk>:\<_xBkdir>\<product code>"
// (the product code is `_xProgram` from its third character on; an empty `_xBkdir` leaves
// the product-code folder directly under the drive root).
//
// The copy never removes the last good copy first: it fills "<day>.new" and only then puts it
// in the place of "<day>", so a copy that fails half-way leaves last week's copy whole.
// Databases are copied as one consistent state while other stations work, and each copy is
// flushed and checked (kv::db::copyDatabaseFile); other files are checked by their size.
// Journals, super-journals and lock files are not copied: a hot journal beside a consistent
// copy would roll that copy back when it is opened, and a lock file holds no data.
//
// Returns false when it stopped before the copy phase (a setting refused, the drive missing,
// the root missing and not made, a folder not made). Once the copy phase has begun it returns
// true whatever the outcome, which its message told: the caller then ends the program.
bool backup7();
// The same, with the root path shown in square brackets in its question and its failure
// message.
bool backupcld();

struct BackupOptions
{
    bool bracketRoot = false;
    // Called before each file is copied with its path on this machine; false fails that copy,
    // as a file held open elsewhere or a full disk would (tests).
    std::function<bool(const QString& file)> beforeCopy;
};
bool runBackup(const BackupOptions& options);

// The day folder of a date: 1 Monday to 7 Sunday.
int backupWeekday(const QDate& date);

// The runners registered under "backup7" and "backupcld": no arguments; the result as above.
QVariant runBackup7(const QVariantList& args);
QVariant runBackupcld(const QVariantList& args);

} // namespace kv::runtime
