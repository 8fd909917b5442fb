// The table actions on local data: the picks, the move, the split through the split editor
// and its undo on the per-table map; the move and the clear pick on the area-row map.
#include "pos/tables/tableactions.h"

#include "tests/pos/posfixture.h"
#include "tests/pos/tablemaptables.h"

#include "pos/host/poshost.h"

#include "runtime/globals.h"

#include <QtTest>

using namespace kv::pos::tables;
using namespace kvtest;

namespace {

// The expected text of both database refusals, in the move and in the split. The leading letter
// belongs to it, because messages() returns each text with its one-letter kind in front.
const QString kWriteFailed = QStringLiteral("W通道無法建立,請重新進入");

// Builds the touch only; no record is read or written. The state and binding passed here are what
// the map shows, so a test must give them in step with row(), or leave them apart on purpose, as
// with pkno 9, which has no record.
TouchedTable table(int pkno, const QString& no, const QString& state = {}, int bound = 0)
{
    return {pkno, no, state, bound};
}

} // namespace

// Each test writes records, sets `pcmdtype` and the other props on the host, feeds touches to a
// TableActions and then compares props, frames, timer, messages and records. The command in
// `pcmdtype` decides what a touch means, so it has to be set before the touch.
class TableActionsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<PosFixture> f_;
    // The order of these members matters: the host is built on the session and the session on a
    // folder of the fixture, and members are destroyed last to first, so each goes before what it
    // stands on.
    std::unique_ptr<kv::db::DataSession> map_;
    std::unique_ptr<TestMapHost> host_;

    void exec(const QString& sql, const std::vector<Value>& p = {})
    {
        // A negative result counts as the failure. QVERIFY2 returns from this helper only, so
        // after a refused statement the test is marked failed but its remaining lines still run.
        QString e;
        QVERIFY2(map_->exec(sql, p, &e) >= 0, qPrintable(e + u' ' + sql));
    }
    // A per-table record of area A; a dining one with an arrival, 4 guests and 350.
    void row(const QString& no, int pkno, const QString& state = {}, const QString& more = {})
    {
        // `pkno` is written to `line_no` as well, so a table's number also sets its line:
        // row("A2", 12) makes 12 the highest line of the area. Any state that is not empty, a
        // reserved one too, gets the arrival, the guests and the amount.
        exec(QStringLiteral("INSERT INTO tstable (areano, tableno, pkno, line_no, nowcond, intime, inpeople, Tamount, "
                            "tbtop, tbleft, tbwidth, tbHeight, tbcolor, usetime) VALUES ('A', ?, ?, ?, ?, ?, ?, ?, "
                            "100, 200, 60, 50, 7, 90)"),
             {Value::text(no), Value::integer(pkno), Value::integer(pkno), Value::text(state),
              Value::text(state.isEmpty() ? QString() : QStringLiteral("12:05")), Value::integer(state.isEmpty() ? 0 : 4),
              Value::number(state.isEmpty() ? 0 : 350, 4)});
        // `more` is a piece of a SET clause put into the statement as it stands, for columns the
        // insert leaves out, such as "tablebind = 1". It runs after the insert and could therefore
        // also override a value set there.
        if (!more.isEmpty())
            exec(QStringLiteral("UPDATE tstable SET ") + more + QStringLiteral(" WHERE tableno = ?"), {Value::text(no)});
    }
    QString field(const QString& table, const QString& column, const QString& where, const QString& key)
    {
        // Names of columns and tables cannot be bound as parameters, so they are put into the text
        // and only the key is bound. The result is trimmed text, which is why numbers are compared
        // as "21" or converted by the caller.
        return map_->scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(column, table, where), {Value::text(key)})
            .toText()
            .trimmed();
    }
    QString record(const QString& no, const QString& column)
    {
        return field(QStringLiteral("tstable"), column, QStringLiteral("tableno"), no);
    }
    // The list grows through the whole test and is not emptied by reading, so a later step looks
    // at last() or skips the earlier entries with mid().
    QStringList messages() { return f_->ui().messages(); }
    // The split editor's stand-in: the mother A1's row and sub-tables A1-1, A1-2 beside it.
    void editorLeaves(QVariantList* opened = nullptr, int* rowsWhenOpened = nullptr)
    {
        // The closure copies the two pointers, not what they point to, so the caller's variables
        // must live until the split has run. A test registers its editor before the touch that
        // opens it.
        kv::pos::PosHost::registerDialog(QStringLiteral("sptable"), [=, this](const QVariantList& args) {
            if (opened)
                *opened = args;
            // The fifth argument is the alias of the work table. It is looked up in the map's own
            // session, so the split must have opened the table there before it calls the editor.
            kv::db::Cursor* work = map_->cursor(args.value(4).toString());
            if (rowsWhenOpened)
                *rowsWhenOpened = work ? int(work->recCount()) : -1;
            // Only the first element names std::tuple; the others are converted to its type. The
            // places step by 70 for a width of 60, and the mother stands at 0 here while her
            // record says 200, which lets the undo show whose place comes back.
            for (const auto& [no, left, pamt] : {std::tuple{"A1", 0, 0}, {"A1-1", 70, 2}, {"A1-2", 140, 3}}) {
                work->appendBlank();
                work->replace(QStringLiteral("tableno"), Value::text(QString::fromLatin1(no)));
                work->replace(QStringLiteral("tbleft"), Value::number(left, 4));
                work->replace(QStringLiteral("tbwidth"), Value::number(60, 4));
                work->replace(QStringLiteral("tbHeight"), Value::number(50, 4));
                work->replace(QStringLiteral("tbpamt"), Value::integer(pamt));
                work->replace(QStringLiteral("usetime"), Value::integer(90));
            }
            return QVariant();
        });
    }
    // Replaces both the session and the host. Props, buttons and frames set before the call are
    // lost with the old host, so a test that changes the kind of map calls this first.
    void openMap(MapData kind)
    {
        QString e;
        // The two kinds have folders of their own, since init() has already made the per-table
        // database by the time a test asks for the area-row one.
        const QString folder = f_->path(kind == MapData::AreaRow ? QStringLiteral("arearow") : QStringLiteral("map"));
        QVERIFY2(makeMapDatabase(folder, kind, &e), qPrintable(e));
        map_ = std::make_unique<kv::db::DataSession>(folder);
        host_ = std::make_unique<TestMapHost>(*map_);
    }

private slots:
    void init()
    {
        host_.reset();
        map_.reset();
        // The fixture comes before openMap(), which asks it for the folder.
        f_ = std::make_unique<PosFixture>();
        openMap(MapData::PerTable);
    }
    // Qt Test runs this after each data row, also after a failed one. Dropping the fixture here
    // means the next init() does not build a new one while the old one is still alive.
    void cleanup()
    {
        host_.reset();
        map_.reset();
        f_.reset();
    }

    // Touches 3, 12, 7 and 12 again under each pick command: the list, the frames and what is
    // said; the merge's first touch is its master, never in the list.
    void picks_data()
    {
        // The touches are the same in each row; only the command differs. Every entry of the list
        // brings its own comma in front, so a list that is not empty starts with one.
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("said");
        // Traced: ",3", then ",3,12", then ",3,12,7"; the second 12 is already in the list, so it
        // adds a message and no entry.
        QTest::newRow("clear: the repeat is refused")
            << 1 << QStringLiteral(",3,12,7") << QStringList{QStringLiteral("W本桌已選入,不必重覆選取")};
        QTest::newRow("reserve: the repeat adds again") << 2 << QStringLiteral(",3,12,7,12") << QStringList{};
        // Touch 3 goes to `paddtableno` and `paddtablepk`, and the other three make ",12,7,12":
        // members are not checked for repeats either.
        QTest::newRow("merge: master 3, then members") << 5 << QStringLiteral(",12,7,12") << QStringList{};
    }
    void picks()
    {
        QFETCH(int, command);
        for (int k : {3, 12, 7})
            row(QStringLiteral("A%1").arg(k), k);
        host_->props[QStringLiteral("pcmdtype")] = command;
        TableActions actions(*host_);
        // The click returns true for the refused repeat as well. True means that the touch was
        // dealt with, not that the table was taken.
        for (int k : {3, 12, 7, 12})
            QVERIFY(actions.click(table(k, QStringLiteral("A%1").arg(k))));
        QTEST(host_->props.value(QStringLiteral("ppklist")).toString(), "list");
        QTEST(messages(), "said");
        // A pick leaves the command standing so that more tables can follow, and the timer stays
        // off meanwhile.
        QCOMPARE(host_->command(), command);
        QVERIFY(!host_->timer);
        QCOMPARE(host_->frames.value(3), Frame::Pick);
        // In a merge the master keeps the Pick frame and the tables joining it get Member, so the
        // two can be told apart; under the other commands each table gets Pick.
        QCOMPARE(host_->frames.value(12), command == 5 ? Frame::Member : Frame::Pick);
        if (command == 5) {
            QCOMPARE(host_->props.value(QStringLiteral("paddtableno")).toString(), QStringLiteral("A3"));
            QCOMPARE(host_->props.value(QStringLiteral("paddtablepk")).toInt(), 3);
        }
    }

    // A merge master's clear pick brings the tables merged into it, each once and framed; a
    // paid table takes the clear pick but nothing else.
    void clearPickOfMasterAndPaidTable()
    {
        row(QStringLiteral("A3"), 3, QStringLiteral("用餐中"), QStringLiteral("tablebind = 1"));
        row(QStringLiteral("A5"), 5, QStringLiteral("用餐中"), QStringLiteral("tablebind = 1, btableno = 'A3'"));
        // A6 names A3 as its master but has `tablebind` 0, so it must not count as merged. Its
        // button exists, so a missing frame can only come from the binding.
        row(QStringLiteral("A6"), 6, QStringLiteral("用餐中"), QStringLiteral("tablebind = 0, btableno = 'A3'"));
        host_->buttons = {3, 5, 6};
        host_->props[QStringLiteral("pcmdtype")] = 1;
        // A5 is in the list beforehand: touching A3 must add only 3, giving ",5,3", and not a
        // second 5.
        host_->props[QStringLiteral("ppklist")] = QStringLiteral(",5");
        // The map's own table, selected: the read of the area must leave it open and selected.
        QVERIFY(map_->openTable(QStringLiteral("tstable")));
        TableActions actions(*host_);
        QVERIFY(actions.click(table(3, QStringLiteral("A3"), QStringLiteral("用餐中"), 1)));
        QCOMPARE(map_->selectedAlias(), QStringLiteral("tstable"));
        QCOMPARE(host_->props.value(QStringLiteral("ppklist")).toString(), QStringLiteral(",5,3"));
        QVERIFY(!host_->frames.contains(6));
        // Clearing is the one step a paid table still needs, so the touch is taken and 9 joins the
        // list.
        QVERIFY(actions.click(table(9, QStringLiteral("A9"), QStringLiteral("已結帳"))));
        host_->props[QStringLiteral("pcmdtype")] = 2;
        // Here the click returns false, unlike the refusals that answer a pick, and the list stays
        // as it was.
        QVERIFY(!actions.click(table(9, QStringLiteral("A9"), QStringLiteral("已結帳"))));
        QCOMPARE(messages(), QStringList{QStringLiteral("S請先清桌後,再行點餐!")});
        QCOMPARE(host_->props.value(QStringLiteral("ppklist")).toString(), QStringLiteral(",5,3,9"));
    }

    // The merge's refusals: the master's state turns the timer back on, a record refusal or a
    // member's state leaves it off; a dining member joins only a merge-checkout.
    void mergeRefusals_data()
    {
        // `master` says whether the touch is the first of the merge, with no master recorded yet,
        // or a member's touch with A1 already recorded.
        QTest::addColumn<int>("command");
        QTest::addColumn<bool>("master");
        QTest::addColumn<int>("pkno");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("said");
        QTest::addColumn<bool>("timer");
        QTest::addColumn<QString>("list");
        QTest::newRow("reserved master") << 5 << true << 2 << QStringLiteral("保留中")
                                         << QStringLiteral("W本桌保留中無法執行併桌作業,請重新選擇") << true << QString();
        // The touch itself is given no state and no binding, so this refusal can only come from
        // the record, whose `tablebind` is 1.
        QTest::newRow("merged master") << 5 << true << 3 << QString()
                                       << QStringLiteral("W本桌已併桌,無法再執行併桌作業,請重新選擇") << false << QString();
        // No record is written for pkno 9; a table that the database does not hold is answered as
        // a removed one.
        QTest::newRow("removed member") << 5 << false << 9 << QString()
                                        << QStringLiteral("W本桌已撤桌無法執行併桌作業,請重新選擇") << false << QString();
        QTest::newRow("dining member, merge") << 5 << false << 4 << QStringLiteral("用餐中")
                                              << QStringLiteral("W本桌用餐中無法執行併桌作業,請重新選擇") << false
                                              << QString();
        // The same touch as in the row above with command 6 in place of 5: now the dining table is
        // taken, without a message.
        QTest::newRow("dining member, merge-checkout")
            << 6 << false << 4 << QStringLiteral("用餐中") << QString() << false << QStringLiteral(",4");
    }
    void mergeRefusals()
    {
        QFETCH(int, command);
        QFETCH(bool, master);
        QFETCH(QString, said);
        row(QStringLiteral("A1"), 1);
        row(QStringLiteral("A2"), 2, QStringLiteral("保留中"));
        row(QStringLiteral("A3"), 3, {}, QStringLiteral("tablebind = 1"));
        row(QStringLiteral("A4"), 4, QStringLiteral("用餐中"));
        host_->props[QStringLiteral("pcmdtype")] = command;
        // Stands for a first touch already made: with a master recorded, the click treats the
        // table as a member.
        if (!master) {
            host_->props[QStringLiteral("paddtableno")] = QStringLiteral("A1");
            host_->props[QStringLiteral("paddtablepk")] = 1;
        }
        QFETCH(int, pkno);
        QFETCH(QString, state);
        TableActions actions(*host_);
        QVERIFY(actions.click(table(pkno, QStringLiteral("A%1").arg(pkno), state)));
        QCOMPARE(messages(), said.isEmpty() ? QStringList{} : QStringList{said});
        QTEST(host_->timer, "timer");
        QTEST(host_->props.value(QStringLiteral("ppklist")).toString(), "list");
        QCOMPARE(host_->command(), command);
        // A refused master is not recorded, so the next touch chooses again; a refused member
        // leaves the recorded master in place.
        QCOMPARE(host_->props.value(QStringLiteral("paddtableno")).toString(), master ? QString() : QStringLiteral("A1"));
    }

    // Move A1 (dining, order T1) to A2: the source recorded by the first touch, the question,
    // the order and the state carried; a write refused mid-move changes nothing and says only
    // the channel message.
    void moveA1ToA2_data()
    {
        QTest::addColumn<bool>("refuse");
        QTest::newRow("done") << false;
        QTest::newRow("write refused mid-move") << true;
    }
    void moveA1ToA2()
    {
        QFETCH(bool, refuse);
        row(QStringLiteral("A1"), 1, QStringLiteral("用餐中"));
        row(QStringLiteral("A2"), 2);
        exec(QStringLiteral("INSERT INTO toutp (tradeno, deskno) VALUES ('T1', 'A1')"));
        // The trigger hits the moment when the source is emptied. RAISE(ABORT) undoes only that
        // one statement in SQLite, so whatever the move wrote before it, to the order or to A2,
        // has to be taken back by the move itself for the checks at the end to hold.
        if (refuse)
            exec(QStringLiteral("CREATE TRIGGER nomove BEFORE UPDATE ON tstable WHEN NEW.tableno = 'A1' "
                                "AND NEW.nowcond = '' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        host_->buttons = {1, 2};
        host_->props[QStringLiteral("pcmdtype")] = 3;
        TableActions actions(*host_);
        // The number is touched with a trailing blank and must be recorded as "A1" without it. The
        // order is found by the same number in `toutp.deskno`.
        QVERIFY(actions.click(table(1, QStringLiteral("A1 "), QStringLiteral("用餐中"))));
        QCOMPARE(host_->props.value(QStringLiteral("poldpkno")).toInt(), 1);
        QCOMPARE(host_->props.value(QStringLiteral("poldtradeno")).toString(), QStringLiteral("T1"));
        QCOMPARE(host_->props.value(QStringLiteral("poldtableno")).toString(), QStringLiteral("A1"));
        QCOMPARE(host_->frames.value(1), Frame::Pick);
        QVERIFY(!host_->timer);
        // Queued before the second touch, because the question is asked inside the click. 6 is the
        // answer on which the move goes ahead.
        f_->ui().answer({6});
        QVERIFY(actions.click(table(2, QStringLiteral("A2"))));
        QCOMPARE(messages(), (QStringList{QStringLiteral("Y確定換桌至A2?"),
                                          refuse ? kWriteFailed : QStringLiteral("S換桌完成!")}));
        // The source's button is cleared only after the writes have succeeded; a refused move
        // leaves the map showing what the records still say.
        QCOMPARE(host_->cleared, refuse ? QList<int>{} : QList<int>{1});
        QCOMPARE(host_->command(), 0);
        QVERIFY(host_->timer);
        // Once the question has been answered yes, the source is forgotten whether the move
        // succeeded or failed, unlike the refusal of an occupied target in moveRefusals().
        QCOMPARE(host_->props.value(QStringLiteral("poldpkno")).toInt(), 0);
        QCOMPARE(field(QStringLiteral("toutp"), QStringLiteral("deskno"), QStringLiteral("tradeno"), QStringLiteral("T1")),
                 refuse ? QStringLiteral("A1") : QStringLiteral("A2"));
        QCOMPARE(record(QStringLiteral("A2"), QStringLiteral("nowcond")), refuse ? QString() : QStringLiteral("用餐中"));
        QCOMPARE(record(QStringLiteral("A1"), QStringLiteral("nowcond")), refuse ? QStringLiteral("用餐中") : QString());
    }

    // The refusals of the move's two touches: which end the command, and which keep the source.
    void moveRefusals_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("order");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("said");
        // The value of `poldpkno` after the refusal: 0 when the first touch was refused and no
        // source was recorded, 1 when A1 had been accepted and only the target was turned down.
        QTest::addColumn<int>("kept");
        QTest::newRow("source awaits payment")
            << QStringLiteral("待結帳") << true << QString() << QStringLiteral("W本桌待結帳,無法執行換桌作業!") << 0;
        QTest::newRow("source without order")
            << QStringLiteral("用餐中") << false << QString() << QStringLiteral("W本桌無點餐資料,不須執行換桌作業!") << 0;
        QTest::newRow("target not empty") << QStringLiteral("用餐中") << true << QStringLiteral("保留中")
                                          << QStringLiteral("W本桌不是空桌,無法執行換桌作業,請重新點選") << 1;
    }
    void moveRefusals()
    {
        QFETCH(QString, source);
        QFETCH(bool, order);
        QFETCH(QString, target);
        row(QStringLiteral("A1"), 1, source);
        row(QStringLiteral("A2"), 2, target);
        if (order)
            exec(QStringLiteral("INSERT INTO toutp (tradeno, deskno) VALUES ('T1', 'A1')"));
        host_->props[QStringLiteral("pcmdtype")] = 3;
        TableActions actions(*host_);
        QVERIFY(actions.click(table(1, QStringLiteral("A1"), source)));
        // A refused source has already set the command to 0, and then a second touch would no
        // longer belong to a move. Only the last data row gets here with command 3.
        if (host_->command() == 3)
            QVERIFY(actions.click(table(2, QStringLiteral("A2"), target)));
        QFETCH(QString, said);
        QCOMPARE(messages(), QStringList{said});
        QCOMPARE(host_->command(), 0);
        QVERIFY(host_->timer);
        QTEST(host_->props.value(QStringLiteral("poldpkno")).toInt(), "kept");
    }

    // Split A1 of an area whose counter stands at 20 and whose highest line is 12: the editor
    // is opened on an empty work table and leaves the mother's row and two more; sub-tables 21
    // and 22 at lines 13 and 14, their buttons added; then the undo from the mother.
    void splitAndUndo()
    {
        row(QStringLiteral("A1"), 1, QStringLiteral("用餐中"));
        // Number 12 is also the line, so the new lines follow from it, while the new numbers
        // follow from the area's counter; the two differ on purpose to show that they are not
        // mixed up.
        row(QStringLiteral("A2"), 12);
        exec(QStringLiteral("INSERT INTO tsarea (areano, imaxno) VALUES ('A', 20)"));
        host_->buttons = {1, 12};
        host_->props[QStringLiteral("pcmdtype")] = 4;
        QVariantList opened;
        int rowsWhenOpened = -1;
        editorLeaves(&opened, &rowsWhenOpened);
        // The split opens and erases a work table in this same session, and the table the map had
        // selected must still be the selected one afterwards.
        QVERIFY(map_->openTable(QStringLiteral("tstable")));
        TableActions actions(*host_);
        QVERIFY(actions.click(table(1, QStringLiteral("A1"), QStringLiteral("用餐中"))));
        QCOMPARE(map_->selectedAlias(), QStringLiteral("tstable"));
        QCOMPARE(opened.mid(0, 3), (QVariantList{QStringLiteral("A1"), QStringLiteral("A"), 1}));
        QVERIFY(QFileInfo(opened.value(3).toString()).isAbsolute());
        QCOMPARE(rowsWhenOpened, 0);
        QCOMPARE(messages(), QStringList{QStringLiteral("WA1拆桌作業完成!")});
        QVERIFY(!QFileInfo::exists(opened.value(3).toString())); // the work table is erased
        QCOMPARE(host_->buttons, (QSet<int>{1, 12, 21, 22}));
        QCOMPARE(host_->faces.value(22).tableno, QStringLiteral("A1-2"));
        QVERIFY(host_->faces.value(22).split);
        QCOMPARE(host_->faces.value(22).left, 140.0);
        // The order stays with the mother: a new sub-table starts empty, although A1 is dining
        // with 4 guests.
        QCOMPARE(host_->faces.value(22).state, QString());
        QCOMPARE(host_->faces.value(1).state, QStringLiteral("用餐中"));
        QCOMPARE(host_->faces.value(1).guests, 4);
        QCOMPARE(record(QStringLiteral("A1-1"), QStringLiteral("pkno")), QStringLiteral("21"));
        QCOMPARE(record(QStringLiteral("A1-2"), QStringLiteral("line_no")).toDouble(), 14.0);
        QCOMPARE(record(QStringLiteral("A1-2"), QStringLiteral("tbpamt")), QStringLiteral("3"));
        // The counter moves by the two sub-tables only, 20 to 22; the mother keeps her number 1.
        QCOMPARE(map_->scalar(QStringLiteral("SELECT imaxno FROM tsarea")).toInt(), qint64(22));
        QCOMPARE(host_->command(), 0);
        QVERIFY(host_->timer);

        // The undo: refused on a sub-table with the command kept, asked on the mother.
        exec(QStringLiteral("UPDATE tstable SET nowcond = '' WHERE tableno = 'A1'"));
        // The split ended its command, so it is set again. The same command 4 now means the undo,
        // as the table is touched with binding 2.
        host_->props[QStringLiteral("pcmdtype")] = 4;
        QVERIFY(actions.click(table(21, QStringLiteral("A1-1"), {}, 2)));
        QCOMPARE(messages().last(), QStringLiteral("W還原拆桌請點選主桌,請重新選擇"));
        QCOMPARE(host_->command(), 4);
        QVERIFY(!host_->timer);
        f_->ui().answer({6});
        QVERIFY(actions.click(table(1, QStringLiteral("A1"), {}, 2)));
        // Skips the two messages already there, the split's completion and the refusal on the
        // sub-table.
        QCOMPARE(messages().mid(2), (QStringList{QStringLiteral("Y確定執行還原拆桌處理?"),
                                                 QStringLiteral("S桌位併桌已取消完成!")}));
        QCOMPARE(host_->buttons, (QSet<int>{1, 12}));
        QVERIFY(!host_->faces.value(1).split);
        QCOMPARE(host_->faces.value(1).left, 200.0); // back at its own place
        QCOMPARE(map_->scalar(QStringLiteral("SELECT COUNT(*) FROM tstable")).toInt(), qint64(2));
        QCOMPARE(record(QStringLiteral("A1"), QStringLiteral("kvmark")), QStringLiteral("0"));
        // The undo turns the timer on but leaves the command at 4, whereas the split before it
        // ended with 0.
        QCOMPARE(host_->command(), 4);
        QVERIFY(host_->timer);
    }

    // A split whose second sub-table is refused by the database: nothing written, no button
    // added or repainted, only the channel message.
    void splitWriteRefused()
    {
        row(QStringLiteral("A1"), 1, QStringLiteral("用餐中"));
        exec(QStringLiteral("INSERT INTO tsarea (areano, imaxno) VALUES ('A', 20)"));
        // The trigger lets A1-1 pass and refuses A1-2, so the failure falls in the middle of the
        // family. One record and a counter of 20 at the end show that the first sub-table and the
        // numbers taken were given back too.
        exec(QStringLiteral("CREATE TRIGGER nosplit BEFORE INSERT ON tstable WHEN NEW.tableno = 'A1-2' "
                            "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        host_->buttons = {1};
        host_->props[QStringLiteral("pcmdtype")] = 4;
        editorLeaves();
        TableActions actions(*host_);
        QVERIFY(actions.click(table(1, QStringLiteral("A1"), QStringLiteral("用餐中"))));
        QCOMPARE(messages(), QStringList{kWriteFailed});
        QCOMPARE(host_->buttons, QSet<int>{1});
        // No face at all, not even the mother's: the buttons are painted only once everything is
        // written.
        QVERIFY(host_->faces.isEmpty());
        QCOMPARE(map_->scalar(QStringLiteral("SELECT COUNT(*) FROM tstable")).toInt(), qint64(1));
        QCOMPARE(record(QStringLiteral("A1"), QStringLiteral("kvmark")), QStringLiteral("0"));
        QCOMPARE(map_->scalar(QStringLiteral("SELECT imaxno FROM tsarea")).toInt(), qint64(20));
        QCOMPARE(host_->command(), 0);
        QVERIFY(host_->timer);
    }

    // The editor closed without a family: nothing written, the command over.
    void splitAbandoned()
    {
        row(QStringLiteral("A1"), 1);
        host_->props[QStringLiteral("pcmdtype")] = 4;
        kv::pos::PosHost::registerDialog(QStringLiteral("sptable"), [](const QVariantList&) {
            // "0" in this global is how the editor reports that it was given up; the work table
            // stays empty and the return value says nothing.
            kv::runtime::globals().set(QStringLiteral("lcWork_mark"), Value::text(QStringLiteral("0")));
            return QVariant();
        });
        TableActions actions(*host_);
        QVERIFY(actions.click(table(1, QStringLiteral("A1"))));
        QCOMPARE(messages(), QStringList{QStringLiteral("W放棄拆桌作業")});
        QCOMPARE(record(QStringLiteral("A1"), QStringLiteral("kvmark")), QStringLiteral("0"));
        QCOMPARE(host_->command(), 0);
        QVERIFY(host_->timer);
    }

    // --- the area-row map: area A's row holds A3 (pkno 3) dining with order T1 -------------
    // A3 to B7 empties group 3 of row A and fills group 7 of row B; a missing target row or
    // column refuses before anything is written; English mode has its own texts.
    void areaRowMove_data()
    {
        // In this layout a table is a group of numbered columns in its area's row, and pkno is the
        // group's number: B7 is `ttime7`, `tmqty7`, `tamo7` and so on in row B.
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("pkno");
        QTest::addColumn<bool>("rowB");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QStringList>("said");
        const QString removed = QStringLiteral("W本桌已撤桌無法執行換桌作業,請重新選擇");
        QTest::newRow("A3 to B7") << QStringLiteral("B7") << 7 << true << false
                                  << QStringList{QStringLiteral("Y確定換桌至B7?"), QStringLiteral("S換桌完成!")};
        QTest::newRow("A3 to B7, English")
            << QStringLiteral("B7") << 7 << true << true
            << QStringList{QStringLiteral("YChange table to B7?"), QStringLiteral("SIn other tables to complete!")};
        QTest::newRow("missing target row") << QStringLiteral("B7") << 7 << false << false
                                            << QStringList{QStringLiteral("Y確定換桌至B7?"), removed};
        // Row B exists here, but it has no group 40. Both missing cases get the same refusal, and
        // it comes after the question, so the target is looked up only once the move is confirmed.
        QTest::newRow("missing column") << QStringLiteral("B40") << 40 << true << false
                                        << QStringList{QStringLiteral("Y確定換桌至B40?"), removed};
    }
    void areaRowMove()
    {
        QFETCH(QString, target);
        QFETCH(int, pkno);
        QFETCH(bool, rowB);
        QFETCH(bool, english);
        // Before anything is written or set, since it brings a new database and a new host.
        openMap(MapData::AreaRow);
        if (english)
            PosFixture::mark(QStringLiteral("0"), 97, QStringLiteral("!"));
        exec(QStringLiteral("INSERT INTO tstable (areano, usetime, ttime3, tmqty3, tamo3, opuser3, tabcolor3) "
                            "VALUES ('A', 90, '12:05', 4, 350, 'ST01', 5)"));
        if (rowB)
            exec(QStringLiteral("INSERT INTO tstable (areano, usetime) VALUES ('B', 90)"));
        exec(QStringLiteral("INSERT INTO toutp (tradeno, deskno) VALUES ('T1', 'A3')"));
        host_->buttons = {3};
        host_->props[QStringLiteral("pcmdtype")] = 3;
        TableActions actions(*host_);
        // The state is compared as the map shows it, so in English mode the touch has to carry the
        // English word.
        const QString dining = english ? QStringLiteral("Dine In") : QStringLiteral("用餐中");
        QVERIFY(actions.areaRowClick(table(3, QStringLiteral("A3"), dining)));
        QCOMPARE(host_->props.value(QStringLiteral("poldpkno")).toInt(), 3);
        f_->ui().answer({6});
        QVERIFY(actions.areaRowClick(table(pkno, target)));
        QTEST(messages(), "said");
        QCOMPARE(host_->command(), 0);
        QVERIFY(host_->timer);
        // Taken from the kind letter, which is the same in both languages: the completion starts
        // with S, the refusal with W.
        const bool done = messages().last().startsWith(u'S');
        QCOMPARE(host_->cleared, done ? QList<int>{3} : QList<int>{});
        QCOMPARE(field(QStringLiteral("toutp"), QStringLiteral("deskno"), QStringLiteral("tradeno"), QStringLiteral("T1")),
                 done ? target : QStringLiteral("A3"));
        const QString a = QStringLiteral("areano");
        QCOMPARE(field(QStringLiteral("tstable"), QStringLiteral("ttime3"), a, QStringLiteral("A")),
                 done ? QString() : QStringLiteral("12:05"));
        // Emptying the group clears the arrival but leaves `opuser3` standing, so this holds after
        // a finished move as well as after a refused one.
        QCOMPARE(field(QStringLiteral("tstable"), QStringLiteral("opuser3"), a, QStringLiteral("A")), QStringLiteral("ST01"));
        if (done) {
            QCOMPARE(field(QStringLiteral("tstable"), QStringLiteral("ttime7"), a, QStringLiteral("B")), QStringLiteral("12:05"));
            QCOMPARE(field(QStringLiteral("tstable"), QStringLiteral("tmqty7"), a, QStringLiteral("B")), QStringLiteral("4"));
            QCOMPARE(field(QStringLiteral("tstable"), QStringLiteral("tamo7"), a, QStringLiteral("B")).toDouble(), 350.0);
            // The source had color 5: the arrival, guests and amount are carried over, the color
            // is not.
            QCOMPARE(field(QStringLiteral("tstable"), QStringLiteral("tabcolor7"), a, QStringLiteral("B")).toDouble(), 0.0);
        }
    }

    // The area-row refusals in both languages; the paid-table refusal stays Chinese; commands
    // other than 1 and 3 only stop the timer.
    void areaRowRefusals_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QStringList>("said");
        // The texts stand in the order of the touches below, and the last one is the same in both
        // rows.
        QTest::newRow("Chinese") << false
                                 << QStringList{QStringLiteral("W本桌已選入,不必重覆選取"),
                                                QStringLiteral("W本桌無點餐資料,不須執行換桌作業!"),
                                                QStringLiteral("W本桌不是空桌,無法執行換桌作業,請重新點選"),
                                                QStringLiteral("S請先清桌後,再行點餐!")};
        QTest::newRow("English")
            << true
            << QStringList{QStringLiteral("WThis table has been selected,do not have to repeat the selected"),
                           QStringLiteral("WThis table without order item,not required to perform change table!"),
                           QStringLiteral("WThis table not empty table,can not perform,please choice another"),
                           QStringLiteral("S請先清桌後,再行點餐!")};
    }
    void areaRowRefusals()
    {
        QFETCH(bool, english);
        openMap(MapData::AreaRow);
        if (english)
            PosFixture::mark(QStringLiteral("0"), 97, QStringLiteral("!"));
        // Both tables are occupied, but only A5 has an order, so A3 fails as a source and serves
        // later as the occupied target.
        exec(QStringLiteral("INSERT INTO tstable (areano, ttime3, ttime5) VALUES ('A', '12:05', '12:10')"));
        exec(QStringLiteral("INSERT INTO toutp (tradeno, deskno) VALUES ('T5', 'A5')"));
        const QString dining = english ? QStringLiteral("Dine In") : QStringLiteral("用餐中");
        TableActions actions(*host_);
        host_->props[QStringLiteral("pcmdtype")] = 1;
        QVERIFY(actions.areaRowClick(table(3, QStringLiteral("A3"), dining)));
        QVERIFY(actions.areaRowClick(table(3, QStringLiteral("A3"), dining)));
        QCOMPARE(host_->props.value(QStringLiteral("ppklist")).toString(), QStringLiteral(",3"));
        host_->props[QStringLiteral("pcmdtype")] = 3;
        QVERIFY(actions.areaRowClick(table(3, QStringLiteral("A3"), dining)));
        // Set again so that the touch on A5 is the first of a new move, whatever the refusal of A3
        // left behind.
        host_->props[QStringLiteral("pcmdtype")] = 3;
        QVERIFY(actions.areaRowClick(table(5, QStringLiteral("A5"), dining)));
        QVERIFY(actions.areaRowClick(table(3, QStringLiteral("A3"), dining)));
        QCOMPARE(host_->props.value(QStringLiteral("poldpkno")).toInt(), 5); // the source is kept
        host_->props[QStringLiteral("pcmdtype")] = 4;
        QVERIFY(!actions.areaRowClick(table(3, QStringLiteral("A3"), QStringLiteral("已結帳"))));
        // Turned on by hand first; otherwise a timer already off from an earlier touch would let
        // the check below pass without the click doing anything.
        host_->timer = true;
        QVERIFY(actions.areaRowClick(table(3, QStringLiteral("A3"), dining)));
        QVERIFY(!host_->timer);
        QTEST(messages(), "said");
    }
};

QTEST_MAIN(TableActionsTest)
#include "tst_tableactions.moc"
