// tests/framework/tst_serverrecords.cpp: the framework's server paths on the server of the run
// (KV_TEST_SERVER): the first load, the record menu's save, delete and undo over remote views
// of documents and their rows, the pointer's key queries in both forms, the command-group
// menu's save, the lookups' code check and the change-log rows of the server
#include "serverrecords.h"

#include "framework/groupmenu.h"
#include "framework/lookup.h"
#include "framework/serverpath.h"

#include "runtime/changelog.h"

#include <QDirIterator>
#include <QRegularExpression>

using namespace kv::framework;
using kv::db::Value;
using kvtest::RecordSet;
using kvtest::ServerFolder;
namespace odbc = kv::db::odbc;

Q_DECLARE_METATYPE(LookupSetup)

namespace {

const QString kNoCompany; // null: the company condition off

// Four documents of three companies, the second of customer C9: D01 (A'1, 1 row), D02 (A'1,
// C9, 2 rows), D03 (A, 3 rows), D04 (B, 1 row).
void fourDocuments(const ServerFolder& f)
{
    f.document(QStringLiteral("D01"), 1, QStringLiteral("A'1"), QStringLiteral("C1"));
    f.document(QStringLiteral("D02"), 2, QStringLiteral("A'1"), QStringLiteral("C9"));
    f.document(QStringLiteral("D03"), 3, QStringLiteral("A"), QStringLiteral("C1"));
    f.document(QStringLiteral("D04"), 1, QStringLiteral("B"), QStringLiteral("C1"));
}

QStringList passingNotes(const kv::runtime::TestUiService& ui)
{
    QStringList out;
    for (const kv::runtime::Shown& s : ui.shown)
        if (s.what == kv::runtime::Shown::What::PassingNote)
            out << s.text;
    return out;
}

// A new document typed into the window: its header and rows "goodno" or "goodno:rem".
void typeDocument(RecordSet& w, const QString& tradeno, const QStringList& rows, const QString& rowsDocument = QString())
{
    kv::db::Cursor* h = w.cursor(QStringLiteral("outp_v"));
    QVERIFY(h->replace(u"tradeno", Value::text(tradeno)));
    QVERIFY(h->replace(u"tradedate", Value::date(QDate(2024, 5, 2))));
    kv::db::Cursor* d = w.cursor(QStringLiteral("opitem_v"));
    int line = 0;
    for (const QString& r : rows) {
        const QStringList parts = r.split(u':');
        QVERIFY(d->appendBlank());
        QVERIFY(d->replace(u"tradeno", Value::text(rowsDocument.isNull() ? tradeno : rowsDocument)));
        QVERIFY(d->replace(u"line_no", Value::number(++line)));
        QVERIFY(d->replace(u"goodno", Value::text(parts.value(0))));
        QVERIFY(d->replace(u"rem", Value::text(parts.value(1))));
    }
}

bool autoCommit(const kvtest::TestServer& s)
{
    return s.conn().autoCommit();
}

// A form of a form set, and a control on it, as the lookup boxes sit.
struct OnForm
{
    struct Form : QObject, FormHolder
    {
        FormSet* set = nullptr;
        FormSet* formSet() const override { return set; }
    };
    OnForm()
    {
        form.set = &set;
        control.setParent(&form);
    }
    FormSet set{QStringLiteral("meb")};
    Form form;
    QObject control;
};

class TestGroup : public QObject, public GroupMenu
{
public:
    explicit TestGroup(RecordSet& w) : QObject(&w.form), set_(&w) { setObjectName(QStringLiteral("cmdmenu21")); }
    FormSet* formSet() const override { return set_; }

private:
    FormSet* set_;
};

} // namespace

class TestServerRecords : public QObject
{
    Q_OBJECT

    kvtest::TestServer server_;

private slots:
    void initTestCase()
    {
        QString e;
        QVERIFY2(server_.open(QStringLiteral("framework_serverrecords"), QDir::currentPath(), &e), qPrintable(e));
    }
    void cleanupTestCase() { server_.close(); }

    // The first load shows the largest document number under the window's condition and the
    // company number, which is bound, so a quote in it matches only itself; nothing found
    // leaves `pdispkey` empty; a refused query closes the window before anything is loaded.
    void firstLoad_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("goods");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("closed");
        const QStringList none;
        QTest::newRow("largest number") << kNoCompany << "" << "outp" << "D04" << QStringList{"G1"} << none << false;
        QTest::newRow("of the company") << "A'1" << "" << "outp" << "D02" << QStringList{"G1", "G2"} << none << false;
        QTest::newRow("and the window's condition")
            << "A'1" << "where ctmno <> 'C9'" << "outp" << "D01" << QStringList{"G1"} << none << false;
        QTest::newRow("a company number is no condition")
            << "A" << "" << "outp" << "D03" << QStringList{"G1", "G2", "G3"} << none << false;
        QTest::newRow("nothing of the company") << "A' OR 'x'='x" << "" << "outp" << "<eof>" << none
                                                << QStringList{"W檔內無任何資料"} << false;
        QTest::newRow("refused") << kNoCompany << "" << "nosuch" << "<eof>" << none
                                 << QStringList{"W通道無法建立,請重新進入"} << true;
    }
    void firstLoad()
    {
        QFETCH(QString, company);
        QFETCH(QString, where);
        QFETCH(QString, table);
        QFETCH(QString, shown);
        QFETCH(QStringList, goods);
        QFETCH(QStringList, messages);
        QFETCH(bool, closed);
        ServerFolder f(server_);
        fourDocuments(f);
        f.company(company);
        RecordSet w;
        kvtest::openServerDocuments(w, server_);
        w.psqlquery = true;
        w.psqlmaindbf = table;
        w.psqlmainfield = QStringLiteral("tradeno");
        w.psqlmaintable = QStringLiteral("outp_v");
        w.psqlitemtable = QStringLiteral("opitem_v");
        w.psqlwhere = where;
        w.Init({});
        QCOMPARE(f.ui().messages(), messages);
        QCOMPARE(w.closed, closed);
        QCOMPARE(w.shownKey(QStringLiteral("outp_v"), QStringLiteral("tradeno")), shown);
        QCOMPARE(w.pdispkey.toString(), shown == QStringLiteral("<eof>") ? QString() : shown);
        QCOMPARE(w.rows(QStringLiteral("opitem_v"), QStringLiteral("goodno")), goods);
    }

    // A new document and its rows are stored in one transaction of the view's connection,
    // which is automatic again afterwards; `_xConnectionid` is the same, and `_xConnectionid0`
    // held it meanwhile.
    void saveNewDocument()
    {
        ServerFolder f(server_);
        f.document(QStringLiteral("D01"), 2);
        RecordSet w;
        kvtest::openServerDocuments(w, server_);
        kvtest::showDocument(w, QStringLiteral("D01"));
        w.menu->newbtnClick();
        QCOMPARE(w.pcondflag, 1);
        QCOMPARE(w.rows(QStringLiteral("opitem_v"), QStringLiteral("goodno")), QStringList{});
        typeDocument(w, QStringLiteral("D05"), {QStringLiteral("G7"), QStringLiteral("G8:二樓")});
        w.menu->savebtnClick();
        QCOMPARE(f.ui().messages(), QStringList{});
        QCOMPARE(f.storedDocuments(), (QStringList{"D01", "D05"}));
        QCOMPARE(f.storedRows(QStringLiteral("D05")), (QStringList{"1:G7", "2:G8"}));
        QCOMPARE(server_.rows(QStringLiteral("SELECT rem FROM opitem WHERE goodno = 'G8'")), QStringList{"二樓"});
        QCOMPARE(w.pcondflag, 2);
        QCOMPARE(kvtest::menuState(*w.menu), QStringLiteral("NSEDCPO"));
        QCOMPARE(kvtest::pointerState(*w.pointer), QStringLiteral("T1B1N1E1+"));
        QCOMPARE(w.shownKey(QStringLiteral("outp_v"), QStringLiteral("tradeno")), QStringLiteral("D05"));
        QCOMPARE(w.rows(QStringLiteral("opitem_v"), QStringLiteral("goodno")), (QStringList{"G7", "G8"}));
        QVERIFY(autoCommit(server_));
        QCOMPARE(kv::runtime::connectionHandle(), server_.handle);
        QCOMPARE(kv::runtime::connectionHandle(QStringLiteral("_xConnectionid0")), server_.handle);
    }

    // A write the server refuses rolls back the whole document and shows which cursor failed;
    // the window then shows the largest document number under the menu's condition.
    void saveFailure_data()
    {
        QTest::addColumn<QString>("tradeno");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("code");
        QTest::newRow("a row the server refuses") << "D05" << QStringList{"G1", "G2:REFUSE"} << "10111111111";
        QTest::newRow("a number another station stored") << "D02" << QStringList{"G1"} << "01111111111";
    }
    void saveFailure()
    {
        QFETCH(QString, tradeno);
        QFETCH(QStringList, rows);
        QFETCH(QString, code);
        ServerFolder f(server_);
        f.document(QStringLiteral("D01"), 1);
        f.document(QStringLiteral("D02"), 2);
        RecordSet w;
        kvtest::openServerDocuments(w, server_);
        w.menu->psqlwhere = QStringLiteral("where tradeno <> 'D02'");
        kvtest::showDocument(w, QStringLiteral("D02"));
        w.menu->newbtnClick();
        typeDocument(w, tradeno, rows);
        w.menu->savebtnClick();
        QCOMPARE(f.ui().messages(), QStringList{"S存檔不成功!請檢查及重新輸入!(" + code + ")"});
        QCOMPARE(w.menu->lastFailureCode(), code);
        QCOMPARE(f.storedDocuments(), (QStringList{"D01", "D02"}));
        QCOMPARE(f.storedRows(QStringLiteral("D02")), (QStringList{"1:G1", "2:G2"}));
        QCOMPARE(f.storedRows(QStringLiteral("D05")), QStringList{});
        QCOMPARE(w.pcondflag, 2);
        QCOMPARE(kvtest::menuState(*w.menu), QStringLiteral("NSEDCPO"));
        QCOMPARE(w.pdispkey.toString(), QStringLiteral("D01"));
        QCOMPARE(w.shownKey(QStringLiteral("outp_v"), QStringLiteral("tradeno")), QStringLiteral("D01"));
        QCOMPARE(w.rows(QStringLiteral("opitem_v"), QStringLiteral("goodno")), QStringList{"G1"});
        QVERIFY(autoCommit(server_));
        QCOMPARE(kv::runtime::connectionHandle(), server_.handle);
    }

    // A commit the server refuses (a row of no document, checked at the end of the
    // transaction) leaves the window in its mode with the typed rows, to be saved again.
    void failedCommitKeepsTheMode()
    {
        ServerFolder f(server_);
        f.document(QStringLiteral("D01"), 1);
        f.mark(QString(), 81, QStringLiteral("  2"));
        RecordSet w;
        kvtest::openServerDocuments(w, server_);
        kvtest::showDocument(w, QStringLiteral("D01"));
        w.menu->newbtnClick();
        typeDocument(w, QStringLiteral("D05"), {QStringLiteral("G7")}, QStringLiteral("NOHEAD"));
        w.menu->savebtnClick();
        QCOMPARE(passingNotes(f.ui()), QStringList{"通道品質不良,請檢查通道<commimt error>...#    2"});
        QCOMPARE(f.ui().messages(), QStringList{"W存檔通道連結不成功(Set Commit. Error),請重存"});
        QCOMPARE(w.pcondflag, 1);
        QCOMPARE(kvtest::menuState(*w.menu), QStringLiteral("IA"));
        QCOMPARE(f.storedDocuments(), QStringList{"D01"});
        QVERIFY(autoCommit(server_));
        QCOMPARE(kv::runtime::connectionHandle(), server_.handle);
        QCOMPARE(w.shownKey(QStringLiteral("outp_v"), QStringLiteral("tradeno")), QStringLiteral("D05"));

        kv::db::Cursor* d = w.cursor(QStringLiteral("opitem_v"));
        QVERIFY(d->goTop() && d->replace(u"tradeno", Value::text(QStringLiteral("D05"))));
        f.ui().shown.clear();
        w.menu->savebtnClick();
        QCOMPARE(f.ui().messages(), QStringList{});
        QCOMPARE(f.storedDocuments(), (QStringList{"D01", "D05"}));
        QCOMPARE(f.storedRows(QStringLiteral("D05")), QStringList{"1:G7"});
        QCOMPARE(w.pcondflag, 2);
    }

    // With position 64 "1" a failed save puts the typed rows back, renumbered, and the window
    // stays in its mode; no copy is left in the temporary folder.
    void snapshotRestoresTheTypedRows()
    {
        ServerFolder f(server_);
        f.document(QStringLiteral("D01"), 3);
        f.mark(QString(), 64, QStringLiteral("1"));
        RecordSet w;
        kvtest::openServerDocuments(w, server_);
        kvtest::showDocument(w, QStringLiteral("D01"));
        w.menu->editbtnClick();
        kv::db::Cursor* h = w.cursor(QStringLiteral("outp_v"));
        QVERIFY(h->replace(u"rem", Value::text(QStringLiteral("改過"))));
        kv::db::Cursor* d = w.cursor(QStringLiteral("opitem_v"));
        QVERIFY(d->goTop() && d->skip() && d->deleteRow());
        QVERIFY(d->goBottom() && d->replace(u"goodno", Value::text(QStringLiteral("G3X"))));
        QVERIFY(d->append({Value::text(QStringLiteral("D01")), Value::number(7), Value::text(QStringLiteral("G7")),
                           Value::number(1), Value::text(QStringLiteral("REFUSE"))}));
        w.menu->savebtnClick();
        QCOMPARE(f.ui().messages(), QStringList{"S存檔不成功!請檢查及重新輸入!(10111111111)"});
        QCOMPARE(w.pcondflag, 3);
        QCOMPARE(kvtest::menuState(*w.menu), QStringLiteral("IA"));
        QCOMPARE(f.storedRows(QStringLiteral("D01")), (QStringList{"1:G1", "2:G2", "3:G3"}));
        QCOMPARE(w.shownKey(QStringLiteral("outp_v"), QStringLiteral("rem")), QStringLiteral("改過"));
        QStringList lines;
        for (bool more = d->goTop(); more; more = d->skip())
            lines << QStringLiteral("%1:%2").arg(d->field(u"line_no").toDouble()).arg(d->field(u"goodno").toText().trimmed());
        QCOMPARE(lines, (QStringList{"1:G1", "2:G3X", "3:G7"}));
        QCOMPARE(QDir(f.path(QStringLiteral("temp"))).entryList(QDir::Files), QStringList{});

        QVERIFY(d->goBottom() && d->replace(u"rem", Value::text(QString())));
        f.ui().shown.clear();
        w.menu->savebtnClick();
        QCOMPARE(f.ui().messages(), QStringList{});
        QCOMPARE(f.storedRows(QStringLiteral("D01")), (QStringList{"1:G1", "2:G3X", "3:G7"}));
        QCOMPARE(server_.rows(QStringLiteral("SELECT rem FROM outp WHERE tradeno = 'D01'")), QStringList{"改過"});
        QCOMPARE(w.pcondflag, 2);
        QCOMPARE(QDir(f.path(QStringLiteral("temp"))).entryList(QDir::Files), QStringList{});
    }

    // A delete removes the document and its rows, or with position 76 "1" marks the document
    // (also without detail cursors); a delete the server refuses at its commit changes
    // nothing. The window then shows the largest document number.
    void deleteDocument_data()
    {
        QTest::addColumn<QString>("position76");
        QTest::addColumn<bool>("potom");
        QTest::addColumn<QStringList>("documents"); // "tradeno|delmark|deldate"
        QTest::addColumn<QStringList>("rows");      // of D02
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("pointer");
        const QStringList kept{"1:G1", "2:G2"};
        QTest::newRow("document and rows") << "0" << true << QStringList{"D01|0|null", "D03|0|null"} << QStringList{}
                                           << QStringList{} << "T1B1N0E0+";
        QTest::newRow("soft delete") << "1" << true << QStringList{"D01|0|null", "D02|1|2024-05-01", "D03|0|null"}
                                     << kept << QStringList{} << "T1B1N0E0+";
        QTest::newRow("soft delete of a view alone")
            << "1" << false << QStringList{"D01|0|null", "D02|1|2024-05-01", "D03|0|null"} << kept << QStringList{}
            << "T1B1N0E0+";
        QTest::newRow("refused at the commit")
            << "0" << false << QStringList{"D01|0|null", "D02|0|null", "D03|0|null"} << kept
            << QStringList{"S存檔不成功!請重存!"} << "T0B0N1E1+";
    }
    void deleteDocument()
    {
        QFETCH(QString, position76);
        QFETCH(bool, potom);
        QFETCH(QStringList, documents);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, messages);
        QFETCH(QString, pointer);
        ServerFolder f(server_);
        for (const char* t : {"D01", "D02", "D03"})
            f.document(QLatin1String(t), t[2] == '2' ? 2 : 1);
        f.mark(QString(), 76, position76);
        RecordSet w;
        kvtest::openServerDocuments(w, server_);
        w.menu->potom = potom;
        w.menu->pdelask = false;
        kvtest::showDocument(w, QStringLiteral("D02"));
        w.pointer->setButtons({false, false, true, true, true});
        w.menu->delbtnClick();
        QCOMPARE(f.ui().messages(), messages);
        QCOMPARE(server_.rows(QStringLiteral("SELECT tradeno, delmark, deldate FROM outp ORDER BY tradeno")), documents);
        QCOMPARE(f.storedRows(QStringLiteral("D02")), rows);
        QCOMPARE(w.pcondflag, 2);
        QCOMPARE(kvtest::menuState(*w.menu), QStringLiteral("NSEDCPO"));
        QCOMPARE(kvtest::pointerState(*w.pointer), pointer);
        QCOMPARE(w.shownKey(QStringLiteral("outp_v"), QStringLiteral("tradeno")), QStringLiteral("D03"));
        QVERIFY(autoCommit(server_));
    }

    // Undoing a new document shows the largest document number under the menu's condition
    // and the company number; when there is none the undo still ends in browse mode.
    void undoNewShowsTheLargestKey_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("largest number") << kNoCompany << "" << "D04" << QStringList{};
        QTest::newRow("of the company") << "A'1" << "" << "D02" << QStringList{};
        QTest::newRow("and the menu's condition") << "A'1" << "where ctmno <> 'C9'" << "D01" << QStringList{};
        QTest::newRow("a quote matches only itself") << "A" << "" << "D03" << QStringList{};
        QTest::newRow("nothing of the company") << "A' OR '1'='1" << "" << "D01" << QStringList{"W檔內無任何資料"};
        QTest::newRow("not a where clause") << kNoCompany << "ctmno <> 'C9'" << "D01"
                                            << QStringList{"W通道無法建立,請重新進入"};
    }
    void undoNewShowsTheLargestKey()
    {
        QFETCH(QString, company);
        QFETCH(QString, where);
        QFETCH(QString, shown);
        QFETCH(QStringList, messages);
        ServerFolder f(server_);
        fourDocuments(f);
        f.company(company);
        RecordSet w;
        kvtest::openServerDocuments(w, server_);
        w.menu->psqlwhere = where;
        kvtest::showDocument(w, QStringLiteral("D01"));
        w.menu->newbtnClick();
        w.menu->abortbtnClick();
        QCOMPARE(f.ui().messages(), messages);
        QCOMPARE(w.shownKey(QStringLiteral("outp_v"), QStringLiteral("tradeno")), shown);
        QCOMPARE(w.pcondflag, 2);
        QCOMPARE(kvtest::menuState(*w.menu), QStringLiteral("NSEDCPO"));
        QCOMPARE(kvtest::pointerState(*w.pointer), QStringLiteral("T1B1N1E1+"));
    }

    // The pointer asks the server for the neighbouring document number, in the one-row form
    // of the server's dialect or, with position 21 "2", as the largest below and the smallest
    // above; the company condition holds in both. Each step: the button, then the document
    // shown, the pointer's state and the message.
    void pointerSteps_data()
    {
        QTest::addColumn<QString>("position21");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QStringList>("steps");
        const QStringList all{"T D01 T0B0N1E1+", "N D02 T1B1N1E1+", "E D04 T1B1N0E0+",
                              "N D04 T1B1N0E0+ W檔內無任何資料或已是最後筆資料", "B D03 T1B1N1E1+", "T D01 T0B0N1E1+",
                              "B D01 T0B0N1E1+ W檔內無任何資料或已是最上筆資料"};
        const QStringList company{"T D01 T0B0N1E1+", "N D02 T1B1N1E1+",
                                  "N D02 T1B1N0E0+ W檔內無任何資料或已是最後筆資料", "B D01 T1B1N1E1+",
                                  "E D02 T1B1N0E0+"};
        for (const char* form : {"1", "2"}) {
            const QString name = QLatin1String(form) == u"2" ? QStringLiteral("largest below") : QStringLiteral("one row");
            QTest::newRow(qPrintable(name + QStringLiteral(", every document"))) << QString::fromLatin1(form) << kNoCompany << all;
            QTest::newRow(qPrintable(name + QStringLiteral(", of the company"))) << QString::fromLatin1(form) << "A'1" << company;
        }
    }
    void pointerSteps()
    {
        QFETCH(QString, position21);
        QFETCH(QString, company);
        QFETCH(QStringList, steps);
        ServerFolder f(server_);
        fourDocuments(f);
        f.company(company);
        f.mark(QString(), 21, position21);
        RecordSet w;
        kvtest::openServerDocuments(w, server_);
        const QHash<QString, int> docRows{{"D01", 1}, {"D02", 2}, {"D03", 3}, {"D04", 1}};
        for (const QString& step : steps) {
            const QStringList parts = step.split(u' ');
            f.ui().shown.clear();
            switch (parts[0][0].unicode()) {
            case 'T': w.pointer->topbtnClick(); break;
            case 'B': w.pointer->backbtnClick(); break;
            case 'N': w.pointer->nextbtnClick(); break;
            case 'E': w.pointer->endbtnClick(); break;
            }
            QCOMPARE(w.shownKey(QStringLiteral("outp_v"), QStringLiteral("tradeno")), parts[1]);
            QCOMPARE(kvtest::pointerState(*w.pointer), parts[2]);
            QCOMPARE(f.ui().messages(), parts.size() > 3 ? QStringList{parts[3]} : QStringList{});
            QCOMPARE(w.rows(QStringLiteral("opitem_v"), QStringLiteral("goodno")).size(), docRows.value(parts[1]));
        }
    }

    // The first and last steps over no documents, and any step without a connection, say so
    // and change nothing.
    void pointerWithoutDocuments()
    {
        ServerFolder f(server_);
        RecordSet w;
        kvtest::openServerDocuments(w, server_);
        w.pointer->setButtons({false, true, true, false, true});
        w.pointer->endbtnClick();
        QCOMPARE(f.ui().messages(), QStringList{"S檔內無任何資料"});
        QCOMPARE(kvtest::pointerState(*w.pointer), QStringLiteral("T0B1N1E0+"));
        f.ui().shown.clear();
        kv::runtime::setConnectionHandle(QStringLiteral("_xConnectionid"), 0);
        w.pointer->nextbtnClick();
        QCOMPARE(f.ui().messages(), QStringList{"W通道無法建立,請重新進入"});
        QCOMPARE(kvtest::pointerState(*w.pointer), QStringLiteral("T0B1N1E0+"));
    }

    // The command-group menu writes the whole remote view, forced, in a manual transaction
    // of its connection, after dropping the rows of a blank key; a refused row reverts all.
    void groupMenuSave_data()
    {
        QTest::addColumn<QString>("rem");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("saved") << "改過" << QStringList{"S存檔完畢!"} << QStringList{"D01|改過", "D02|", "D03|"};
        QTest::newRow("refused") << "REFUSE" << QStringList{"W存檔不成功!請重存!"} << QStringList{"D01|", "D02|"};
    }
    void groupMenuSave()
    {
        QFETCH(QString, rem);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, stored);
        ServerFolder f(server_);
        f.document(QStringLiteral("D01"), 0);
        f.document(QStringLiteral("D02"), 0);
        RecordSet w;
        odbc::RemoteViewDef def;
        def.sql = QStringLiteral("SELECT tradeno, rem FROM outp ORDER BY tradeno");
        def.table = QStringLiteral("outp");
        def.keyFields = QStringList{QStringLiteral("tradeno")};
        QString e;
        kv::db::Cursor* c = odbc::RemoteView::open(server_.handle, w.session(), QStringLiteral("outp_all"), def, {}, &e);
        QVERIFY2(c, qPrintable(e));
        TestGroup menu(w);
        menu.ptablename = QStringLiteral("outp_all");
        menu.pdelkey = QStringLiteral("empty(tradeno)");
        menu.psqlview = true;
        menu.editbtnClick();
        QVERIFY(c->goTop() && c->replace(u"rem", Value::text(rem)));
        QVERIFY(c->appendBlank());
        QVERIFY(c->append({Value::text(QStringLiteral("D03")), Value::text(QString())}));
        menu.savebtnClick();
        QCOMPARE(f.ui().messages(), messages);
        QCOMPARE(server_.rows(QStringLiteral("SELECT tradeno, rem FROM outp ORDER BY tradeno")).replaceInStrings(u"|null", u"|"),
                 stored);
        QCOMPARE(w.rows(QStringLiteral("outp_all"), QStringLiteral("tradeno")), stored.replaceInStrings(QRegularExpression("\\|.*"), ""));
        QCOMPARE(w.pcondflag, 2);
        QVERIFY(autoCommit(server_));
        QCOMPARE(kv::runtime::connectionHandle(), server_.handle);
    }

    // The lookups check a code on the server: the key bound (a quote in it matches only
    // itself), the field's own condition after it, a record key of a new record refused when
    // on file; a server that cannot be asked refuses the code.
    void codeCheck_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<LookupSetup>("setup");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("verdict");
        const int field = int(LookupKind::Field), bare = int(LookupKind::Bare);
        const int accepted = int(Verdict::Accepted), exists = int(Verdict::Exists), missing = int(Verdict::Missing),
                  refused = int(Verdict::NoConnection);
        LookupSetup members;
        members.pshowselect = QStringLiteral("me_meb");
        members.pshowkey = QStringLiteral("mebno");
        members.psqlview = true;
        LookupSetup key = members;
        key.pmainkey = true;
        LookupSetup ofCompanyB = members;
        ofCompanyB.psqlwhere = QStringLiteral("and titleno = 'B'");
        LookupSetup noTable = members;
        noTable.pshowselect = QStringLiteral("nosuch");
        LookupSetup pasted = members;
        pasted.pshowselect = QStringLiteral("me_meb; DROP TABLE me_meb");
        QTest::newRow("on file") << field << members << 3 << "M01" << accepted;
        QTest::newRow("as the box pads it") << field << members << 3 << "M01       " << accepted;
        QTest::newRow("not on file") << field << members << 3 << "M09" << missing;
        QTest::newRow("bound, never pasted") << field << members << 3 << "M01' OR '1'='1" << missing;
        QTest::newRow("the field's condition") << field << ofCompanyB << 3 << "M01" << missing;
        QTest::newRow("the field's condition holds") << field << ofCompanyB << 3 << "M02" << accepted;
        QTest::newRow("record key on file, new record") << field << key << 1 << "M01" << exists;
        QTest::newRow("new record key") << field << key << 1 << "M09" << accepted;
        QTest::newRow("range box, on file") << bare << members << 3 << "M02" << accepted;
        QTest::newRow("range box, a short code is no key") << bare << members << 3 << "M0" << missing;
        QTest::newRow("no such table") << field << noTable << 3 << "M01" << refused;
        QTest::newRow("a table name that is no name") << bare << pasted << 3 << "M01" << refused;
    }
    void codeCheck()
    {
        QFETCH(int, kind);
        QFETCH(LookupSetup, setup);
        QFETCH(int, mode);
        QFETCH(QString, value);
        QFETCH(int, verdict);
        ServerFolder f(server_);
        f.exec(QStringLiteral("INSERT INTO me_meb (mebno, titleno) VALUES ('M01', 'A'), ('M02', 'B')"));
        OnForm on;
        on.set.pcondflag = mode;
        QCOMPARE(int(checkCode(&on.control, setup, LookupKind(kind), Value::text(value))), verdict);
        QCOMPARE(server_.rows(QStringLiteral("SELECT count(*) FROM me_meb")), QStringList{"2"});
    }

    // Close and undo of a window over server views write their change-log rows to the server,
    // the date as YYYYMMDD text.
    void changeLogRows()
    {
        ServerFolder f(server_);
        f.document(QStringLiteral("D01"), 1);
        kv::os::Clock::set(QDateTime(QDate(2024, 5, 3), QTime(9, 30)));
        RecordSet w;
        kvtest::openServerDocuments(w, server_);
        kvtest::showDocument(w, QStringLiteral("D01"));
        w.key->value = Value::text(QStringLiteral("D01"));
        w.menu->editbtnClick();
        w.menu->abortbtnClick();
        w.menu->closebtnClick();
        QCOMPARE(f.ui().messages(), QStringList{});
        QCOMPARE(server_.rows(QStringLiteral("SELECT datadate, sysname, tradeno, cmdname FROM syskvlog ORDER BY cmdname DESC")),
                 (QStringList{"20240503|出勤資料|D01|放棄", "20240503|出勤資料|D01|closebtn"}));
        QVERIFY(w.closed);
    }
};

QTEST_GUILESS_MAIN(TestServerRecords)
#include "tst_serverrecords.moc"
