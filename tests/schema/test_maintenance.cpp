// tests/schema/test_maintenance.cpp: the data maintenance's two runs over both databases, the
// typed commands and the carrying of rows into a changed structure, without a window
#include "tests/schema/maintenancefixture.h"

#include "schema/datamaintenance.h"
#include "schema/tablerestore.h"

#include "platform/db/container.h"

#include <QDirIterator>

using namespace kv::schema;
using kv::db::FieldDef;
using kv::db::Value;
using kvtest::MaintenanceFolder;

Q_DECLARE_METATYPE(kv::db::Value)

namespace {

// The window side of the runs: the progress display and the box's focus recorded.
class Run : public DataMaintenance
{
public:
    Run(kv::framework::FormSet& set, const QString& work) : DataMaintenance(set, work) {}
    QStringList progress;
    int focused = 0;

protected:
    int progressBarWidth() const override { return 205; }
    void showProgress(int width, const QString& text) override { progress << QStringLiteral("%1|%2").arg(width).arg(text); }
    void focusBox() override { ++focused; }
};

const QStringList kTenSteps{"20|  10%", "41|  20%", "61|  30%", "82|  40%", "102|  50%",
                            "123|  60%", "143|  70%", "164|  80%", "184|  90%", "205| 100%", "205|100%"};
const QString kOpeningBox = QStringLiteral("BAK\\") + QString(60, u' ');
const QString kInSi = QStringLiteral("W資料庫:SI使用中,請離線後,確認無使用者正在使用");

QStringList filesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// The passing notes of a run, the builders' own left out.
QStringList notes(const kv::runtime::TestUiService& ui)
{
    QStringList out;
    for (const QString& line : ui.log())
        if (line.startsWith(QStringLiteral("C|")) && !line.startsWith(QStringLiteral("C|Creating"))
            && line != QStringLiteral("C|Finished."))
            out << line.mid(2);
    return out;
}

const QStringList kUpdateNotes{"資料整理中,請稍後!", "資料庫離線檢查中,請稍後!", "資料備份中(1)......,請稍後!",
                               "資料備份中(2)......,請稍後!"};

} // namespace

class TestMaintenance : public QObject
{
    Q_OBJECT
private slots:
    // The maintenance packs and reindexes all ten tables, the display moving in ten steps to
    // "100%", then closes the window; the rows stay. "zap" in small letters is a plain run.
    void maintenanceRun_data()
    {
        QTest::addColumn<QString>("box");
        QTest::newRow("opening box") << kOpeningBox;
        QTest::newRow("zap in small letters") << "zap";
    }
    void maintenanceRun()
    {
        QFETCH(QString, box);
        MaintenanceFolder f;
        f.fillEveryTable(QStringLiteral("K"));
        kv::framework::FormSet set(QStringLiteral("autondx"));
        Run run(set, f.work());
        run.maintain(box);
        QCOMPARE(run.progress, kTenSteps);
        QCOMPARE(f.ui().messages(), QStringList{"S資料索引完成"});
        QVERIFY(set.released());
        QCOMPARE(f.counts(), MaintenanceFolder::allCounts(1));
    }

    // The pack gives the room of removed rows back to the disk.
    void packGivesRoomBack()
    {
        MaintenanceFolder f;
        f.sql("si", QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                                   "INSERT INTO dayitem(tradeno) SELECT printf('T%05d', i) FROM n"));
        f.sql("si", QStringLiteral("DELETE FROM dayitem"));
        const QString si = QDir(f.data()).filePath(QStringLiteral("si.db"));
        const qint64 before = QFileInfo(si).size();
        kv::framework::FormSet set(QStringLiteral("autondx"));
        Run run(set, f.work());
        run.maintain(kOpeningBox);
        QCOMPARE(f.ui().messages(), QStringList{"S資料索引完成"});
        QVERIFY2(QFileInfo(si).size() < before / 2, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(QFileInfo(si).size())));
    }

    // "ZAP" empties all ten tables, the address tree, the dictionaries and the counter too.
    void zapEmptiesEveryTable()
    {
        MaintenanceFolder f;
        f.fillEveryTable(QStringLiteral("K"));
        kv::framework::FormSet set(QStringLiteral("autondx"));
        Run run(set, f.work());
        run.maintain(QStringLiteral(" ZAP "));
        QCOMPARE(f.counts(), MaintenanceFolder::allCounts(0));
        QCOMPARE(f.ui().messages(), QStringList{"S資料索引完成"});
    }

    // "#" + a table + "@" + a command runs it on that table, opened and selected, only when the
    // name is the list's, letter case included.
    void tableCommand_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("sales");
        QTest::addColumn<QString>("dayin");
        QTest::newRow("SALES") << "#SALES@db.cursor().replace('salesname', 'Z')" << "Z" << "K";
        QTest::newRow("sales in small letters") << "#sales@db.cursor().replace('salesname', 'Z')" << "" << "K";
        QTest::newRow("dayin") << "#dayin@db.cursor().replace('tradeno', 'Z')" << "" << "Z";
        QTest::newRow("DAYIN in capitals") << "#DAYIN@db.cursor().replace('tradeno', 'Z')" << "" << "K";
        QTest::newRow("no @") << "#dayin" << "" << "K";
    }
    void tableCommand()
    {
        QFETCH(QString, box);
        QFETCH(QString, sales);
        QFETCH(QString, dayin);
        MaintenanceFolder f;
        f.fillEveryTable(QStringLiteral("K"));
        kv::framework::FormSet set(QStringLiteral("autondx"));
        Run run(set, f.work());
        run.maintain(box);
        QCOMPARE(f.ui().messages(), QStringList{"S資料索引完成"});
        QCOMPARE(run.progress.size(), 11);
        QCOMPARE(f.column(QStringLiteral("sales"), QStringLiteral("salesno")), QStringList{"K"});
        QCOMPARE(f.column(QStringLiteral("sales"), QStringLiteral("salesname")), QStringList{sales});
        QCOMPARE(f.column(QStringLiteral("dayin"), QStringLiteral("tradeno")), QStringList{dayin});
    }

    // "@" + a command runs it and keeps the window open for the next; "@QUIT" in any case only
    // says the maintenance has ended; a failing command shows its error.
    void commands_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("focused");
        QTest::newRow("quit in small letters") << "@quit" << "S結束資料維護" << "" << 0;
        QTest::newRow("QUIT") << "  @QUIT  " << "S結束資料維護" << "" << 0;
        QTest::newRow("a command") << "@_xTitle = 'ABC'" << "S完成_xTitle = 'ABC'指令,請繼續<@QUIT結束>" << "ABC" << 1;
        QTest::newRow("a failing command") << "@nosuchfunction()" << "W" << "" << 1;
    }
    void commands()
    {
        QFETCH(QString, box);
        QFETCH(QString, message);
        QFETCH(QString, title);
        QFETCH(int, focused);
        MaintenanceFolder f;
        kv::framework::FormSet set(QStringLiteral("autondx"));
        Run run(set, f.work());
        run.maintain(box);
        QCOMPARE(f.ui().messages().size(), 1);
        QVERIFY2(f.ui().messages().first().startsWith(message), qPrintable(f.ui().messages().first()));
        QCOMPARE(kv::runtime::globals().text(QStringLiteral("_xTitle")).trimmed(), title);
        QVERIFY(!set.released());
        QCOMPARE(run.focused, focused);
        QCOMPARE(run.progress, QStringList{});
    }

    // "DEMO" asks once for each table; the answers change nothing.
    void demoAsksForEachTable()
    {
        MaintenanceFolder f;
        f.fillEveryTable(QStringLiteral("K"));
        f.ui().answer({6, 7, 6, 7, 6, 7, 6, 7, 6, 7});
        kv::framework::FormSet set(QStringLiteral("autondx"));
        Run run(set, f.work());
        run.maintain(QStringLiteral("DEMO"));
        QCOMPARE(f.ui().messages(), QStringList(10, QStringLiteral("Y範例資料產生")) + QStringList{"S資料索引完成"});
        QCOMPARE(f.counts(), MaintenanceFolder::allCounts(1));
    }

    // A station that merely has si open keeps the maintenance out before anything is touched:
    // the message names SI and the window closes.
    void maintenanceRefusedWhileAStationIsIn()
    {
        MaintenanceFolder f;
        f.fillEveryTable(QStringLiteral("K"));
        QString e;
        auto station = kv::db::Container::open(QDir(f.data()).filePath(QStringLiteral("si.db")), false, &e);
        QVERIFY2(station, qPrintable(e));
        kv::framework::FormSet set(QStringLiteral("autondx"));
        Run run(set, f.work());
        run.maintain(QStringLiteral("ZAP"));
        QCOMPARE(f.ui().messages(), QStringList{kInSi});
        QVERIFY(set.released());
        QCOMPARE(run.progress, QStringList{});
        station.reset();
        QCOMPARE(f.counts(), MaintenanceFolder::allCounts(1));
    }

    // The structure update from the copy in bak: bak refreshed (its old files gone, its
    // folders kept), the dated folder named by the clock, both databases built anew and every
    // row back; a file of the data folder that is no table is copied and left alone.
    void structureUpdate_data()
    {
        QTest::addColumn<QString>("box");
        QTest::newRow("opening box") << kOpeningBox;
        QTest::newRow("bak in small letters") << "bak\\";
        QTest::newRow("bak through the data folder") << "..\\BAK\\";
    }
    void structureUpdate()
    {
        QFETCH(QString, box);
        MaintenanceFolder f;
        f.fillEveryTable(QStringLiteral("K"));
        // An older structure: a view missing.
        f.sql("sa", QStringLiteral("DELETE FROM _kv_views WHERE upper(name) = 'SALES_SV'"));
        QFile other(QDir(f.data()).filePath(QStringLiteral("notes.txt")));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("kept");
        other.close();
        QDir().mkpath(f.path(QStringLiteral("bak/20240101_080000")));
        QFile old(f.path(QStringLiteral("bak/old.db")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.close();

        kv::framework::FormSet set(QStringLiteral("autondx"));
        Run run(set, f.work());
        run.update(box);
        QCOMPARE(f.ui().messages(), QStringList{"S資料結構更新完成"});
        QCOMPARE(notes(f.ui()), kUpdateNotes + QStringList{"資料回覆中請稍後!"});
        QCOMPARE(run.progress, kTenSteps);
        QVERIFY(set.released());
        QCOMPARE(f.counts(), MaintenanceFolder::allCounts(1));
        QCOMPARE(f.column(QStringLiteral("wordset8"), MaintenanceFolder::firstText(*tableDefinition(QStringLiteral("wordset8")))),
                 QStringList{"K"});
        kv::db::DataSession s(f.data());
        QVERIFY(s.viewDef(QStringLiteral("sales_sv")));
        const QStringList copies{"notes.txt", "sa.db", "si.db"};
        QCOMPARE(filesOf(f.path(QStringLiteral("bak"))), copies);
        QCOMPARE(QDir(f.path(QStringLiteral("bak"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 (QStringList{"20240101_080000", "20240505_120000"}));
        QCOMPARE(filesOf(f.path(QStringLiteral("bak/20240505_120000"))), copies);
        QCOMPARE(MaintenanceFolder::counts(f.path(QStringLiteral("bak/20240505_120000"))), MaintenanceFolder::allCounts(1));
        // Nothing of the run is left in the data folder.
        QCOMPARE(QDir(f.data()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{"notes.txt", "sa.db", "sa.db.lck", "si.db", "si.db.lck"}));
    }

    // With a station in si, the check passes SA, refuses naming SI and rebuilds nothing; bak
    // holds the fresh copy of the first step.
    void updateRefusedWithAStationInSi()
    {
        MaintenanceFolder f;
        f.fillEveryTable(QStringLiteral("K"));
        f.sql("sa", QStringLiteral("DELETE FROM _kv_views WHERE upper(name) = 'SALES_SV'"));
        QString e;
        auto station = kv::db::Container::open(QDir(f.data()).filePath(QStringLiteral("si.db")), false, &e);
        QVERIFY2(station, qPrintable(e));
        kv::framework::FormSet set(QStringLiteral("autondx"));
        Run run(set, f.work());
        run.update(kOpeningBox);
        QCOMPARE(notes(f.ui()), kUpdateNotes.mid(0, 2));
        QCOMPARE(f.ui().messages(), QStringList{kInSi});
        QVERIFY(set.released());
        station.reset();
        QCOMPARE(filesOf(f.path(QStringLiteral("bak"))), (QStringList{"sa.db", "si.db"}));
        QCOMPARE(MaintenanceFolder::counts(f.path(QStringLiteral("bak"))), MaintenanceFolder::allCounts(1));
        QCOMPARE(QDir(f.path(QStringLiteral("bak"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{});
        kv::db::DataSession s(f.data());
        QVERIFY(!s.viewDef(QStringLiteral("sales_sv"))); // not rebuilt
        QCOMPARE(f.counts(), MaintenanceFolder::allCounts(1));
    }

    // "NEW" makes both copies, builds both databases anew and leaves every table empty.
    void newLeavesEveryTableEmpty()
    {
        MaintenanceFolder f;
        f.fillEveryTable(QStringLiteral("K"));
        kv::framework::FormSet set(QStringLiteral("autondx"));
        Run run(set, f.work());
        run.update(QStringLiteral("NEW"));
        QCOMPARE(f.ui().messages(), QStringList{"S資料結構更新完成"});
        QCOMPARE(notes(f.ui()), kUpdateNotes);
        QCOMPARE(run.progress, QStringList{});
        QVERIFY(set.released());
        QCOMPARE(f.counts(), MaintenanceFolder::allCounts(0));
        QCOMPARE(MaintenanceFolder::counts(f.path(QStringLiteral("bak"))), MaintenanceFolder::allCounts(1));
        QCOMPARE(MaintenanceFolder::counts(f.path(QStringLiteral("bak/20240505_120000"))), MaintenanceFolder::allCounts(1));
    }

    // A source folder that holds only sa fills its tables and leaves those of si empty.
    void sourceLackingSomeTables()
    {
        MaintenanceFolder f;
        f.fillEveryTable(QStringLiteral("K"));
        QDir().mkpath(f.path(QStringLiteral("old")));
        QVERIFY(QFile::copy(QDir(f.data()).filePath(QStringLiteral("sa.db")), f.path(QStringLiteral("old/SA.DB"))));
        kv::framework::FormSet set(QStringLiteral("autondx"));
        Run run(set, f.work());
        run.update(QStringLiteral("C:\\old\\"));
        QCOMPARE(f.ui().messages(), QStringList{"S資料結構更新完成"});
        QStringList expected = MaintenanceFolder::allCounts(0);
        for (int i = 0; i < 3; ++i)
            expected[i] = MaintenanceFolder::allCounts(1)[i];
        QCOMPARE(f.counts(), expected);
    }

    // A source that can give nothing back rebuilds nothing: the message names the folder, the
    // window stays open for another text, the copies are made.
    void sourceGivingNothing_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty: the data folder") << "" << "W回覆來源data\\即是資料目錄,資料結構未更新";
        QTest::newRow("the data folder by name") << "..\\data\\" << "W回覆來源..\\data\\即是資料目錄,資料結構未更新";
        QTest::newRow("no such folder") << "nothing\\" << "W回覆來源nothing\\沒有任何資料表,資料結構未更新";
        QTest::newRow("no separator") << "C:\\bak" << "W回覆來源C:\\bak沒有任何資料表,資料結構未更新";
        QTest::newRow("SMP in small letters") << "smp\\" << "W回覆來源smp\\沒有任何資料表,資料結構未更新";
    }
    void sourceGivingNothing()
    {
        QFETCH(QString, box);
        QFETCH(QString, message);
        MaintenanceFolder f;
        f.fillEveryTable(QStringLiteral("K"));
        QDir().mkpath(f.path(QStringLiteral("SMP")));
        QVERIFY(QFile::copy(QDir(f.data()).filePath(QStringLiteral("sa.db")), f.path(QStringLiteral("SMP/sa.db"))));
        f.sql("sa", QStringLiteral("DELETE FROM _kv_views WHERE upper(name) = 'SALES_SV'"));
        kv::framework::FormSet set(QStringLiteral("autondx"));
        Run run(set, f.work());
        run.update(box);
        QCOMPARE(f.ui().messages(), QStringList{message});
        QVERIFY(!set.released());
        QCOMPARE(run.focused, 1);
        QCOMPARE(f.counts(), MaintenanceFolder::allCounts(1));
        kv::db::DataSession s(f.data());
        QVERIFY(!s.viewDef(QStringLiteral("sales_sv")));
        QCOMPARE(filesOf(f.path(QStringLiteral("bak/20240505_120000"))), (QStringList{"sa.db", "si.db"}));
    }

    // "SMP\" takes the sample tables of the folder SMP.
    void sampleTables()
    {
        MaintenanceFolder f;
        f.fillEveryTable(QStringLiteral("K"));
        QDir().mkpath(f.path(QStringLiteral("SMP")));
        QVERIFY(QFile::copy(QDir(f.data()).filePath(QStringLiteral("si.db")), f.path(QStringLiteral("SMP/si.db"))));
        MaintenanceFolder::sql(f.path(QStringLiteral("SMP/si.db")), QStringLiteral("UPDATE wordset SET wdname = 'S'"));
        kv::framework::FormSet set(QStringLiteral("autondx"));
        Run run(set, f.work());
        run.update(QStringLiteral("SMP\\"));
        QCOMPARE(f.ui().messages(), QStringList{"S資料結構更新完成"});
        QCOMPARE(f.column(QStringLiteral("sales"), QStringLiteral("salesno")), QStringList{});
        QCOMPARE(f.column(QStringLiteral("wordset"), QStringLiteral("wdname")), QStringList{"S"});
    }

    // A table of an older structure: a column the new one adds comes back empty, a column it
    // drops survives only in the copies, a changed column takes what it can and lists the rest
    // in the dated folder's restore.log.
    void changedColumns()
    {
        MaintenanceFolder f;
        auto def = *tableDefinition(QStringLiteral("DAYITEM"));
        std::erase_if(def.fields, [](const FieldDef& c) { return c.name == u"rem"; });
        for (FieldDef& c : def.fields) {
            if (c.name == u"lateno")
                c = FieldDef::character(QStringLiteral("lateno"), 10);
            if (c.name == u"worktype")
                c = FieldDef::character(QStringLiteral("worktype"), 10);
        }
        def.fields.push_back(FieldDef::character(QStringLiteral("oldnote"), 10));
        {
            QString e;
            auto si = kv::db::Container::open(QDir(f.data()).filePath(QStringLiteral("si.db")), true, &e);
            QVERIFY2(si && si->createTable(def, &e), qPrintable(e));
        }
        f.sql("si", QStringLiteral("INSERT INTO dayitem(tradeno, lateno, worktype, oldnote) VALUES"
                                   "('D1', '12', 'A', 'x'), ('D2', 'abc', 'ABCDEFG', 'y'), ('D3', '', '', 'z')"));
        kv::framework::FormSet set(QStringLiteral("autondx"));
        Run run(set, f.work());
        run.update(kOpeningBox);
        QCOMPARE(f.ui().messages(),
                 (QStringList{"W2個欄位值未依原值存入新結構,清單見bak\\20240505_120000\\restore.log", "S資料結構更新完成"}));
        QCOMPARE(f.column(QStringLiteral("dayitem"), QStringLiteral("tradeno")), (QStringList{"D1", "D2", "D3"}));
        QCOMPARE(f.column(QStringLiteral("dayitem"), QStringLiteral("lateno")), (QStringList{"12", "0", "0"}));
        QCOMPARE(f.column(QStringLiteral("dayitem"), QStringLiteral("worktype")), (QStringList{"A", "ABCD", ""}));
        QCOMPARE(f.column(QStringLiteral("dayitem"), QStringLiteral("rem")), (QStringList{"", "", ""}));
        kv::db::DataSession s(f.data());
        QVERIFY(!s.tableDef(QStringLiteral("dayitem"))->fields.empty());
        QCOMPARE(kv::db::findField(s.tableDef(QStringLiteral("dayitem"))->fields, u"oldnote"), -1);
        QCOMPARE(MaintenanceFolder::column(f.path(QStringLiteral("bak/20240505_120000")), QStringLiteral("dayitem"),
                                           QStringLiteral("oldnote")),
                 (QStringList{"x", "y", "z"}));
        QFile log(f.path(QStringLiteral("bak/20240505_120000/restore.log")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts).mid(2);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], QStringLiteral("DAYITEM\t2\tworktype\t\"ABCDEFG\"\tcut to \"ABCD\""));
        QCOMPARE(lines[1], QStringLiteral("DAYITEM\t2\tlateno\t\"abc\"\tempty: not readable as lateno N(4)"));
    }

    // Two updates in one second leave two dated folders; bak holds the copy of the later one.
    void twoUpdatesInOneSecond()
    {
        MaintenanceFolder f;
        for (const QString& mark : {QStringLiteral("A"), QStringLiteral("B")}) {
            f.sql("sa", QStringLiteral("INSERT INTO sales(salesno) VALUES('%1')").arg(mark));
            kv::framework::FormSet set(QStringLiteral("autondx"));
            Run run(set, f.work());
            run.update(kOpeningBox);
            QCOMPARE(f.ui().messages().last(), QStringLiteral("S資料結構更新完成"));
        }
        QCOMPARE(QDir(f.path(QStringLiteral("bak"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 (QStringList{"20240505_120000", "20240505_120000_2"}));
        QCOMPARE(MaintenanceFolder::column(f.path(QStringLiteral("bak/20240505_120000")), QStringLiteral("sales"),
                                           QStringLiteral("salesno")),
                 QStringList{"A"});
        QCOMPARE(MaintenanceFolder::column(f.path(QStringLiteral("bak")), QStringLiteral("sales"), QStringLiteral("salesno")),
                 (QStringList{"A", "B"}));
        QCOMPARE(f.column(QStringLiteral("sales"), QStringLiteral("salesno")), (QStringList{"A", "B"}));
    }

    // One value into a column of another definition.
    void carryValues_data()
    {
        QTest::addColumn<Value>("in");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("changed");
        QTest::newRow("text that reads as a number") << Value::text("  12.5") << "n N(6,1)" << true << "12.5" << "";
        QTest::newRow("text that does not") << Value::text("12X") << "n N(6,1)" << false << "0.0" << "";
        QTest::newRow("blank text into a number") << Value::text("   ") << "n N(4)" << true << "0" << "";
        QTest::newRow("a number too wide") << Value::number(12345, 0) << "n N(3)" << false << "0" << "";
        QTest::newRow("a number rounded") << Value::number(12.55, 2) << "n N(5,1)" << true << "12.6" << "rounded to 12.6";
        QTest::newRow("a number into text") << Value::number(7.5, 2) << "c C(8)" << true << "7.50" << "";
        QTest::newRow("text cut between characters") << Value::text("甲乙丙") << "c C(5)" << true << "甲乙"
                                                     << "cut to \"甲乙\"";
        QTest::newRow("text into a date") << Value::text("20240505") << "d D" << true << "2024-05-05" << "";
        QTest::newRow("text that is no date") << Value::text("May 5") << "d D" << false << "" << "";
        QTest::newRow("a date into a date-time") << Value::date(QDate(2024, 5, 5)) << "t T" << true << "2024-05-05 00:00:00" << "";
        QTest::newRow("a number into a logical") << Value::number(1, 0) << "l L" << false << ".F." << "";
        QTest::newRow("a memo into text") << Value::memo("note") << "c C(10)" << true << "note" << "";
    }
    void carryValues()
    {
        QFETCH(Value, in);
        QFETCH(QString, to);
        QFETCH(bool, taken);
        QFETCH(QString, out);
        QFETCH(QString, changed);
        Value stored;
        QString why, change;
        QCOMPARE(carryValue(in, *FieldDef::parse(to), &stored, &why, &change), taken);
        QCOMPARE(stored.toText(), out);
        QCOMPARE(change, changed);
        QCOMPARE(why.isEmpty(), taken);
    }
};

QTEST_MAIN(TestMaintenance)
#include "test_maintenance.moc"
