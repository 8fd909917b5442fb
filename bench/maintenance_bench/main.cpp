// maintenance_bench [WORKDIR] [--backup-only]
// Builds both databases in WORKDIR (a temporary folder when none is given), fills dayitem with
// 1,000,000 rows and brcitem with 500,000, then times and prints side by side:
// - the exit backup (backup7, the day folder filled beside the old one and swapped in) against
//   a plain copy of the same files, three runs each in alternating order, their medians;
// - the data maintenance's structure update from bak (the data folder copied into bak twice
//   and into a dated folder, both databases built anew beside it, every table filled again
//   from the copy and reindexed, the new databases put in place) against what the sqlite3
//   shell does with the same data: a .backup of each database and one INSERT ... SELECT per
//   table into databases just built empty, the best of three each.
#include "runtime/backup.h"
#include "schema/datamaintenance.h"
#include "runtime/globals.h"
#include "runtime/uiservice.h"
#include "schema/index.h"
#include "schema/tabledefs.h"

#include "framework/formset.h"

#include "platform/db/session.h"
#include "platform/os/clock.h"
#include "platform/os/pathmap.h"

#include "bench/peakmemory.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include <vector>

using kv::db::Value;

namespace {

// Shows nothing and answers every question with its first button (Yes).
class QuietUi : public kv::runtime::UiService
{
public:
    int message(const kv::runtime::MessageRequest& r) override
    {
        if (r.kind == u'W' || r.text.contains(QStringLiteral("資料被暫用")))
            std::fprintf(stderr, "%s\n", qPrintable(r.text));
        return kv::runtime::answersOf(r.buttons).first();
    }
    void waitNote(const QString&) override {}
    void passingNote(const QString&) override {}
    void clearNotes() override {}
    bool openForm(const QString&, const QVariantList&, QVariant*) override { return false; }
};

// One row of values for every field of a table, made in SQL from the row number i.
QString selectList(const kv::db::TableDef& t)
{
    QStringList cols;
    for (const kv::db::FieldDef& f : t.fields) {
        switch (f.type) {
        case kv::db::FieldType::Character:
            cols << QStringLiteral("substr('S' || (i % 5000) || '-' || i, 1, %1)").arg(f.width);
            break;
        case kv::db::FieldType::Numeric:
        case kv::db::FieldType::Integer:
            cols << QStringLiteral("i % 97");
            break;
        case kv::db::FieldType::Date:
            cols << QStringLiteral("date('2024-01-01', '+' || (i % 365) || ' days')");
            break;
        case kv::db::FieldType::Logical:
            cols << QStringLiteral("0");
            break;
        default:
            cols << QStringLiteral("''");
            break;
        }
    }
    return cols.join(QStringLiteral(", "));
}

bool fill(const QString& dbFile, const QString& table, int rows)
{
    const auto def = kv::schema::tableDefinition(table);
    if (!def)
        return false;
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(dbFile).constData(), &db) != SQLITE_OK)
        return false;
    kv::db::DataSession::registerFunctions(db);
    QStringList names;
    for (const auto& f : def->fields)
        names << f.name;
    const QString sql = QStringLiteral("BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                       "INSERT INTO %2(%3) SELECT %4 FROM n; COMMIT;")
                            .arg(rows)
                            .arg(table, names.join(u','), selectList(*def));
    char* msg = nullptr;
    const bool ok = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &msg) == SQLITE_OK;
    if (!ok)
        std::fprintf(stderr, "%s: %s\n", qPrintable(table), msg);
    sqlite3_free(msg);
    sqlite3_close(db);
    return ok;
}

bool copyFile(const QString& from, const QString& to)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const int fd = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    qint64 n;
    while ((n = in.read(buffer.data(), buffer.size())) > 0)
        if (::write(fd, buffer.constData(), size_t(n)) != n)
            return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// A plain copy of the backup's files into a fresh folder, each file flushed to the disk as the
// backup flushes its copies.
double plainCopy(const QString& work, const QString& target)
{
    QDir(target).removeRecursively();
    QElapsedTimer t;
    t.start();
    for (const char* sub : {"rpt", "data", "prg"}) {
        const QString from = QDir(work).filePath(QString::fromLatin1(sub));
        const QString to = QDir(target).filePath(QString::fromLatin1(sub));
        QDir().mkpath(to);
        for (const QString& f : QDir(from).entryList(QDir::Files))
            copyFile(QDir(from).filePath(f), QDir(to).filePath(f));
    }
    copyFile(QDir(work).filePath(QStringLiteral("sysinit.ovl")), QDir(target).filePath(QStringLiteral("sysinit.ovl")));
    return double(t.nsecsElapsed()) / 1e9;
}

// The sqlite3 shell's way over the same data: ".backup" of each database into a folder, then
// one INSERT ... SELECT per table into the databases built empty beforehand (not timed), with
// the program's text order registered, which the new tables' tags need.
double plainRestore(const QString& work, const QString& target)
{
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    QString error;
    if (!kv::schema::_index(target, [](const QString&) {}, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 0;
    }
    const QString data = kv::schema::dataFolderOf(work);
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    QElapsedTimer t;
    t.start();
    for (const QString& database : kv::schema::databaseNames()) {
        const QString file = QDir(data).filePath(database + QStringLiteral(".db"));
        const QString copy = QDir(target).filePath(database + QStringLiteral(".bak"));
        if (!shell.isEmpty()) {
            QProcess::execute(shell, {file, QStringLiteral(".backup '%1'").arg(copy)});
        } else {
            sqlite3 *from = nullptr, *to = nullptr;
            sqlite3_open(QFile::encodeName(file).constData(), &from);
            sqlite3_open(QFile::encodeName(copy).constData(), &to);
            sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main");
            sqlite3_backup_step(b, -1);
            sqlite3_backup_finish(b);
            sqlite3_close(from);
            sqlite3_close(to);
        }
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(QDir(kv::schema::dataFolderOf(target)).filePath(database + QStringLiteral(".db"))).constData(),
                     &db);
        kv::db::DataSession::registerFunctions(db);
        QString sql = QStringLiteral("ATTACH DATABASE '%1' AS src; BEGIN;").arg(copy);
        for (const kv::db::TableDef& def : kv::schema::tableDefinitions(database)) {
            QStringList names;
            for (const auto& f : def.fields)
                names << f.name;
            sql += QStringLiteral("INSERT INTO main.%1(%2) SELECT %2 FROM src.%1;").arg(def.name, names.join(u','));
        }
        sql += QStringLiteral("COMMIT;");
        char* msg = nullptr;
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &msg) != SQLITE_OK)
            std::fprintf(stderr, "%s\n", msg);
        sqlite3_free(msg);
        sqlite3_close(db);
    }
    return double(t.nsecsElapsed()) / 1e9;
}

double structureUpdate(const QString& work)
{
    kv::framework::FormSet set(QStringLiteral("autondx"));
    kv::schema::DataMaintenance run(set, work);
    QElapsedTimer t;
    t.start();
    run.update(QStringLiteral("BAK\\"));
    const double s = double(t.nsecsElapsed()) / 1e9;
    // The dated folders of the runs, which the clock stopped in the bench names alike.
    const QString bak = QDir(work).filePath(QStringLiteral("bak"));
    for (const QString& d : QDir(bak).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        QDir(QDir(bak).filePath(d)).removeRecursively();
    return s;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double backup()
{
    QElapsedTimer t;
    t.start();
    kv::runtime::backup7();
    return double(t.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temp;
    const QString work = argc > 1 && !QString::fromLocal8Bit(argv[1]).startsWith(u'-') ? QDir(QString::fromLocal8Bit(argv[1])).absolutePath() : temp.path();
    QDir().mkpath(work);
    QDir::setCurrent(work);
    kv::runtime::setUi(std::make_unique<QuietUi>());
    QString error;
    if (!kv::schema::_index(work, [](const QString&) {}, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const QString data = kv::schema::dataFolderOf(work);
    if (!fill(QDir(data).filePath(QStringLiteral("si.db")), QStringLiteral("dayitem"), 1000000)
        || !fill(QDir(data).filePath(QStringLiteral("si.db")), QStringLiteral("brcitem"), 500000))
        return 1;
    for (const char* sub : {"rpt", "prg"}) {
        QDir().mkpath(QDir(work).filePath(QString::fromLatin1(sub)));
        for (int i = 0; i < 30; ++i) {
            QFile f(QDir(work).filePath(QStringLiteral("%1/file%2.txt").arg(QString::fromLatin1(sub)).arg(i)));
            f.open(QIODevice::WriteOnly);
            f.write(QByteArray(20000, 'x'));
        }
    }
    QFile settings(QDir(work).filePath(QStringLiteral("sysinit.ovl")));
    settings.open(QIODevice::WriteOnly);
    settings.write("{\"format\":\"sysinit\",\"version\":1,\"variables\":{}}");
    settings.close();

    const QString drive = QDir(work).filePath(QStringLiteral("drive-d"));
    QDir().mkpath(drive);
    kv::os::PathConfig c = kv::os::defaultPathConfig();
    c.drives.insert(u'D', drive);
    kv::os::setPathConfig(c);
    auto& g = kv::runtime::globals();
    g.declare(QStringLiteral("_xSysmark0"), Value::text(QString(500, u'0')));
    g.declare(QStringLiteral("_xBkdisk"), Value::text(QStringLiteral("D")));
    g.declare(QStringLiteral("_xBkdir"), Value::text(QStringLiteral("KV_BACK")));
    g.declare(QStringLiteral("_xProgram"), Value::text(QStringLiteral("KVSI")));
    kv::os::Clock::set(QDateTime(QDate(2024, 5, 5), QTime(18, 0)));

    qint64 bytes = 0;
    for (const QString& f : QDir(data).entryList(QDir::Files))
        bytes += QFileInfo(QDir(data).filePath(f)).size();
    std::printf("data folder: %.1f MB (dayitem 1,000,000 rows, brcitem 500,000 rows)\n", double(bytes) / 1e6);

    backup(); // the first run makes the root and its day folders
    // Alternating which goes first, so that neither always finds the system's cache and the
    // disk in the state the other left; the medians are compared.
    std::vector<double> copies, backups;
    const QString plain = QDir(work).filePath(QStringLiteral("plain"));
    for (int i = 0; i < 3; ++i) {
        if (i % 2 == 0) {
            copies.push_back(plainCopy(work, plain));
            backups.push_back(backup());
        } else {
            backups.push_back(backup());
            copies.push_back(plainCopy(work, plain));
        }
        std::printf("  run %d: plain copy %.3f s, backup7 %.3f s\n", i + 1, copies.back(), backups.back());
    }
    const double medianCopy = median(copies), medianBackup = median(backups);
    std::printf("plain copy:  %.3f s (median of %zu)\n", medianCopy, copies.size());
    std::printf("backup7:     %.3f s  (%.2f times the plain copy; goal 1.5)\n", medianBackup, medianBackup / medianCopy);
    QDir(QDir(work).filePath(QStringLiteral("plain"))).removeRecursively();
    QDir(drive).removeRecursively();
    if (app.arguments().contains(QStringLiteral("--backup-only")))
        return 0;

    double bestShell = 1e9, bestUpdate = 1e9;
    for (int i = 0; i < 3; ++i) {
        bestShell = std::min(bestShell, plainRestore(work, QDir(work).filePath(QStringLiteral("shell"))));
        bestUpdate = std::min(bestUpdate, structureUpdate(work));
    }
    QDir(QDir(work).filePath(QStringLiteral("shell"))).removeRecursively();
    kv::db::DataSession check(data);
    const qint64 rows = check.scalar(QStringLiteral("SELECT count(*) FROM dayitem")).toInt()
        + check.scalar(QStringLiteral("SELECT count(*) FROM brcitem")).toInt();
    std::printf("sqlite3 .backup + INSERT ... SELECT per table: %.3f s\n", bestShell);
    std::printf("structure update:  %.3f s  (%.2f times the shell's way; goal 3; %lld rows back)\n", bestUpdate,
                bestUpdate / bestShell, static_cast<long long>(rows));
    std::printf("peak memory: %ld MB\n", peakKb() / 1024);
    return 0;
}
