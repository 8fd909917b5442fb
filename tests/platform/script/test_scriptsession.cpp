// tests/platform/script/test_scriptsession.cpp: programs over the data session's cursors
#include "platform/script/scriptsession.h"

#include "platform/db/container.h"
#include "platform/db/cursor.h"
#include "platform/db/session.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace kv::db;
using namespace kv::script;

// Runs small JavaScript programs against a data session and checks the outcome from both sides:
// the value or error the program hands back, and what the session's own cursors and tables then
// hold. Before each test init() builds a new temporary database with three sales rows, opens a
// session on it and joins that session to a script host; cleanup() takes it all down again. Tests
// usually open a table in C++ first, so the program starts with a selected cursor, and state left
// in session_ carries over from one run() to the next within a test.
class TestScriptSession : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void exportProgramReadsSelectedCursor();
    void fieldsWrittenByName();
    void refusedValueIsLineError();
    void appendIsAllOrNothing();
    void seekLocateAndScan();
    void scanDoesNotPassOverDeletedRows();
    void useOpensTablesByNameOnly_data();
    void useOpensTablesByNameOnly();
    void viewTakesProgramVariables();
    void workCursorLeavesSelectionOpen();
    void closedAliasIsError();
    void transactionLeftOpenIsRolledBack_data();
    void transactionLeftOpenIsRolledBack();
    void tableUpdateReportsFailure();

private:
    // init() creates only the data folder, so no file exists at this path; it merely accompanies
    // the source text given to runSource().
    QString prg(const QString& file) const { return dir_->filePath("prg/" + file); }
    ScriptResult run(const QString& source) { return host_->runSource(source, prg("t.js")); }
    qint64 count(const QString& table);

    // These four are declared in the order init() builds them, so implicit destruction also
    // releases db_ before the host and session it refers to, and the folder last.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<DataSession> session_;
    std::unique_ptr<ScriptHost> host_;
    std::unique_ptr<ScriptSession> db_;
    // The host gets the address of this map in init(), yet tests insert variables afterwards and
    // their programs see them. The map must therefore stay in place while host_ lives.
    VariableMap vars_;
};

void TestScriptSession::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    const QString data = dir_->filePath("data");
    QDir().mkpath(data);
    QString e;
    {
        // The inner block drops the container handle before the session opens the same folder.
        auto sa = Container::create(data + "/sa.db", &e);
        QVERIFY2(sa, qPrintable(e));
        // Later tests depend on these widths: workno is N(7,2), so 9.125 is rounded and 123456789
        // is refused. The tag salesn gives the order used by seek().
        TableDef sales{"sales",
                       {FieldDef::character("salesno", 10), FieldDef::character("salesname", 20),
                        FieldDef::character("deptno", 6), FieldDef::numeric("workno", 7, 2),
                        FieldDef::of("indate", FieldType::Date), FieldDef::of("kclock", FieldType::Logical)},
                       {TagDef{"salesn", "salesno", {"salesno"}}}};
        QVERIFY2(sa->createTable(sales, &e), qPrintable(e));
        // The filter takes its value from the variable cdept, which a test must supply before it
        // opens the view.
        ViewDef byDept{"sales_v", "sales", "deptno = :cdept", {"salesno"}, {ViewParam{"cdept", "cdept"}}, {"salesno"},
                       {"salesname"}, true, {}};
        QVERIFY2(sa->createView(byDept, &e), qPrintable(e));
    }
    session_ = std::make_unique<DataSession>(data);
    QVERIFY2(session_->isOpen(), qPrintable(session_->lastError()));
    // The rows are split on '|' in the column order of the INSERT. Two belong to D1 and one to D2,
    // and the workno values add up to 23.5; expected results below rely on both facts.
    const QStringList rows{"A01|王小明|D1|8.5|2024-01-02", "A02|李四|D2|7|2024-02-03", "B01|張三|D1|8|2023-12-01"};
    for (const QString& r : rows) {
        const QStringList f = r.split('|');
        QVERIFY2(session_->exec("INSERT INTO sales(salesno, salesname, deptno, workno, indate, kclock) VALUES(?, ?, ?, ?, ?, 1)",
                                {Value::text(f[0]), Value::text(f[1]), Value::text(f[2]), Value::number(f[3].toDouble(), 2),
                                 Value::date(QDate::fromString(f[4], Qt::ISODate))},
                                &e) == 1,
                 qPrintable(e));
    }
    host_ = std::make_unique<ScriptHost>(dir_->path());
    host_->addVariables(&vars_);
    // Comes last because it takes references to both the host and the session.
    db_ = std::make_unique<ScriptSession>(*host_, *session_);
}

void TestScriptSession::cleanup()
{
    // Reverse of the building order: db_ refers to the other two, and the session has to let go of
    // its files before QTemporaryDir deletes the folder. Resetting an already empty pointer is
    // harmless, which matters after a test that drops the host itself.
    db_.reset();
    host_.reset();
    session_.reset();
    dir_.reset();
    // The fixture object is shared by all tests, so variables would otherwise leak into the next
    // one.
    vars_ = VariableMap();
}

qint64 TestScriptSession::count(const QString& table)
{
    // Counts through SQL instead of a cursor, so the result doesn't depend on any cursor's
    // position. The name is pasted in unquoted; pass plain table names only.
    return session_->scalar("SELECT count(*) FROM " + table).toInt();
}

void TestScriptSession::exportProgramReadsSelectedCursor()
{
    // The report driver's export: the work table is selected, the program reads it.
    Cursor* c = session_->openTable("sales");
    QVERIFY(c);
    vars_.insert("lcSeltext", Value::text(QString::fromUtf8("在職員工")));
    // Field names match in any case (WORKNO, SalesName), dates arrive as Date objects and logicals
    // as booleans. The total is 8.5 + 7 + 8 = 23.5, and scan() leaves the cursor at end of file.
    const ScriptResult r = run(
        "var cur = db.cursor();\n"
        "var out = [lcSeltext + ' ' + db.alias()];\n"
        "var total = 0;\n"
        "cur.scan(function (row) {\n"
        "    total += row.WORKNO;\n"
        "    out.push(row.salesno + ':' + row.SalesName + ':' + row.indate.getFullYear() + ':' + row.kclock);\n"
        "});\n"
        "return out.join('|') + '|' + total + '|' + cur.eof() + '|' + cur.recCount();\n");
    QVERIFY2(r.ok(), qPrintable(r.error.text()));
    QCOMPARE(r.result.toText(), QString::fromUtf8("在職員工 sales|A01:王小明:2024:true|A02:李四:2024:true|B01:張三:2023:true|23.5|true|3"));
}

void TestScriptSession::fieldsWrittenByName()
{
    QVERIFY(session_->openTable("sales"));
    // Writes both by assignment and through replace(). JavaScript months count from zero, so new
    // Date(2024, 4, 1) is 1 May. After skip() the logical is written to A02, not to the first row.
    const ScriptResult r = run(
        "var cur = db.cursor('SALES');\n"
        "cur.goTop();\n"
        "cur.SalesName = '王大明';\n"
        "cur.replace('workno', 9.125);\n"
        "cur.indate = new Date(2024, 4, 1);\n"
        "cur.skip();\n"
        "cur.kclock = false;\n"
        "return cur.row().salesno;\n");
    QVERIFY2(r.ok(), qPrintable(r.error.text()));
    QCOMPARE(r.result.toText(), QString("A02"));
    Cursor* c = session_->cursor("sales");
    // The program moved this same cursor to the second row, so go back before checking the first.
    c->goTop();
    QCOMPARE(c->field(u"salesname").toText(), QString::fromUtf8("王大明"));
    QCOMPARE(c->field(u"workno").toDouble(), 9.13); // rounded to the field's decimals
    QCOMPARE(c->field(u"indate").toDate(), QDate(2024, 5, 1));
    c->skip();
    QCOMPARE(c->field(u"kclock").toBool(), false);
}

void TestScriptSession::refusedValueIsLineError()
{
    QVERIFY(session_->openTable("sales"));
    const ScriptResult r = run("var cur = db.cursor();\ncur.workno = 1;\ncur.workno = 123456789;\n");
    QCOMPARE(r.status, RunStatus::Failed);
    QCOMPARE(r.error.line, 3);
    QVERIFY2(r.error.message.contains("workno"), qPrintable(r.error.message));
    QCOMPARE(session_->cursor("sales")->field(u"workno").toDouble(), 1.0);
    // A string is not converted for a date field. The blank line checks that error lines count
    // empty ones too.
    const ScriptResult t = run("var cur = db.cursor();\n\ncur.indate = '2024-01-01';\n");
    QCOMPARE(t.status, RunStatus::Failed);
    QCOMPARE(t.error.line, 3);
    const ScriptResult u = run("db.cursor().nosuch = 1;");
    QCOMPARE(u.status, RunStatus::Failed);
    QVERIFY(u.error.message.contains("no property nosuch") || u.error.message.contains("no field nosuch"));
}

void TestScriptSession::appendIsAllOrNothing()
{
    QVERIFY(session_->openTable("sales"));
    // append() leaves the cursor on the new row, so the next statement reads C01 back.
    ScriptResult r = run("db.cursor().append({salesno: 'C01', salesname: '新人', workno: 8, indate: new Date(2024, 5, 1)});\n"
                         "return db.cursor().salesno;");
    QVERIFY2(r.ok(), qPrintable(r.error.text()));
    QCOMPARE(r.result.toText(), QString("C01"));
    QCOMPARE(count("sales"), 4);
    // Here salesno is valid and only workno is too wide, so a row written field by field would
    // leave a partial C02 behind; the count after both failures must still be 4.
    r = run("db.cursor().append({salesno: 'C02', workno: 99999999});");
    QCOMPARE(r.status, RunStatus::Failed);
    r = run("db.cursor().append({salesno: 'C03', nosuch: 1});");
    QCOMPARE(r.status, RunStatus::Failed);
    QVERIFY(r.error.message.contains("no field nosuch"));
    QCOMPARE(count("sales"), 4);
}

void TestScriptSession::seekLocateAndScan()
{
    OpenOptions o;
    o.order = "salesn";
    QVERIFY(session_->openTable("sales", o));
    // A failed seek() ends at end of file, but with true as second argument it stops on the next
    // key: 'A9' returns false and lands on B01. locate() with true continues after the current
    // row, giving A01, then B01, then end of file. scan() stops once the function returns false,
    // here at the second row, and itself returns false.
    const ScriptResult r = run(
        "var cur = db.cursor();\n"
        "var a = cur.seek('A02') + ':' + cur.salesname + ':' + cur.found();\n"
        "var b = cur.seek('ZZZ') + ':' + cur.eof();\n"
        "var c = cur.seek('A9', true) + ':' + cur.salesno;\n"
        "var d = cur.locate(function (x) { return x.deptno === 'D1'; }) + ':' + cur.salesno;\n"
        "var e = cur.locate(function (x) { return x.deptno === 'D1'; }, true) + ':' + cur.salesno;\n"
        "var f = cur.locate(function (x) { return x.deptno === 'D1'; }, true) + ':' + cur.eof();\n"
        "var n = 0;\n"
        "var g = cur.scan(function (x) { n++; return x.salesno !== 'A02'; }) + ':' + n;\n"
        "return [a, b, c, d, e, f, g, cur.tags().join(), cur.order()].join(' ');\n");
    QVERIFY2(r.ok(), qPrintable(r.error.text()));
    QCOMPARE(r.result.toText(),
             QString::fromUtf8("true:李四:true false:true false:B01 true:A01 true:B01 false:true false:2 salesn salesn"));
}

void TestScriptSession::scanDoesNotPassOverDeletedRows()
{
    QVERIFY(session_->openTable("sales"));
    // Deletes A01 and B01 while the scan stands on them. A02 must still be visited, leaving it as
    // the one remaining row.
    const ScriptResult r = run("var seen = [];\n"
                               "db.cursor().scan(function (x) { seen.push(x.salesno); if (x.deptno === 'D1') x.deleteRow(); });\n"
                               "return seen.join();\n");
    QVERIFY2(r.ok(), qPrintable(r.error.text()));
    QCOMPARE(r.result.toText(), QString("A01,A02,B01"));
    QCOMPARE(count("sales"), 1);
    // An error inside the function is reported on the program's line.
    const ScriptResult e = run("db.cursor().scan(function (x) {\n  return x.nosuch.y;\n});\n");
    QCOMPARE(e.status, RunStatus::Failed);
    QCOMPARE(e.error.line, 2);
}

// Plain names open, with an optional database prefix and in any case. Paths and file names don't,
// even where they point at something real: sa.db does exist in the data folder.
void TestScriptSession::useOpensTablesByNameOnly_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("opens");
    QTest::newRow("table") << "sales" << true;
    QTest::newRow("table of a database") << "sa!SALES" << true;
    QTest::newRow("parent folder") << "../data/sa" << false;
    QTest::newRow("absolute path") << "/etc/passwd" << false;
    QTest::newRow("windows path") << "c:\\temp\\x" << false;
    QTest::newRow("file name") << "sa.db" << false;
    QTest::newRow("unknown table") << "nosuch" << false;
}

void TestScriptSession::useOpensTablesByNameOnly()
{
    QFETCH(QString, name);
    QFETCH(bool, opens);
    // Passing the name as a variable keeps its backslashes intact; inside the program text they
    // would be read as escapes.
    vars_.insert("cname", Value::text(name));
    // use() also selects the cursor it opens, hence w for both aliases, and the salesn order puts
    // A01 first.
    const ScriptResult u = run("var c = db.use(cname, {alias: 'w', order: 'salesn'});\nreturn c.alias() + ' ' + db.alias() + ' ' + c.salesno;");
    QCOMPARE(u.ok(), opens);
    if (opens) {
        QCOMPARE(u.result.toText(), QString("w w A01"));
    } else {
        QCOMPARE(u.error.line, 1);
        // A refused open must not leave its alias behind.
        QVERIFY(!session_->used("w"));
    }
}

void TestScriptSession::viewTakesProgramVariables()
{
    vars_.insert("cdept", Value::text("D1"));
    // Reads the rows from the C++ side and leaves the cursor at end of file.
    auto codes = [](Cursor* c) {
        QStringList s;
        for (c->goTop(); !c->eof(); c->skip())
            s << c->field(u"salesno").toText();
        return s.join(',');
    };
    ScriptResult r = run("var v = db.use('sales_v', {alias: 'v'});\nvar s = [];\nv.scan(function (x) { s.push(x.salesno); });\nreturn s.join();");
    QVERIFY2(r.ok(), qPrintable(r.error.text()));
    QCOMPARE(r.result.toText(), QString("A01,B01"));
    // A requery reads the variable again.
    r = run("cdept = 'D2';\ndb.cursor('v').requery();\nreturn db.cursor('v').salesno;");
    QVERIFY2(r.ok(), qPrintable(r.error.text()));
    QCOMPARE(r.result.toText(), QString("A02"));
    // The window requeries the view after the host has gone: the values it was opened with.
    db_.reset();
    // Dropped after db_, which holds a reference to it.
    host_.reset();
    Cursor* v = session_->cursor("v");
    QVERIFY(v);
    QString e;
    QVERIFY2(v->requery(&e), qPrintable(e));
    // The last requery used D2 and gave A02, so getting the D1 rows back shows that the opening
    // value is used, not the latest one.
    QCOMPARE(codes(v), QString("A01,B01"));
}

void TestScriptSession::workCursorLeavesSelectionOpen()
{
    QVERIFY(session_->openTable("sales"));
    // create() selects the new cursor, so sales has to be addressed by alias. The appends leave wk
    // on its last row; goTop() returns to A01, whose hours are 8.5 * 2 = 17.
    const ScriptResult r = run(
        "var w = db.create('wk', ['salesno C(10)', 'hours N(7,2)', 'd D']);\n"
        "db.cursor('sales').scan(function (x) { w.append({salesno: x.salesno, hours: x.workno * 2, d: x.indate}); });\n"
        "w.goTop();\n"
        "return db.alias() + ' ' + w.recCount() + ' ' + w.hours + ' ' + db.used('sales');\n");
    QVERIFY2(r.ok(), qPrintable(r.error.text()));
    QCOMPARE(r.result.toText(), QString("wk 3 17 true"));
    QVERIFY(session_->cursor("sales"));
    // Q is not an accepted field type, and the bad definition fails the run.
    const ScriptResult bad = run("db.create('wk2', ['salesno Q(10)']);");
    QCOMPARE(bad.status, RunStatus::Failed);
}

void TestScriptSession::closedAliasIsError()
{
    QVERIFY(session_->openTable("sales"));
    ScriptResult r = run("var c = db.cursor('sales');\ndb.close('sales');\nreturn db.cursor('sales') === null;");
    QVERIFY2(r.ok(), qPrintable(r.error.text()));
    QVERIFY(r.result.toBool());
    r = run("var c = db.use('sales');\ndb.close('sales');\n\nc.skip();\n");
    QCOMPARE(r.status, RunStatus::Failed);
    QCOMPARE(r.error.line, 4);
    QVERIFY(r.error.message.contains("alias sales is not open"));
}

void TestScriptSession::transactionLeftOpenIsRolledBack_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("rows");
    // Four rows means T1 was kept, three that it was undone. Leaving the transaction open fails
    // the run although no statement failed, whereas an explicit rollback() counts as success.
    QTest::newRow("ended") << "db.begin();\ndb.cursor().append({salesno: 'T1'});\ndb.end();" << true << qint64(4);
    QTest::newRow("left open") << "db.begin();\ndb.cursor().append({salesno: 'T1'});" << false << qint64(3);
    QTest::newRow("error inside") << "db.begin();\ndb.cursor().append({salesno: 'T1'});\nnull.x;" << false << qint64(3);
    QTest::newRow("rolled back") << "db.begin();\ndb.cursor().append({salesno: 'T1'});\ndb.rollback();" << true << qint64(3);
    QTest::newRow("end without begin") << "db.end();" << false << qint64(3);
}

void TestScriptSession::transactionLeftOpenIsRolledBack()
{
    QFETCH(QString, source);
    QFETCH(bool, ok);
    QFETCH(qint64, rows);
    QVERIFY(session_->openTable("sales"));
    const ScriptResult r = run(source);
    QCOMPARE(r.ok(), ok);
    // Whatever the program did, the session must come back with no transaction pending.
    QCOMPARE(session_->transactionLevel(), 0);
    QCOMPARE(count("sales"), rows);
    // Only the "left open" source ends with the append, so this picks out that case; the other
    // failures have their own messages.
    if (!ok && source.endsWith("'T1'});"))
        QVERIFY(r.error.message.contains("rolled back"));
}

void TestScriptSession::tableUpdateReportsFailure()
{
    // Row buffering: a change is written by tableUpdate; another session's change since the
    // row was read is a conflict the program sees as false with the reason.
    OpenOptions o;
    o.buffering = Buffering::Row;
    QVERIFY(session_->openTable("sales", o));
    ScriptResult r = run("var c = db.cursor();\nc.salesname = 'X';\nvar h = c.hasChanges();\nreturn h + ' ' + c.tableUpdate();");
    QVERIFY2(r.ok(), qPrintable(r.error.text()));
    QCOMPARE(r.result.toText(), QString("true true"));
    // Reverting drops Y and returns to X, the value the previous run saved.
    r = run("var c = db.cursor();\nc.salesname = 'Y';\nc.tableRevert();\nreturn c.salesname + ' ' + c.hasChanges();");
    QCOMPARE(r.result.toText(), QString("X false"));
    DataSession other(session_->dataFolder());
    QString e;
    // Without tableUpdate() the edit stays buffered in the session's cursor after the program
    // ends, and the last run picks it up.
    r = run("db.cursor().salesname = 'mine';");
    QVERIFY(r.ok());
    // Has to come after the buffered edit: the row must change between being read and being
    // written back for the conflict to arise.
    QVERIFY2(other.exec("UPDATE sales SET salesname = 'theirs' WHERE salesno = 'A01'", {}, &e) == 1, qPrintable(e));
    // A conflict doesn't fail the run: tableUpdate() returns false, lastError() holds the reason,
    // and r.ok() stays true.
    r = run("var c = db.cursor();\nvar ok = c.tableUpdate();\nreturn ok + ' ' + (c.lastError().length > 0);");
    QVERIFY2(r.ok(), qPrintable(r.error.text()));
    QCOMPARE(r.result.toText(), QString("false true"));
}

// No GUI is needed, so the tests run on a QCoreApplication. The .moc include below is required
// because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestScriptSession)
#include "test_scriptsession.moc"
