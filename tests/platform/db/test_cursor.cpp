// Tables, tags and cursors: order, navigation, seek, locate, writes, queries, work tables.
#include "fixture.h"

#include "platform/db/cursor.h"
#include "platform/db/sqlutil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

using namespace kv::db;

// Exercises table cursors, query results and work tables on real database files, from key order
// and pointer moves to reads that fail. init gives each test a new folder and session, and rows go
// in by SQL or through a cursor. Results are often checked from the other side, so a cursor's
// write is read back by SQL or by a cursor opened afresh. When a table is opened again or a query
// reuses its alias, the tests go on with the newly returned pointer. Some tests use the sqlite3
// handle directly, to count calls or to make reads fail.
class TestCursor : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void tagOrderIsBig5();
    void numberTagOrdersNumerically();
    void overflowRefusedAndNothingStored();
    void navigationAndEofBlanks();
    void seekIsExact();
    void deletedRowsStayHidden();
    void locateAndFilter();
    void wideTableRoundTrip();
    void quoteAndPercentMatchOnlyThemselves();
    void resultCursorTypes();
    void resultRunsOnce();
    void workTableFromClauses();
    void slotsAndAliases();
    void secondSessionSeesWrites();
    void loopsOverDroppedRows();
    void appendFromRefusesMisfit_data();
    void appendFromRefusesMisfit();
    void failedReadKeepsRows_data();
    void failedReadKeepsRows();

private:
    void addLines(int rows);
    // Must stay above s_: members are destroyed in reverse order, so the session closes before the
    // folder is removed.
    QTemporaryDir dir_;
    QString data_;
    std::unique_ptr<DataSession> s_;
};

void TestCursor::init()
{
    // The directory is shared by all tests of the object, so each run takes a subfolder of its own
    // and starts with empty tables.
    data_ = dir_.filePath(QStringLiteral("data%1").arg(QRandomGenerator::global()->generate()));
    fixture::makeDataFolder(data_);
    s_ = std::make_unique<DataSession>(data_);
    QVERIFY2(s_->isOpen(), qPrintable(s_->lastError()));
}

void TestCursor::cleanup()
{
    s_.reset();
}

void TestCursor::tagOrderIsBig5()
{
    // Inserted out of order. By bytes, capitals come before small letters, and both before Chinese
    // characters, whose first Big5 byte is above the ASCII range. A1 precedes A10 because it is
    // the shorter of two texts that begin alike.
    fixture::addSales(*s_, {QStringLiteral("王01"), QStringLiteral("B1"), QStringLiteral("乙"), QStringLiteral("A1"),
                            QStringLiteral("一"), QStringLiteral("a1"), QStringLiteral("A10")});
    OpenOptions o;
    o.order = QStringLiteral("salesn");
    Cursor* c = s_->openTable(QStringLiteral("sales"), o);
    QVERIFY(c);
    QStringList seen;
    for (c->goTop(); !c->eof(); c->skip())
        seen << c->field(u"salesno").toText();
    QCOMPARE(seen, (QStringList{QStringLiteral("A1"), QStringLiteral("A10"), QStringLiteral("B1"), QStringLiteral("a1"),
                                QStringLiteral("一"), QStringLiteral("乙"), QStringLiteral("王01")}));
    // The same order from SQL, through the registered collation.
    Cursor* q = s_->query(QStringLiteral("SELECT salesno FROM sa!sales ORDER BY salesno DESC"), {}, QStringLiteral("q"));
    QVERIFY2(q, qPrintable(s_->lastError()));
    // The order is descending, so the first row must be the last of the list above.
    QCOMPARE(q->field(0).toText(), QStringLiteral("王01"));
}

void TestCursor::numberTagOrdersNumerically()
{
    OpenOptions o;
    o.order = QStringLiteral("dayitemn");
    Cursor* c = s_->openTable(QStringLiteral("dayitem"), o);
    QVERIFY(c);
    // 10000 is the telling value: written as 10000.0 it takes seven characters, one more than the
    // tag's str(line_no,6,1) allows, so order by that text could not place it.
    for (double line : {10.0, 9.0, 10000.0, 2.0}) {
        // Each row is appended blank and gets its key field by field, so its place in the order
        // changes after it has been added.
        QVERIFY(c->appendBlank());
        QVERIFY(c->replace(u"tradeno", Value::text(QStringLiteral("A00001"))));
        QVERIFY(c->replace(u"line_no", Value::number(line)));
    }
    // Setting the order again lists the rows by the keys they have now.
    QVERIFY(c->setOrder(QStringLiteral("dayitemn")));
    QList<double> seen;
    for (c->goTop(); !c->eof(); c->skip())
        seen << c->field(u"line_no").toDouble();
    QCOMPARE(seen, (QList<double>{2, 9, 10, 10000}));
}

void TestCursor::overflowRefusedAndNothingStored()
{
    Cursor* c = s_->openTable(QStringLiteral("dayitem"));
    QVERIFY(c->appendBlank());
    QVERIFY(c->replace(u"workno", Value::number(8.5)));
    QString e;
    // The field is N(7,2) and the value has eight digits before the point, so it cannot fit even
    // without decimals. The 8.5 already stored must stay.
    QVERIFY(!c->replace(u"workno", Value::number(12345678.0), &e));
    QVERIFY2(e.contains(QStringLiteral("workno")) && e.contains(QStringLiteral("DAYITEM"), Qt::CaseInsensitive)
                 && e.contains(QStringLiteral("12345678")),
             qPrintable(e));
    // The fourth value is line_no, N(6,1), and 1e7 has eight digits. One misfit refuses the whole
    // row, so the count stays at the one row appended before.
    QVERIFY(!c->append({Value::text(QStringLiteral("A1")), Value::date(QDate()), Value::text(QString()),
                        Value::number(1e7)},
                       &e));
    QCOMPARE(s_->scalar(QStringLiteral("SELECT count(*) FROM dayitem")).toInt(), 1);
    QCOMPARE(s_->scalar(QStringLiteral("SELECT workno FROM dayitem")).toDouble(), 8.5);
}

void TestCursor::navigationAndEofBlanks()
{
    Cursor* c = s_->openTable(QStringLiteral("dayitem"));
    // An empty table is at its end and its beginning at once, with record number 0.
    QVERIFY(c->eof());
    QVERIFY(c->bof());
    QCOMPARE(c->recno(), 0);
    // Past the end a field reads as a blank of its own type, so callers can use the value without
    // first checking eof.
    QCOMPARE(c->field(u"tradeno").kind(), ValueKind::Text);
    QCOMPARE(c->field(u"line_no").kind(), ValueKind::Number);
    QCOMPARE(c->field(u"datadate").kind(), ValueKind::Date);
    QVERIFY(c->field(u"datadate").isBlank());
    QCOMPARE(c->field(u"pkno").kind(), ValueKind::Integer);
    for (int i = 1; i <= 3; ++i) {
        QVERIFY(c->appendBlank());
        QVERIFY(c->replace(u"pkno", Value::integer(i)));
    }
    QVERIFY(c->goTop());
    QCOMPARE(c->field(u"pkno").toInt(), 1);
    // Moving back from the first row fails and sets bof, but the pointer stays on that row and its
    // fields remain readable.
    QVERIFY(!c->skip(-1));
    QVERIFY(c->bof());
    QCOMPARE(c->field(u"pkno").toInt(), 1);
    QVERIFY(c->goBottom());
    QCOMPARE(c->field(u"pkno").toInt(), 3);
    // Moving on from the last row differs from the case at the top: the pointer leaves the rows,
    // and the fields read blank.
    QVERIFY(!c->skip());
    QVERIFY(c->eof());
    QVERIFY(c->field(u"tradeno").toText().isEmpty());
    // The record number is read from the cursor and not assumed, so the test does not depend on
    // how rows are numbered.
    const qint64 second = [&] { c->goTop(); c->skip(); return c->recno(); }();
    c->goBottom();
    QVERIFY(c->go(second));
    QCOMPARE(c->field(u"pkno").toInt(), 2);
    // A record number that does not exist leaves the pointer at the end and not on the row it came
    // from.
    QVERIFY(!c->go(9999));
    QVERIFY(c->eof());
}

void TestCursor::seekIsExact()
{
    fixture::addSales(*s_, {QStringLiteral("A012"), QStringLiteral("A01"), QStringLiteral("B05")});
    OpenOptions o;
    o.order = QStringLiteral("salesn");
    Cursor* c = s_->openTable(QStringLiteral("sales"), o);
    QVERIFY(c->seek({Value::text(QStringLiteral("A01"))}));
    QCOMPARE(c->field(u"salesno").toText(), QStringLiteral("A01"));
    // Trailing blanks in the key do not count, so "A01   " finds A01, and not A012.
    QVERIFY(c->seek({Value::text(QStringLiteral("A01   "))}));
    QCOMPARE(c->field(u"salesno").toText(), QStringLiteral("A01"));
    // A0 is only the beginning of two stored codes, and under the exact rule that is no match.
    QVERIFY(!c->seek({Value::text(QStringLiteral("A0"))}));
    QVERIFY(c->eof());
    // With true as second argument a miss still returns false but leaves the pointer on the next
    // key. A02 sorts after A01 and A012, so that is B05.
    QVERIFY(!c->seek({Value::text(QStringLiteral("A02"))}, true));
    QCOMPARE(c->field(u"salesno").toText(), QStringLiteral("B05")); // the next key on
    // No key follows C, so even the near search runs to the end.
    QVERIFY(!c->seek({Value::text(QStringLiteral("C"))}, true));
    QVERIFY(c->eof());
    // Looser rule: a key matches the codes that begin with it.
    s_->rules().exactCompare = false;
    // Both A01 and A012 begin with A0; the first in key order is taken.
    QVERIFY(c->seek({Value::text(QStringLiteral("A0"))}));
    QCOMPARE(c->field(u"salesno").toText(), QStringLiteral("A01"));
}

void TestCursor::deletedRowsStayHidden()
{
    fixture::addSales(*s_, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    Cursor* c = s_->openTable(QStringLiteral("sales"));
    c->goTop();
    c->skip();
    QVERIFY(c->deleteRow());
    QCOMPARE(c->field(u"salesno").toText(), QStringLiteral("B")); // still current until the pointer moves
    // The move starts from the deleted row's old place, so it reaches C; going back then passes
    // over B to A.
    QVERIFY(c->skip());
    QCOMPARE(c->field(u"salesno").toText(), QStringLiteral("C"));
    QVERIFY(c->skip(-1));
    QCOMPARE(c->field(u"salesno").toText(), QStringLiteral("A"));
    QCOMPARE(c->recCount(), 2);
    // Closing and opening again reads the table afresh, which shows that the deletion was stored
    // and not just hidden in this cursor.
    s_->close(QStringLiteral("sales"));
    c = s_->openTable(QStringLiteral("sales"));
    QStringList seen;
    for (c->goTop(); !c->eof(); c->skip())
        seen << c->field(u"salesno").toText();
    QCOMPARE(seen, (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
}

void TestCursor::locateAndFilter()
{
    fixture::addSales(*s_, {QStringLiteral("A1"), QStringLiteral("B1"), QStringLiteral("B2"), QStringLiteral("C1")});
    Cursor* c = s_->openTable(QStringLiteral("sales"));
    QVERIFY(c->locate([](const Cursor& r) { return r.field(u"salesno").toText().startsWith(u'B'); }));
    QCOMPARE(c->field(u"salesno").toText(), QStringLiteral("B1"));
    // true continues after the current row; without it the search would start at the top and find
    // B1 again.
    QVERIFY(c->locate([](const Cursor& r) { return r.field(u"salesno").toText().startsWith(u'B'); }, true));
    QCOMPARE(c->field(u"salesno").toText(), QStringLiteral("B2"));
    QVERIFY(!c->locate([](const Cursor& r) { return r.field(u"salesno").toText().startsWith(u'B'); }, true));
    QVERIFY(c->eof());
    // Setting a filter also puts the pointer on the first row that passes: B2, out of B2 and C1.
    QVERIFY(c->setFilter(QStringLiteral("salesno >= ?"), {Value::text(QStringLiteral("B2"))}));
    QCOMPARE(c->recCount(), 2);
    QCOMPARE(c->field(u"salesno").toText(), QStringLiteral("B2"));
    QString e;
    // A condition that SQL cannot take is reported and changes nothing.
    QVERIFY(!c->setFilter(QStringLiteral("nosuchcolumn = 1"), {}, &e));
    QVERIFY(!e.isEmpty());
    QCOMPARE(c->recCount(), 2); // the old filter stays
}

void TestCursor::wideTableRoundTrip()
{
    // 137 columns of every kind, as wide as the employee table.
    TableDef def{QStringLiteral("WIDE"), {}, {}};
    // The kinds repeat every seven columns: f1 and f8 are Character, f2 and f9 Numeric. The last
    // two, f136 and f137, are Date and Logical, since 135 % 7 is 2 and 136 % 7 is 3.
    const FieldType kinds[] = {FieldType::Character, FieldType::Numeric, FieldType::Date, FieldType::Logical,
                               FieldType::Integer, FieldType::Memo, FieldType::General};
    for (int i = 0; i < 137; ++i) {
        const FieldType k = kinds[i % 7];
        // Only Character and Numeric columns are given a width, C(20) and N(10,5); the others pass
        // 0.
        def.fields.push_back(FieldDef{QStringLiteral("f%1").arg(i + 1), k,
                                      k == FieldType::Character ? 20 : k == FieldType::Numeric ? 10 : 0,
                                      k == FieldType::Numeric ? 5 : 0});
    }
    QString e;
    {
        // The block ends the container's life before the session opens the same file as a single
        // table.
        auto free = Container::create(dir_.filePath(QStringLiteral("wide.dbf")), &e);
        QVERIFY2(free && free->createTable(def, &e), qPrintable(e));
    }
    Cursor* c = s_->openTable(dir_.filePath(QStringLiteral("wide.dbf")));
    QVERIFY2(c, qPrintable(s_->lastError()));
    QCOMPARE(c->fieldCount(), 137);
    QVERIFY(c->appendBlank());
    // Ten characters of two bytes each in Big5 fill the C(20) column exactly; counted in UTF-8
    // they would take 30 bytes and not fit.
    QVERIFY(c->replace(u"f1", Value::text(QStringLiteral("二十個位元組的中文名")))); // 20 bytes
    QVERIFY(c->replace(u"f2", Value::number(12.34567)));
    QVERIFY(c->replace(u"f3", Value::date(QDate(2024, 12, 31))));
    QVERIFY(c->replace(u"f4", Value::logical(true)));
    // A memo must keep its line break and its trailing blanks, both checked after the table is
    // reopened.
    QVERIFY(c->replace(u"f6", Value::memo(QStringLiteral("line 1\nline 2  "))));
    // The length is passed because the data starts with a zero byte, at which a plain C string
    // would end.
    QVERIFY(c->replace(u"f7", Value::blob(QByteArray("\x00\x01jpg", 5))));
    QVERIFY(c->replace(u"f136", Value::date(QDate(1999, 1, 1))));
    QVERIFY(c->replace(u"f137", Value::logical(true)));
    // Closed and reopened so that the checks below read the file and not rows still in memory.
    s_->close(c->alias());
    c = s_->openTable(dir_.filePath(QStringLiteral("WIDE.DBF"))); // found without case
    QVERIFY2(c, qPrintable(s_->lastError()));
    QCOMPARE(c->field(u"f1").toText(), QStringLiteral("二十個位元組的中文名"));
    QCOMPARE(c->field(u"f2").toDouble(), 12.34567);
    QCOMPARE(c->field(u"f3").toDate(), QDate(2024, 12, 31));
    QCOMPARE(c->field(u"f4").toBool(), true);
    QCOMPARE(c->field(u"f6").toText(), QStringLiteral("line 1\nline 2  "));
    QCOMPARE(c->field(u"f7").toBlob(), QByteArray("\x00\x01jpg", 5));
    QCOMPARE(c->field(u"f136").toDate(), QDate(1999, 1, 1));
    QCOMPARE(c->field(u"f137").toBool(), true);
    // f8 was not set after appendBlank, so it must read back as empty text.
    QCOMPARE(c->field(u"f8").toText(), QString());
    QCOMPARE(c->fieldDef(c->fieldIndex(u"f9")).clause(), QStringLiteral("f9 N(10,5)"));
}

void TestCursor::quoteAndPercentMatchOnlyThemselves()
{
    Cursor* c = s_->openTable(QStringLiteral("dayitem"));
    // Four texts that differ only in how far they go on after "50", one of them shaped to break
    // out of a quoted SQL literal.
    for (const QString& rem : {QStringLiteral("50%' OR '1'='1"), QStringLiteral("50%"), QStringLiteral("50"),
                               QStringLiteral("50%' OR '1'='1 x")}) {
        QVERIFY(c->appendBlank());
        QVERIFY(c->replace(u"rem", Value::text(rem)));
    }
    const Value odd = Value::text(QStringLiteral("50%' OR '1'='1"));
    // The text is bound as a parameter, so its quotes are data. One row matches; the text with "
    // x" at its end does not.
    QCOMPARE(s_->scalar(QStringLiteral("SELECT count(*) FROM dayitem WHERE rem = ?"), {odd}).toInt(), 1);
    Cursor* q = s_->query(QStringLiteral("SELECT rem FROM dayitem WHERE rem = ?"), {odd}, QStringLiteral("q1"));
    QVERIFY(q);
    QCOMPARE(q->recCount(), 1);
    QCOMPARE(q->field(u"rem").toText(), odd.toText());
    // The comparison of queries over the shorter text is a function, never a pattern: "50"
    // agrees with "50%" over its own length, and the % is no wildcard.
    QCOMPARE(s_->scalar(QStringLiteral("SELECT count(*) FROM dayitem WHERE kv_eqshort(rem, ?)"),
                        {Value::text(QStringLiteral("50%"))})
                 .toInt(),
             4);
    // An underscore is no wildcard either: the second character of "5_%" differs from the 0 in all
    // four texts, so none match.
    QCOMPARE(s_->scalar(QStringLiteral("SELECT count(*) FROM dayitem WHERE kv_eqshort(rem, ?)"),
                        {Value::text(QStringLiteral("5_%"))})
                 .toInt(),
             0);
}

void TestCursor::resultCursorTypes()
{
    Cursor* c = s_->openTable(QStringLiteral("dayitem"));
    // The sum is 8 + 7.5 + 8.25 = 23.75, which needs both decimals of workno.
    for (double w : {8.0, 7.5, 8.25}) {
        c->appendBlank();
        c->replace(u"salesno", Value::text(QStringLiteral("王小明")));
        c->replace(u"workno", Value::number(w));
    }
    Cursor* q = s_->query(QStringLiteral("SELECT salesno, sum(workno) AS total, count(*) AS n, kv_str(sum(workno), 8, 2) AS txt"
                                         " FROM dayitem GROUP BY salesno"),
                          {}, QStringLiteral("tot"));
    QVERIFY2(q, qPrintable(s_->lastError()));
    // A column taken straight from a table keeps its definition, C(10), though the name stored in
    // it is shorter.
    QCOMPARE(q->fieldDef(0).clause(), QStringLiteral("salesno C(10)"));
    QCOMPARE(q->fieldDef(1).type, FieldType::Numeric);
    // A sum has no column definition of its own; its two decimals are checked here because
    // rounding to fewer would lose the .75.
    QCOMPARE(q->fieldDef(1).decimals, 2);
    QCOMPARE(q->field(u"total").toDouble(), 23.75);
    QCOMPARE(q->field(u"n").toInt(), 3);
    // The text is padded on the left to the width of 8: three blanks and the five characters of
    // 23.75.
    QCOMPARE(q->field(u"txt").toText(), QStringLiteral("   23.75"));
    // A result is a table of the session: SQL reaches it by its alias, and it can be written.
    QCOMPARE(s_->scalar(QStringLiteral("SELECT total FROM tot")).toDouble(), 23.75);
    QVERIFY(q->replace(u"total", Value::number(1)));
    QCOMPARE(s_->scalar(QStringLiteral("SELECT total FROM tot")).toDouble(), 1.0);
}

void TestCursor::resultRunsOnce()
{
    fixture::addSales(*s_, {QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3")});
    // Static so that the SQL function below can reach it: a lambda passed as a plain function
    // pointer cannot capture. It keeps its value between calls, hence the reset.
    static int calls;
    calls = 0;
    // Registers an SQL function that returns how often it has been called, so a second run of the
    // query would show both in the count and in the stored numbers.
    sqlite3_create_function(
        s_->handle(), "kv_probe", 0, SQLITE_UTF8, nullptr, [](sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_int(ctx, ++calls); },
        nullptr, nullptr);
    Cursor* q = s_->query(QStringLiteral("SELECT salesno, kv_probe() AS n, NULL AS blankcol FROM sales ORDER BY salesno"), {},
                          QStringLiteral("q"));
    QVERIFY2(q, qPrintable(s_->lastError()));
    QCOMPARE(calls, 3); // each row once: the query ran once
    QCOMPARE(q->fieldDef(1).type, FieldType::Numeric);
    // A column that is NULL throughout gives no type to go by and becomes a one-character text
    // column.
    QCOMPARE(q->fieldDef(2).clause(), QStringLiteral("blankcol C(1)"));
    QStringList seen;
    for (q->goTop(); !q->eof(); q->skip())
        seen << QStringLiteral("%1=%2%3").arg(q->field(u"salesno").toText()).arg(q->field(u"n").toInt()).arg(q->field(u"blankcol").toText());
    QCOMPARE(seen, (QStringList{QStringLiteral("A1=1"), QStringLiteral("A2=2"), QStringLiteral("A3=3")}));
    // A query may read the result it replaces.
    q = s_->query(QStringLiteral("SELECT salesno, n * 10 AS n FROM q WHERE n > 1"), {}, QStringLiteral("q"));
    QVERIFY2(q, qPrintable(s_->lastError()));
    // n was 1, 2 and 3; the condition leaves 2 and 3, which become 20 and 30, so the first row
    // reads 20.
    QCOMPARE(q->recCount(), 2);
    QCOMPARE(q->field(u"n").toInt(), 20);
}

void TestCursor::workTableFromClauses()
{
    FieldList fields;
    // The parse result is dereferenced unchecked, so the clauses listed here must be valid ones.
    for (const QString& clause : {QStringLiteral("imptext C(250)"), QStringLiteral("workno2 N(7,2)")})
        fields.push_back(*FieldDef::parse(clause));
    Cursor* grid = s_->openTable(QStringLiteral("dayitem"));
    QVERIFY(grid);
    const QString path = dir_.filePath(QStringLiteral("_abc123def"));
    // Creating the table selects it and names it after the file, while the grid table stays open
    // in its own slot, as the select further down shows.
    Cursor* w = s_->createTable(path, fields);
    QVERIFY2(w, qPrintable(s_->lastError()));
    QCOMPARE(w->alias(), QStringLiteral("_abc123def"));
    QCOMPARE(s_->selectedAlias(), QStringLiteral("_abc123def"));
    QVERIFY(w->exclusive());
    QVERIFY(w->appendBlank());
    // Text that is too long is cut to the field's 250 characters and the call succeeds, unlike a
    // number that does not fit, which is refused.
    QVERIFY(w->replace(u"imptext", Value::text(QString(300, u'x'))));
    QCOMPARE(w->field(u"imptext").toText().size(), 250);
    QVERIFY(s_->select(QStringLiteral("dayitem")));
    QCOMPARE(s_->selected(), grid);
    s_->close(QStringLiteral("_abc123def"));
    // The path was given without an extension, and .dbf was added to it. An ordinary work table
    // outlives its close, so the test removes the file itself.
    QVERIFY(QFile::exists(path + QStringLiteral(".dbf")));
    QVERIFY(QFile::remove(path + QStringLiteral(".dbf")));
    // A work table that goes when it is closed takes every companion file with it.
    const QString scratch = dir_.filePath(QStringLiteral("_scratch01"));
    Cursor* t = s_->createTable(scratch, fields, nullptr, true);
    QVERIFY(t);
    QVERIFY(t->append({Value::text(QStringLiteral("line"))}));
    QCOMPARE(t->recCount(), 1);
    s_->close(t->alias());
    // The trailing star also catches files that share the table's name and add something to it,
    // such as a journal.
    const QStringList left = QDir(dir_.path()).entryList({QStringLiteral("_scratch01*")});
    QVERIFY2(left.isEmpty(), qPrintable(left.join(u' ')));
}

void TestCursor::slotsAndAliases()
{
    s_->selectSlot(0);
    const int first = s_->selectedSlot();
    QVERIFY(s_->openTable(QStringLiteral("sales")));
    OpenOptions o;
    // With inNewSlot the table opens beside the current one and the selection does not move; the
    // two checks below depend on that.
    o.inNewSlot = true;
    QVERIFY(s_->openTable(QStringLiteral("dayitem"), o));
    QCOMPARE(s_->selectedSlot(), first);
    QCOMPARE(s_->selectedAlias(), QStringLiteral("sales"));
    QString e;
    // The options still ask for a new slot, so the refusal comes from the alias alone: sales is
    // already taken.
    o.alias = QStringLiteral("SALES");
    QVERIFY(!s_->openTable(QStringLiteral("dayin"), o, &e)); // aliases compare without case
    QVERIFY(e.contains(QStringLiteral("in use")));
    QVERIFY(s_->select(QStringLiteral("DAYITEM")));
    QVERIFY(!s_->openTable(QStringLiteral("nosuchtable"), {}, &e));
    QVERIFY(e.contains(QStringLiteral("does not exist")));
}

void TestCursor::secondSessionSeesWrites()
{
    DataSession other(data_);
    Cursor* a = s_->openTable(QStringLiteral("sales"));
    Cursor* b = other.openTable(QStringLiteral("sales"));
    QVERIFY(a && b);
    // The cursor is not buffered and no transaction is open, so each call is stored at once and
    // the other session can see it.
    QVERIFY(a->appendBlank());
    QVERIFY(a->replace(u"salesno", Value::text(QStringLiteral("S1"))));
    OpenOptions o;
    o.order = QStringLiteral("salesn");
    // Opened again, now with a key order, so that seek has a tag to search by; the new pointer
    // replaces the earlier one.
    b = other.openTable(QStringLiteral("sales"), o);
    QVERIFY(b->seek({Value::text(QStringLiteral("S1"))}));
    // Another session's new row is found by seek even after this cursor was read.
    QVERIFY(a->appendBlank());
    QVERIFY(a->replace(u"salesno", Value::text(QStringLiteral("S2"))));
    QVERIFY(b->seek({Value::text(QStringLiteral("S2"))}));
}

void TestCursor::addLines(int rows)
{
    // One transaction around all the inserts spares a commit for each row, which matters at 600
    // and 700 rows.
    QVERIFY(s_->begin());
    for (int i = 1; i <= rows; ++i)
        QCOMPARE(s_->exec(QStringLiteral("INSERT INTO dayitem(tradeno, line_no, pkno, workno) VALUES('A00001', ?, ?, 1.5)"),
                          {Value::number(i), Value::integer(i)}),
                 1);
    QVERIFY(s_->end());
}

void TestCursor::loopsOverDroppedRows()
{
    // Far more rows than the cursor keeps in memory: every loop reads again what it dropped.
    addLines(700);
    Cursor* c = s_->openTable(QStringLiteral("dayitem"));
    // 300 of 700 rows may stay in memory, so a full pass has to drop rows and fetch others.
    c->setRowCacheLimit(300);
    QString e;
    const QString copy = dir_.filePath(QStringLiteral("copy.dbf"));
    QVERIFY2(c->copyTo(copy, {QStringLiteral("pkno"), QStringLiteral("workno")}, &e), qPrintable(e));
    // Goes to another slot first, so that the new cursor does not take the place of c, which is
    // still needed below.
    s_->selectSlot(0);
    Cursor* w = s_->createCursor(QStringLiteral("w"), {FieldDef::of(QStringLiteral("pkno"), FieldType::Integer)});
    QVERIFY(w);
    QCOMPARE(w->appendFrom(*c, &e), 700);
    // The sum of 1 to 700 is 245350; a row lost or copied twice while the cache turned over would
    // change it.
    QCOMPARE(s_->scalar(QStringLiteral("SELECT sum(pkno) FROM w")).toInt(), 700 * 701 / 2);
    OpenOptions aside;
    aside.inNewSlot = true;
    Cursor* copied = s_->openTable(copy, aside);
    QVERIFY2(copied, qPrintable(s_->lastError()));
    QCOMPARE(copied->recCount(), 700);
    qint64 sum = 0;
    for (copied->goTop(); !copied->eof(); copied->skip())
        sum += copied->field(u"pkno").toInt();
    QCOMPARE(sum, 700 * 701 / 2);
    // Row 650 lies well beyond the first 300, so the search has to go on through rows fetched on
    // the way.
    QVERIFY(c->locate([](const Cursor& r) { return r.field(u"pkno").toInt() == 650; }));
    QCOMPARE(c->field(u"line_no").toDouble(), 650.0);
    // Deletes the even numbers while it walks the rows: half of 700 go, and the 350 odd ones
    // remain.
    QCOMPARE(c->deleteWhere([](const Cursor& r) { return r.field(u"pkno").toInt() % 2 == 0; }, &e), 350);
    QCOMPARE(c->recCount(), 350);
    // A buffered new row sends seek through the rows in memory.
    OpenOptions o;
    o.order = QStringLiteral("dayitemn");
    o.buffering = Buffering::Table;
    o.inNewSlot = true;
    // The same table is open a second time, so this cursor needs an alias of its own.
    o.alias = QStringLiteral("lines");
    Cursor* b = s_->openTable(QStringLiteral("dayitem"), o);
    b->setRowCacheLimit(300);
    QVERIFY(b->append({Value::text(QStringLiteral("A00002"))}));
    // 699 is odd and so survived the deletion; it is among the last rows of the order.
    QVERIFY(b->seek({Value::text(QStringLiteral("A00001")), Value::number(699)}));
    QCOMPARE(b->field(u"pkno").toInt(), 699);
    qint64 seen = 0;
    // The pending row was given only its tradeno, so its pkno is blank and reads as 0. It is
    // passed but not counted, which leaves 350.
    for (b->goTop(); !b->eof(); b->skip())
        seen += b->field(u"pkno").toInt() > 0 ? 1 : 0;
    QCOMPARE(seen, 350);
}

void TestCursor::appendFromRefusesMisfit_data()
{
    QTest::addColumn<int>("buffering");
    // The enum travels as an int because the column is declared as int; the test casts it back.
    QTest::newRow("written through") << int(Buffering::None);
    QTest::newRow("row buffered") << int(Buffering::Row);
    QTest::newRow("table buffered") << int(Buffering::Table);
}

void TestCursor::appendFromRefusesMisfit()
{
    QFETCH(int, buffering);
    Cursor* src = s_->createCursor(QStringLiteral("src"), {FieldDef::numeric(QStringLiteral("workno"), 7, 2)});
    // The value that does not fit comes third, so two good rows are taken before the failure and
    // have to be undone.
    for (double w : {8.5, 9.25, 1234.5, 7.0})
        QVERIFY(src->append({Value::number(w, 2)}));
    s_->selectSlot(0);
    // N(3,1) holds 8.5, 9.3 and 7.0, but 1234.5 is too wide for it.
    Cursor* narrow = s_->createCursor(QStringLiteral("narrow"), {FieldDef::numeric(QStringLiteral("workno"), 3, 1)});
    QVERIFY(narrow->append({Value::number(1)}));
    QVERIFY(narrow->setBuffering(Buffering(buffering)));
    QVERIFY(s_->begin()); // inside a caller's transaction, too
    QString e;
    // The result is -1 and not the number of rows that went in, because a failed append leaves
    // none behind.
    QCOMPARE(narrow->appendFrom(*src, &e), -1);
    QVERIFY2(e.contains(QStringLiteral("workno")) && e.contains(QStringLiteral("1234.5")), qPrintable(e));
    // The caller's transaction is still open and can be ended normally: the failure undoes its own
    // rows and no more.
    QVERIFY(s_->end());
    QCOMPARE(narrow->recCount(), 1);
    QVERIFY(!narrow->hasChanges());
    QCOMPARE(s_->scalar(QStringLiteral("SELECT count(*) FROM narrow")).toInt(), 1);
    // What fits goes in whole.
    QVERIFY(src->goBottom() && src->skip(-1) && src->deleteRow());
    // The row with 1234.5 was deleted just above, and deleted rows are not copied, so three
    // remain.
    QCOMPARE(narrow->appendFrom(*src, &e), 3);
    QVERIFY(narrow->tableUpdate());
    // 9.25 is stored as 9.3 in a field with one decimal, so the total is 1 + 8.5 + 9.3 + 7.0 =
    // 25.8.
    QCOMPARE(s_->scalar(QStringLiteral("SELECT sum(workno) FROM narrow")).toDouble(), 1 + 8.5 + 9.3 + 7.0);
}

void TestCursor::failedReadKeepsRows_data()
{
    QTest::addColumn<bool>("locked");
    QTest::newRow("busy: another holds the database") << true;
    QTest::newRow("the read cannot be prepared") << false;
}

void TestCursor::failedReadKeepsRows()
{
    QFETCH(bool, locked);
    // Enough rows that the row 300 further on is not expected to be in memory yet; the failure
    // shows only if the move has to read.
    addLines(600);
    Cursor* c = s_->openTable(QStringLiteral("dayitem"));
    QVERIFY(c->goTop());
    const qint64 first = c->recno();
    sqlite3* other = nullptr;
    if (locked) {
        QCOMPARE(sqlite3_open(QFile::encodeName(data_ + QStringLiteral("/si.db")).constData(), &other), SQLITE_OK);
        // Another connection holding an exclusive transaction keeps this session from reading
        // si.db until it commits.
        QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_busy_timeout(s_->handle(), 20); // a short wait, so that the lock is met
    } else {
        // Reading the rem column is refused: every statement that names it fails to prepare.
        sqlite3_set_authorizer(
            s_->handle(),
            [](void*, int action, const char*, const char* column, const char*, const char*) {
                // Denying a column read makes SQLite refuse the statement while it is being
                // prepared, so this is an error at once and not a wait.
                return action == SQLITE_READ && column && qstrcmp(column, "rem") == 0 ? SQLITE_DENY : SQLITE_OK;
            },
            nullptr);
    }
    // The move fails for want of a read and not for want of rows, so the pointer must not go to
    // the end as it would after the last row.
    QVERIFY(!c->skip(300));
    QCOMPARE(c->recno(), first); // the pointer stays
    QVERIFY(!c->lastError().isEmpty());
    QVERIFY(!c->go(500));
    QCOMPARE(c->recno(), first);
    // The count comes from the list of rows already held; a failed read must not shorten it.
    QCOMPARE(c->recCount(), 600);
    if (!locked) {
        // The list reads again, its first row does not: blanks and the reason, no row lost.
        QVERIFY(c->requery());
        QVERIFY(c->field(u"tradeno").toText().isEmpty());
        QVERIFY2(c->lastError().contains(QStringLiteral("rem")), qPrintable(c->lastError()));
        // The current row could not be read, so a write to it is refused; otherwise blanks could
        // be taken for its old values.
        QVERIFY(!c->replace(u"workno", Value::number(2)));
        QCOMPARE(c->recCount(), 600);
    }
    if (locked) {
        QCOMPARE(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
    } else {
        // Removes the refusal, so the reads below must work again on the same cursor without
        // reopening it.
        sqlite3_set_authorizer(s_->handle(), nullptr, nullptr);
    }
    QVERIFY(c->goTop());
    QVERIFY2(c->skip(300), qPrintable(c->lastError()));
    // From the first row, 300 further on is pkno 301: the cursor has recovered fully.
    QCOMPARE(c->field(u"pkno").toInt(), 301);
    int rows = 0;
    // Compares a field of each row, so a row left blank by the earlier failure would be missing
    // from the count of 600.
    for (c->goTop(); !c->eof(); c->skip())
        rows += c->field(u"tradeno").toText() == u"A00001" ? 1 : 0;
    QCOMPARE(rows, 600);
}

// Supplies a main with a QCoreApplication and no display. The .moc include after it is needed
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestCursor)
#include "test_cursor.moc"
