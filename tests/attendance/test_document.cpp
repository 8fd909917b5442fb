// The recompute of an open attendance document.
#include "importfixture.h"

#include "attendance/documentcalc.h"

#include "platform/db/cursor.h"

using namespace kv::attendance;
using kv::db::Value;

// One document of three lines goes through recomputeDocument in a table-buffered cursor. The
// cursor is checked first, then the table before and after tableUpdate, which tells a change in
// the buffer from a change in the database.
class TestDocument : public QObject
{
    Q_OBJECT
private slots:
    void recomputesInTheBuffer();
};

void TestDocument::recomputesInTheBuffer()
{
    kvtest::ImportFolder w;
    auto& s = *w.session;
    QCOMPARE(s.exec(QStringLiteral("INSERT INTO dayin(tradeno, imaxno) VALUES('A00009', 4)")), 1);
    // Each line is stored with 9 in workno2, and the same 9 must be found after the recompute.
    auto row = [&](int line, const QString& sales, const QString& shift, const QString& start, const QString& end) {
        QCOMPARE(s.exec(QStringLiteral("INSERT INTO dayitem(tradeno, line_no, pkno, salesno, worktype, datadate, sttime, endtime, workno2)"
                                       " VALUES('A00009', ?, ?, ?, ?, '2024-03-04', ?, ?, 9)"),
                        {Value::number(line), Value::integer(line), Value::text(sales), Value::text(shift), Value::text(start),
                         Value::text(end)}),
                 1);
    };
    row(1, QStringLiteral("E01"), QStringLiteral("S1"), QStringLiteral("0810"), QStringLiteral("1700"));
    row(2, QStringLiteral("E02"), QString(), QStringLiteral("0800"), QStringLiteral("1600")); // the employee's shift
    row(3, QString(), QStringLiteral("S1"), QStringLiteral("0800"), QStringLiteral("1700"));   // no employee
    kv::db::ViewOptions ho;
    ho.inNewSlot = true;
    QVERIFY(s.openView(QStringLiteral("dayin_v"), {}, ho));
    kv::db::ViewOptions o;
    o.buffering = kv::db::Buffering::Table;
    o.inNewSlot = true;
    kv::db::Cursor* d = s.openView(QStringLiteral("dayitem_v"), {}, o);
    QVERIFY2(d, qPrintable(s.lastError()));
    QCOMPARE(d->recCount(), 3);

    QVERIFY(!recomputeDocument(s, *d, 2)); // browse mode: nothing
    QVERIFY(!d->hasChanges());

    QVERIFY(recomputeDocument(s, *d, 3));
    QCOMPARE(d->recCount(), 2);
    QCOMPARE(d->position(), 0);
    QCOMPARE(d->field(u"lateno").toDouble(), 10.0);
    // Ten minutes late take 10/60 of an hour off 8 hours: 7.83 at two decimals.
    QCOMPARE(d->field(u"workno").toDouble(), 7.83);
    QCOMPARE(d->field(u"workno2").toDouble(), 9.0); // the standard hours stay
    d->skip();
    QCOMPARE(d->field(u"leftno").toDouble(), 60.0);
    // Nothing has reached the table yet.
    QCOMPARE(s.scalar(QStringLiteral("SELECT sum(lateno) + sum(leftno) FROM dayitem")).toDouble(), 0.0);
    // The dropped line is still in the table, as the deletion is buffered too.
    QCOMPARE(s.scalar(QStringLiteral("SELECT count(*) FROM dayitem")).toInt(), 3);
    QVERIFY(d->tableUpdate(true, true));
    QCOMPARE(s.scalar(QStringLiteral("SELECT sum(lateno) + sum(leftno) FROM dayitem")).toDouble(), 70.0);
    QCOMPARE(s.scalar(QStringLiteral("SELECT count(*) FROM dayitem")).toInt(), 2);
}

QTEST_MAIN(TestDocument)
#include "test_document.moc"
