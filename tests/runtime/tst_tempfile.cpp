// tests/runtime/tst_tempfile.cpp: unique names and the removal of temporary tables
#include "datafolder.h"

#include "runtime/caller.h"
#include "runtime/tables.h"
#include "runtime/tempfile.h"

#include <QSet>

using namespace kv::runtime;
using kv::db::Value;

class TestTempfile : public QObject
{
    Q_OBJECT
private slots:
    // Two stations making names at the same moment share no name.
    void namesDifferBetweenStations()
    {
        kvtest::WorkFolder work;
        const QDateTime moment(QDate(2024, 5, 1), QTime(9, 30), Qt::UTC);
        auto other = kvtest::station({QStringLiteral("names"), QStringLiteral("500"), moment.toString(Qt::ISODate)});
        QVERIFY(other);
        QVERIFY(other->waitForFinished());
        QSet<QString> theirs;
        for (const QByteArray& line : other->readAllStandardOutput().split('\n'))
            if (!line.trimmed().isEmpty())
                theirs.insert(QString::fromLatin1(line.trimmed()));
        QCOMPARE(theirs.size(), 500);
        kv::os::Clock::set(moment);
        for (int i = 0; i < 500; ++i) {
            const QString mine = uniqueName();
            QVERIFY(isUniqueName(mine));
            QVERIFY2(!theirs.contains(mine), qPrintable(mine));
        }
    }

    // The clock's part of the names comes round again after some hours; the names do not.
    void namesDoNotRepeatWhenTheClockPartComesRound()
    {
        kvtest::WorkFolder work;
        const QDateTime moment(QDate(2025, 5, 1), QTime(9, 30), Qt::UTC); // later than names made before
        kv::os::Clock::set(moment);
        const QString first = uniqueName();
        kv::os::Clock::set(moment.addMSecs(qint64(36) * 36 * 36 * 36 * 36));
        const QString later = uniqueName();
        QCOMPARE(later.mid(1, 5), first.mid(1, 5));
        QVERIFY(later != first);
    }

    void kindsOfTempfile()
    {
        kvtest::WorkFolder work;
        globals().declare(QStringLiteral("_xTemppath"), Value::text(QStringLiteral("C:\\kv\\temp\\")));
        const QString path = tempfile(QStringLiteral("F"));
        const QString alias = globals().text(QStringLiteral("_xAlias"));
        QCOMPARE(path, QStringLiteral("C:\\kv\\temp\\") + alias);
        QVERIFY(isUniqueName(alias));
        const QString bare = tempfile(QStringLiteral("c"));
        QCOMPARE(bare, globals().text(QStringLiteral("_xAlias")));
        QVERIFY(bare != alias);
    }

    // erasetemp closes an open result by its alias and deletes nothing for it.
    void eraseResultByAlias()
    {
        kvtest::DataFolder f;
        const QString alias = tempfile(QStringLiteral("C"));
        QVERIFY(f.session->query(QStringLiteral("SELECT * FROM seqno"), {}, alias));
        const QStringList before = QDir(f.path(QStringLiteral("temp"))).entryList(QDir::Files);
        QVERIFY(erasetemp(*f.session, alias));
        QVERIFY(!f.session->used(alias));
        QCOMPARE(QDir(f.path(QStringLiteral("temp"))).entryList(QDir::Files), before);
    }

    // A temporary table's file goes with every companion; a table still open on it is closed.
    void eraseTableWithItsCompanions()
    {
        kvtest::DataFolder f;
        Caller c(*f.session);
        c.nFldn = 1;
        c.cFld = {QStringLiteral("imptext C(250)")};
        const QString path = tempfile(QStringLiteral("F"));
        const QString alias = globals().text(QStringLiteral("_xAlias"));
        QVERIFY(createdbf(c, path));
        f.session->cursor(alias)->append({Value::text(QStringLiteral("line"))});
        f.writeFile(QStringLiteral("temp/") + alias + QStringLiteral(".dbf-journal"), "j");
        f.writeFile(QStringLiteral("temp/") + alias + QStringLiteral(".fpt"), "m");
        tempfile(QStringLiteral("F")); // another temporary table, which stays
        f.writeFile(QStringLiteral("temp/") + globals().text(QStringLiteral("_xAlias")) + QStringLiteral(".dbf"), "other");
        QVERIFY(QFile::exists(f.path(QStringLiteral("temp/") + alias + QStringLiteral(".dbf.lck"))));
        QString error;
        QVERIFY2(erasetemp(*f.session, path, &error), qPrintable(error));
        QVERIFY(!f.session->used(alias));
        const QStringList left = QDir(f.path(QStringLiteral("temp"))).entryList(QDir::Files);
        QCOMPARE(left, QStringList{globals().text(QStringLiteral("_xAlias")) + QStringLiteral(".dbf")});
    }

    // Names tempfile does not make, or that lie outside the temporary folder, are left alone.
    void eraseOnlyTemporaryNames_data()
    {
        QTest::addColumn<QString>("file"); // under the working folder
        QTest::addColumn<QString>("name"); // as passed
        QTest::newRow("not a temporary name") << "temp/sales.dbf" << "temp\\sales";
        QTest::newRow("outside the folder") << "data/_ABCDE1234.dbf" << "data\\_ABCDE1234";
        QTest::newRow("climbing out") << "_ABCDE1234.dbf" << "temp\\..\\_ABCDE1234";
        QTest::newRow("wildcard") << "temp/_ABCDE1234.dbf" << "temp\\*";
        QTest::newRow("bare name") << "_ABCDE1234.dbf" << "_ABCDE1234";
    }
    void eraseOnlyTemporaryNames()
    {
        QFETCH(QString, file);
        QFETCH(QString, name);
        kvtest::DataFolder f;
        f.writeFile(file, "keep");
        QVERIFY(erasetemp(*f.session, name));
        QVERIFY(QFile::exists(f.path(file)));
    }
};

QTEST_GUILESS_MAIN(TestTempfile)
#include "tst_tempfile.moc"
