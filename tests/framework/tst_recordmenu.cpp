// tests/framework/tst_recordmenu.cpp: the record command menu's steps over the employee table
// and over an attendance document with its rows, without a window
#include "recordfixture.h"

#include "runtime/globals.h"

using namespace kv::framework;
using kv::db::Value;
using kvtest::RecordFolder;
using kvtest::RecordSet;

namespace {

// The %1 takes the failure code, so the expected message also tells which write failed: the place
// of the 0 is the place of the write.
const QString kSaveFailed = QStringLiteral("S存檔不成功!請檢查及重新輸入!(%1)");

// Three documents of 3, 2 and 1 rows.
void threeDocuments(RecordFolder& f)
{
    // The row counts differ, so a detail view left on another document's rows is noticed.
    f.document(QStringLiteral("D01"), 3);
    f.document(QStringLiteral("D02"), 2);
    f.document(QStringLiteral("D03"), 1);
}

} // namespace

// Each test builds its own RecordFolder and RecordSet, so no data passes from one test to the
// next. The folder is declared first and the set after it; the set is therefore destroyed before
// the folder whose data it uses.
class TestRecordMenu : public QObject
{
    Q_OBJECT
private slots:
    // The first detail write fails (its base row was removed at another station): everything
    // is rolled back and the window shows the last document in browse mode.
    void oneToManySaveWithAFailingDetail()
    {
        RecordFolder f;
        threeDocuments(f);
        RecordSet w;
        w.openDocuments();
        w.menu->editbtnClick();
        QCOMPARE(w.pcondflag, 3);
        QVERIFY(w.cursor(QStringLiteral("dayin_v"))->replace(u"rem", Value::text(QStringLiteral("改過"))));
        // The pointer is used again after the save, so the save must refresh this cursor in place
        // and not replace it.
        kv::db::Cursor* rows = w.cursor(QStringLiteral("dayitem_v"));
        QVERIFY(rows->goTop() && rows->skip());
        QVERIFY(rows->replace(u"salesno", Value::text(QStringLiteral("E99"))));
        // The delete comes after the change is buffered and before the save. The view still holds
        // the row, but its update no longer finds one in the table.
        f.exec(QStringLiteral("DELETE FROM dayitem WHERE tradeno = 'D01' AND line_no = 2"));

        w.menu->savebtnClick();
        // Position 0 is the header's write and position 1 that of the first detail: the header
        // went through and the detail did not.
        QCOMPARE(w.menu->lastFailureCode(), QStringLiteral("10111111111"));
        QCOMPARE(f.ui().messages(), QStringList{kSaveFailed.arg(QStringLiteral("10111111111"))});
        // The header's write had succeeded, so finding no remark stored shows that the rollback
        // took it back too.
        QCOMPARE(f.storedKeys(QStringLiteral("dayin WHERE rem <> ''"), QStringLiteral("tradeno")), QStringList{});
        QCOMPARE(f.storedRows(QStringLiteral("D01")), (QStringList{"1:E01", "3:E03"}));
        QCOMPARE(w.pcondflag, 2);
        // The edited document was D01; after a failure the window goes to the last one, with its
        // single row.
        QCOMPARE(w.shownKey(QStringLiteral("dayin_v"), QStringLiteral("tradeno")), QStringLiteral("D03"));
        QCOMPARE(w.rows(QStringLiteral("dayitem_v"), QStringLiteral("salesno")), QStringList{"E01"});
        QCOMPARE(kvtest::menuState(*w.menu), QStringLiteral("NSEDCPO"));
        QCOMPARE(kvtest::pointerState(*w.pointer), QStringLiteral("T1B1N1E1+"));
        // The failed changes must also leave the buffers, or a later save would try to write them
        // again.
        QVERIFY(!w.cursor(QStringLiteral("dayin_v"))->hasChanges());
        QVERIFY(!rows->hasChanges());
    }

    // A single table is saved without force: a row another station changed since it was read
    // fails and keeps the other station's value.
    void singleTableSaveMeetsAChangedRow()
    {
        RecordFolder f;
        f.employee(QStringLiteral("E01"), QStringLiteral("甲"));
        f.employee(QStringLiteral("E02"), QStringLiteral("乙"));
        RecordSet w;
        w.openEmployees();
        w.menu->editbtnClick();
        QVERIFY(w.cursor(QStringLiteral("sales"))->replace(u"salesname", Value::text(QStringLiteral("丙"))));
        {
            // The other station is a second session over the same data. The block ends before the
            // save, so its change is stored and its session closed by then.
            kv::db::DataSession other(f.data());
            kv::db::OpenOptions o;
            // With row buffering, replace only changes the buffer; the value reaches the table
            // with the tableUpdate call.
            o.buffering = kv::db::Buffering::Row;
            kv::db::Cursor* c = other.openTable(QStringLiteral("sales"), o);
            QVERIFY(c && c->goTop());
            QVERIFY(c->replace(u"salesname", Value::text(QStringLiteral("丁"))));
            QVERIFY(c->tableUpdate(false));
        }
        w.menu->savebtnClick();
        // The single table is the main one, so its failure is the 0 at position 0.
        QCOMPARE(f.ui().messages(), QStringList{kSaveFailed.arg(QStringLiteral("01111111111"))});
        QCOMPARE(f.storedKeys(QStringLiteral("sales WHERE salesno = 'E01'"), QStringLiteral("salesname")), QStringList{"丁"});
        QCOMPARE(w.pcondflag, 2);
        // E01 was being edited; E02 is shown because it is the last record.
        QCOMPARE(w.shownKey(QStringLiteral("sales"), QStringLiteral("salesno")), QStringLiteral("E02"));
        // The hook runs after a failed save as well, and is given 0.
        QCOMPARE(w.menu->steps, QStringList{"afterSave:0"});
    }

    // Keys are not unique: a new record whose key another station saved meanwhile is refused
    // inside the save's transaction, and the blank record is dropped.
    void newKeySavedMeanwhile()
    {
        RecordFolder f;
        f.employee(QStringLiteral("E01"), QStringLiteral("甲"));
        RecordSet w;
        w.openEmployees();
        w.menu->newbtnClick();
        kv::db::Cursor* sales = w.cursor(QStringLiteral("sales"));
        QVERIFY(sales->replace(u"salesno", Value::text(QStringLiteral("E09"))));
        // The other station stores E09 after the key has been entered here, so only a check made
        // during the save can find it.
        f.employee(QStringLiteral("E09"), QStringLiteral("別人"));
        w.menu->savebtnClick();
        QCOMPARE(f.ui().messages(), QStringList{kSaveFailed.arg(QStringLiteral("01111111111"))});
        // One E09 is stored, the other station's; the refused record added no second one.
        QCOMPARE(f.storedKeys(QStringLiteral("sales"), QStringLiteral("salesno")), (QStringList{"E01", "E09"}));
        // The blank record is gone from the window's rows, and the other station's E09 is not
        // among them.
        QCOMPARE(w.rows(QStringLiteral("sales"), QStringLiteral("salesno")), QStringList{"E01"});
        QCOMPARE(w.shownKey(QStringLiteral("sales"), QStringLiteral("salesno")), QStringLiteral("E01"));
        QCOMPARE(w.pcondflag, 2);
    }

    // An answer of 0 means that no question is expected; 6 is Yes and 7 is No. The mode after the
    // save follows from the answer and from how the record was started: Yes leads to 1 after a new
    // record and to 3 after an edit.
    void saveSucceeds_data()
    {
        QTest::addColumn<bool>("fromNew");
        QTest::addColumn<QString>("mark113");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QStringList>("asked");
        const QStringList none, asked{QStringLiteral("Y存檔完畢!是否繼續")};
        QTest::newRow("113 is 1: no question") << true << "1" << 0 << 2 << "NSEDCPO" << none;
        QTest::newRow("Yes after a new record: another one") << true << "0" << 6 << 1 << "IA" << asked;
        QTest::newRow("Yes after an edit: the same record") << false << "0" << 6 << 3 << "IA" << asked;
        QTest::newRow("No: browse") << false << "0" << 7 << 2 << "NSEDCPO" << asked;
    }
    void saveSucceeds()
    {
        QFETCH(bool, fromNew);
        QFETCH(QString, mark113);
        QFETCH(int, answer);
        QFETCH(int, mode);
        QFETCH(QString, menu);
        QFETCH(QStringList, asked);
        RecordFolder f;
        f.employee(QStringLiteral("E01"), QStringLiteral("甲"));
        f.mark(QString(), 113, mark113);
        // An answer is prepared only for the rows in which the question comes up.
        if (answer)
            f.ui().answer({answer});
        RecordSet w;
        w.openEmployees();
        kv::db::Cursor* sales = w.cursor(QStringLiteral("sales"));
        if (fromNew) {
            w.menu->newbtnClick();
            QVERIFY(sales->replace(u"salesno", Value::text(QStringLiteral("E05"))));
        } else {
            w.menu->editbtnClick();
            QVERIFY(sales->replace(u"salesname", Value::text(QStringLiteral("丙"))));
        }
        w.menu->savebtnClick();
        QCOMPARE(f.ui().messages(), asked);
        QCOMPARE(w.pcondflag, mode);
        QCOMPARE(kvtest::menuState(*w.menu), menu);
        // The code is empty after a success, not a row of ones.
        QCOMPARE(w.menu->lastFailureCode(), QString());
        const QStringList keys = fromNew ? QStringList{"E01", "E05"} : QStringList{"E01"};
        QCOMPARE(f.storedKeys(QStringLiteral("sales"), QStringLiteral("salesno")), keys);
        if (!fromNew)
            QCOMPARE(f.storedKeys(QStringLiteral("sales"), QStringLiteral("salesname")), QStringList{"丙"});
        // The pointer is on again only in browse mode, so the rows that go on to another edit or
        // new record are not checked for it.
        if (mode == 2)
            QCOMPARE(kvtest::pointerState(*w.pointer), QStringLiteral("T1B1N1E1+"));
        if (mode == 1) // a fresh blank record
            QCOMPARE(w.shownKey(QStringLiteral("sales"), QStringLiteral("salesno")), QString());
        if (mode == 3)
            QCOMPARE(w.shownKey(QStringLiteral("sales"), QStringLiteral("salesno")), QStringLiteral("E01"));
    }

    // After a delete the next document is shown, or the previous one if the last was deleted. Only
    // in that case do the next and last buttons go off.
    void deleteDocument_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("pointer");
        QTest::addColumn<QStringList>("documents");
        QTest::newRow("the last document") << "D03" << 6 << "D02" << "T1B1N0E0+" << QStringList{"D01", "D02"};
        QTest::newRow("a middle document") << "D02" << 6 << "D03" << "T1B1N1E1+" << QStringList{"D01", "D03"};
        QTest::newRow("declined") << "D02" << 7 << "D02" << "T1B1N1E1+" << QStringList{"D01", "D02", "D03"};
    }
    void deleteDocument()
    {
        QFETCH(QString, shown);
        QFETCH(int, answer);
        QFETCH(QString, after);
        QFETCH(QString, pointer);
        QFETCH(QStringList, documents);
        RecordFolder f;
        threeDocuments(f);
        RecordSet w;
        w.openDocuments();
        // The window opens on D01 and steps forward. The loop ends only when the wanted document
        // is reached, so `shown` must name one of the three.
        while (w.shownKey(QStringLiteral("dayin_v"), QStringLiteral("tradeno")) != shown)
            w.pointer->nextbtnClick();
        // Cleared after the stepping, so that the first box recorded below is the delete question.
        f.ui().shown.clear();
        f.ui().answer({answer});
        w.menu->delbtnClick();

        const kv::runtime::Shown& box = f.ui().shown.first();
        QCOMPARE(box.text, QStringLiteral("是否確定刪除?"));
        QCOMPARE(box.title, QStringLiteral("訊息視窗"));
        QCOMPARE(box.buttons, kv::runtime::Buttons::YesNo);
        QCOMPARE(box.icon, kv::runtime::Icon::Question);
        QCOMPARE(box.defaultButton, 1); // No
        QCOMPARE(f.ui().shown.size(), 1);
        QCOMPARE(w.shownKey(QStringLiteral("dayin_v"), QStringLiteral("tradeno")), after);
        QCOMPARE(kvtest::pointerState(*w.pointer), pointer);
        QCOMPARE(f.storedKeys(QStringLiteral("dayin"), QStringLiteral("tradeno")), documents);
        // One comparison covers both answers: with 6 the rows must be gone with their header, with
        // 7 they must still be there.
        QCOMPARE(f.storedRows(shown).isEmpty(), answer == 6);
        // The rows shown are those of the document shown.
        QCOMPARE(w.rows(QStringLiteral("dayitem_v"), QStringLiteral("tradeno")).value(0), after);
        QCOMPARE(w.pcondflag, 2);
        QCOMPARE(kvtest::menuState(*w.menu), QStringLiteral("NSEDCPO"));
    }

    // A delete the database refuses is rolled back, the rows are back and the window shows the
    // last document.
    void deleteRefused()
    {
        RecordFolder f;
        threeDocuments(f);
        // The trigger refuses deletes on the detail table only. The header has no such guard, so
        // finding D02 still stored below is not the trigger's direct doing.
        f.sql(QStringLiteral("si"), QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON dayitem BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        RecordSet w;
        w.openDocuments();
        w.pointer->nextbtnClick();
        f.ui().shown.clear();
        f.ui().answer({6});
        w.menu->delbtnClick();
        // Entry 0 is the question, entry 1 the failure message. value() gives an empty string if
        // there is no second message, so the comparison fails without a crash.
        QCOMPARE(f.ui().messages().value(1), QStringLiteral("S存檔不成功!請重存!"));
        QCOMPARE(f.storedKeys(QStringLiteral("dayin"), QStringLiteral("tradeno")), (QStringList{"D01", "D02", "D03"}));
        QCOMPARE(f.storedRows(QStringLiteral("D02")), (QStringList{"1:E01", "2:E02"}));
        // D02 was to be deleted and is still stored, yet the window moves to D03, as it does after
        // a failed save.
        QCOMPARE(w.shownKey(QStringLiteral("dayin_v"), QStringLiteral("tradeno")), QStringLiteral("D03"));
        QCOMPARE(w.rows(QStringLiteral("dayitem_v"), QStringLiteral("tradeno")), QStringList{"D03"});
        QCOMPARE(w.rows(QStringLiteral("dayin_v"), QStringLiteral("tradeno")), (QStringList{"D01", "D02", "D03"}));
        QCOMPARE(w.pcondflag, 2);
    }

    // Edit refuses while the table `peoffile` names holds no row; otherwise only save and undo
    // stay on, the pointer goes off and the key box takes the focus.
    void editWantsARow()
    {
        RecordFolder f;
        RecordSet w;
        w.openDocuments();
        // The folder holds no documents yet, so the table named here is empty at the first click.
        w.peoffile = QStringLiteral("dayin");
        w.menu->editbtnClick();
        QCOMPARE(f.ui().messages(), QStringList{"S無資料可修改，請點選新增功能"});
        QCOMPARE(w.pcondflag, 2);
        QCOMPARE(kvtest::menuState(*w.menu), QStringLiteral("NSEDCPO"));

        // The row is added after the window was opened. The second click succeeds, so the step
        // looks at the table at each click and does not rely on what was read at opening.
        f.document(QStringLiteral("D01"), 1);
        w.menu->editbtnClick();
        QCOMPARE(w.pcondflag, 3);
        QVERIFY(w.pupdmode && !w.pnewflag);
        QCOMPARE(kvtest::menuState(*w.menu), QStringLiteral("IA"));
        QCOMPARE(kvtest::pointerState(*w.pointer), QStringLiteral("T0B0N0E0-"));
        // The box got the focus once, although edit was clicked twice: the refused click did not
        // move it.
        QCOMPARE(w.menu->focused, QStringList{"Text1"});
    }

    // New: a blank header, its detail views empty, only save and undo on, the pointer off.
    void newDocument()
    {
        RecordFolder f;
        threeDocuments(f);
        RecordSet w;
        w.openDocuments();
        w.menu->newbtnClick();
        QCOMPARE(w.pcondflag, 1);
        QVERIFY(w.pnewflag && w.pupdmode);
        QCOMPARE(w.shownKey(QStringLiteral("dayin_v"), QStringLiteral("tradeno")), QString());
        // The rows of the document shown before must not stay under the blank header.
        QCOMPARE(w.cursor(QStringLiteral("dayitem_v"))->recCount(), 0);
        QCOMPARE(kvtest::menuState(*w.menu), QStringLiteral("IA"));
        QCOMPARE(kvtest::pointerState(*w.pointer), QStringLiteral("T0B0N0E0-"));
        QCOMPARE(w.menu->focused, QStringList{"Text1"});
        QCOMPARE(w.menu->steps, QStringList{"afterNew"});
    }

    // The log row carries the value of the key box, not the key of the document shown afterwards:
    // after new it is D09, which was never stored, while the window shows D03.
    void undo_data()
    {
        QTest::addColumn<bool>("fromNew");
        QTest::addColumn<QString>("shownAfter");
        QTest::addColumn<QString>("logged");
        QTest::newRow("after new: the last document") << true << "D03" << "D09|放棄";
        QTest::newRow("after edit: the same one, as stored") << false << "D01" << "D01|放棄";
    }
    void undo()
    {
        QFETCH(bool, fromNew);
        QFETCH(QString, shownAfter);
        QFETCH(QString, logged);
        RecordFolder f;
        threeDocuments(f);
        // The log has to exist before the undo, as the row checked at the end is written by that
        // step.
        f.makeChangeLog();
        RecordSet w;
        w.openDocuments();
        if (fromNew) {
            w.menu->newbtnClick();
            // There is no window to type in, so the key box gets its value directly.
            w.key->value = Value::text(QStringLiteral("D09"));
        } else {
            w.menu->editbtnClick();
            w.key->value = Value::text(QStringLiteral("D01"));
        }
        // This change sits in the buffer only. After the undo the remark must be empty again, both
        // on the record gone back to and after the blank one is dropped.
        QVERIFY(w.cursor(QStringLiteral("dayin_v"))->replace(u"rem", Value::text(QStringLiteral("改過"))));
        w.menu->abortbtnClick();
        QCOMPARE(w.pcondflag, 2);
        QCOMPARE(w.shownKey(QStringLiteral("dayin_v"), QStringLiteral("tradeno")), shownAfter);
        QCOMPARE(w.shownKey(QStringLiteral("dayin_v"), QStringLiteral("rem")), QString());
        // Three keys and no blank one: the record added by new has left the view.
        QCOMPARE(w.rows(QStringLiteral("dayin_v"), QStringLiteral("tradeno")), (QStringList{"D01", "D02", "D03"}));
        QCOMPARE(w.rows(QStringLiteral("dayitem_v"), QStringLiteral("tradeno")).value(0), shownAfter);
        QCOMPARE(f.logRows(), QStringList{logged});
        QCOMPARE(kvtest::menuState(*w.menu), QStringLiteral("NSEDCPO"));
        QCOMPARE(kvtest::pointerState(*w.pointer), QStringLiteral("T1B1N1E1+"));
        // The key box takes the focus twice, once for new or edit and once for the undo.
        QCOMPARE(w.menu->focused, (QStringList{"Text1", "Text1"}));
    }

    // Close writes its row only while the change log exists, then closes the window.
    void close()
    {
        RecordFolder f;
        RecordSet w;
        w.openEmployees();
        w.key->value = Value::text(QStringLiteral("E01"));
        w.menu->closebtnClick();
        QVERIFY(w.closed);
        // With no change log the step still closes the window, and nothing is written.
        QCOMPARE(f.logRows(), QStringList{});

        f.makeChangeLog();
        // The first set is closed by now, so the second half needs a window of its own.
        RecordSet again;
        again.openEmployees();
        again.key->value = Value::text(QStringLiteral("E01"));
        again.menu->closebtnClick();
        QCOMPARE(f.logRows(), QStringList{"E01|closebtn"});
    }

    // With login on, a "0" in the rights string stops the step itself, whoever calls it.
    void rightsInsideTheSteps()
    {
        RecordFolder f;
        f.document(QStringLiteral("D01"), 1);
        // The rights string only counts with login on, so this must be set before the steps are
        // called.
        f.login(true);
        RecordSet w;
        w.openDocuments();
        // The two zeros, the fourth and fifth characters, are the ones that stop edit and delete;
        // new still passes at the end.
        w.puserright = QStringLiteral("1110011111");
        w.menu->editbtnClick();
        QCOMPARE(w.pcondflag, 2);
        w.menu->delbtnClick();
        // Delete stops before its question: no box was shown, and none was shown for the refused
        // edit either.
        QCOMPARE(f.ui().shown.size(), 0);
        QCOMPARE(f.storedKeys(QStringLiteral("dayin"), QStringLiteral("tradeno")), QStringList{"D01"});
        w.menu->newbtnClick();
        QCOMPARE(w.pcondflag, 1);
    }

    // Query and print turn every button off while their hook runs, then back to the browse set.
    void hooks()
    {
        RecordFolder f;
        RecordSet w;
        w.openEmployees();
        w.menu->seabtnClick();
        w.menu->prnbtnClick();
        // Each hook ran once, in the order of the clicks.
        QCOMPARE(w.menu->steps, (QStringList{"seekprg:", "printprg:"}));
        QCOMPARE(kvtest::menuState(*w.menu), QStringLiteral("NSEDCPO"));
        QCOMPARE(w.pcondflag, 2);
    }

    // The name looked for is pscrprg, or Scr_testdoc if that is empty. If a window is registered
    // under it, that one opens; otherwise the general window scr_stdadj opens and learns from
    // cAdjPrgname whom it serves.
    void adjust_data()
    {
        QTest::addColumn<QString>("own");      // a window registered under this name, or none
        QTest::addColumn<QString>("pscrprg");
        QTest::addColumn<QString>("mark111");
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<QString>("program"); // cAdjPrgname while the general window is open
        QTest::newRow("own adjust window") << "Scr_testdoc" << "" << "0" << QStringList{"Scr_testdoc"} << "";
        QTest::newRow("none: the general window") << "" << "" << "0" << QStringList{"scr_stdadj"} << "Scr_testdoc";
        // The general window is told Scr_testdoc and not "myadj": the name in pscrprg does not
        // replace the program's own.
        QTest::newRow("pscrprg names none") << "" << "myadj" << "0" << QStringList{"scr_stdadj"} << "Scr_testdoc";
        QTest::newRow("pscrprg names one") << "myadj" << "myadj" << "0" << QStringList{"myadj"} << "";
        // The window is registered, but a "1" at position 111 stops the step before anything
        // opens.
        QTest::newRow("hidden by position 111") << "Scr_testdoc" << "" << "1" << QStringList{} << "";
    }
    void adjust()
    {
        QFETCH(QString, own);
        QFETCH(QString, pscrprg);
        QFETCH(QString, mark111);
        QFETCH(QStringList, opened);
        QFETCH(QString, program);
        RecordFolder f;
        f.mark(QString(), 111, mark111);
        // The next row expects Scr_testdoc to be unknown again, so a registration must not last
        // beyond its row.
        if (!own.isEmpty())
            kv::runtime::ui().forms().add(own, [](const QVariantList&) { return QVariant(); });
        QString seen;
        // The global exists only while the general window is open, so it has to be read inside
        // this handler. In rows where that window does not open, `seen` stays empty and matches
        // the empty program column.
        f.ui().onForm(QStringLiteral("scr_stdadj"), [&seen](const QVariantList&) {
            seen = kv::runtime::globals().text(QStringLiteral("cAdjPrgname"));
            return QVariant();
        });
        RecordSet w;
        w.pscrprg = pscrprg;
        w.menu->showbtnClick();
        QCOMPARE(f.ui().formsOpened(), opened);
        QCOMPARE(seen, program);
        // The step must remove the global again, or a later window would read the name of an
        // earlier program.
        QVERIFY(!kv::runtime::globals().exists(QStringLiteral("cAdjPrgname")));
    }

    // The local-query mode: undo of a new record asks the local table for the last key and
    // reads the header view, parameterised on `pdispkey`, again.
    void localQueryUndo()
    {
        RecordFolder f;
        threeDocuments(f);
        RecordSet w;
        // Set before the documents are opened, because the mode decides how the header view is
        // read.
        w.pcsview = true;
        w.openDocuments();
        // Removed behind the window's back after it has read its data. Getting D02 at the end
        // shows that the last key was asked of the table at the undo and not remembered from the
        // opening.
        f.exec(QStringLiteral("DELETE FROM dayin WHERE tradeno = 'D03'")); // at another station
        // Names the local table that the undo asks for the last key.
        w.menu->psqlmaindbf = QStringLiteral("dayin");
        w.menu->newbtnClick();
        w.menu->abortbtnClick();
        // Trimmed because the key may come back padded with blanks to the width of its column.
        QCOMPARE(w.pdispkey.toString().trimmed(), QStringLiteral("D02"));
    }
};

// Like the steps it tests, this main needs no window system.
QTEST_GUILESS_MAIN(TestRecordMenu)
#include "tst_recordmenu.moc"
