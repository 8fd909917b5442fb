// tests/schema/test_setup.cpp: the installer's step, run as its own program in a working folder.
#include "tests/schema/fixture.h"

#include "schema/databaseguard.h"
#include "schema/index.h"
#include "schema/schemadump.h"

#include "platform/db/container.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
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
    static QString prepareScript() { return qEnvironmentVariable("KV_SOURCE_DIR") + QStringLiteral("/scripts/prepare-workdir.sh"); }
    static QString dictionary() { return qEnvironmentVariable("KV_BINARY_DIR") + QStringLiteral("/schema/wordset.txt"); }
    // The rows of the dictionary file the build generates.
    static int dictionaryRows()
    {
        QFile f(dictionary());
        int rows = 0;
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray& line : f.readAll().split('\n'))
                rows += !line.trimmed().isEmpty() && !line.startsWith('#');
        return rows;
    }
    // The listing of si as a preparation leaves it: the definitions, with the keyboard
    // dictionary's rows.
    static QString preparedSi()
    {
        static const QRegularExpression wordset(QStringLiteral("TABLE wordset \\(\\d+ columns, (0) rows\\)"),
                                                QRegularExpression::CaseInsensitiveOption);
        QString dump = dumpDefinitions("si");
        const QRegularExpressionMatch m = wordset.match(dump);
        if (m.hasMatch())
            dump.replace(m.capturedStart(1), m.capturedLength(1), QString::number(dictionaryRows()));
        return dump;
    }
    // sa as the definitions give it, with the sample address tree the preparation fills in.
    static QString preparedSa()
    {
        static const QRegularExpression addr(QStringLiteral("TABLE addr \\(\\d+ columns, (0) rows\\)"),
                                             QRegularExpression::CaseInsensitiveOption);
        QFile f(QDir(qEnvironmentVariable("KV_SOURCE_DIR")).filePath(QStringLiteral("install/addr.txt")));
        int nodes = 0;
        if (f.open(QIODevice::ReadOnly | QIODevice::Text))
            for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n'))
                if (!line.trimmed().isEmpty() && !line.startsWith(u'#'))
                    ++nodes;
        QString dump = dumpDefinitions("sa");
        const QRegularExpressionMatch m = addr.match(dump);
        if (m.hasMatch())
            dump.replace(m.capturedStart(1), m.capturedLength(1), QString::number(nodes));
        return dump;
    }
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
        QVERIFY2(QFile::exists(prepareScript()), qPrintable(prepareScript()));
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

    // Given a dictionary file, the setup fills the keyboard dictionary from it, all rows or,
    // for a file with a line that is no row, none.
    void fillsTheDictionary_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("rows");
        QTest::newRow("rows") << QByteArray("# words\n八\tㄅ\tㄚ\n\n拔\tㄅ\tㄚ\tˊ\n") << 0 << "TABLE WORDSET (6 columns, 2 rows)";
        QTest::newRow("a line that is no row") << QByteArray("八\tㄅ\tㄚ\n拔\n") << 1 << "TABLE WORDSET (6 columns, 0 rows)";
    }
    void fillsTheDictionary()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, exitCode);
        QFETCH(QString, rows);
        const QString work = dir_.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_'));
        QVERIFY(QDir().mkpath(work));
        QFile f(QDir(work).filePath("words.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
        f.close();
        const Run r = run(binary(), {f.fileName()}, work);
        QCOMPARE(r.exitCode, exitCode);
        if (exitCode)
            QVERIFY2(r.err.contains(QStringLiteral("line 2")), qPrintable(r.err));
        QVERIFY2(dumpDatabase(dataFolderOf(work), "si").contains(rows, Qt::CaseInsensitive), qPrintable(rows));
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

    // The run command's preparation of a fresh working folder builds the databases, also when
    // it is given both folders relative to where it is started.
    void prepareWorkdirBuildsData_data()
    {
        QTest::addColumn<bool>("relative");
        QTest::newRow("absolute folders") << false;
        QTest::newRow("relative folders") << true;
    }
    void prepareWorkdirBuildsData()
    {
        QFETCH(bool, relative);
        const QString name = relative ? QStringLiteral("installed-relative") : QStringLiteral("installed");
        const QString work = dir_.filePath(name);
        const QString build = relative ? QDir(dir_.path()).relativeFilePath(qEnvironmentVariable("KV_BINARY_DIR"))
                                       : qEnvironmentVariable("KV_BINARY_DIR");
        const Run r = run(QStringLiteral("bash"), {prepareScript(), build, relative ? name : work}, dir_.path());
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const QString data = dataFolderOf(work);
        QCOMPARE(dumpDatabase(data, "sa"), preparedSa());
        QVERIFY(dictionaryRows() > 10000);
        QCOMPARE(dumpDatabase(data, "si"), preparedSi());
        QVERIFY(QFile::exists(QDir(work).filePath("licenses/libchewing.txt")));
        QVERIFY(QFile::exists(QDir(work).filePath("sysinit.ovl")));
        QCOMPARE(QFile::permissions(QDir(work).filePath("sysinit.ovl")) & 0x0077, QFileDevice::Permissions());
    }

    // A preparation whose databases could not be built leaves no settings file, so that it
    // is not taken for prepared: run again, it goes through.
    void failedPreparationRunsAgain()
    {
        const QString work = dir_.filePath("retried");
        const QString data = dataFolderOf(work);
        QString error;
        // A station in si, left over in the folder, makes the build refuse.
        auto station = kv::db::Container::create(containerPath(data, "si"), &error);
        QVERIFY2(station, qPrintable(error));
        const QStringList args{prepareScript(), qEnvironmentVariable("KV_BINARY_DIR"), work};
        Run r = run(QStringLiteral("bash"), args, dir_.path());
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(DatabaseGuard::inUseMessage("si")), qPrintable(r.err));
        QVERIFY(!QFile::exists(QDir(work).filePath("sysinit.ovl")));

        station.reset();
        r = run(QStringLiteral("bash"), args, dir_.path());
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY(QFile::exists(QDir(work).filePath("sysinit.ovl")));
        QCOMPARE(dumpDatabase(data, "sa"), preparedSa());
        QCOMPARE(dumpDatabase(data, "si"), preparedSi());
        // Prepared now: a third run leaves the folder as it is.
        const QByteArray si = fileBytes(containerPath(data, "si"));
        QCOMPARE(run(QStringLiteral("bash"), args, dir_.path()).exitCode, 0);
        QCOMPARE(fileBytes(containerPath(data, "si")), si);
    }

    // Without the built setup program nothing is prepared.
    void prepareWithoutSetupProgram()
    {
        const QString work = dir_.filePath("unbuilt");
        const Run r = run(QStringLiteral("bash"), {prepareScript(), dir_.path(), work}, dir_.path());
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("kvsetup")), qPrintable(r.err));
        QVERIFY(!QFile::exists(QDir(work).filePath("sysinit.ovl")));
    }
};

QTEST_GUILESS_MAIN(TestSetup)
#include "test_setup.moc"
