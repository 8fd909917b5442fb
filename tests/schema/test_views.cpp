// tests/schema/test_views.cpp: the built tables, tags and views as data sessions use them.
#include "schema/index.h"

#include "platform/db/cursor.h"
#include "platform/db/session.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace kv::schema;
using kv::db::Buffering;
using kv::db::Cursor;
using kv::db::DataSession;
using kv::db::OpenOptions;
using kv::db::Value;
using kv::db::ViewOptions;

class TestViews : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString data_;
    int folders_ = 0;

    // A freshly built data folder.
    bool freshData()
    {
        const QString work = dir_.filePath(QStringLiteral("work%1").arg(++folders_));
        QString error;
        if (!QDir().mkpath(work) || !_index(work, {}, &error)) {
            qWarning() << error;
            return false;
        }
        data_ = dataFolderOf(work);
        return true;
    }
    static bool exec(DataSession& s, const QString& sql, const std::vector<Value>& params = {})
    {
        QString error;
        if (s.exec(sql, params, &error) < 0) {
            qWarning() << sql << error;
            return false;
        }
        return true;
    }
    static Value text(const QString& s) { return Value::text(s); }
    static QStringList column(Cursor* c, const QString& field)
    {
        QStringList r;
        for (c->goTop(); !c->eof(); c->skip())
            r << c->field(field).toText();
        return r;
    }
    static QString lastKey(Cursor* c, const QString& field)
    {
        const QStringList keys = column(c, field);
        return keys.isEmpty() ? QString() : keys.last();
    }

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    // A pick list lists the rows whose key is not less than the start value, in key order.
    void pickList_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("blank start lists every row in key order")
            << "sales_sv" << "sales" << "salesno" << "" << QStringList{"A001", "A002", "B", "B001", "C010"};
        QTest::newRow("above the highest key lists nothing") << "sales_sv" << "sales" << "salesno" << "D" << QStringList{};
        QTest::newRow("one letter lists from that letter to the end")
            << "sales_sv" << "sales" << "salesno" << "A" << QStringList{"A001", "A002", "B", "B001", "C010"};
        QTest::newRow("between two keys lists from the next key")
            << "sales_sv" << "sales" << "salesno" << "A0015" << QStringList{"A002", "B", "B001", "C010"};
        QTest::newRow("a stored key lists it and every later one")
            << "sales_sv" << "sales" << "salesno" << "B001" << QStringList{"B001", "C010"};
        QTest::newRow("trailing blanks of the start value do not count")
            << "sales_sv" << "sales" << "salesno" << "B   " << QStringList{"B", "B001", "C010"};
        QTest::newRow("letter case counts") << "sales_sv" << "sales" << "salesno" << "a" << QStringList{};
        QTest::newRow("places") << "addr_sv" << "addr" << "serno" << "A0015" << QStringList{"A002", "B", "B001", "C010"};
        QTest::newRow("shifts") << "witem_sv" << "witem" << "worktype" << "B" << QStringList{"B", "B001", "C010"};
        QTest::newRow("attendance documents")
            << "dayin_sv" << "dayin" << "tradeno" << "" << QStringList{"A001", "A002", "B", "B001", "C010"};
        QTest::newRow("swipe documents") << "brcard_sv" << "brcard" << "brcno" << "B0" << QStringList{"B001", "C010"};
    }
    void pickList()
    {
        QFETCH(QString, view);
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QString, start);
        QFETCH(QStringList, listed);
        QVERIFY(freshData());
        DataSession s(data_);
        QVERIFY2(s.isOpen(), qPrintable(s.lastError()));
        for (const char* code : {"C010", "A002", "B001", "A001", "B"})
            QVERIFY(exec(s, QStringLiteral("INSERT INTO %1(%2) VALUES(?)").arg(table, key), {text(code)}));
        QString pkeyvalue = start;
        auto lookup = [&](const QString& name) -> std::optional<Value> {
            if (name.compare(u"pkeyvalue", Qt::CaseInsensitive) == 0)
                return text(pkeyvalue);
            return std::nullopt;
        };
        QString error;
        Cursor* c = s.openView(view, lookup, {}, &error);
        QVERIFY2(c, qPrintable(error));
        QCOMPARE(column(c, key), listed);

        // The pick window sets its start value again and requeries.
        pkeyvalue = QString();
        QVERIFY2(c->requery(&error), qPrintable(error));
        QCOMPARE(c->recCount(), 5);
    }

    // The document window's detail shows only the rows of the header's current document, in
    // row-number order, and follows the header when it moves and requeries.
    void detailFollowsHeader()
    {
        QVERIFY(freshData());
        DataSession s(data_);
        for (const char* no : {"D2", "D1", "D3"})
            QVERIFY(exec(s, "INSERT INTO dayin(tradeno) VALUES(?)", {text(no)}));
        struct Row { const char* doc; double line; int pkno; };
        for (const Row& r : {Row{"D1", 10, 1}, Row{"D2", 2, 1}, Row{"D1", 9, 2}, Row{"D1", 1, 3}, Row{"D2", 1, 2}})
            QVERIFY(exec(s, "INSERT INTO dayitem(tradeno, line_no, pkno) VALUES(?, ?, ?)",
                         {text(r.doc), Value::number(r.line, 1), Value::integer(r.pkno)}));
        QString error;
        Cursor* header = s.openView("dayin_v", {}, {}, &error);
        QVERIFY2(header, qPrintable(error));
        s.selectSlot(0);
        ViewOptions table;
        table.buffering = Buffering::Table;
        Cursor* detail = s.openView("dayitem_v", {}, table, &error);
        QVERIFY2(detail, qPrintable(error));

        QCOMPARE(column(header, "tradeno"), (QStringList{"D1", "D2", "D3"}));
        header->goTop();
        QVERIFY(detail->requery(&error));
        QCOMPARE(column(detail, "line_no"), (QStringList{"1.0", "9.0", "10.0"}));
        QCOMPARE(column(detail, "tradeno"), (QStringList{"D1", "D1", "D1"}));
        header->skip();
        QVERIFY(detail->requery(&error));
        QCOMPARE(column(detail, "line_no"), (QStringList{"1.0", "2.0"}));
        header->skip();
        QVERIFY(detail->requery(&error));
        QCOMPARE(detail->recCount(), 0);
        header->goTop();
        QVERIFY(detail->requery(&error));
        QCOMPARE(column(detail, "pkno"), (QStringList{"3", "2", "1"}));

        // Renumbering the rows and saving changes only their line_no: rows are found by pkno.
        int n = 0;
        for (detail->goTop(); !detail->eof(); detail->skip())
            QVERIFY(detail->replace(u"line_no", Value::number(++n * 10, 1), &error));
        QVERIFY2(detail->tableUpdate(true, false), qPrintable(detail->lastError()));
        QCOMPARE(s.scalar("SELECT group_concat(line_no || ':' || pkno, ' ') FROM (SELECT line_no, pkno FROM dayitem"
                          " WHERE tradeno = 'D1' ORDER BY pkno)")
                     .toText(),
                 QStringLiteral("30.0:1 20.0:2 10.0:3"));
    }

    // No header row: the detail holds nothing, although punch rows are stored.
    void detailWithoutHeader()
    {
        QVERIFY(freshData());
        DataSession s(data_);
        QVERIFY(exec(s, "INSERT INTO brcitem(brcno, line_no) VALUES('B1', 1), ('B2', 1)"));
        QString error;
        QVERIFY2(s.openView("brcard_v", {}, {}, &error), qPrintable(error));
        s.selectSlot(0);
        Cursor* detail = s.openView("brcitem_v", {}, {}, &error);
        QVERIFY2(detail, qPrintable(error));
        QCOMPARE(detail->recCount(), 0);
    }

    // The tags order the rows as the windows and reports read them.
    void tagOrder_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("rows 9 and 10 of a document")
            << "dayitem" << "dayitemn"
            << "('A2', 10), ('A1', 10), ('A1', 9), ('A1', 1), ('A2', 9)"
            << QStringList{"A1/1.0", "A1/9.0", "A1/10.0", "A2/9.0", "A2/10.0"};
        QTest::newRow("punch rows 9 and 10")
            << "brcitem" << "brcitemn" << "('B1', 10), ('B1', 9), ('B0', 12)"
            << QStringList{"B0/12.0", "B1/9.0", "B1/10.0"};
        QTest::newRow("dates chronologically, then employees")
            << "dayitem" << "dayitemds"
            << "('2024-01-10', 'E2'), ('2023-12-31', 'E9'), ('2024-01-10', 'E1'), ('', 'E5')"
            << QStringList{"/E5", "2023-12-31/E9", "2024-01-10/E1", "2024-01-10/E2"};
        QTest::newRow("shift codes") << "witem" << "witemt" << "('B'), ('A2'), ('A1')"
                                     << QStringList{"A1", "A2", "B"};
    }
    void tagOrder()
    {
        QFETCH(QString, table);
        QFETCH(QString, tag);
        QFETCH(QString, insert);
        QFETCH(QStringList, order);
        QVERIFY(freshData());
        DataSession s(data_);
        QStringList columns;
        if (tag == u"dayitemn")
            columns = {"tradeno", "line_no"};
        else if (tag == u"brcitemn")
            columns = {"brcno", "line_no"};
        else if (tag == u"dayitemds")
            columns = {"datadate", "salesno"};
        else
            columns = {"worktype"};
        QVERIFY(exec(s, QStringLiteral("INSERT INTO %1(%2) VALUES %3").arg(table, columns.join(u','), insert)));
        OpenOptions o;
        o.order = tag;
        QString error;
        Cursor* c = s.openTable(table, o, &error);
        QVERIFY2(c, qPrintable(error));
        QStringList got;
        for (c->goTop(); !c->eof(); c->skip()) {
            QStringList parts;
            for (const QString& col : columns) {
                const Value v = c->field(col);
                parts << (v.kind() == kv::db::ValueKind::Date ? (v.toDate().isValid() ? v.toDate().toString(Qt::ISODate) : QString())
                                                              : v.toText());
            }
            got << parts.join(u'/');
        }
        QCOMPARE(got, order);
    }

    // Two employees with the same code: the table and its tag take both, a seek finds the first.
    void duplicateEmployeeCode()
    {
        QVERIFY(freshData());
        DataSession s(data_);
        OpenOptions o;
        o.order = "salesn";
        QString error;
        Cursor* c = s.openTable("sales", o, &error);
        QVERIFY2(c, qPrintable(error));
        for (const char* name : {"first", "second"}) {
            QVERIFY(c->appendBlank(&error));
            QVERIFY(c->replace(u"salesno", text("A001"), &error));
            QVERIFY(c->replace(u"salesname", text(name), &error));
            QVERIFY2(c->tableUpdate(), qPrintable(c->lastError()));
        }
        QVERIFY(c->requery(&error));
        QCOMPARE(c->recCount(), 2);
        QVERIFY(c->seek({text("A001")}));
        QCOMPARE(c->field(u"salesname").toText(), QStringLiteral("first"));
        QVERIFY(c->skip());
        QCOMPARE(c->field(u"salesno").toText(), QStringLiteral("A001"));
    }

    // An employee name fills its 20 bytes: ten Chinese characters round-trip; a longer name is
    // cut at the width, never inside a character.
    void chineseName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");
        const QString ten = QStringLiteral("陳林黃張李王吳劉蔡楊");
        QTest::newRow("ten characters in twenty bytes") << ten << ten;
        QTest::newRow("eleven characters cut to ten") << ten + QStringLiteral("許") << ten;
        QTest::newRow("a byte short of the last character") << "A" + ten << "A" + ten.left(9);
        QTest::newRow("twenty letters") << "ABCDEFGHIJKLMNOPQRST" << "ABCDEFGHIJKLMNOPQRST";
    }
    void chineseName()
    {
        QFETCH(QString, name);
        QFETCH(QString, stored);
        QVERIFY(freshData());
        QString error;
        {
            DataSession s(data_);
            Cursor* c = s.openTable("sales", {}, &error);
            QVERIFY2(c, qPrintable(error));
            QVERIFY(c->appendBlank(&error));
            QVERIFY(c->replace(u"salesno", text("E001"), &error));
            QVERIFY2(c->replace(u"salesname", text(name), &error), qPrintable(error));
            QVERIFY2(c->tableUpdate(), qPrintable(c->lastError()));
        }
        DataSession s(data_);
        Cursor* c = s.openView("sales_sv", [](const QString&) { return std::optional<Value>(Value::text("")); }, {},
                               &error);
        QVERIFY2(c, qPrintable(error));
        QCOMPARE(c->recCount(), 1);
        QCOMPARE(c->field(u"salesname").toText(), stored);
    }

    // A view that sends no updates keeps deletions and new rows to itself.
    void viewsThatSendNothing_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("table");
        QTest::newRow("employee pick list") << "sales_sv" << "sales";
        QTest::newRow("place pick list") << "addr_sv" << "addr";
        QTest::newRow("quick adjustment grid") << "dayitem_uv" << "dayitem";
        QTest::newRow("keyboard grid") << "wordset8_tv" << "wordset8";
    }
    void viewsThatSendNothing()
    {
        QFETCH(QString, view);
        QFETCH(QString, table);
        QVERIFY(freshData());
        DataSession s(data_);
        const QString key = table == u"wordset8" ? "wdname1" : table == u"addr" ? "serno" : table == u"sales" ? "salesno" : "tradeno";
        QVERIFY(exec(s, QStringLiteral("INSERT INTO %1(%2, %3) VALUES('K1', 1), ('K2', 2)")
                            .arg(table, key, table == u"sales" ? "sex" : table == u"addr" ? "type" : "line_no")));
        const QString before = s.scalar(QStringLiteral("SELECT group_concat(%1) FROM %2").arg(key, table)).toText();
        QString error;
        ViewOptions o;
        o.buffering = Buffering::Table;
        Cursor* c = s.openView(view, [](const QString&) { return std::optional<Value>(Value::text("")); }, o, &error);
        QVERIFY2(c, qPrintable(error));
        QCOMPARE(c->recCount(), 2);
        c->goTop();
        QVERIFY(c->deleteRow(&error));
        QVERIFY(c->appendBlank(&error));
        QVERIFY(c->replace(key, text("K3"), &error));
        c->tableUpdate(true, true);
        QCOMPARE(s.scalar(QStringLiteral("SELECT group_concat(%1) FROM %2").arg(key, table)).toText(), before);
    }

    // The keyboard's grid admits only rows whose number is not 0.
    void keyboardGridSkipsRowZero()
    {
        QVERIFY(freshData());
        DataSession s(data_);
        QVERIFY(exec(s, "INSERT INTO wordset8(wdname1, line_no) VALUES('zero', 0), ('one', 1), ('two', 2)"));
        QString error;
        Cursor* c = s.openView("wordset8_tv", {}, {}, &error);
        QVERIFY2(c, qPrintable(error));
        QStringList words = column(c, "wdname1");
        words.sort();
        QCOMPARE(words, (QStringList{"one", "two"}));
    }
};

QTEST_GUILESS_MAIN(TestViews)
#include "test_views.moc"
