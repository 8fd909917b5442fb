// The table map's writes on the local per-table records: the station mark between two
// stations sharing one database, and the move as one transaction.
#include "pos/tables/tablestore.h"

#include "tests/pos/tablemaptables.h"

#include "platform/db/session.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace kv::pos::tables;
using kv::db::Value;

// Exercises the table map's writes against a real local database: each test function seeds a few
// rows, calls the store, then reads single columns back to see what was written and what was left
// alone.
class TableStoreTest : public QObject
{
    Q_OBJECT
private:
    // Deleted with its contents when the test object goes, so the databases last for the whole
    // run.
    QTemporaryDir dir_;
    QString data_;

    // Seeds one table in area A. A non-empty state also fills in arrival 12:05, 4 guests, amount
    // 350 and prncond 1; an empty state leaves these blank or 0. savemark is 1 either way, so a
    // test can see it being reset. line_no is not set here; the split test fills it in.
    void row(kv::db::DataSession& s, const QString& no, int pkno, const QString& state, int opmark = 0,
             const QString& opuser = {})
    {
        QString e;
        // exec returns the number of rows written, so anything but 1 fails here and not later in a
        // misleading place.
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
    // A column name cannot be a bound parameter, so it is put into the SQL text; the table number
    // is bound. The result is trimmed, so padding does not affect comparisons.
    QString field(kv::db::DataSession& s, const QString& no, const QString& column)
    {
        return s.scalar(QStringLiteral("SELECT %1 FROM tstable WHERE tableno = ?").arg(column), {Value::text(no)})
            .toText()
            .trimmed();
    }

private slots:
    // Runs before each test function and names the database folder after it, so that one test does
    // not see the rows of another.
    void init()
    {
        data_ = dir_.filePath(QString::fromLatin1(QTest::currentTestFunction()));
        QString e;
        QVERIFY2(kvtest::makeMapDatabase(data_, kvtest::MapData::PerTable, &e), qPrintable(e));
    }

    // Two stations over one file race for a table: one opens, the other is told who has it.
    void twoStationsRaceForOneTable()
    {
        // Two sessions on the same folder stand in for two stations, so what one writes the other
        // has to find in the database and not in shared memory.
        kv::db::DataSession a(data_), b(data_);
        row(a, QStringLiteral("A1"), 1, QStringLiteral("用餐中"));
        // The blank after A1 is deliberate: a padded table number must claim the same row as the
        // plain one used by the second station.
        const MarkResult first = claimMark(a, QStringLiteral("A"), QStringLiteral("A1 "), QStringLiteral("ST01"));
        QCOMPARE(first.claim, MarkClaim::Taken);
        const MarkResult second = claimMark(b, QStringLiteral("A"), QStringLiteral("A1"), QStringLiteral("ST02"));
        QCOMPARE(second.claim, MarkClaim::Held);
        // The losing claim returns the holder's name, ST01, which goes straight into the message
        // for the user.
        QCOMPARE(heldMessage(second.holder), QStringLiteral("S 目前此桌ST01已在點餐中"));
        // The holder's own claim neither takes nor (by its caller) releases the mark.
        QCOMPARE(claimMark(a, QStringLiteral("A"), QStringLiteral("A1"), QStringLiteral("ST01")).claim, MarkClaim::Own);
        // Another station's release leaves the mark alone; the holder's frees it.
        QVERIFY(releaseMark(b, QStringLiteral("A"), QStringLiteral("A1"), QStringLiteral("ST02"), nullptr));
        QCOMPARE(field(a, QStringLiteral("A1"), QStringLiteral("opmark")), QStringLiteral("1"));
        QVERIFY(releaseMark(a, QStringLiteral("A"), QStringLiteral("A1"), QStringLiteral("ST01"), nullptr));
        QCOMPARE(field(a, QStringLiteral("A1"), QStringLiteral("opmark")), QStringLiteral("0"));
        QCOMPARE(claimMark(b, QStringLiteral("A"), QStringLiteral("A1"), QStringLiteral("ST02")).claim, MarkClaim::Taken);
        // A9 has no row. That must be told apart from a mark held by another station, because
        // there is no holder to name.
        QCOMPARE(claimMark(b, QStringLiteral("A"), QStringLiteral("A9"), QStringLiteral("ST02")).claim,
                 MarkClaim::Missing);
    }

    void moveCarriesStateAndOrder()
    {
        kv::db::DataSession s(data_);
        row(s, QStringLiteral("A1"), 1, QStringLiteral("用餐中"));
        row(s, QStringLiteral("A2"), 2, QString());
        QString e;
        // Two orders sit on A1 so that the end of the test can tell a move by trade number from
        // one that takes every order of the table.
        QCOMPARE(s.exec(QStringLiteral("INSERT INTO toutp (tradeno, deskno) VALUES ('T1', 'A1'), ('T2', 'A1')"), {}, &e),
                 qint64(2));
        QCOMPARE(moveTable(s, QStringLiteral("T1"), QStringLiteral("A1"), QStringLiteral("A2"), &e), MoveOutcome::Done);
        QVERIFY2(e.isEmpty(), qPrintable(e));
        QCOMPARE(field(s, QStringLiteral("A2"), QStringLiteral("nowcond")), QStringLiteral("用餐中"));
        QCOMPARE(field(s, QStringLiteral("A2"), QStringLiteral("intime")), QStringLiteral("12:05"));
        QCOMPARE(field(s, QStringLiteral("A2"), QStringLiteral("inpeople")), QStringLiteral("4"));
        QCOMPARE(field(s, QStringLiteral("A2"), QStringLiteral("prncond")), QStringLiteral("1"));
        // savemark is not carried over: both rows were seeded with 1, and the target must end at
        // 0, unlike the state, arrival, guests and prncond copied from A1.
        QCOMPARE(field(s, QStringLiteral("A2"), QStringLiteral("savemark")), QStringLiteral("0"));
        for (const char* c : {"nowcond", "intime"})
            QCOMPARE(field(s, QStringLiteral("A1"), QString::fromLatin1(c)), QString());
        // Numbers are compared as doubles because the text form of a zero may differ between
        // columns; the text columns above must be truly empty.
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
        // A7 was never inserted, which has the same effect as a target deleted by another station.
        // The outcome is Removed and not Failed, so the caller can tell a vanished table from a
        // database error.
        QCOMPARE(moveTable(s, QStringLiteral("T1"), QStringLiteral("A1"), QStringLiteral("A7"), &e),
                 MoveOutcome::Removed);
        QCOMPARE(s.scalar(QStringLiteral("SELECT deskno FROM toutp")).toText().trimmed(), QStringLiteral("A1"));
        QCOMPARE(field(s, QStringLiteral("A1"), QStringLiteral("nowcond")), QStringLiteral("用餐中"));
    }

    // A write failing mid-move (the source's emptying, after the order and the target were
    // written) rolls everything back.
    void failedWriteMidMoveChangesNothing()
    {
        kv::db::DataSession s(data_);
        row(s, QStringLiteral("A1"), 1, QStringLiteral("用餐中"));
        row(s, QStringLiteral("A2"), 2, QString());
        QString e;
        s.exec(QStringLiteral("INSERT INTO toutp (tradeno, deskno) VALUES ('T1', 'A1')"), {}, &e);
        // The trigger fires only when A1's state is set to empty, so the writes to the order and
        // to A2 go through first. ABORT undoes just the failing statement and leaves the
        // transaction open with its earlier changes; the old values found below therefore show
        // that moveTable itself rolled back.
        QVERIFY2(s.exec(QStringLiteral("CREATE TRIGGER nomove BEFORE UPDATE ON tstable WHEN NEW.tableno = 'A1' "
                                       "AND NEW.nowcond = '' BEGIN SELECT RAISE(ABORT, 'refused'); END"),
                        {}, &e) >= 0,
                 qPrintable(e));
        QCOMPARE(moveTable(s, QStringLiteral("T1"), QStringLiteral("A1"), QStringLiteral("A2"), &e), MoveOutcome::Failed);
        QVERIFY(!e.isEmpty());
        QCOMPARE(s.scalar(QStringLiteral("SELECT deskno FROM toutp")).toText().trimmed(), QStringLiteral("A1"));
        // A2 was already written when the trigger struck, so its empty state shows that the
        // finished write was undone too.
        QCOMPARE(field(s, QStringLiteral("A2"), QStringLiteral("nowcond")), QString());
        QCOMPARE(field(s, QStringLiteral("A1"), QStringLiteral("nowcond")), QStringLiteral("用餐中"));
    }

    // Split at counter 20 with rows up to line 12: sub-tables 21, 22 at lines 13, 14, the
    // counter at 22; in an area without its row the keys start above the highest pkno and the
    // row is made, so a second split does not hand the same keys out again.
    void splitAndUndo_data()
    {
        // The highest seeded key is 12. Without an area row the first split takes 13 and 14; the
        // undo deletes those rows, so the second split can reach 15 only through a counter saved
        // by the first.
        QTest::addColumn<int>("counter"); // -1: no tsarea row
        QTest::addColumn<QList<int>>("first");
        QTest::addColumn<QList<int>>("second");
        QTest::newRow("counter 20") << 20 << QList<int>{21, 22} << QList<int>{23, 24};
        QTest::newRow("no area row") << -1 << QList<int>{13, 14} << QList<int>{15, 16};
    }
    void splitAndUndo()
    {
        QFETCH(int, counter);
        kv::db::DataSession s(data_);
        row(s, QStringLiteral("A1"), 1, QStringLiteral("用餐中"));
        row(s, QStringLiteral("A2"), 12, QString());
        row(s, QStringLiteral("A3"), 3, QString());
        QString e;
        // With line_no equal to the key, the last line in use is 12. The usetime of 90 gives the
        // new tables a value to inherit.
        s.exec(QStringLiteral("UPDATE tstable SET line_no = pkno, usetime = 90, tbcolor = 7"), {}, &e);
        if (counter >= 0)
            s.exec(QStringLiteral("INSERT INTO tsarea (areano, imaxno) VALUES ('A', ?)"), {Value::integer(counter)}, &e);
        // The first entry is the mother, which exists and is only updated; the others become new
        // rows. Their numbers differ so that swapped columns show up: A1's actleft must be its
        // second number, 2, and A1-2's tbpamt its last, 3.
        const std::vector<SplitRow> rows{{QStringLiteral("A1"), 1, 2, 30, 40, 0},
                                         {QStringLiteral("A1-1"), 5, 6, 30, 40, 2},
                                         {QStringLiteral("A1-2"), 9, 10, 30, 40, 3}};
        SplitResult r = splitTable(s, QStringLiteral("A"), 1, rows);
        QVERIFY2(r.ok, qPrintable(r.error));
        QFETCH(QList<int>, first);
        // The new keys come back in the order of the rows passed in, without the mother's.
        QCOMPARE(QList<int>(r.made.begin(), r.made.end()), first);
        QCOMPARE(field(s, QStringLiteral("A1-2"), QStringLiteral("line_no")).toDouble(), 14.0);
        QCOMPARE(field(s, QStringLiteral("A1-2"), QStringLiteral("usetime")), QStringLiteral("90"));
        QCOMPARE(field(s, QStringLiteral("A1-2"), QStringLiteral("tbpamt")), QStringLiteral("3"));
        // The allowed time is inherited but the state is not: the guests stay with the mother,
        // which keeps 用餐中 while the new tables start empty.
        QCOMPARE(field(s, QStringLiteral("A1-2"), QStringLiteral("nowcond")), QString());
        QCOMPARE(field(s, QStringLiteral("A1"), QStringLiteral("nowcond")), QStringLiteral("用餐中"));
        QCOMPARE(field(s, QStringLiteral("A1"), QStringLiteral("tablebind")), QStringLiteral("2"));
        QCOMPARE(field(s, QStringLiteral("A1"), QStringLiteral("actleft")).toDouble(), 2.0);
        // The stored counter equals the last key handed out. In the row without an area record
        // this also proves that the record was created.
        QCOMPARE(s.scalar(QStringLiteral("SELECT imaxno FROM tsarea")).toInt(), qint64(first.last()));

        // A dining mother refuses the undo at the button; here the family test: a member
        // awaiting payment is named, nothing is deleted.
        s.exec(QStringLiteral("UPDATE tstable SET nowcond = '' WHERE tableno = 'A1'"), {}, &e);
        s.exec(QStringLiteral("UPDATE tstable SET nowcond = '待結帳' WHERE tableno = 'A1-1'"), {}, &e);
        // A refusal comes back as text in `refusal`. The count of 5 is the three seeded tables
        // plus both split-off ones, so nothing was deleted.
        UndoResult u = undoSplit(s, QStringLiteral("A"), 1);
        QCOMPARE(u.refusal, QStringLiteral("W桌位A1-1待結帳無法取消拆桌!"));
        QCOMPARE(s.scalar(QStringLiteral("SELECT COUNT(*) FROM tstable")).toInt(), qint64(5));
        s.exec(QStringLiteral("UPDATE tstable SET nowcond = '' WHERE tableno = 'A1-1'"), {}, &e);
        u = undoSplit(s, QStringLiteral("A"), 1);
        QVERIFY2(u.ok, qPrintable(u.error));
        // Removed keys are listed from the highest down, for example 22 then 21, the reverse of
        // the order in which they were made.
        QCOMPARE(QList<int>(u.removed.begin(), u.removed.end()), (QList<int>{first[1], first[0]}));
        // Both tablebind and kvmark must return to 0, or the mother would still count as split
        // after its parts are gone.
        QCOMPARE(field(s, QStringLiteral("A1"), QStringLiteral("tablebind")), QStringLiteral("0"));
        QCOMPARE(field(s, QStringLiteral("A1"), QStringLiteral("kvmark")), QStringLiteral("0"));

        // The counter never goes down: the next split takes fresh keys.
        r = splitTable(s, QStringLiteral("A"), 3, {{QStringLiteral("A3"), 0, 0, 1, 1, 0},
                                                  {QStringLiteral("A3-1"), 0, 0, 1, 1, 0},
                                                  {QStringLiteral("A3-2"), 0, 0, 1, 1, 0}});
        QVERIFY2(r.ok, qPrintable(r.error));
        QFETCH(QList<int>, second);
        QCOMPARE(QList<int>(r.made.begin(), r.made.end()), second);
    }
};

// No window is needed, so the test runs on a core application without a display. The moc include
// below is required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TableStoreTest)
#include "tst_tablestore.moc"
