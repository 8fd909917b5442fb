// schema/datamaintenance.cpp
#include "schema/datamaintenance.h"

#include "schema/databaseguard.h"
#include "schema/index.h"
#include "schema/indexsa.h"
#include "schema/indexsi.h"
#include "schema/tablerestore.h"

#include "framework/formset.h"
#include "framework/maintenance.h"

#include "runtime/caller.h"
#include "runtime/language.h"
#include "runtime/msgbox.h"
#include "runtime/tables.h"

#include "platform/db/container.h"
#include "platform/db/databasecopy.h"
#include "platform/db/session.h"
#include "platform/db/sqlutil.h"
#include "platform/os/clock.h"
#include "platform/os/pathmap.h"
#include "platform/script/scripthost.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryDir>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sqlite3.h>
#include <unistd.h>

using kv::db::Container;
using kv::runtime::localText;
using kv::runtime::msgbox;

namespace kv::schema {

namespace {

const QString kSa = QStringLiteral("sa");
const QString kSi = QStringLiteral("si");

// A passing note.
void note(const QString& text)
{
    msgbox(u'C' + text);
}

// A file or folder of a folder found without case ("SA.DB" is sa.db); the name as given when
// there is none.
QString fileIn(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    for (const QString& f : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        if (f.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(f);
    return dir.filePath(name);
}

// Journals, super-journals and lock files belong to the databases while they are open: a hot
// journal beside a copy would roll the copy back when it is opened, and a lock file holds no
// data.
bool isCompanion(const QString& name)
{
    const QString n = name.toLower();
    return n.endsWith(QStringLiteral("-journal")) || n.endsWith(QStringLiteral("-wal")) || n.endsWith(QStringLiteral("-shm"))
        || n.contains(QStringLiteral("-mj")) || n.endsWith(QStringLiteral(".lck"));
}

bool isDatabaseFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3", 16);
}

bool syncPath(const QString& path, bool folder)
{
    const int fd = ::open(QFile::encodeName(path).constData(), folder ? (O_RDONLY | O_DIRECTORY) : O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// A plain file copied, flushed to the disk and checked by its size.
bool copyFile(const QString& from, const QString& to, QString* error)
{
    QFile::remove(to);
    if (!QFile::copy(from, to) || !syncPath(to, false) || QFileInfo(to).size() != QFileInfo(from).size()) {
        *error = QStringLiteral("Cannot copy %1 to %2").arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to));
        return false;
    }
    return true;
}

// Every file of the folder erased (the folder made when missing); its subfolders stay.
bool emptyFolder(const QString& folder, QString* error)
{
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("Cannot create the folder %1").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    QDir dir(folder);
    for (const QString& f : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!dir.remove(f)) {
            *error = QStringLiteral("Cannot erase %1").arg(QDir::toNativeSeparators(dir.filePath(f)));
            return false;
        }
    }
    return true;
}

// Every file of the data folder copied into `to`: each database by SQLite's online backup
// (one consistent state even while another station writes) and checked; other files as they
// are.
bool copyDataFolder(const QString& data, const QString& to, QString* error)
{
    const QDir dir(data);
    for (const QString& f : dir.entryList(QDir::Files | QDir::Hidden)) {
        if (isCompanion(f))
            continue;
        const QString from = dir.filePath(f), target = QDir(to).filePath(f);
        const bool ok = isDatabaseFile(from) ? kv::db::copyDatabaseFile(from, target, error) : copyFile(from, target, error);
        if (!ok) {
            if (error->isEmpty())
                *error = QStringLiteral("Cannot copy %1").arg(QDir::toNativeSeparators(from));
            return false;
        }
    }
    return syncPath(to, true);
}

// The files of a folder copied as they are (the copies of bak, checked already, into the
// dated folder).
bool copyFiles(const QString& from, const QString& to, QString* error)
{
    const QDir dir(from);
    for (const QString& f : dir.entryList(QDir::Files | QDir::Hidden))
        if (!copyFile(dir.filePath(f), QDir(to).filePath(f), error))
            return false;
    return syncPath(to, true);
}

// The tables of a database file that the list names, read without writing to the file.
QSet<QString> listedTablesIn(const QString& file)
{
    QSet<QString> out;
    if (!QFileInfo(file).isFile())
        return out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        const QStringList tables = Container::readTables(db, QString());
        for (const MaintainedTable& t : maintainedTables())
            if (tables.contains(t.name, Qt::CaseInsensitive))
                out << t.name;
    }
    sqlite3_close_v2(db);
    return out;
}

// The list a run writes into the dated folder: what the new structure did not take as it was.
bool writeRestoreLog(const QString& file, const QString& from, const std::vector<RestoreLoss>& losses, QString* error)
{
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) {
        *error = f.errorString();
        return false;
    }
    QString text = QStringLiteral("# Values the new structure did not take as they were, restored from %1\n"
                                  "# table\trecord\tcolumn\tvalue\tstored\n")
                       .arg(QDir::toNativeSeparators(from));
    for (const RestoreLoss& l : losses)
        text += QStringLiteral("%1\t%2\t%3\t%4\t%5%6\n")
                    .arg(l.table)
                    .arg(l.record)
                    .arg(l.column, l.value, l.storedEmpty ? QStringLiteral("empty: ") : QString(), l.what);
    f.write(text.toUtf8());
    if (!f.commit()) {
        *error = f.errorString();
        return false;
    }
    return true;
}

// Both databases of the data folder held by this run: nobody may come in from the check until
// the run has ended. A database without a container file is no refusal.
struct Holds
{
    std::unique_ptr<DatabaseGuard> guard[2];
};

// Holds both; false with the message that names the first database someone has open, or with
// the reason the hold could not be tried.
bool holdBoth(const QString& data, Holds& holds, QString* error)
{
    const QString names[2] = {kSa, kSi};
    for (int i = 0; i < 2; ++i) {
        QString e;
        holds.guard[i] = DatabaseGuard::take(data, names[i], &e);
        if (!holds.guard[i] && QFileInfo::exists(fileIn(data, names[i] + QStringLiteral(".db")))) {
            *error = e;
            return false;
        }
    }
    return true;
}

} // namespace

const std::vector<MaintainedTable>& maintainedTables()
{
    static const std::vector<MaintainedTable> list{
        {kSa, QStringLiteral("ADDR")},    {kSa, QStringLiteral("SALES")},   {kSa, QStringLiteral("WITEM")},
        {kSi, QStringLiteral("dayin")},   {kSi, QStringLiteral("dayitem")}, {kSi, QStringLiteral("seqno")},
        {kSi, QStringLiteral("wordset")}, {kSi, QStringLiteral("wordset8")}, {kSi, QStringLiteral("brcard")},
        {kSi, QStringLiteral("brcitem")},
    };
    return list;
}

int maintenanceBarWidth(int width, int step)
{
    return int(qint64(width) * step / 10);
}

QString maintenancePercent(int step)
{
    return QStringLiteral("%1%").arg(step * 10, 4);
}

QString datedFolderName(const QDateTime& moment)
{
    return moment.toString(QStringLiteral("yyyyMMdd_HHmmss"));
}

QString freeDatedFolder(const QString& bak, const QDateTime& moment)
{
    const QString base = datedFolderName(moment);
    QString path = QDir(bak).filePath(base);
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(bak).filePath(QStringLiteral("%1_%2").arg(base).arg(n));
    return path;
}

RestoreSource restoreSource(const QString& boxText, const QString& workFolder)
{
    const QString box = boxText.trimmed();
    const QString data = dataFolderOf(workFolder);
    if (box.compare(QStringLiteral("BAK\\"), Qt::CaseInsensitive) == 0)
        return {fileIn(workFolder, QStringLiteral("bak")), box};
    if (box == QStringLiteral("SMP\\"))
        return {fileIn(workFolder, QStringLiteral("SMP")), box};
    if (box.isEmpty())
        return {data, QStringLiteral("data\\")};
    // The text with a table's name joined behind it names that table: only a folder that ends
    // with a separator can hold one.
    if (!box.endsWith(u'\\') && !box.endsWith(u'/'))
        return {QString(), box};
    const bool absolute = box.startsWith(u'\\') || box.startsWith(u'/') || (box.size() > 1 && box[1] == u':');
    if (absolute)
        return {kv::os::findPath(box), box};
    QString relative = box;
    relative.replace(u'\\', u'/');
    return {kv::os::findPath(QDir::cleanPath(QDir(data).filePath(relative)) + u'/'), box};
}

DataMaintenance::DataMaintenance(kv::framework::FormSet& set, const QString& workFolder)
    : set_(set), work_(workFolder)
{
}

DataMaintenance::~DataMaintenance() = default;

QString DataMaintenance::dataFolder() const
{
    return dataFolderOf(work_);
}

QString DataMaintenance::bakFolder() const
{
    return fileIn(work_, QStringLiteral("bak"));
}

void DataMaintenance::showProgress(int width, const QString& text)
{
    Q_UNUSED(width);
    Q_UNUSED(text);
}

void DataMaintenance::progress(int step)
{
    showProgress(maintenanceBarWidth(progressBarWidth(), step), maintenancePercent(step));
}

void DataMaintenance::finished()
{
    showProgress(progressBarWidth(), QString::fromUtf16(kMaintenanceDone));
}

bool DataMaintenance::runCommand(const QString& command)
{
    const kv::script::ScriptResult r = set_.scriptHost().runCommand(command);
    if (!r.ok()) {
        qWarning().noquote() << "autondx:" << r.error.text();
        msgbox(u'W' + r.error.text());
        return false;
    }
    return true;
}

void DataMaintenance::close()
{
    set_.session().closeAll();
    set_.release();
}

void DataMaintenance::maintain(const QString& boxText)
{
    using kv::framework::MaintenanceBox;
    const MaintenanceBox box = kv::framework::parseMaintenanceBox(boxText);
    if (box.kind == MaintenanceBox::Command) {
        if (runCommand(box.command)) {
            msgbox(QStringLiteral("S完成") + box.command + QStringLiteral("指令,請繼續<@QUIT結束>"));
            set_.refreshForm();
        }
        focusBox();
        return;
    }
    if (box.kind == MaintenanceBox::Quit) {
        msgbox(QStringLiteral("S結束資料維護"));
        return;
    }

    kv::db::DataSession& session = set_.session();
    session.closeAll();
    const QString data = dataFolder();
    // Both databases are held from the start: a station still in the program counts, even an
    // idle one, before any table is touched.
    std::unique_ptr<Container> held[2];
    const QString names[2] = {kSa, kSi};
    auto hold = [&]() -> bool {
        for (int i = 0; i < 2; ++i) {
            const QString file = fileIn(data, names[i] + QStringLiteral(".db"));
            QString e;
            if (!QFileInfo::exists(file)) {
                msgbox(u'W' + QStringLiteral("File %1 does not exist.").arg(QDir::toNativeSeparators(file)));
                return false;
            }
            held[i] = Container::open(file, true, &e);
            if (!held[i]) {
                msgbox(u'W' + DatabaseGuard::inUseMessage(names[i]));
                close();
                return false;
            }
        }
        return true;
    };
    auto fail = [&](const QString& why) {
        held[0].reset();
        held[1].reset();
        qWarning().noquote() << "autondx:" << why;
        msgbox(u'W' + why);
        session.closeAll();
    };
    if (!hold())
        return;

    const std::vector<MaintainedTable>& tables = maintainedTables();
    for (size_t k = 0; k < tables.size(); ++k) {
        const MaintainedTable& t = tables[k];
        const int i = t.database == kSa ? 0 : 1;
        QString e;
        if (!held[i]->table(t.name)) {
            fail(QStringLiteral("File '%1' does not exist.").arg(t.name));
            return;
        }
        if (box.kind == MaintenanceBox::Zap && !held[i]->zap(t.name, &e)) {
            fail(e);
            return;
        }
        if (box.kind == MaintenanceBox::Demo)
            msgbox(QStringLiteral("Y範例資料產生"));
        if (box.kind == MaintenanceBox::TableCommand && box.table == t.name) {
            // The command works through the window's data session, which can open the
            // databases only while this run lets them go; they are held again afterwards.
            held[0].reset();
            held[1].reset();
            kv::runtime::Caller caller(session);
            caller.cTablename = t.name;
            session.selectSlot(0);
            if (!kv::runtime::openonly(caller, &e)) {
                qWarning().noquote() << "autondx:" << e;
                msgbox(u'W' + DatabaseGuard::inUseMessage(t.database));
                close();
                return;
            }
            const bool ran = runCommand(box.command);
            session.closeAll();
            if (!ran) {
                focusBox();
                return;
            }
            if (!hold())
                return;
        }
        if (!held[i]->reindex(t.name, &e)) {
            fail(e.isEmpty() ? QStringLiteral("Cannot reindex %1").arg(t.name) : e);
            return;
        }
        // The pack: the rows removed from a database's tables give their room back once, after
        // its last table, rather than the file being rewritten once for every table.
        const bool lastOfDatabase = k + 1 == tables.size() || tables[k + 1].database != t.database;
        if (lastOfDatabase && !kv::db::sql::execSimple(held[i]->handle(), QStringLiteral("VACUUM"), &e)) {
            fail(e);
            return;
        }
        progress(int(k) + 1);
    }
    finished();
    msgbox(QStringLiteral("S資料索引完成"));
    held[0].reset();
    held[1].reset();
    close();
}

void DataMaintenance::update(const QString& boxText)
{
    const QString box = boxText.trimmed();
    kv::db::DataSession& session = set_.session();
    const QString data = dataFolder();
    const QString bak = bakFolder();
    QString e;
    auto fail = [&](const QString& why) {
        qWarning().noquote() << "autondx:" << why;
        msgbox(u'W' + why);
        session.closeAll();
    };

    note(QStringLiteral("資料整理中,請稍後!"));
    session.closeAll();
    if (!emptyFolder(bak, &e) || !copyDataFolder(data, bak, &e))
        return fail(e);

    note(QStringLiteral("資料庫離線檢查中,請稍後!"));
    Holds holds;
    if (!holdBoth(data, holds, &e)) {
        msgbox(u'W' + e);
        close();
        return;
    }

    note(QStringLiteral("資料備份中(1)......,請稍後!"));
    session.closeAll();
    if (!emptyFolder(bak, &e) || !copyDataFolder(data, bak, &e))
        return fail(e);
    note(QStringLiteral("資料備份中(2)......,請稍後!"));
    const QString dated = freeDatedFolder(bak, kv::os::Clock::now());
    if (!QDir().mkpath(dated) || !copyFiles(bak, dated, &e))
        return fail(e.isEmpty() ? QStringLiteral("Cannot create the folder %1").arg(QDir::toNativeSeparators(dated)) : e);

    // The source is looked at before anything is rebuilt: a source that cannot give any rows
    // back would leave every table empty.
    const bool fresh = box == QStringLiteral("NEW");
    RestoreSource source;
    if (!fresh) {
        source = restoreSource(box, work_);
        const QString shown = source.shown;
        if (!source.folder.isEmpty() && QFileInfo(source.folder).canonicalFilePath() == QFileInfo(data).canonicalFilePath()) {
            msgbox(localText(QStringLiteral("W回覆來源%1即是資料目錄,資料結構未更新").arg(shown),
                             QStringLiteral("WThe source %1 is the data folder itself; the structure was not updated").arg(shown)));
            session.closeAll();
            focusBox();
            return;
        }
        if (source.folder.isEmpty()
            || (listedTablesIn(fileIn(source.folder, QStringLiteral("sa.db"))).isEmpty()
                && listedTablesIn(fileIn(source.folder, QStringLiteral("si.db"))).isEmpty())) {
            msgbox(localText(QStringLiteral("W回覆來源%1沒有任何資料表,資料結構未更新").arg(shown),
                             QStringLiteral("WThe source %1 holds none of the tables; the structure was not updated").arg(shown)));
            session.closeAll();
            focusBox();
            return;
        }
    }

    // The new databases are built and filled beside the data (in a folder of the data folder,
    // so on the same disk) and only then put in the place of the old ones: a failure on the way
    // leaves the data folder as it was.
    QDir().mkpath(data);
    QTemporaryDir stage(QDir(data).filePath(QStringLiteral(".autondx-XXXXXX")));
    if (!stage.isValid())
        return fail(stage.errorString());
    const QString staged = stage.path();
    if (!_indexsa(staged, {}, &e) || !_indexsi(staged, {}, &e))
        return fail(e);

    std::vector<RestoreLoss> losses;
    if (!fresh) {
        note(QStringLiteral("資料回覆中請稍後!"));
        const std::vector<MaintainedTable>& tables = maintainedTables();
        size_t k = 0;
        for (const QString& database : {kSa, kSi}) {
            auto target = Container::open(containerPath(staged, database), true, &e);
            if (!target)
                return fail(e);
            sqlite3* h = target->handle();
            kv::db::sql::execSimple(h, QStringLiteral("PRAGMA main.cache_size=-131072"), nullptr);
            const QString from = fileIn(source.folder, database + QStringLiteral(".db"));
            const bool attached = QFileInfo(from).isFile() && [&] {
                kv::db::sql::Statement attach(h, QStringLiteral("ATTACH DATABASE ? AS src"));
                attach.bindText(1, from);
                return attach.run() || (e = attach.error(), false);
            }();
            if (QFileInfo(from).isFile() && !attached)
                return fail(e);
            if (attached)
                kv::db::sql::execSimple(h, QStringLiteral("PRAGMA src.cache_size=-65536"), nullptr);
            if (!kv::db::sql::execSimple(h, QStringLiteral("BEGIN IMMEDIATE"), &e))
                return fail(e);
            for (; k < tables.size() && tables[k].database == database; ++k) {
                const QString& name = tables[k].name;
                if (attached && restoreTable(h, QStringLiteral("src"), name, &losses, &e) < 0)
                    return fail(e);
                // The table was just filled, so it has no removed rows to pack; its tags are
                // built again over the rows it now holds.
                if (!target->reindex(name, &e))
                    return fail(e.isEmpty() ? QStringLiteral("Cannot reindex %1").arg(name) : e);
                progress(int(k) + 1);
            }
            if (!kv::db::sql::execSimple(h, QStringLiteral("COMMIT"), &e))
                return fail(e);
            if (attached)
                kv::db::sql::execSimple(h, QStringLiteral("DETACH DATABASE src"), nullptr);
        }
    }

    // In place of the old databases, each by one rename while nobody can be in. An old
    // journal goes first: beside the new file it would roll it back into the old one.
    for (const QString& database : {kSa, kSi}) {
        const QString from = containerPath(staged, database);
        const QString to = fileIn(data, database + QStringLiteral(".db"));
        QFile::remove(to + QStringLiteral("-journal"));
        if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
            return fail(QStringLiteral("Cannot put %1 in place: %2").arg(QDir::toNativeSeparators(to),
                                                                           QString::fromLocal8Bit(std::strerror(errno))));
    }
    syncPath(data, true);

    if (!fresh) {
        finished();
        if (!losses.empty()) {
            const QString log = QDir(dated).filePath(QStringLiteral("restore.log"));
            const QString shown = QStringLiteral("bak\\%1\\restore.log").arg(QFileInfo(dated).fileName());
            if (!writeRestoreLog(log, source.folder, losses, &e))
                qWarning().noquote() << "autondx: restore.log:" << e;
            msgbox(localText(QStringLiteral("W%1個欄位值未依原值存入新結構,清單見%2").arg(losses.size()).arg(shown),
                             QStringLiteral("W%1 values were not stored as they stood in the new structure; see %2")
                                 .arg(losses.size())
                                 .arg(shown)));
        }
    }
    msgbox(QStringLiteral("S資料結構更新完成"));
    close();
}

} // namespace kv::schema
