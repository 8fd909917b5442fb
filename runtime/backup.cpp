// runtime/backup.cpp
#include "runtime/backup.h"

#include "runtime/globals.h"
#include "runtime/language.h"
#include "runtime/msgbox.h"
#include "runtime/settingsfile.h"

#include "platform/db/databasecopy.h"
#include "platform/os/clock.h"
#include "platform/os/pathmap.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using kv::db::Value;

namespace kv::runtime {

namespace {

// How long a database that another station is writing is waited for before its copy fails
// and the users are asked to leave the program.
constexpr int kBusyWaitMs = 30000;

// Copies three folders and the settings file into the folder of the current weekday, showing each
// step through msgbox. run() checks the settings, works out root_, day_ and fresh_, and fills
// fresh_ through copyFolder() and copyOne(). swapIn() then renames fresh_ into the place of day_,
// so it may run only after every copy has succeeded. The helpers put the reason for a failure in
// `why`, which must not be null; run() logs it and shows the user a general message instead.
const QStringList kFolders = {QStringLiteral("rpt"), QStringLiteral("data"), QStringLiteral("prg")};

// One component of the root path: no separator and no step up, so that erasing and
// swapping never reach outside the backup root.
bool oneComponent(const QString& s)
{
    // An empty text passes, because run() leaves empty parts out of the path. A zero character is
    // refused because the system calls would end the path there.
    return !s.contains(u'\\') && !s.contains(u'/') && s != QStringLiteral("..") && !s.contains(QChar(0));
}

// Steps before the given one get arrows, the rest dashes: step 3 gives ">1>>2>>3--4--5--6--7--OK",
// and step 8 turns all seven into arrows.
QString copyTrack(int step)
{
    QString t = QStringLiteral(">");
    for (int i = 1; i <= 7; ++i)
        t += QString::number(i) + (i < step ? QStringLiteral(">>") : QStringLiteral("--"));
    return t + QStringLiteral("OK");
}

void copyNote(int step)
{
    msgbox(localText(QStringLiteral("C資料整理中"), QStringLiteral("CData compilation")) + copyTrack(step));
}

// Goes by the name alone, in any letter case. "-mj" is looked for anywhere because SQLite puts
// further characters after it in a super-journal's name.
bool isJournalOrLock(const QString& name)
{
    const QString n = name.toLower();
    return n.endsWith(QStringLiteral("-journal")) || n.endsWith(QStringLiteral("-wal")) || n.endsWith(QStringLiteral("-shm"))
        || n.contains(QStringLiteral("-mj")) || n.endsWith(QStringLiteral(".lck"));
}

// Goes by the content, not the extension: an SQLite file starts with these 15 characters and a
// zero byte, which the length of 16 takes in. A file that is empty or cannot be opened gives false
// and is then treated as a plain file, where copyPlain() reports an open error.
bool isDatabaseFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return f.read(16) == QByteArray("SQLite format 3", 16);
}

// With `directory` set it flushes the folder's own entries, which is what makes a rename inside it
// last through a power loss.
bool syncPath(const QString& path, bool directory)
{
    const int fd = ::open(QFile::encodeName(path).constData(), directory ? (O_RDONLY | O_DIRECTORY) : O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// A plain file, written and flushed to the disk, checked by its size; it keeps the source's
// permissions (the settings file is the owner's alone).
bool copyPlain(const QString& from, const QString& to, QString* why)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        *why = in.errorString();
        return false;
    }
    const QByteArray target = QFile::encodeName(to);
    // Only the owner can read the file while it is being filled; the source's mode is set further
    // down, once the content is complete.
    const int fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    qint64 total = 0;
    bool ok = true;
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0) {
            *why = in.errorString();
            ok = false;
            break;
        }
        if (n == 0)
            break;
        const char* p = buffer.constData();
        qint64 left = n;
        // write() may take fewer bytes than offered, so the pointer moves on by what was taken
        // until the block is out. An interrupted call is repeated; a result of zero counts as a
        // failure, so the loop cannot spin without progress.
        while (left > 0) {
            const ssize_t w = ::write(fd, p, size_t(left));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                *why = QString::fromLocal8Bit(std::strerror(errno));
                ok = false;
                break;
            }
            p += w;
            left -= w;
        }
        if (!ok)
            break;
        total += n;
    }
    struct stat st;
    // fchmod() is not narrowed by the umask, as the mode given to open() is.
    if (ok && ::stat(QFile::encodeName(from).constData(), &st) == 0)
        ::fchmod(fd, st.st_mode & 07777);
    // Write errors that the system held back can show up here, so the flush has to succeed before
    // the copy counts as good.
    if (ok && ::fsync(fd) != 0) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        ok = false;
    }
    ::close(fd);
    if (ok && (total != in.size() || QFileInfo(to).size() != total)) {
        *why = QStringLiteral("the copy of %1 is not of its size").arg(from);
        ok = false;
    }
    return ok;
}

// True also when there was nothing to remove, so callers can read it as "the path is free now".
bool removeTree(const QString& path)
{
    QDir d(path);
    return !d.exists() || d.removeRecursively();
}

// One object serves one run. It keeps only a reference to the options, which must outlive it; the
// path members are empty until run() sets them.
class BackupRun
{
public:
    explicit BackupRun(const BackupOptions& o) : o_(o) {}
    bool run();

private:
    QString shownRoot() const { return o_.bracketRoot ? u'[' + rootSystem_ + u']' : rootSystem_; }
    bool copyFolder(const QString& folder, QString* why);
    bool copyOne(const QString& from, const QString& to, bool database, QString* why);
    bool swapIn(QString* why);
    void folderFailure();

    const BackupOptions& o_;
    QString rootSystem_; // in the system's notation, as the messages show it
    QString root_;       // on this machine
    QString day_;        // the day folder on this machine
    QString fresh_;      // "<day>.new"
};

void BackupRun::folderFailure()
{
    msgbox(localText(QStringLiteral("W備份目錄無法產生,請確認權限或磁碟空間是否足夠"),
                     QStringLiteral("WBackup directory can not generate,please check authority or disk space is sufficient")));
}

bool BackupRun::copyOne(const QString& from, const QString& to, bool database, QString* why)
{
    if (o_.beforeCopy && !o_.beforeCopy(from)) {
        *why = QStringLiteral("%1 could not be read").arg(from);
        return false;
    }
    // Reading a database byte by byte while another station writes could mix pages of two states,
    // so databases take the other way, which waits up to kBusyWaitMs.
    if (!database)
        return copyPlain(from, to, why);
    QString e;
    if (!kv::db::copyDatabaseFile(from, to, &e, {kBusyWaitMs})) {
        *why = QStringLiteral("the copy of %1 failed: %2").arg(from, e);
        return false;
    }
    return true;
}

bool BackupRun::copyFolder(const QString& folder, QString* why)
{
    const QString source = kv::os::findPath(folder);
    if (source.isEmpty() || !QFileInfo(source).isDir()) {
        *why = QStringLiteral("the folder %1 does not exist").arg(folder);
        return false;
    }
    const QString target = QDir(fresh_).filePath(folder);
    // Hidden and system files are included, sub-folders are not.
    const QFileInfoList files =
        QDir(source).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    // The journal filter and the database check apply to this folder alone; files of the other two
    // are copied as plain bytes whatever they are called.
    const bool data = folder == QStringLiteral("data");
    for (const QFileInfo& f : files) {
        if (data && isJournalOrLock(f.fileName()))
            continue;
        const bool database = data && isDatabaseFile(f.filePath());
        // The first file that fails ends the whole backup, since a partial copy must not be
        // swapped in.
        if (!copyOne(f.filePath(), QDir(target).filePath(f.fileName()), database, why))
            return false;
    }
    return true;
}

// Sub-folders of the previous copy are kept: only files belong to a backup.
void keepSubfolders(const QString& oldDay, const QString& newDay)
{
    if (!QFileInfo(oldDay).isDir())
        return;
    // The empty entry stands for the day folder itself, ahead of the three folders inside it.
    const QStringList places = QStringList{QString()} + kFolders;
    for (const QString& rel : places) {
        const QDir from(rel.isEmpty() ? oldDay : QDir(oldDay).filePath(rel));
        if (!from.exists())
            continue;
        const QDir to(rel.isEmpty() ? newDay : QDir(newDay).filePath(rel));
        for (const QString& name : from.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
            // These hold the previous backup's files and must not move over as a whole; their own
            // sub-folders are handled in their turn.
            if (rel.isEmpty() && kFolders.contains(name, Qt::CaseInsensitive))
                continue;
            // The folder is moved, not copied, and one already present in the new copy is left
            // alone.
            if (!QFileInfo::exists(to.filePath(name)))
                QDir().rename(from.filePath(name), to.filePath(name));
        }
    }
}

bool BackupRun::swapIn(QString* why)
{
    const QString old = day_ + QStringLiteral(".old");
    // A leftover folder with content would make the rename of the day folder below fail.
    if (!removeTree(old)) {
        *why = QStringLiteral("%1 could not be removed").arg(old);
        return false;
    }
    keepSubfolders(day_, fresh_);
    // Noted before the renames, because the way back below applies only if there was a previous
    // copy to restore. The first backup of a weekday has none.
    const bool hadDay = QFileInfo(day_).isDir();
    if (hadDay && !QDir().rename(day_, old)) {
        *why = QStringLiteral("%1 could not be renamed").arg(day_);
        return false;
    }
    if (!QDir().rename(fresh_, day_)) {
        if (hadDay)
            QDir().rename(old, day_);
        *why = QStringLiteral("%1 could not be renamed").arg(fresh_);
        return false;
    }
    // The root is flushed before the old copy is deleted, so that the renames are on the disk
    // first. Neither result is checked: the new copy is already in place.
    syncPath(root_, true);
    removeTree(old);
    return true;
}

bool BackupRun::run()
{
    Globals& g = globals();
    msgbox(localText(QStringLiteral("C備份執行中請稍候......"), QStringLiteral("CPlease wait while the backup execution......")));

    QString bkdir = g.text(QStringLiteral("_xBkdir")).trimmed();
    // oneComponent() would refuse a closing backslash, so one is forgiven: "BAK\" becomes "BAK",
    // while a second one is still refused.
    if (bkdir.endsWith(u'\\'))
        bkdir.chop(1);
    g.assign(QStringLiteral("_xBkdir"), Value::text(bkdir), Scope::Global);
    // The first two characters are dropped: "01ABC" gives "ABC". A text of two characters or fewer
    // gives an empty product, which the path below leaves out.
    const QString product = g.text(QStringLiteral("_xProgram")).mid(2).trimmed();
    if (!oneComponent(bkdir) || !oneComponent(product)) {
        msgbox(localText(QStringLiteral("W備份目錄設定有誤(不可含\\、/或..),請檢查設定"),
                         QStringLiteral("WThe backup folder setting is not valid (no \\, / or ..), check the settings")));
        return false;
    }
    // Taken once, so a run that passes midnight stays with the folder it began with.
    const int weekday = backupWeekday(kv::os::Clock::today());

    const QString drive = g.text(QStringLiteral("_xBkdisk"));
    if (!kv::os::driveExists(drive)) {
        msgbox(localText(QStringLiteral("S 設定備份磁碟不存在,請檢查設定"),
                         QStringLiteral("S Setting the backup disk does not exist, check the settings")));
        return false;
    }
    // Empty parts are skipped so that no doubled backslash appears: drive "d" with "BAK" and "ABC"
    // gives "D:\BAK\ABC", and without "BAK" it gives "D:\ABC".
    QStringList parts;
    for (const QString& p : {bkdir, product})
        if (!p.isEmpty())
            parts << p;
    rootSystem_ = drive.toUpper() + QStringLiteral(":\\") + parts.join(u'\\');
    root_ = kv::os::findPath(rootSystem_);
    if (root_.isEmpty()) {
        folderFailure();
        return false;
    }

    if (!QFileInfo(root_).isDir()) {
        g.assign(QStringLiteral("nChoice"), Value::number(0), Scope::Working);
        if (msgbox(localText(QStringLiteral("Y備份目錄不存,產生備份目錄"),
                             QStringLiteral("YBackup directory not exist, generate backup directory"))
                   + shownRoot())
            != AnswerYes)
            return false;
        bool made = QDir().mkpath(root_);
        // Done only for a new root. A day folder missing later does not matter, as swapIn() puts
        // the new copy there by renaming.
        for (int i = 1; made && i <= 7; ++i)
            made = QDir(root_).mkpath(QString::number(i));
        if (!made) {
            folderFailure();
            return false;
        }
    }

    day_ = kv::os::findPath(rootSystem_ + u'\\' + QString::number(weekday));
    fresh_ = day_ + QStringLiteral(".new");
    // A swap cut short by a crash left the previous copy under its old name.
    if (!QFileInfo(day_).isDir() && QFileInfo(day_ + QStringLiteral(".old")).isDir())
        QDir().rename(day_ + QStringLiteral(".old"), day_);
    // Clears what an interrupted run left, or its stale files would end up in this copy. The
    // folders are made here because the copy functions do not create them.
    bool made = removeTree(fresh_) && QDir().mkpath(fresh_);
    for (const QString& f : kFolders)
        made = made && QDir(fresh_).mkpath(f);
    if (!made) {
        removeTree(fresh_);
        folderFailure();
        return false;
    }

    // The copy phase: from here on the program ends after the backup.
    QString why;
    bool ok = true;
    for (int step = 1; step <= 4; ++step)
        copyNote(step); // the new copy starts empty: nothing of the previous one is erased
    for (int i = 0; ok && i < kFolders.size(); ++i) {
        // The notes run on from the four above: 5 for `rpt`, 6 for `data`, 7 for `prg`.
        copyNote(5 + i);
        ok = copyFolder(kFolders[i], &why);
    }
    if (ok) {
        copyNote(8);
        const QString settings = settingsPath();
        // A missing settings file is no failure. The copy gets this fixed name whatever the source
        // is called.
        if (QFileInfo(settings).isFile())
            ok = copyOne(settings, QDir(fresh_).filePath(QStringLiteral("sysinit.ovl")), false, &why);
    }
    // The swap is reached only when every copy succeeded; otherwise the day folder has not been
    // touched.
    ok = ok && swapIn(&why);
    if (!ok) {
        removeTree(fresh_);
        qWarning().noquote() << "backup failed:" << why;
        msgbox(u'S' + shownRoot()
               + localText(QStringLiteral("資料被暫用或是檔案不存在，請確定其他人都退出系統或檢查目錄"),
                           QStringLiteral("Data temporary file not exist, make sure that other people have to exit the "
                                          "system or check the directory")));
        return true;
    }
    msgbox(localText(QStringLiteral("S備份完成,請離開系統,重新進入!"),
                     QStringLiteral("SBackup is complete,please leave the system,re-enter!")));
    return true;
}

} // namespace

int backupWeekday(const QDate& date)
{
    return date.dayOfWeek(); // Qt counts 1 Monday to 7 Sunday, as the day folders do
}

bool runBackup(const BackupOptions& options)
{
    return BackupRun(options).run();
}

bool backup7()
{
    // Default options: no brackets around the root and no callback before each file.
    return runBackup({});
}

bool backupcld()
{
    BackupOptions o;
    o.bracketRoot = true;
    return runBackup(o);
}

QVariant runBackup7(const QVariantList&)
{
    return backup7();
}

QVariant runBackupcld(const QVariantList&)
{
    return backupcld();
}

} // namespace kv::runtime
