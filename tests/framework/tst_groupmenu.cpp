// tests/framework/tst_groupmenu.cpp: the command-group record menu over the employee table
// edited in place, without a window
#include "recordfixture.h"

#include "framework/groupmenu.h"

using namespace kv::framework;
using kv::db::Value;
using kvtest::RecordFolder;
using kvtest::RecordSet;

namespace {

class TestGroup : public QObject, public GroupMenu
{
public:
    explicit TestGroup(RecordSet& w) : QObject(&w.form), set_(&w)
    {
        setObjectName(QStringLiteral("cmdmenu21"));
        ptablename = QStringLiteral("sales");
        pviewdbf = false;
    }
    FormSet* formSet() const override { return set_; }

private:
    FormSet* set_;
};

// The enabled buttons: S save, U undo, P print, C close, E edit, R query, O adjust.
QString stateOf(const GroupMenu& m)
{
    const char* letters = "SUPCERO";
    QString s;
    for (int i = 0; i < GroupMenu::ButtonCount; ++i)
        if (m.buttons()[size_t(i)])
            s += QLatin1Char(letters[i]);
    return s;
}

// The employee table edited in place, table-buffered.
kv::db::Cursor* openSales(RecordSet& w)
{
    kv::db::OpenOptions o;
    o.inNewSlot = true;
    o.buffering = kv::db::Buffering::Table;
    return w.session().openTable(QStringLiteral("sales"), o);
}

} // namespace

class TestGroupMenu : public QObject
{
    Q_OBJECT
private slots:
    // The rows whose key is blank are dropped before the save; the rest are stored.
    void saveDropsBlankKeys()
    {
        RecordFolder f;
        f.employee(QStringLiteral("E01"), QStringLiteral("甲"));
        f.employee(QStringLiteral("E02"), QStringLiteral("乙"));
        RecordSet w;
        TestGroup menu(w);
        kv::db::Cursor* sales = openSales(w);
        QVERIFY(sales);
        QCOMPARE(stateOf(menu), QStringLiteral("PCERO"));
        menu.editbtnClick();
        QCOMPARE(w.pcondflag, 3);
        QVERIFY(w.pupdmode);
        QCOMPARE(stateOf(menu), QStringLiteral("SUO"));
        QVERIFY(sales->goTop() && sales->replace(u"salesname", Value::text(QStringLiteral("丙"))));
        QVERIFY(sales->appendBlank());
        QVERIFY(sales->append({Value::text(QStringLiteral("E03")), Value::text(QStringLiteral("丁"))}));
        QVERIFY(sales->appendBlank());
        menu.savebtnClick();
        QCOMPARE(f.ui().messages(), QStringList{"S存檔完畢!"});
        QCOMPARE(f.storedKeys(QStringLiteral("sales"), QStringLiteral("salesno")), (QStringList{"E01", "E02", "E03"}));
        QCOMPARE(f.storedKeys(QStringLiteral("sales WHERE salesno = 'E01'"), QStringLiteral("salesname")), QStringList{"丙"});
        QCOMPARE(w.pcondflag, 2);
        QVERIFY(!w.pupdmode && !w.pnewflag);
        QCOMPARE(stateOf(menu), QStringLiteral("PCERO"));
    }

    // A save with nothing changed still says so.
    void saveWithoutChanges()
    {
        RecordFolder f;
        RecordSet w;
        TestGroup menu(w);
        QVERIFY(openSales(w));
        menu.editbtnClick();
        menu.savebtnClick();
        QCOMPARE(f.ui().messages(), QStringList{"S存檔完畢!"});
    }

    // A write the database refuses: all rows back as stored, the dropped ones included.
    void saveRefused()
    {
        RecordFolder f;
        f.employee(QStringLiteral("E01"), QStringLiteral("甲"));
        f.sql(QStringLiteral("sa"), QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON sales BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        RecordSet w;
        TestGroup menu(w);
        kv::db::Cursor* sales = openSales(w);
        menu.editbtnClick();
        QVERIFY(sales->goTop() && sales->replace(u"salesno", Value::text(QString())));
        QVERIFY(sales->append({Value::text(QStringLiteral("E03"))}));
        menu.savebtnClick();
        QCOMPARE(f.ui().messages(), QStringList{"W存檔不成功!請重存!"});
        QVERIFY(!sales->hasChanges());
        QCOMPARE(w.rows(QStringLiteral("sales"), QStringLiteral("salesno")), QStringList{"E01"});
        QCOMPARE(f.storedKeys(QStringLiteral("sales"), QStringLiteral("salesno")), QStringList{"E01"});
        QCOMPARE(w.pcondflag, 2);
    }

    // Undo reverts every row and goes back to browsing, without a log row; adjust keeps its
    // state through edit, save and undo.
    void undo()
    {
        RecordFolder f;
        f.makeChangeLog();
        f.employee(QStringLiteral("E01"), QStringLiteral("甲"));
        RecordSet w;
        TestGroup menu(w);
        kv::db::Cursor* sales = openSales(w);
        menu.editbtnClick();
        QVERIFY(sales->goTop() && sales->replace(u"salesname", Value::text(QStringLiteral("丙"))));
        menu.abortbtnClick();
        QCOMPARE(w.shownKey(QStringLiteral("sales"), QStringLiteral("salesname")), QStringLiteral("甲"));
        QCOMPARE(w.pcondflag, 2);
        QCOMPARE(stateOf(menu), QStringLiteral("PCERO"));
        QCOMPARE(f.logRows(), QStringList{});
        menu.closebtnClick();
        QCOMPARE(f.logRows(), QStringList{"離開處理|closebtn"});
        QVERIFY(w.closed);
    }

    // Query and print go back to browsing; print prints nothing. With login on a "0" at
    // position 4 stops the edit itself.
    void browseSteps()
    {
        RecordFolder f;
        RecordSet w;
        TestGroup menu(w);
        QVERIFY(openSales(w));
        w.pcondflag = 3;
        menu.prnbtnClick();
        QCOMPARE(w.pcondflag, 2);
        w.pcondflag = 3;
        menu.seabtnClick();
        QCOMPARE(w.pcondflag, 2);
        f.login(true);
        w.puserright = QStringLiteral("1110111111");
        menu.editbtnClick();
        QCOMPARE(w.pcondflag, 2);
        QCOMPARE(f.ui().shown.size(), 0);
    }

    // A condition that does not run stops the save before anything is written.
    void badCondition()
    {
        RecordFolder f;
        f.employee(QStringLiteral("E01"), QStringLiteral("甲"));
        RecordSet w;
        TestGroup menu(w);
        kv::db::Cursor* sales = openSales(w);
        menu.pdelkey = QStringLiteral("nosuchname == 1");
        menu.editbtnClick();
        QVERIFY(sales->goTop() && sales->replace(u"salesname", Value::text(QStringLiteral("丙"))));
        menu.savebtnClick();
        QCOMPARE(f.ui().messages().size(), 1);
        QVERIFY(f.ui().messages().first().startsWith(u'W'));
        QCOMPARE(w.pcondflag, 3);
        QVERIFY(sales->hasChanges());
        QCOMPARE(f.storedKeys(QStringLiteral("sales"), QStringLiteral("salesname")), QStringList{"甲"});
    }
};

QTEST_GUILESS_MAIN(TestGroupMenu)
#include "tst_groupmenu.moc"
