// The table map's writes on the local per-table records: the station mark between two
// stations sharing one database, and the move as one transaction.
#include "pos/tables/tablestore.h"

#include "tests/pos/tablemaptables.h"

#include "platform/db/session.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace kv::pos::tables;
using kv::db::Value;

class TableStoreTest : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir dir_;
    QString data_;

    void row(kv::db::DataSession& s, const QString& no, int pkno, const QString& state, int opmark = 0,
             const QString& opuser = {})
    {
        QString e;
        QCOMPARE(s.exec(QStringLiteral("INSERT INTO tstable (areano, tableno, pkno, nowcond, intime, inpeople, "
                                       "Tamount, prncond, savemark, opmark, opuser, btableno) "
                                       "VALUES ('A', ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, '')"),
                        {Value::text(no), Value::integer(pkno), Value::text(state),
                         Value::text(state.isEmpty() ? QString() : QStringLiteral("12:05")),
                         Value::integer(state.isEmpty() ? 0 : 4), Value::number(state.isEmpty() ? 0 : 350, 4),
                         Value::integer(state.isEmpty() ? 0 : 1), Value::integer(opmark), Value::text(opuser)},
                        &e),
                 qint64(1));
        QVERIFY2(e.isEmpty(), qPrintable(e));
    }
    QString field(kv::db::DataSession& s, const QString& no, const QString& column)
    {
        return s.scalar(QStringLiteral("SELECT %1 FROM tstable WHERE tableno = ?").arg(column), {Value::text(no)})
            .toText()
            .trimmed();
    }

private slots:
    void init()
    {
        data_ = dir_.filePath(QString::fromLatin1(QTest::currentTestFunction()));
        QString e;
        QVERIFY2(kvtest::makeMapDatabase(data_, kvtest::MapData::PerTable, &e), qPrintable(e));
    }

    // Two stations over one file race for a table: one opens, the other is told who has it.
    void twoStationsRaceForOneTable()
    {
        kv::db::DataSession a(data_), b(data_);
        row(a, QStringLiteral("A1"), 1, QStringLiteral("用餐中"));
        const MarkResult first = claimMark(a, QStringLiteral("A"), QStringLiteral("A1 "), QStringLiteral("ST01"));
        QCOMPARE(first.claim, MarkClaim::Taken);
        const MarkResult second = claimMark(b, QStringLiteral("A"), QStringLiteral("A1"), QStringLiteral("ST02"));
        QCOMPARE(second.claim, MarkClaim::Held);
        QCOMPARE(heldMessage(second.holder), QStringLiteral("S 目前此桌ST01已在點餐中"));
        // The holder's own claim neither takes nor (by its caller) releases the mark.
        QCOMPARE(claimMark(a, QStringLiteral("A"), QStringLiteral("A1"), QStringLiteral("ST01")).claim, MarkClaim::Own);
        // Another station's release leaves the mark alone; the holder's frees it.
        QVERIFY(releaseMark(b, QStringLiteral("A"), QStringLiteral("A1"), QStringLiteral("ST02"), nullptr));
        QCOMPARE(field(a, QStringLiteral("A1"), QStringLiteral("opmark")), QStringLiteral("1"));
        QVERIFY(releaseMark(a, QStringLiteral("A"), QStringLiteral("A1"), QStringLiteral("ST01"), nullptr));
        QCOMPARE(field(a, QStringLiteral("A1"), QStringLiteral("opmark")), QStringLiteral("0"));
        QCOMPARE(claimMark(b, QStringLiteral("A"), QStringLiteral("A1"), QStringLiteral("ST02")).claim, MarkClaim::Taken);
        QCOMPARE(claimMark(b, QStringLiteral("A"), QStringLiteral("A9"), QStringLiteral("ST02")).claim,
                 MarkClaim::Missing);
    }

    void moveCarriesStateAndOrder()
    {
        kv::db::DataSession s(data_);
        row(s, QStringLiteral("A1"), 1, QStringLiteral("用餐中"));
        row(s, QStringLiteral("A2"), 2, QString());
        QString e;
        QCOMPARE(s.exec(QStringLiteral("INSERT INTO toutp (tradeno, deskno) VALUES ('T1', 'A1'), ('T2', 'A1')"), {}, &e),
                 qint64(2));
        QCOMPARE(moveTable(s, QStringLiteral("T1"), QStringLiteral("A1"), QStringLiteral("A2"), &e), MoveOutcome::Done);
        QVERIFY2(e.isEmpty(), qPrintable(e));
        QCOMPARE(field(s, QStringLiteral("A2"), QStringLiteral("nowcond")), QStringLiteral("用餐中"));
        QCOMPARE(field(s, QStringLiteral("A2"), QStringLiteral("intime")), QStringLiteral("12:05"));
        QCOMPARE(field(s, QStringLiteral("A2"), QStringLiteral("inpeople")), QStringLiteral("4"));
        QCOMPARE(field(s, QStringLiteral("A2"), QStringLiteral("prncond")), QStringLiteral("1"));
        QCOMPARE(field(s, QStringLiteral("A2"), QStringLiteral("savemark")), QStringLiteral("0"));
        for (const char* c : {"nowcond", "intime"})
            QCOMPARE(field(s, QStringLiteral("A1"), QString::fromLatin1(c)), QString());
        for (const char* c : {"inpeople", "Tamount", "prncond", "savemark"})
            QCOMPARE(field(s, QStringLiteral("A1"), QString::fromLatin1(c)).toDouble(), 0.0);
        // Only the order moved is on the target.
        QCOMPARE(s.scalar(QStringLiteral("SELECT deskno FROM toutp WHERE tradeno = 'T1'")).toText().trimmed(),
                 QStringLiteral("A2"));
        QCOMPARE(s.scalar(QStringLiteral("SELECT deskno FROM toutp WHERE tradeno = 'T2'")).toText().trimmed(),
                 QStringLiteral("A1"));
    }

    // A target removed between the touches: refused, and nothing written (the order stays).
    void moveToRemovedTableWritesNothing()
    {
        kv::db::DataSession s(data_);
        row(s, QStringLiteral("A1"), 1, QStringLiteral("用餐中"));
        QString e;
        s.exec(QStringLiteral("INSERT INTO toutp (tradeno, deskno) VALUES ('T1', 'A1')"), {}, &e);
        QCOMPARE(moveTable(s, QStringLiteral("T1"), QStringLiteral("A1"), QStringLiteral("A7"), &e),
                 MoveOutcome::Removed);
        QCOMPARE(s.scalar(QStringLiteral("SELECT deskno FROM toutp")).toText().trimmed(), QStringLiteral("A1"));
        QCOMPARE(field(s, QStringLiteral("A1"), QStringLiteral("nowcond")), QStringLiteral("用餐中"));
    }
};

QTEST_GUILESS_MAIN(TableStoreTest)
#include "tst_tablestore.moc"
