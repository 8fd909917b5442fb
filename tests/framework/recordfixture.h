// tests/framework/recordfixture.h: a working folder whose data folder the schema builders
// made, the settings of a started program, the test message sink, and small record windows
// without widgets: a form set whose Form1 is a plain object tree holding the menu, the pointer
// and the record-key box
#pragma once
#include "tests/support/startedprogram.h"

#include "framework/boxvalue.h"
#include "framework/formset.h"
#include "framework/recordmenu.h"
#include "framework/recordpointer.h"

#include "runtime/changelog.h"

#include "platform/db/container.h"
#include "platform/db/cursor.h"
#include "platform/db/session.h"
#include "platform/db/sqlutil.h"
#include "schema/index.h"

#include <QDir>
#include <QTest>

#include <memory>

namespace kvtest {

using kv::db::Value;

// Both databases as _index builds them, in a fresh working folder made current; login off,
// Chinese, position 113 "1" as every start sets it; no default data session (each test window
// keeps its own, or the test opens one).
class RecordFolder : public StartedProgram
{
public:
    RecordFolder()
    {
        auto& g = kv::runtime::globals();
        kv::runtime::putMark(QString(), 113, QStringLiteral("1"));
        kv::runtime::putMark(QString(), 104, QStringLiteral("1"));
        g.set(QStringLiteral("_xToday"), Value::date(QDate(2024, 5, 1)));
        g.set(QStringLiteral("_xformrgb"), Value::number(14215660));
        dotDates();
        QString e;
        QVERIFY2(kv::schema::_index(folder(), [](const QString&) {}, &e), qPrintable(e));
    }
    ~RecordFolder() { kv::framework::FormSet::setDefaultSession(nullptr); }

    // A change log in the working folder, so that close and undo write their rows.
    void makeChangeLog()
    {
        kv::db::DataSession s;
        QVERIFY(kv::runtime::Crtkvlog(s));
    }
    // The change log's rows as "tradeno|cmdname".
    QStringList logRows() const
    {
        kv::db::DataSession s;
        QStringList out;
        kv::db::Cursor* c = s.openTable(kv::runtime::changeLogFile());
        for (bool more = c && c->goTop(); more; more = c->skip())
            out << c->field(u"tradeno").toText().trimmed() + u'|' + c->field(u"cmdname").toText().trimmed();
        return out;
    }

    // A statement run on a database file of the data folder by a connection of its own (a
    // trigger that refuses a write, say).
    void sql(const QString& database, const QString& text)
    {
        QString e;
        auto c = kv::db::Container::open(QDir(data()).filePath(database + QStringLiteral(".db")), false, &e);
        QVERIFY2(c, qPrintable(e));
        QVERIFY2(kv::db::sql::execSimple(c->handle(), text, &e), qPrintable(e));
    }

    // Rows written straight into a table of the data folder, as another station would.
    void exec(const QString& sql, const std::vector<Value>& params = {})
    {
        kv::db::DataSession s(data());
        QString e;
        QVERIFY2(s.exec(sql, params, &e) >= 0, qPrintable(e));
    }
    void employee(const QString& code, const QString& name)
    {
        exec(QStringLiteral("INSERT INTO sales(salesno, salesname) VALUES(?, ?)"), {Value::text(code), Value::text(name)});
    }
    // A document with rows numbered 1 .. n, the employees E01 .. En.
    void document(const QString& tradeno, int rows)
    {
        exec(QStringLiteral("INSERT INTO dayin(tradeno, tradedate) VALUES(?, ?)"),
             {Value::text(tradeno), Value::date(QDate(2024, 5, 1))});
        for (int i = 1; i <= rows; ++i)
            exec(QStringLiteral("INSERT INTO dayitem(tradeno, line_no, salesno, pkno) VALUES(?, ?, ?, ?)"),
                 {Value::text(tradeno), Value::number(i), Value::text(QStringLiteral("E%1").arg(i, 2, 10, QLatin1Char('0'))),
                  Value::integer(i)});
    }
    // The stored rows of a document as "line_no:salesno", in line order.
    QStringList storedRows(const QString& tradeno) const
    {
        kv::db::DataSession s(data());
        QStringList out;
        kv::db::Query q(s, QStringLiteral("SELECT line_no, salesno FROM dayitem WHERE tradeno = ? ORDER BY line_no, salesno"));
        q.bind(1, Value::text(tradeno));
        while (q.next())
            out << QStringLiteral("%1:%2").arg(q.value(0).toDouble()).arg(q.value(1).toText().trimmed());
        return out;
    }
    QStringList storedKeys(const QString& table, const QString& key) const
    {
        kv::db::DataSession s(data());
        QStringList out;
        kv::db::Query q(s, QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(key, table));
        while (q.next())
            out << q.value(0).toText().trimmed();
        return out;
    }
};

// The menu's enabled buttons by their letters (N S E D C I A P O).
inline QString menuState(const kv::framework::RecordMenu& m)
{
    const char* letters = "NSEDCIAPO";
    QString s;
    for (int i = 0; i < kv::framework::MenuButtonCount; ++i)
        if (m.buttons()[size_t(i)])
            s += QLatin1Char(letters[i]);
    return s;
}

// The record-key box `Text1` of `fgetkey1`, as a plain object with a value.
class KeyBox : public QObject, public kv::framework::ValueBox
{
public:
    explicit KeyBox(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("Text1")); }
    Value boxValue() const override { return value; }
    void setBoxValue(const Value& v) override { value = v; }
    Value value = Value::text(QString());
};

// The menu on a form without a window: the focus it gives and the buttons it shows recorded.
class TestMenu : public QObject, public kv::framework::RecordMenu
{
public:
    explicit TestMenu(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("cmdmenu1")); }
    kv::framework::FormSet* formSet() const override { return set; }
    kv::framework::FormSet* set = nullptr;
    QStringList focused;
    std::function<bool()> onBeforeSave;
    QStringList steps;

protected:
    void giveFocus(QObject* control) override { focused << (control ? control->objectName() : QStringLiteral("none")); }
    bool beforeSave() override { return onBeforeSave ? onBeforeSave() : true; }
    void afterNew() override { steps << QStringLiteral("afterNew"); }
    void afterSave(bool saved) override { steps << QStringLiteral("afterSave:%1").arg(saved); }
    void seekprg() override { steps << QStringLiteral("seekprg:") + menuState(*this); }
    void printprg() override { steps << QStringLiteral("printprg:") + menuState(*this); }
};

class TestPointer : public QObject, public kv::framework::RecordPointer
{
public:
    explicit TestPointer(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("fpointer1")); }
    kv::framework::FormSet* formSet() const override { return set; }
    kv::framework::FormSet* set = nullptr;
    int bells = 0;

protected:
    void bell() override { ++bells; }
};

// A record window without widgets, in a data session of its own: Form1 holds cmdmenu1,
// fpointer1 and fgetkey1.text1; its redraws are counted.
class RecordSet : public kv::framework::FormSet
{
public:
    explicit RecordSet(const QString& name = QStringLiteral("testdoc")) : FormSet(name)
    {
        form.setObjectName(QStringLiteral("Form1"));
        form.setProperty("windowTitle", QStringLiteral("出勤資料"));
        setForm1(&form);
        setPrivateSession(true);
        menu = new TestMenu(&form);
        menu->set = this;
        pointer = new TestPointer(&form);
        pointer->set = this;
        auto* fgetkey = new QObject(&form);
        fgetkey->setObjectName(QStringLiteral("fgetkey1"));
        key = new KeyBox(fgetkey);
    }
    ~RecordSet() override { releaseScripts(); }

    // The document window's cursors: dayin_v row-buffered, dayitem_v table-buffered, and the
    // menu and pointer set for them.
    void openDocuments()
    {
        kv::db::DataSession& s = session();
        kv::db::ViewOptions h;
        h.inNewSlot = true;
        h.buffering = kv::db::Buffering::Row;
        QVERIFY2(s.openView(QStringLiteral("dayin_v"), {}, h), qPrintable(s.lastError()));
        kv::db::ViewOptions d;
        d.inNewSlot = true;
        d.buffering = kv::db::Buffering::Table;
        QVERIFY2(s.openView(QStringLiteral("dayitem_v"), {}, d), qPrintable(s.lastError()));
        s.select(QStringLiteral("dayin_v"));
        for (auto* m : {static_cast<kv::framework::RecordMenu*>(menu)}) {
            m->ptablename = QStringLiteral("dayin_v");
            m->pitemtable = QStringLiteral("dayitem_v");
            m->pmainfield = QStringLiteral("tradeno");
            m->potom = true;
            m->pviewdbf = true;
        }
        pointer->ptablename = QStringLiteral("dayin_v");
        pointer->pitemtable = QStringLiteral("dayitem_v");
        pointer->pmainkey = QStringLiteral("tradeno");
        pointer->potom = true;
        pointer->pviewdbf = true;
        menu->Init();
    }
    // The employee window's table: sales row-buffered in key order.
    void openEmployees()
    {
        kv::db::DataSession& s = session();
        kv::db::OpenOptions o;
        o.inNewSlot = true;
        o.buffering = kv::db::Buffering::Row;
        o.order = QStringLiteral("salesn");
        QVERIFY2(s.openTable(QStringLiteral("sales"), o), qPrintable(s.lastError()));
        s.select(QStringLiteral("sales"));
        menu->ptablename = QStringLiteral("sales");
        menu->pitemtable.clear();
        menu->pmainfield = QStringLiteral("salesno");
        pointer->ptablename = QStringLiteral("sales");
        pointer->pitemtable.clear();
        pointer->pmainkey = QStringLiteral("salesno");
        menu->Init();
    }

    kv::db::Cursor* cursor(const QString& alias) { return session().cursor(alias); }
    QString shownKey(const QString& alias, const QString& field)
    {
        kv::db::Cursor* c = cursor(alias);
        return c && !c->eof() ? c->field(field).toText().trimmed() : QStringLiteral("<eof>");
    }
    QStringList rows(const QString& alias, const QString& field)
    {
        QStringList out;
        kv::db::Cursor* c = cursor(alias);
        const qint64 at = c->recno();
        const bool end = c->eof();
        for (bool more = c->goTop(); more; more = c->skip())
            out << c->field(field).toText().trimmed();
        if (!end)
            c->go(at);
        return out;
    }

    QObject form;
    TestMenu* menu;
    TestPointer* pointer;
    KeyBox* key;
    int refreshes = 0;
    bool closed = false;

protected:
    void refresh() override { ++refreshes; }
    void closeForm() override { closed = true; }
};

// "T1B1N0E0" for the pointer's four step buttons, then "+" or "-" for its browse button.
inline QString pointerState(const kv::framework::RecordPointer& p)
{
    const kv::framework::PointerButtons& b = p.buttons();
    QString s;
    const char* names = "TBNE";
    for (int i = 0; i < 4; ++i)
        s += QLatin1Char(names[i]) + QString(b[size_t(i)] ? u'1' : u'0');
    return s + (b[kv::framework::BrowBtn] ? u'+' : u'-');
}

} // namespace kvtest
