// tests/framework/tst_recordpointer.cpp: the record pointer's steps over the employee table and
// over attendance documents, without a window
#include "recordfixture.h"

#include "framework/boxvalue.h"

#include "platform/db/container.h"

using namespace kv::framework;
using kv::db::Value;
using kvtest::RecordFolder;
using kvtest::RecordSet;

namespace {

// Reads the number from the header view, not from the detail rows, so a step that only changed the
// rows would not pass for a move of the header.
QString shownDocument(RecordSet& w)
{
    return w.shownKey(QStringLiteral("dayin_v"), QStringLiteral("tradeno"));
}

// Gives each document a number of detail rows that helps tell it apart: 4 - min(i, 3) makes three
// rows for D01, two for D02, and one for D03 and for every later document. The tests compare row
// lists with these counts.
void documents(RecordFolder& f, int n)
{
    // The number is padded to two digits so that the order of the keys as text is also their order
    // by number; unpadded, D10 would sort before D2.
    for (int i = 1; i <= n; ++i)
        f.document(QStringLiteral("D%1").arg(i, 2, 10, QLatin1Char('0')), 4 - qMin(i, 3));
}

} // namespace

// Qt Test runs the private slots, and a slot ending in `_data` supplies the rows for the slot of
// the same name without that ending. Each test builds its own RecordFolder first and its RecordSet
// second, so the set is destroyed while its folder still exists.
class TestRecordPointer : public QObject
{
    Q_OBJECT
private slots:
    // With one record the first step enables next and last; next then rings, says so and
    // disables them.
    void oneRecord()
    {
        RecordFolder f;
        f.employee(QStringLiteral("E01"), QStringLiteral("甲"));
        RecordSet w;
        w.openEmployees();
        w.pointer->topbtnClick();
        // The state text has one digit for each of top, back, next and end, then a sign for the
        // fifth flag of setButtons. The flags false, false, false, false, true in serverMode read
        // T0B0N0E0+.
        QCOMPARE(kvtest::pointerState(*w.pointer), QStringLiteral("T0B0N1E1+"));
        w.pointer->nextbtnClick();
        QCOMPARE(w.pointer->bells, 1);
        QCOMPARE(f.ui().messages(), QStringList{"S已最後一筆"});
        QCOMPARE(f.ui().shown.first().title, QStringLiteral("訊息視窗"));
        // The refused step also turns top and back on, although the table holds a single record
        // and both would lead to the same row.
        QCOMPARE(kvtest::pointerState(*w.pointer), QStringLiteral("T1B1N0E0+"));
        // The pointer must come back to the last record after running past it, so that the window
        // never shows an end-of-file row.
        QCOMPARE(w.shownKey(QStringLiteral("sales"), QStringLiteral("salesno")), QStringLiteral("E01"));
        // One redraw for each click: the refused step redraws too, unlike a step over an empty
        // table.
        QCOMPARE(w.refreshes, 2);
    }

    void emptyTable_data()
    {
        // The numbers are the case labels of the switch in emptyTable; a new row must use one of
        // them, or no button is pressed.
        QTest::addColumn<int>("step"); // 0 first, 1 previous, 2 next, 3 last
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("bells");
        QTest::newRow("first") << 0 << false << "S檔內無任何資料" << 0;
        QTest::newRow("last") << 3 << false << "S檔內無任何資料" << 0;
        QTest::newRow("previous, without the bell") << 1 << false << "S檔內無任何資料" << 0;
        QTest::newRow("next, with the bell") << 2 << false << "S檔內無任何資料" << 1;
        // The leading letter belongs to the compared text and differs here: the first step gives W
        // in English where the Chinese row has S.
        QTest::newRow("first in English") << 0 << true << "WFile without any data" << 0;
        QTest::newRow("next in English") << 2 << true << "SFile without any data" << 1;
    }
    // An empty cursor: the message, nothing moved, the buttons as they were, no redraw.
    void emptyTable()
    {
        QFETCH(int, step);
        QFETCH(bool, english);
        QFETCH(QString, message);
        QFETCH(int, bells);
        RecordFolder f;
        f.english(english);
        RecordSet w;
        w.openDocuments();
        // This mix of flags is one that no successful step in these tests leaves behind, so any
        // button the empty step touches shows up in the comparison below.
        w.pointer->setButtons({true, false, true, false, false});
        const QString before = kvtest::pointerState(*w.pointer);
        switch (step) {
        case 0: w.pointer->topbtnClick(); break;
        case 1: w.pointer->backbtnClick(); break;
        case 2: w.pointer->nextbtnClick(); break;
        case 3: w.pointer->endbtnClick(); break;
        }
        QCOMPARE(f.ui().messages(), QStringList{message});
        QCOMPARE(w.pointer->bells, bells);
        QCOMPARE(kvtest::pointerState(*w.pointer), before);
        QCOMPARE(w.refreshes, 0);
    }

    // The detail rows follow the header, on their first row; at either end the step stays,
    // rings and says so, and the rows are read again all the same.
    void detailsFollowTheHeader()
    {
        RecordFolder f;
        documents(f, 3);
        RecordSet w;
        w.openDocuments();
        // The same cursor pointer is read after every step, so the detail view has to be filled
        // again in place; closing and reopening it would leave this pointer dangling.
        kv::db::Cursor* rows = w.cursor(QStringLiteral("dayitem_v"));
        w.pointer->topbtnClick();
        QCOMPARE(shownDocument(w), QStringLiteral("D01"));
        QCOMPARE(w.rows(QStringLiteral("dayitem_v"), QStringLiteral("salesno")), (QStringList{"E01", "E02", "E03"}));
        // Moves the rows off their first one beforehand. Position 0 after the refused step then
        // proves that the rows were read again and not merely left alone.
        rows->goBottom();
        w.pointer->backbtnClick();
        QCOMPARE(w.pointer->bells, 1);
        QCOMPARE(f.ui().messages(), QStringList{"S已最上一筆"});
        QCOMPARE(kvtest::pointerState(*w.pointer), QStringLiteral("T0B0N1E1+"));
        QCOMPARE(rows->position(), 0);
        w.pointer->nextbtnClick();
        QCOMPARE(shownDocument(w), QStringLiteral("D02"));
        QCOMPARE(kvtest::pointerState(*w.pointer), QStringLiteral("T1B1N1E1+"));
        QCOMPARE(w.rows(QStringLiteral("dayitem_v"), QStringLiteral("tradeno")), (QStringList{"D02", "D02"}));
        QCOMPARE(rows->position(), 0);
        w.pointer->endbtnClick();
        QCOMPARE(shownDocument(w), QStringLiteral("D03"));
        QCOMPARE(kvtest::pointerState(*w.pointer), QStringLiteral("T1B1N0E0+"));
        QCOMPARE(w.rows(QStringLiteral("dayitem_v"), QStringLiteral("tradeno")), QStringList{"D03"});
        // The steps work on two views, and the header has to be the selected one afterwards,
        // because code that names no alias acts on the selected view.
        QCOMPARE(w.session().selectedAlias(), QStringLiteral("dayin_v"));
    }

    void removedElsewhere_data()
    {
        QTest::addColumn<int>("documents");
        QTest::addColumn<bool>("next"); // else previous
        QTest::addColumn<QStringList>("removed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("bells");
        // Every row starts with D02 shown. Here D01 and D03 are left after the removal; the step
        // from the key D02 lands on D03, and since that is the last row, next and last go off
        // without a bell.
        QTest::newRow("next: the row found is the next, and the last")
            << 3 << true << QStringList{"D02"} << "D03" << "T1B1N0E0+" << 0;
        QTest::newRow("next: the row found is the next") << 4 << true << QStringList{"D02"} << "D03" << "T1B1N1E1+" << 0;
        // Only D01 is left and no key follows D02, so the step rings and the pointer falls back to
        // the last row there is.
        QTest::newRow("next: none found while rows exist")
            << 3 << true << QStringList{"D02", "D03"} << "D01" << "T1B1N0E0+" << 1;
        // D01 is the first row by now, yet the expected state keeps top and back on: in these
        // tests they go off after a click on top or a refused step back.
        QTest::newRow("previous: the one before the removed") << 3 << false << QStringList{"D02"} << "D01" << "T1B1N1E1+" << 0;
        QTest::newRow("next: a document added after the shown")
            << 2 << true << QStringList{} << "D02" << "T1B1N1E1+" << 0;
    }
    // Documents removed at another workstation while one is shown: the header view is read
    // again before the move and the shown document found again by its key.
    void removedElsewhere()
    {
        // This variable hides the helper function of the same name, which is why the call below is
        // written with `::`.
        QFETCH(int, documents);
        QFETCH(bool, next);
        QFETCH(QStringList, removed);
        QFETCH(QString, shown);
        QFETCH(QString, state);
        QFETCH(int, bells);
        RecordFolder f;
        ::documents(f, documents);
        RecordSet w;
        w.openDocuments();
        w.pointer->nextbtnClick();
        QCOMPARE(shownDocument(w), QStringLiteral("D02"));
        // Drops what the first step may have shown, so the last check sees the second step's
        // messages alone. The bell counter is not reset, so the first step must not have rung.
        f.ui().shown.clear();
        // The rows go from the table `dayin` itself, behind the open header view, which still
        // holds them until the pointer reads it again.
        for (const QString& d : removed)
            f.exec(QStringLiteral("DELETE FROM dayin WHERE tradeno = ?"), {Value::text(d)});
        // An empty list marks the case of an added document. D02A sorts directly after D02, so it
        // is the key the next step must find, though the view did not hold it when it was opened.
        if (removed.isEmpty())
            f.document(QStringLiteral("D02A"), 1);
        if (next)
            w.pointer->nextbtnClick();
        else
            w.pointer->backbtnClick();
        QCOMPARE(shownDocument(w), removed.isEmpty() ? QStringLiteral("D02A") : shown);
        QCOMPARE(kvtest::pointerState(*w.pointer), state);
        QCOMPARE(w.pointer->bells, bells);
        QCOMPARE(f.ui().messages(), bells ? QStringList{"S已最後一筆"} : QStringList{});
    }

    // The local-query mode asks the local table for the key to show, puts it in `pdispkey` and
    // reads the header view, parameterised on it, again.
    void localQueryMode()
    {
        RecordFolder f;
        documents(f, 3);
        {
            // The inner block ends `si` before the record set opens the view through its own
            // session.
            QString e;
            auto si = kv::db::Container::open(QDir(f.data()).filePath(QStringLiteral("si.db")), false, &e);
            QVERIFY2(si, qPrintable(e));
            kv::db::ViewDef v;
            v.name = QStringLiteral("DAYIN_PV");
            v.baseTable = QStringLiteral("DAYIN");
            // The condition matches one key, so the view holds a single document at a time and a
            // step cannot find its neighbour inside it.
            v.where = QStringLiteral("tradeno = :pdispkey");
            v.params = {kv::db::ViewParam{QStringLiteral("pdispkey"), QStringLiteral("pdispkey")}};
            v.keyFields = QStringList{QStringLiteral("tradeno")};
            QVERIFY2(si->createView(v, &e), qPrintable(e));
        }
        RecordSet w;
        w.pcsview = true;
        kv::db::ViewOptions o;
        o.inNewSlot = true;
        // The resolver looks the parameter up by name in the record set when it is asked, so a
        // later change of `pdispkey` reaches the next read. An invalid variant is turned into no
        // value. It captures `w` by reference, which holds because the view lives in that set's
        // own session.
        kv::db::Cursor* view = w.session().openView(
            QStringLiteral("dayin_pv"), [&w](const QString& name) -> std::optional<Value> {
                const QVariant v = w.prop(name);
                return v.isValid() ? std::optional<Value>(fromVariant(v)) : std::nullopt;
            }, o);
        QVERIFY2(view, qPrintable(w.session().lastError()));
        // The four settings work together: keys are looked up by `tradeno` in `dayin`, the found
        // key is written to the property named last, and `dayin_pv`, whose parameter is that same
        // property, is then read again.
        w.pointer->ptablename = QStringLiteral("dayin_pv");
        w.pointer->psqlmaindbf = QStringLiteral("dayin");
        w.pointer->pmainkey = QStringLiteral("tradeno");
        w.pointer->psqlpkobj = QStringLiteral("thisformset.pdispkey");
        auto shown = [&] { return w.shownKey(QStringLiteral("dayin_pv"), QStringLiteral("tradeno")); };

        w.pointer->topbtnClick();
        QCOMPARE(shown(), QStringLiteral("D01"));
        QCOMPARE(view->recCount(), 1);
        w.pointer->nextbtnClick();
        QCOMPARE(shown(), QStringLiteral("D02"));
        QCOMPARE(kvtest::pointerState(*w.pointer), QStringLiteral("T1B1N1E1+"));
        w.pointer->endbtnClick();
        QCOMPARE(shown(), QStringLiteral("D03"));
        // The last key is already shown, so the query finds nothing further; the key and the view
        // must stay at D03 instead of being emptied.
        w.pointer->nextbtnClick();
        QCOMPARE(f.ui().messages(), QStringList{"W檔內無任何資料或已是最後筆資料"});
        QCOMPARE(shown(), QStringLiteral("D03"));
        QCOMPARE(kvtest::pointerState(*w.pointer), QStringLiteral("T1B1N0E0+"));

        // The condition is given with its own `where` word. From D03 the step back would reach
        // D02, but that row is excluded, so D01 is the answer.
        w.pointer->psqlwhere = QStringLiteral("where tradeno <> 'D02'");
        w.pointer->backbtnClick();
        QCOMPARE(shown(), QStringLiteral("D01"));
    }

    // With the data-group switch on, the key queries keep to the rows whose group is listed.
    void localQueryDataGroups()
    {
        RecordFolder f;
        {
            QString e;
            auto si = kv::db::Container::open(QDir(f.data()).filePath(QStringLiteral("si.db")), false, &e);
            QVERIFY2(si, qPrintable(e));
            QVERIFY2(si->createTable({QStringLiteral("DOCS"),
                                      {kv::db::FieldDef::character(QStringLiteral("tradeno"), 10),
                                       kv::db::FieldDef::character(QStringLiteral("dtgno"), 4)},
                                      {}},
                                     &e),
                     qPrintable(e));
        }
        // With the list "A,X" below, only D01 and D03 qualify; X matches no row and must do no
        // harm.
        for (const char* row : {"D01,A", "D02,B", "D03,A", "D04,C"}) {
            const QStringList parts = QString::fromLatin1(row).split(u',');
            f.exec(QStringLiteral("INSERT INTO docs(tradeno, dtgno) VALUES(?, ?)"), {Value::text(parts[0]), Value::text(parts[1])});
        }
        kv::runtime::globals().assign(QStringLiteral("_xDtgmark"), Value::number(1), kv::runtime::Scope::Global);
        kv::runtime::globals().assign(QStringLiteral("_xDtglist"), Value::text(QStringLiteral("A,X")), kv::runtime::Scope::Global);
        RecordSet w;
        w.openEmployees();
        w.pcsview = true;
        w.pointer->psqlmaindbf = QStringLiteral("docs");
        w.pointer->pmainkey = QStringLiteral("tradeno");
        w.pointer->psqlpkobj = QStringLiteral("thisformset.pdispkey");
        w.pointer->topbtnClick();
        // The key field is ten characters wide, so the value is trimmed before it is compared.
        QCOMPARE(w.pdispkey.toString().trimmed(), QStringLiteral("D01"));
        w.pointer->nextbtnClick();
        QCOMPARE(w.pdispkey.toString().trimmed(), QStringLiteral("D03"));
        // D04 is the last key of the table but is in group C, so the last step stays on D03, and
        // without a message.
        w.pointer->endbtnClick();
        QCOMPARE(w.pdispkey.toString().trimmed(), QStringLiteral("D03"));
        QCOMPARE(f.ui().messages(), QStringList{});
    }

    // The server mode without a connection says so and changes nothing.
    void serverMode()
    {
        RecordFolder f;
        f.employee(QStringLiteral("E01"), QStringLiteral("甲"));
        RecordSet w;
        w.openEmployees();
        w.pointer->psqlview = true;
        // All four steps start off. Had the click worked, the one employee would have given
        // T0B0N1E1+ as in oneRecord, so an unchanged state proves that nothing ran.
        w.pointer->setButtons({false, false, false, false, true});
        w.pointer->topbtnClick();
        QCOMPARE(f.ui().messages(), QStringList{"W通道無法建立,請重新進入"});
        QCOMPARE(kvtest::pointerState(*w.pointer), QStringLiteral("T0B0N0E0+"));
    }

    // A row that cannot be written as the pointer leaves it keeps the pointer there.
    void refusedRowKeepsThePointer()
    {
        RecordFolder f;
        f.employee(QStringLiteral("E01"), QStringLiteral("甲"));
        f.employee(QStringLiteral("E02"), QStringLiteral("乙"));
        RecordSet w;
        w.openEmployees();
        // The new name sits in the row's buffer and is not yet written. The UPDATE below changes
        // the same row in the table, so the write that the next step triggers meets a value it did
        // not read.
        QVERIFY(w.cursor(QStringLiteral("sales"))->replace(u"salesname", Value::text(QStringLiteral("丙"))));
        f.exec(QStringLiteral("UPDATE sales SET salesname = '丁' WHERE salesno = 'E01'"));
        w.pointer->nextbtnClick();
        QCOMPARE(w.shownKey(QStringLiteral("sales"), QStringLiteral("salesno")), QStringLiteral("E01"));
        QCOMPARE(f.ui().messages(), QStringList{"S存檔不成功!請重存!"});
        // A second employee exists, so the step had somewhere to go: it stopped because of the
        // refused write, not at the end of the table, and therefore must not ring.
        QCOMPARE(w.pointer->bells, 0);
    }
};

// No widget is created here, so a main without a GUI application is enough. The moc output is
// included after it because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestRecordPointer)
#include "tst_recordpointer.moc"
