// tests/schema/test_setup.cpp: the installer's step, run as its own program in a working folder.
#include "tests/schema/fixture.h"

#include "schema/databaseguard.h"
#include "schema/index.h"
#include "schema/schemadump.h"

#include "platform/db/container.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace kv::schema;
using namespace kv::schema::test;

class TestSetup : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir_;
    static QString binary() { return qEnvironmentVariable("KV_BINARY_DIR") + QStringLiteral("/schema/kvsetup"); }
    struct Run
    {
        int exitCode = -1;
        QString out, err;
    };
    static Run run(const QString& program, const QStringList& args, const QString& folder)
    {
        QProcess p;
        p.setWorkingDirectory(folder);
        p.start(program, args);
        Run r;
        if (!p.waitForFinished(60000))
            return r;
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        QVERIFY2(QFile::exists(binary()), qPrintable(binary()));
    }

    // A fresh working folder gets data with both databases, empty, and the notes are printed.
    void buildsInWorkingFolder()
    {
        const QString work = dir_.filePath("fresh");
        QVERIFY(QDir().mkpath(work));
        const Run r = run(binary(), {}, work);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out.split(u'\n', Qt::SkipEmptyParts), expectedNotes());
        const QString data = dataFolderOf(work);
        QCOMPARE(dumpDatabase(data, "sa"), dumpDefinitions("sa"));
        QCOMPARE(dumpDatabase(data, "si"), dumpDefinitions("si"));
    }

    // Another workstation (here: this process) holding si keeps the setup from replacing
    // either database.
    void refusesWhileAnotherStationIsIn()
    {
        const QString work = dir_.filePath("shared");
        QVERIFY(QDir().mkpath(work));
        QCOMPARE(run(binary(), {}, work).exitCode, 0);
        const QString data = dataFolderOf(work);
        QString error;
        QVERIFY2(fillEveryTable(data, "sa", &error), qPrintable(error));
        const QByteArray saBefore = fileBytes(containerPath(data, "sa"));
        auto station = kv::db::Container::open(containerPath(data, "si"), false, &error);
        QVERIFY2(station, qPrintable(error));
        const Run r = run(binary(), {}, work);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err.trimmed(), DatabaseGuard::inUseMessage("si"));
        QCOMPARE(r.out, QString());
        QCOMPARE(fileBytes(containerPath(data, "sa")), saBefore);
    }

    // The run command's preparation of a fresh working folder builds the databases.
    void prepareWorkdirBuildsData()
    {
        const QString script = qEnvironmentVariable("KV_SOURCE_DIR") + QStringLiteral("/scripts/prepare-workdir.sh");
        QVERIFY(QFile::exists(script));
        const QString work = dir_.filePath("installed");
        const Run r = run(QStringLiteral("bash"), {script, qEnvironmentVariable("KV_BINARY_DIR"), work}, dir_.path());
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const QString data = dataFolderOf(work);
        QCOMPARE(dumpDatabase(data, "sa"), dumpDefinitions("sa"));
        QCOMPARE(dumpDatabase(data, "si"), dumpDefinitions("si"));
    }
};

QTEST_GUILESS_MAIN(TestSetup)
#include "test_setup.moc"
