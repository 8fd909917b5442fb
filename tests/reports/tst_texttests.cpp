// tests/reports/tst_texttests.cpp: the three text tests of the report queries
#include "fixture.h"

#include "reports/texttests.h"

using kv::db::Value;
using kv::reports::QueryConditions;

namespace {

// The employee codes a condition selects, in code order.
QStringList codes(kvtest::ReportFolder& f, const QueryConditions& where, const QString& column = QStringLiteral("salesno"))
{
    // The column name is put in before the condition is appended, so a percent sign in the
    // condition is not taken for a place marker.
    kv::db::Query q(*f.session, QStringLiteral("SELECT %1 FROM sales").arg(column) + where.where()
                                    + QStringLiteral(" ORDER BY salesno"));
    // Parameters are numbered from 1 in the query but from 0 in the list.
    for (size_t i = 0; i < where.params().size(); ++i)
        q.bind(int(i) + 1, where.params()[i]);
    QStringList out;
    while (q.next())
        out << q.value(0).toText();
    // A failed query adds an entry of its own, so it cannot pass for an empty result in the tests
    // that expect one.
    if (!q.error().isEmpty())
        out << QStringLiteral("ERROR ") + q.error();
    return out;
}

// E0, E01 and E012 each begin the next, which separates comparing by beginning from comparing
// whole codes. The last row has a blank code and shows whether a condition lets blanks through.
void employees(kvtest::ReportFolder& f)
{
    for (const char* c : {"E0", "E01", "E012", "E01A", "E02", "F1"})
        f.employee(QString::fromLatin1(c));
    f.insert(QStringLiteral("sales"), {{QStringLiteral("salesno"), Value::text(QString())},
                                       {QStringLiteral("incardno"), Value::text(QStringLiteral("1234567890"))}});
}

} // namespace

// Runs shorterEquals, textRange and boundRange against the same seven rows; they differ in how
// many characters each comparison covers.
class TestTextTests : public QObject
{
    Q_OBJECT
private slots:
    void shorterEquals_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("typed short takes every code it begins") << "E01" << QStringList{"E01", "E012", "E01A"};
        // The trailing blanks count: over ten characters E012 differs from the padded E01 at the
        // fourth.
        QTest::newRow("picked at full width is exact") << "E01       " << QStringList{"E01"};
        QTest::newRow("blank sets no condition") << "   " << QStringList{"", "E0", "E01", "E012", "E01A", "E02", "F1"};
        // E012 and six blanks make ten characters, so the X is the eleventh and drops out.
        QTest::newRow("longer than the column: its first ten count") << "E012      X" << QStringList{"E012"};
        // The text is five characters long, and E012 has nothing to match its final 3.
        QTest::newRow("a stored code shorter than the text is not taken") << "E0123" << QStringList{};
    }
    void shorterEquals()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        kvtest::ReportFolder f;
        employees(f);
        QueryConditions w;
        w.shorterEquals(QStringLiteral("salesno"), 10, text);
        QCOMPARE(codes(f, w), found);
    }

    // The card's rule: of eleven characters typed only the first ten count.
    void elevenCharacterCard()
    {
        kvtest::ReportFolder f;
        employees(f);
        QueryConditions w;
        // Cut to ten characters, the text equals the card number stored with the blank code.
        w.shorterEquals(QStringLiteral("incardno"), 10, QStringLiteral("12345678901"));
        QCOMPARE(codes(f, w, QStringLiteral("incardno")), QStringList{"1234567890"});
    }

    void textRange_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("both ends included") << "E01" << "E02" << QStringList{"E01", "E012", "E01A", "E02"};
        // As a whole code E012 sorts after E01 and is left out; boundRange with the same two ends
        // takes it in.
        QTest::newRow("a shorter end is a whole code") << "E0" << "E01" << QStringList{"E0", "E01"};
        QTest::newRow("empty begin from the lowest") << "" << "E0" << QStringList{"", "E0"};
        // An empty end is still an upper limit here, one that only a blank code meets, whereas
        // boundRange treats an empty bound as no bound.
        QTest::newRow("empty end only blank codes") << "" << "" << QStringList{""};
        QTest::newRow("reversed finds nothing") << "E02" << "E01" << QStringList{};
    }
    void textRange()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, found);
        kvtest::ReportFolder f;
        employees(f);
        QueryConditions w;
        w.textRange(QStringLiteral("salesno"), from, to);
        QCOMPARE(codes(f, w), found);
    }

    void boundRange_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("found");
        // The end E01 is compared over three characters, so E012 and E01A count as equal to it,
        // while E02 is beyond it.
        QTest::newRow("each bound over its own length") << "E0" << "E01" << QStringList{"E0", "E01", "E012", "E01A"};
        QTest::newRow("one short bound twice") << "E01" << "E01" << QStringList{"E01", "E012", "E01A"};
        QTest::newRow("picked bounds are whole codes") << "E01       " << "E01       " << QStringList{"E01"};
        QTest::newRow("empty bounds are none") << "" << " " << QStringList{"", "E0", "E01", "E012", "E01A", "E02", "F1"};
        // Over two characters all the E codes equal E0, so only F1 is left out.
        QTest::newRow("empty begin") << "" << "E0" << QStringList{"", "E0", "E01", "E012", "E01A", "E02"};
    }
    void boundRange()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, found);
        kvtest::ReportFolder f;
        employees(f);
        QueryConditions w;
        w.boundRange(QStringLiteral("salesno"), from, to);
        QCOMPARE(codes(f, w), found);
    }

    // A column that is no plain name never reaches the SQL text: the condition selects nothing.
    void columnNamesChecked()
    {
        kvtest::ReportFolder f;
        employees(f);
        QueryConditions w;
        // Put into the SQL as it stands, this text would select every row. As codes() reports
        // query errors as entries, the empty list also shows that the refusal is itself a valid
        // condition.
        w.shorterEquals(QStringLiteral("salesno) OR (1=1"), 10, QStringLiteral("E01"));
        QCOMPARE(codes(f, w), QStringList{});
    }
};

QTEST_GUILESS_MAIN(TestTextTests)
#include "tst_texttests.moc"
