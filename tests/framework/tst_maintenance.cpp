// tests/framework/tst_maintenance.cpp: the database maintenance panel's maintenance, typed
// commands and structure update on the database sa, without a window
#include "recordfixture.h"

#include "framework/maintenance.h"

#include "platform/db/container.h"

#include <QFile>

using namespace kv::framework;
using kv::db::Value;
using kv::runtime::globals;
using kvtest::RecordFolder;
using kvtest::RecordSet;

namespace {

class TestPanel : public QObject, public MaintenancePanel
{
public:
    TestPanel(RecordSet& w, const QStringList& tables) : QObject(&w.form), set_(&w), tables_(tables)
    {
        setObjectName(QStringLiteral("Gendbc1"));
        ptablecount = int(tables.size());
        declareList();
    }
    FormSet* formSet() const override { return set_; }
    QString boxText() const override { return box; }
    void pTablelist() override
    {
        globals().set(QStringLiteral("cDbcname"), Value::text(QStringLiteral("SA")));
        for (int k = 1; k <= int(tables_.size()); ++k)
            globals().set(QStringLiteral("cTable%1").arg(k), Value::text(tables_[k - 1]));
    }

    QString box = QStringLiteral("BAK\\") + QString(60, u' ');
    QStringList progress;
    int focused = 0;

protected:
    int progressBarWidth() const override { return 100; }
    void showProgress(int width, const QString& text) override { progress << QStringLiteral("%1|%2").arg(width).arg(text); }
    void focusBox() override { ++focused; }

private:
    FormSet* set_;
    QStringList tables_;
};

const QString kInUse = QStringLiteral("W本系統目前有使用使用中,請使用者離線後,再執行");

// The schema program, as the program registers it.
void registerSchemaProgram()
{
    kv::runtime::ui().forms().add(QStringLiteral("_index"), [](const QVariantList& args) {
        QString e;
        const bool ok = kv::schema::_index(args.value(0).toString(), [](const QString&) {}, &e);
        return QVariant(ok ? QString() : (e.isEmpty() ? QStringLiteral("failed") : e));
    });
}

const QStringList kTables{"SALES", "ADDR", "WITEM"};

} // namespace

class TestMaintenance : public QObject
{
    Q_OBJECT
private slots:
    // Each table packed and reindexed in turn, the progress after each, the end message and the
    // window closed; the rows stay.
    void maintenanceOverThreeTables()
    {
        RecordFolder f;
        f.employee(QStringLiteral("E01"), QStringLiteral("甲"));
        RecordSet w;
        TestPanel panel(w, kTables);
        panel.Scmdbtn1Click();
        QCOMPARE(panel.progress, (QStringList{"33|  33%", "66|  66%", "100| 100%"}));
        QCOMPARE(f.ui().messages(), QStringList{"S資料索引完成"});
        QVERIFY(w.closed);
        QCOMPARE(f.storedKeys(QStringLiteral("sales"), QStringLiteral("salesno")), QStringList{"E01"});
    }

    void noTables()
    {
        RecordFolder f;
        RecordSet w;
        TestPanel panel(w, {});
        panel.Scmdbtn1Click();
        QCOMPARE(panel.progress, QStringList{});
        QCOMPARE(f.ui().messages(), QStringList{"S資料索引完成"});
    }

    void commands_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("title");
        QTest::newRow("@quit in lower case") << "@quit" << QStringList{"S結束資料維護"} << "";
        QTest::newRow("a command") << "@_xTitle = 'ABC'" << QStringList{"S完成_xTitle = 'ABC'指令,請繼續<@QUIT結束>"} << "ABC";
    }
    // A typed command runs in the window's script host and leaves the window open for the
    // next; "@QUIT" only ends.
    void commands()
    {
        QFETCH(QString, box);
        QFETCH(QStringList, messages);
        QFETCH(QString, title);
        RecordFolder f;
        RecordSet w;
        TestPanel panel(w, kTables);
        panel.box = box;
        panel.Scmdbtn1Click();
        QCOMPARE(f.ui().messages(), messages);
        QCOMPARE(globals().text(QStringLiteral("_xTitle")).trimmed(), title);
        QVERIFY(!w.closed);
        QCOMPARE(panel.progress, QStringList{});
    }

    // A command that fails shows its error; nothing else happens and the window stays.
    void failingCommand()
    {
        RecordFolder f;
        RecordSet w;
        TestPanel panel(w, kTables);
        panel.box = QStringLiteral("@nosuchfunction()");
        panel.Scmdbtn1Click();
        QCOMPARE(f.ui().messages().size(), 1);
        QVERIFY(f.ui().messages().first().startsWith(QStringLiteral("W")));
        QVERIFY(f.ui().messages().first().contains(QStringLiteral("nosuchfunction")));
        QVERIFY(!w.closed);
        QCOMPARE(panel.focused, 1);
    }

    // ZAP empties every listed table but HELPKV.
    void zapSparesHelpkv()
    {
        RecordFolder f;
        f.employee(QStringLiteral("E01"), QStringLiteral("甲"));
        {
            QString e;
            auto sa = kv::db::Container::open(QDir(f.data()).filePath(QStringLiteral("sa.db")), false, &e);
            QVERIFY2(sa, qPrintable(e));
            QVERIFY2(sa->createTable({QStringLiteral("HELPKV"), {kv::db::FieldDef::character(QStringLiteral("code"), 10)}, {}}, &e),
                     qPrintable(e));
        }
        f.exec(QStringLiteral("INSERT INTO helpkv(code) VALUES('H1')"));
        RecordSet w;
        TestPanel panel(w, {"SALES", "HELPKV"});
        panel.box = QStringLiteral("ZAP");
        panel.Scmdbtn1Click();
        QCOMPARE(f.storedKeys(QStringLiteral("sales"), QStringLiteral("salesno")), QStringList{});
        QCOMPARE(f.storedKeys(QStringLiteral("helpkv"), QStringLiteral("code")), QStringList{"H1"});
    }

    // "#table@command" runs the command on that table alone, selected, between its pack and
    // its reindex; a table the list does not hold runs nothing.
    void tableCommand_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("name");
        QTest::newRow("a listed table") << "#SALES@db.cursor().replace('salesname', 'Z')" << "Z";
        QTest::newRow("a table not listed") << "#DAYIN@db.cursor().replace('rem', 'Z')" << "甲";
    }
    void tableCommand()
    {
        QFETCH(QString, box);
        QFETCH(QString, name);
        RecordFolder f;
        f.employee(QStringLiteral("E01"), QStringLiteral("甲"));
        RecordSet w;
        TestPanel panel(w, kTables);
        panel.box = box;
        panel.Scmdbtn1Click();
        QCOMPARE(f.ui().messages(), QStringList{"S資料索引完成"});
        QCOMPARE(f.storedKeys(QStringLiteral("sales"), QStringLiteral("salesname")), QStringList{name});
        QCOMPARE(panel.progress.size(), 3);
    }

    // DEMO asks once for each table, after its pack; the answer changes nothing.
    void demo()
    {
        RecordFolder f;
        f.employee(QStringLiteral("E01"), QStringLiteral("甲"));
        f.ui().answer({6, 7, 6});
        RecordSet w;
        TestPanel panel(w, kTables);
        panel.box = QStringLiteral("DEMO");
        panel.Scmdbtn1Click();
        QCOMPARE(f.ui().messages(), (QStringList{"Y範例資料產生", "Y範例資料產生", "Y範例資料產生", "S資料索引完成"}));
        QCOMPARE(f.storedKeys(QStringLiteral("sales"), QStringLiteral("salesno")), QStringList{"E01"});
    }

    // A copy into bak that cannot be made stops the structure update with its reason, before
    // anything of the data is touched.
    void copyFails()
    {
        RecordFolder f;
        registerSchemaProgram();
        f.employee(QStringLiteral("E01"), QStringLiteral("甲"));
        QFile blocker(f.path(QStringLiteral("bak")));
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder bak should be
        blocker.close();
        RecordSet w;
        TestPanel panel(w, kTables);
        panel.Scmdbtn3Click();
        QCOMPARE(f.ui().messages().size(), 1);
        QVERIFY(f.ui().messages().first().startsWith(u'W'));
        QVERIFY(!w.closed);
        QCOMPARE(panel.progress, QStringList{});
        QCOMPARE(f.storedKeys(QStringLiteral("sales"), QStringLiteral("salesno")), QStringList{"E01"});
    }

    // Someone who merely has the database open keeps both the maintenance and the structure
    // update out; nothing changes, bak included.
    void anotherSessionHoldsTheDatabase()
    {
        RecordFolder f;
        registerSchemaProgram();
        f.employee(QStringLiteral("E01"), QStringLiteral("甲"));
        QDir().mkpath(f.path(QStringLiteral("bak")));
        QFile old(f.path(QStringLiteral("bak/earlier.txt")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.close();
        kv::db::DataSession other(f.data());
        QVERIFY(other.isOpen());
        RecordSet w;
        TestPanel panel(w, kTables);
        panel.Scmdbtn1Click();
        panel.Scmdbtn3Click();
        QCOMPARE(f.ui().messages(), (QStringList{kInUse, kInUse}));
        QVERIFY(!w.closed);
        QCOMPARE(QDir(f.path(QStringLiteral("bak"))).entryList(QDir::Files), QStringList{"earlier.txt"});
        other.closeAll();
        QCOMPARE(f.storedKeys(QStringLiteral("sales"), QStringLiteral("salesno")), QStringList{"E01"});
    }

    // A listed table open in the window's own session: the same message, its tables closed.
    void ownTableOpen()
    {
        RecordFolder f;
        RecordSet w;
        kv::db::OpenOptions o;
        o.inNewSlot = true;
        QVERIFY(w.session().openTable(QStringLiteral("sales"), o));
        TestPanel panel(w, kTables);
        panel.pTablelist();
        QCOMPARE(panel.pcheckdbf(), QStringLiteral("1"));
        panel.Scmdbtn1Click();
        QCOMPARE(f.ui().messages(), QStringList{kInUse});
        QVERIFY(!w.session().used(QStringLiteral("sales")));
        QCOMPARE(panel.pcheckdbf(), QStringLiteral("0"));
    }

    // The structure update: data copied into bak, the database built anew and its listed
    // tables filled again from bak; the other database keeps its rows.
    void structureUpdate()
    {
        RecordFolder f;
        registerSchemaProgram();
        f.employee(QStringLiteral("E01"), QStringLiteral("甲"));
        f.employee(QStringLiteral("E02"), QStringLiteral("乙"));
        f.document(QStringLiteral("D01"), 2);
        // An older structure: a view missing.
        f.sql(QStringLiteral("sa"), QStringLiteral("DELETE FROM _kv_views WHERE upper(name) = 'SALES_SV'"));
        RecordSet w;
        TestPanel panel(w, kTables);
        panel.Scmdbtn3Click();
        QCOMPARE(f.ui().messages(), QStringList{"S資料結構更新完成"});
        QCOMPARE(f.ui().log().value(0), QStringLiteral("C|資料整理中,請稍後!"));
        QCOMPARE(f.ui().log().value(1), QStringLiteral("C|資料回覆中請稍後!"));
        QCOMPARE(panel.progress, (QStringList{"33|  33%", "66|  66%", "100| 100%"}));
        QVERIFY(w.closed);
        QCOMPARE(f.storedKeys(QStringLiteral("sales"), QStringLiteral("salesno")), (QStringList{"E01", "E02"}));
        QCOMPARE(f.storedRows(QStringLiteral("D01")), (QStringList{"1:E01", "2:E02"}));
        QVERIFY(QFile::exists(f.path(QStringLiteral("bak/sa.db"))));
        QVERIFY(QFile::exists(f.path(QStringLiteral("bak/si.db"))));
        kv::db::DataSession s(f.data());
        QVERIFY(s.viewDef(QStringLiteral("sales_sv")));
    }

    // A source folder without the database leaves the listed tables empty.
    void structureUpdateFromNothing()
    {
        RecordFolder f;
        registerSchemaProgram();
        f.employee(QStringLiteral("E01"), QStringLiteral("甲"));
        RecordSet w;
        TestPanel panel(w, kTables);
        panel.box = QStringLiteral("old\\");
        panel.Scmdbtn3Click();
        QCOMPARE(f.ui().messages(), QStringList{"S資料結構更新完成"});
        QCOMPARE(f.storedKeys(QStringLiteral("sales"), QStringLiteral("salesno")), QStringList{});
    }

    void exitReleasesTheList()
    {
        RecordFolder f;
        RecordSet w;
        TestPanel panel(w, kTables);
        QVERIFY(globals().exists(QStringLiteral("cTable3")));
        panel.Scmdbtn4Click();
        QVERIFY(!globals().exists(QStringLiteral("cDbcname")));
        QVERIFY(!globals().exists(QStringLiteral("cTable1")) && !globals().exists(QStringLiteral("cTable3")));
        QVERIFY(w.closed);
    }
};

QTEST_GUILESS_MAIN(TestMaintenance)
#include "tst_maintenance.moc"
