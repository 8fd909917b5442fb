// The table map's rules on plain values: colours, guests text, time bar, picks and the
// refusals of each command; and the three kinds of map data each in its own folder.
#include "pos/tables/tablerules.h"

#include "tests/pos/tablemaptables.h"

#include "platform/db/cursor.h"
#include "platform/db/session.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace kv::pos::tables;

namespace {

// Builds a record in area A whose line number equals its key. Fields not set here, such as kvmark
// and mpkno, keep the defaults of TableRecord, so a test that depends on them sets them itself.
TableRecord table(const QString& no, int pkno, const QString& state = {}, int bind = 0, const QString& btableno = {})
{
    TableRecord r;
    r.areano = QStringLiteral("A");
    r.tableno = no;
    r.pkno = pkno;
    r.lineNo = pkno;
    r.nowcond = state;
    r.tablebind = bind;
    r.btableno = btableno;
    return r;
}

} // namespace

// Qt Test runs each private slot as a test. A slot with a matching `_data` slot runs once per row
// of it, and QFETCH finds a column by its exact name and type, so a column renamed or retyped in
// one slot must be changed in the other.
class TableRulesTest : public QObject
{
    Q_OBJECT
private slots:
    // The test passes the palette {1, 2, 3, 4}. An empty state takes the table's own colour, 77,
    // and falls back to palette entry 1 when that is 0; any other state here ignores the 77.
    // Dining and awaiting pay share entry 3. The blank after 用餐中 checks that a padded state still
    // matches.
    void stateColours_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("tbcolor");
        QTest::addColumn<int>("colour");
        QTest::newRow("empty, own colour") << QString() << 77 << 77;
        QTest::newRow("empty, none") << QString() << 0 << 1;
        QTest::newRow("reserved") << QStringLiteral("保留中") << 77 << 2;
        QTest::newRow("dining") << QStringLiteral("用餐中 ") << 77 << 3;
        QTest::newRow("awaiting pay") << QStringLiteral("待結帳") << 77 << 3;
        QTest::newRow("paid") << QStringLiteral("已結帳") << 77 << 4;
    }
    void stateColours()
    {
        QFETCH(QString, state);
        QFETCH(int, tbcolor);
        QFETCH(int, colour);
        QCOMPARE(stateColour(state, tbcolor, {1, 2, 3, 4}), colour);
    }

    void paidTableTakesOnlyTheClearPick()
    {
        // The loop needs the commands to be consecutive enum values from Open to MergeCheckout.
        // The blanks around the state check that it is trimmed before the comparison.
        for (int c = Open; c <= MergeCheckout; ++c)
            QCOMPARE(paidRefusal(QStringLiteral(" 已結帳 "), c).has_value(), c != ClearPick);
        QCOMPARE(*paidRefusal(QStringLiteral("已結帳"), Open), QStringLiteral("S  請先清桌後,再行點餐!"));
        QVERIFY(!paidRefusal(QStringLiteral("用餐中"), Open));
    }

    // The surcharge is a percentage added to the amount: 500 at 10 % gives 550. A paid table shows
    // the plain 500, and an amount of 0 drops the $ part altogether even though showing it is on.
    void guests_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("show");
        QTest::addColumn<double>("surcharge");
        QTest::addColumn<QString>("text");
        QTest::newRow("amount shown") << 350.0 << QStringLiteral("用餐中") << true << 0.0 << QStringLiteral("4人$350");
        QTest::newRow("amount off") << 350.0 << QStringLiteral("用餐中") << false << 0.0 << QStringLiteral("4人");
        QTest::newRow("amount 0, no $") << 0.0 << QStringLiteral("用餐中") << true << 10.0 << QStringLiteral("4人");
        QTest::newRow("10 % surcharge") << 500.0 << QStringLiteral("用餐中") << true << 10.0 << QStringLiteral("4人$550");
        QTest::newRow("paid, no surcharge") << 500.0 << QStringLiteral("已結帳") << true << 10.0 << QStringLiteral("4人$500");
    }
    void guests()
    {
        QFETCH(double, amount);
        QFETCH(QString, state);
        QFETCH(bool, show);
        QFETCH(double, surcharge);
        QFETCH(QString, text);
        QCOMPARE(guestsText(4, amount, state, {show, surcharge, 0}), text);
    }

    void timeBars_data()
    {
        // The width is elapsed minutes over allowed minutes, times the body width: at 13:00 that
        // is 60 / 120 * 100 = 50.
        QTest::addColumn<QString>("intime");
        QTest::addColumn<QTime>("now");
        QTest::addColumn<int>("usetime");
        QTest::addColumn<int>("second");
        QTest::addColumn<bool>("applies");
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("light1");
        QTest::addColumn<bool>("light2");
        // Seated 12:00, 120 minutes allowed, a body 100 wide, the first light at 80 %.
        QTest::newRow("13:00") << "12:00" << QTime(13, 0) << 120 << 0 << true << 50.0 << false << false;
        // Seconds are dropped: 13:36:59 counts as 96 minutes, 96 / 120 = 80 %. The light needs
        // more than the threshold, so exactly 80 leaves it off.
        QTest::newRow("13:36, at the threshold") << "12:00" << QTime(13, 36, 59) << 120 << 0 << true << 80.0 << false << false;
        // 97 / 120 is 80.8333..., and QCOMPARE on doubles tolerates only a tiny relative error, so
        // the width has to come back rounded to two decimals. The second threshold of 0 turns that
        // light off; otherwise 80.83 would exceed it.
        QTest::newRow("13:37, past it") << "12:00" << QTime(13, 37) << 120 << 0 << true << 80.83 << true << false;
        // 150 of 120 minutes gives 125, so the bar is not capped at the body's width of 100.
        QTest::newRow("over time, second light") << "12:00" << QTime(14, 30) << 120 << 100 << true << 125.0 << true << true;
        // An arrival later than the current time is taken as the day before: 23:30 to 00:30 is 60
        // minutes, not a negative span. The resulting 50 stays below both thresholds.
        QTest::newRow("23:30 seen at 00:30") << "23:30" << QTime(0, 30) << 120 << 90 << true << 50.0 << false << false;
        // With no allowed time there is nothing to divide by, so the bar does not apply and its
        // width stays 0.
        QTest::newRow("no allowed time") << "12:00" << QTime(13, 0) << 0 << 0 << false << 0.0 << false << false;
        QTest::newRow("no arrival") << "" << QTime(13, 0) << 120 << 0 << false << 0.0 << false << false;
    }
    void timeBars()
    {
        QFETCH(QString, intime);
        QFETCH(QTime, now);
        QFETCH(int, usetime);
        QFETCH(int, second);
        QFETCH(bool, applies);
        QFETCH(double, width);
        // The 0 before `second` is the first light's threshold left unset, which is why the rows
        // expect the 80 % limit.
        const TimeBar bar = timeBar(intime, now, 100, usetime, 0, second);
        QCOMPARE(bar.applies, applies);
        QCOMPARE(bar.width, width);
        // QTEST fetches the expected value from the column of that name, so the two lights need no
        // QFETCH of their own.
        QTEST(bar.light1, "light1");
        QTEST(bar.light2, "light2");
    }

    void clearPicks()
    {
        // The list keeps the order of picking, and each key is written with a comma before it, the
        // first one included.
        QCOMPARE(withPick(withPick(withPick(QString(), 3), 12), 7), QStringLiteral(",3,12,7"));
        QVERIFY(inPickList(QStringLiteral(",3,12,7"), 12));
        // Whole entries are compared, not substrings: 1 must not be found inside 12, nor 3 inside
        // 13.
        QVERIFY(!inPickList(QStringLiteral(",3,12,7"), 1));
        QVERIFY(!inPickList(QStringLiteral(",13"), 3));

        // Master A1 with A2, A3 merged into it; A4 merged elsewhere; A5 already picked.
        const std::vector<TableRecord> area{table("A1", 1, {}, 1), table("A2", 2, {}, 1, "A1"),
                                            table("A3", 3, {}, 1, "A1"), table("A4", 4, {}, 1, "B1"),
                                            table("A5", 5, {}, 1, "A1")};
        // Picking the master brings in the tables whose btableno names it. A4 names B1 and is left
        // out; A5 names A1 but its key is already in ",5", so it is not added again. Only the
        // tables brought along are framed, hence 2 and 3 without the picked 1.
        ClearPicks p = clearPick(QStringLiteral(",5"), area[0], 1, area);
        QCOMPARE(p.added, (std::vector<int>{1, 2, 3}));
        QCOMPARE(p.framed, (std::vector<int>{2, 3}));
        QVERIFY(!p.alreadyPicked);
        // A table merged into another brings only itself; a repeat adds nothing.
        QCOMPARE(clearPick(QString(), area[1], 1, area).added, std::vector<int>{2});
        p = clearPick(QStringLiteral(",1,2"), area[1], 1, area);
        QVERIFY(p.alreadyPicked);
        QVERIFY(p.added.empty());
    }

    // The two ends of a move have different rules. The source may be dining or empty, while the
    // target must be empty. A bound value of 1 means merged and refuses both; 2, which a split
    // leaves on its mother table, does not stop a target.
    void moveRefusals_data()
    {
        QTest::addColumn<bool>("source");
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("bound");
        QTest::addColumn<QString>("message");
        QTest::newRow("source dining") << true << QStringLiteral("用餐中") << 0 << QString();
        QTest::newRow("source empty") << true << QString() << 0 << QString();
        QTest::newRow("source awaiting pay") << true << QStringLiteral("待結帳") << 0
                                             << QStringLiteral("W本桌待結帳,無法執行換桌作業!");
        QTest::newRow("source merged") << true << QString() << 1 << QStringLiteral("W本桌已併桌,無法執行換桌作業!");
        QTest::newRow("target empty") << false << QString() << 2 << QString();
        QTest::newRow("target dining") << false << QStringLiteral("用餐中") << 0
                                       << QStringLiteral("W本桌不是空桌,無法執行換桌作業,請重新點選");
        QTest::newRow("target merged") << false << QString() << 1
                                       << QStringLiteral("W本桌已併桌,無法執行換桌作業,請重新點選");
    }
    void moveRefusals()
    {
        QFETCH(bool, source);
        QFETCH(QString, state);
        QFETCH(int, bound);
        QFETCH(QString, message);
        const std::optional<QString> m = source ? moveSourceRefusal(state, bound) : moveTargetRefusal(state, bound);
        // An empty message column stands for "no refusal", so a missing optional is turned into an
        // empty string before comparing.
        QCOMPARE(m.value_or(QString()), message);
    }

    void splitAndUndoTests()
    {
        // The record is passed by pointer so that a null can report a table that has been removed
        // since it was shown.
        QCOMPARE(*splitRefusal(nullptr), QStringLiteral("W本桌已撤桌無法執行拆桌作業,請重新選擇"));
        TableRecord t = table("A1", 1, {}, 1);
        QCOMPARE(*splitRefusal(&t), QStringLiteral("W本桌已併桌,無法再執行拆桌作業,請重新選擇"));
        t = table("A1", 1, QStringLiteral("保留中"));
        QCOMPARE(*splitRefusal(&t), QStringLiteral("W本桌保留中,無法執行拆桌作業,請重新選擇"));
        t = table("A1", 1, QStringLiteral("用餐中"));
        QVERIFY(!splitRefusal(&t));

        QString m;
        // Key and mother key are both 1, which makes this table the mother of its split. With the
        // mark and the mother key in order, the refusal that follows comes from the 用餐中 state
        // still set above, and clearing that state is enough to reach the question.
        t.kvmark = 1;
        t.mpkno = 1;
        QCOMPARE(undoStep(t, &m), UndoStep::Refused);
        t.nowcond.clear();
        QCOMPARE(undoStep(t, &m), UndoStep::Ask);
        QCOMPARE(m, QStringLiteral("Y確定執行還原拆桌處理?"));
        // The mother key 9 no longer equals the table's own key 1, so the table is a split-off
        // part and the user is sent to the mother table.
        t.mpkno = 9;
        QCOMPARE(undoStep(t, &m), UndoStep::NotMother);
        QCOMPARE(m, QStringLiteral("W還原拆桌請點選主桌,請重新選擇"));
    }

    void undoFamily_data()
    {
        QTest::addColumn<QStringList>("states"); // of A1 (mother), A1-1, A1-2, A1-3
        QTest::addColumn<QStringList>("openOrders");
        QTest::addColumn<QString>("message");
        QTest::newRow("free family") << QStringList{"", "", "", ""} << QStringList() << QString();
        // Both A1-1 and A1-3 are dining; the message names A1-3, so the family is searched from
        // its last member back.
        QTest::newRow("the highest dining is named")
            << QStringList{"", "用餐中", "", "用餐中"} << QStringList() << QStringLiteral("W桌位A1-3用餐中無法取消拆桌!");
        // A1-3 is the later member but only awaits payment. Naming A1-1 shows that the whole
        // family is searched for dining before awaiting pay is looked at.
        QTest::newRow("dining before awaiting pay")
            << QStringList{"", "用餐中", "", "待結帳"} << QStringList() << QStringLiteral("W桌位A1-1用餐中無法取消拆桌!");
        QTest::newRow("awaiting pay") << QStringList{"", "", "待結帳", ""} << QStringList()
                                      << QStringLiteral("W桌位A1-2待結帳無法取消拆桌!");
        // The order's table number carries a trailing blank, yet it must match A1-1.
        QTest::newRow("open order") << QStringList{"", "", "", ""} << QStringList{"A1-1 "}
                                    << QStringLiteral("W桌位A1-1有點餐資料無法取消拆桌!");
    }
    void undoFamily()
    {
        QFETCH(QStringList, states);
        QFETCH(QStringList, openOrders);
        std::vector<TableRecord> family{table("A1", 1, states[0])};
        for (int i = 1; i <= 3; ++i)
            family.push_back(table(QStringLiteral("A1-%1").arg(i), 20 + i, states[i]));
        QTEST(undoFamilyRefusal(family, openOrders).value_or(QString()), "message");
    }

    // New keys start one above the larger of the area counter and the highest key in use: counter
    // 20 with rows to 12 gives 21 and 22, counter 5 gives 13 and 14. A missing area record counts
    // as 0. The new counter is the last key handed out.
    void splitKeysStartAboveCounterAndRows_data()
    {
        QTest::addColumn<int>("imaxno");
        QTest::addColumn<int>("highestRow");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("counter");
        QTest::newRow("counter 20 above rows") << 20 << 12 << 21 << 22;
        QTest::newRow("rows above the counter") << 5 << 12 << 13 << 14;
        QTest::newRow("no area record") << 0 << 12 << 13 << 14;
    }
    void splitKeysStartAboveCounterAndRows()
    {
        QFETCH(int, imaxno);
        QFETCH(int, highestRow);
        std::vector<TableRecord> area{table("A1", 1), table("A2", highestRow)};
        area[1].lineNo = 12;
        const SplitKeys k = splitKeys(imaxno, area, 2);
        QFETCH(int, first);
        QCOMPARE(k.pkno, (std::vector<int>{first, first + 1}));
        QCOMPARE(k.lineNo, (std::vector<double>{13, 14}));
        QTEST(k.newCounter, "counter");
        // Asking for no keys leaves the counter as it was, even where it lies below the highest
        // row.
        QCOMPARE(splitKeys(imaxno, area, 0).newCounter, imaxno);
    }

    // The last argument tells whether the table is the master of the merge. A dining table can be
    // the master in a plain merge but not a joining member, whereas a merge for checkout accepts
    // it as a member too.
    void mergeRefusals()
    {
        const QString dining = QStringLiteral("用餐中");
        QVERIFY(!mergeStateRefusal(dining, Merge, true));
        QCOMPARE(*mergeStateRefusal(dining, Merge, false), QStringLiteral("W本桌用餐中無法執行併桌作業,請重新選擇"));
        QVERIFY(!mergeStateRefusal(dining, MergeCheckout, false));
        for (bool master : {true, false})
            QVERIFY(mergeStateRefusal(QStringLiteral("保留中"), MergeCheckout, master));
        QCOMPARE(*mergeRecordRefusal(nullptr), QStringLiteral("W本桌已撤桌無法執行併桌作業,請重新選擇"));
        const TableRecord merged = table("A1", 1, {}, 1);
        QCOMPARE(*mergeRecordRefusal(&merged), QStringLiteral("W本桌已併桌,無法再執行併桌作業,請重新選擇"));
    }

    void areaRowColumns()
    {
        const QStringList cols{QStringLiteral("areano"), QStringLiteral("TTIME3"), QStringLiteral("tamo3")};
        // The name is matched without regard to case and returned in lower case inside quotes,
        // ready for use in SQL. A number with no such column, like 7 or 0, gives no value.
        QCOMPARE(areaRowColumn(QStringLiteral("ttime"), 3, cols).value_or(QString()), QStringLiteral("\"ttime3\""));
        QVERIFY(!areaRowColumn(QStringLiteral("ttime"), 7, cols));
        QVERIFY(!areaRowColumn(QStringLiteral("ttime"), 0, cols));
        // A time in the cell means occupied and takes palette entry 3. Without one the row's own
        // colour 9 is used, or entry 1 when that is 0.
        QCOMPARE(areaRowColour(QStringLiteral("12:00"), 9, {1, 2, 3, 4}), 3);
        QCOMPARE(areaRowColour(QString(), 9, {1, 2, 3, 4}), 9);
        QCOMPARE(areaRowColour(QString(), 0, {1, 2, 3, 4}), 1);
        QCOMPARE(areaRowDining(true), QStringLiteral("Dine In"));
    }

    // The three kinds of data live in folders of their own: the per-table and the area-row
    // `tstable`, and the light screen's `tsmenu`, would collide in one database.
    void mapDataFolders()
    {
        QTemporaryDir dir;
        using kvtest::MapData;
        // Each folder is named after the enum's number, and the lambda below has to build the same
        // path to find it again.
        for (MapData k : {MapData::PerTable, MapData::AreaRow, MapData::Light}) {
            QString e;
            QVERIFY2(kvtest::makeMapDatabase(dir.filePath(QString::number(int(k))), k, &e), qPrintable(e));
        }
        // `WHERE 0` returns no rows but still describes the columns. A failed query gives an empty
        // list, so the checks below fail instead of passing by accident. The cursor is read only
        // while its session is alive.
        auto columns = [&](MapData k, const QString& table) {
            kv::db::DataSession s(dir.filePath(QString::number(int(k))));
            QString e;
            QStringList out;
            kv::db::Cursor* c = s.query(QStringLiteral("SELECT * FROM %1 WHERE 0").arg(table), {}, QStringLiteral("cols"), &e);
            if (c)
                for (const kv::db::FieldDef& f : c->fields())
                    out << f.name.toLower();
            return out;
        };
        QVERIFY(columns(MapData::PerTable, QStringLiteral("tstable")).contains(QStringLiteral("opmark")));
        QVERIFY(columns(MapData::AreaRow, QStringLiteral("tstable")).contains(QStringLiteral("ttime12")));
        QVERIFY(columns(MapData::Light, QStringLiteral("tsmenu")).contains(QStringLiteral("showmk")));
        // Filtering on CREATE first keeps other statements that mention a table out of the count,
        // so a size of 1 means exactly one CREATE statement names it.
        const QStringList server = kvtest::mapServerSql(MapData::PerTable).filter(QStringLiteral("CREATE"));
        QVERIFY(server.filter(QStringLiteral("st_tstable")).size() == 1);
        QVERIFY(server.filter(QStringLiteral("ts_usermark")).size() == 1);
        QVERIFY(kvtest::mapServerSql(MapData::AreaRow).filter(QStringLiteral("CREATE TABLE ts_tstable")).size() == 1);
    }
};

QTEST_GUILESS_MAIN(TableRulesTest)
#include "tst_tablerules.moc"
