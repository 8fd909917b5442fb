// db_bench [N]: the engine against raw prepared SQLite statements on a row shaped like an
// attendance row (72 columns). Appends N rows in one transaction, reads them back through a
// cursor, opens a 100,000-row cursor, and saves 100,000 buffered changes in one transaction.
#include "platform/db/container.h"
#include "platform/db/cursor.h"
#include "platform/db/session.h"
#include "platform/db/sqlutil.h"

#include "bench/peakmemory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

using namespace kv::db;

namespace {

// The order of the calls below is the column order. rowValues, the raw insert and the raw read all
// go by position in this list, so they follow a change made here.
TableDef rowShape()
{
    TableDef t{QStringLiteral("ROWS"), {}, {}};
    // Both helpers append to t.fields: c takes a name and a width, n also the number of decimals.
    // fromLatin1 makes its own copy of the name, so a short-lived pointer will do.
    auto c = [&](const char* n, int w) { t.fields.push_back(FieldDef::character(QString::fromLatin1(n), w)); };
    auto n = [&](const char* name, int w, int d) { t.fields.push_back(FieldDef::numeric(QString::fromLatin1(name), w, d)); };
    c("tradeno", 10);
    t.fields.push_back(FieldDef::of(QStringLiteral("datadate"), FieldType::Date));
    c("salesno", 10);
    c("incardno", 10);
    n("line_no", 6, 1);
    c("deptno", 10);
    c("worktype", 4);
    n("holdchk", 1, 0);
    for (const char* f : {"sttime", "sttime2", "endtime", "endtime2", "addtime", "addtime2", "outtime", "outtime2"})
        c(f, 8);
    for (const char* f : {"workno", "workno2", "addno", "addno2"})
        n(f, 7, 2);
    n("lateno", 4, 0);
    n("leftno", 4, 0);
    c("rem", 100);
    n("clsmark", 1, 0);
    c("rintime", 8);
    // The temporary byte array lives until the end of the whole statement, long enough for n to
    // copy the name out of it.
    for (int i = 1; i <= 20; ++i)
        n(QStringLiteral("pnote%1").arg(i).toLatin1().constData(), 14, 4);
    t.fields.push_back(FieldDef::of(QStringLiteral("nochk"), FieldType::Integer));
    for (const char* f : {"srday", "sday", "eday", "dday", "hday", "fday", "spday", "maday", "pday", "dother1", "dother2", "dother3"})
        n(f, 10, 5);
    for (const char* f : {"noonin", "noonout", "noonin2", "noonout2"})
        c(f, 8);
    t.fields.push_back(FieldDef::of(QStringLiteral("pkno"), FieldType::Integer));
    for (const char* f : {"noonno", "noonno2", "waddno1", "waddno2", "waddno3", "waddno21", "waddno22", "waddno23"})
        n(f, 7, 2);
    n("lateno2", 4, 0);
    // The tag that the ordered cursor in main asks for by name; the list after the expression
    // names the columns it is built from.
    t.tags.push_back(TagDef{QStringLiteral("rowsn"), QStringLiteral("tradeno+str(line_no,6,1)"),
                            {QStringLiteral("tradeno"), QStringLiteral("line_no")}});
    return t;
}

// Gives one value per field, in field order, for the zero-based row i. Row 123456 gets tradeno
// A00003 (123456 / 50000 + 1), line_no 23457, salesno E1456, datadate 2024-04-24 (123456 % 366 =
// 114 days on) and pkno 123457. Fields without a branch get their blank value.
std::vector<Value> rowValues(const TableDef& t, qint64 i)
{
    std::vector<Value> v;
    v.reserve(t.fields.size());
    for (const FieldDef& f : t.fields) {
        if (f.name == u"tradeno")
            v.push_back(Value::text(QStringLiteral("A%1").arg(i / 50000 + 1, 5, 10, QLatin1Char('0'))));
        else if (f.name == u"line_no")
            v.push_back(Value::number(double(i % 50000 + 1), 1));
        else if (f.name == u"salesno")
            v.push_back(Value::text(QStringLiteral("E%1").arg(i % 2000, 4, 10, QLatin1Char('0'))));
        else if (f.name == u"datadate")
            v.push_back(Value::date(QDate(2024, 1, 1).addDays(i % 366)));
        else if (f.name == u"sttime")
            v.push_back(Value::text(QStringLiteral("0802")));
        else if (f.name == u"endtime")
            v.push_back(Value::text(QStringLiteral("1731")));
        else if (f.name == u"workno")
            v.push_back(Value::number(7.75, 2));
        else if (f.name == u"lateno")
            v.push_back(Value::number(2, 0));
        else if (f.name == u"pkno")
            v.push_back(Value::integer(i + 1));
        else
            v.push_back(f.blank());
    }
    return v;
}

double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

void line(const char* what, qint64 rows, double secs)
{
    std::printf("%-44s %9lld rows %8.3f s %12.0f rows/s\n", what, (long long)rows, secs, secs > 0 ? double(rows) / secs : 0.0);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Text that isn't a number gives 0, not the default of a million.
    const qint64 n = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLongLong() : 1000000;
    // The parts on ROWS100 use at most 100,000 rows; with N = 5000 they use 5000.
    const qint64 m = std::min<qint64>(100000, n);
    QTemporaryDir dir;
    const TableDef shape = rowShape();
    QString e;
    const QString data = dir.filePath(QStringLiteral("data"));
    {
        auto si = Container::create(data + QStringLiteral("/si.db"), &e);
        TableDef small = shape;
        // A copy of the shape under a second name, so that both tables have the same columns in
        // the same order, which the INSERT ... SELECT * further down relies on.
        small.name = QStringLiteral("ROWS100");
        if (!si || !si->createTable(shape, &e) || !si->createTable(small, &e))
            return std::fprintf(stderr, "%s\n", qPrintable(e)), 1;
        // The raw file's table is made by the engine too, so both sides write to the same layout,
        // including the _recno column that isn't in the shape.
        auto raw = Container::create(dir.filePath(QStringLiteral("raw.db")), &e);
        if (!raw || !raw->createTable(shape, &e))
            return std::fprintf(stderr, "%s\n", qPrintable(e)), 1;
    }
    std::printf("%d columns per row\n", int(shape.fields.size()));

    // --- appends ---------------------------------------------------------------------------------
    double engineAppend = 0, rawAppend = 0;
    {
        DataSession s(data);
        Cursor* c = s.openTable(QStringLiteral("rows"));
        QElapsedTimer t;
        t.start();
        // The timer takes in begin and end, so the cost of the commit counts. rowValues is built
        // inside the timed loop here and in the raw loop alike, which puts the same load on both.
        s.begin();
        for (qint64 i = 0; i < n; ++i)
            if (!c->append(rowValues(shape, i), &e))
                return std::fprintf(stderr, "%s\n", qPrintable(e)), 1;
        s.end();
        engineAppend = seconds(t);
        line("engine: append in one transaction", n, engineAppend);
    }
    sqlite3* raw = nullptr;
    sqlite3_open(QFile::encodeName(dir.filePath(QStringLiteral("raw.db"))).constData(), &raw);
    // Registers the text order of the tags on this connection, which has to happen before
    // statements touch the table.
    sql::registerAll(raw);
    // Makes the raw commits wait for the data to be synced to disk. SQLite doesn't change this
    // setting inside a transaction, so it is set before the first BEGIN.
    sql::execSimple(raw, QStringLiteral("PRAGMA synchronous=FULL"), nullptr);
    {
        QStringList names, marks;
        // Names and placeholders grow together, so the k-th question mark belongs to the k-th
        // field and to the k-th value from rowValues.
        for (const FieldDef& f : shape.fields) {
            names << f.name;
            marks << QStringLiteral("?");
        }
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw, QStringLiteral("INSERT INTO ROWS(%1) VALUES(%2)").arg(names.join(u','), marks.join(u',')).toUtf8().constData(), -1,
                           &st, nullptr);
        // Started after the prepare, so that only the binding, stepping and commit are timed.
        QElapsedTimer t;
        t.start();
        sql::execSimple(raw, QStringLiteral("BEGIN"), nullptr);
        for (qint64 i = 0; i < n; ++i) {
            // the same values, bound straight from their native types
            const std::vector<Value> v = rowValues(shape, i);
            // SQLite refuses new bindings on a statement that was stepped and not reset. On the
            // first pass the reset does nothing.
            sqlite3_reset(st);
            for (size_t k = 0; k < v.size(); ++k)
                sql::bind(st, int(k) + 1, v[k]);
            // Parameters are numbered from 1 while v starts at 0, hence the k + 1 in the loop
            // above.
            sqlite3_step(st);
        }
        sql::execSimple(raw, QStringLiteral("COMMIT"), nullptr);
        rawAppend = seconds(t);
        sqlite3_finalize(st);
        line("raw sqlite: prepared insert, one transaction", n, rawAppend);
    }
    // Both sides wrote the same n rows, so raw time over engine time is the engine's rate as a
    // share of the raw rate: 4 s raw against 5 s in the engine gives 80%.
    std::printf("append: engine at %.0f%% of the raw rate (goal: at least 50%%)\n\n", 100.0 * rawAppend / engineAppend);

    // --- reading back ---------------------------------------------------------------------------------
    {
        DataSession s(data);
        QElapsedTimer t;
        t.start();
        Cursor* c = s.openTable(QStringLiteral("rows"));
        // An interim reading. The timer runs on, so the figure for the whole read also holds the
        // opening.
        const double open = seconds(t);
        double sum = 0;
        qint64 rows = 0;
        for (c->goTop(); !c->eof(); c->skip(), ++rows)
            for (int f = 0; f < c->fieldCount(); ++f) {
                const Value v = c->field(f);
                if (v.kind() == ValueKind::Number)
                    sum += v.toDouble();
            }
        const double all = seconds(t);
        std::printf("engine: cursor over %lld rows open in %.3f s\n", (long long)n, open);
        line("engine: cursor, every field of every row", rows, all);
        // Looking at sum gives the values read above a use. The numbers rowValues sets are all
        // positive, so this blank isn't expected to appear.
        if (sum < 0)
            std::printf(" ");
    }
    {
        QElapsedTimer t;
        t.start();
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw, "SELECT * FROM ROWS", -1, &st, nullptr);
        qint64 rows = 0;
        double sum = 0;
        const int nc = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++rows;
            // Column 0 is _recno, which the shape doesn't list, so column f belongs to fields[f -
            // 1]: column 1 is tradeno and column 5 is line_no.
            for (int f = 1; f < nc; ++f) {
                const Value v = sql::read(st, f, shape.fields[size_t(f - 1)]);
                if (v.kind() == ValueKind::Number)
                    sum += v.toDouble();
            }
        }
        sqlite3_finalize(st);
        line("raw sqlite: select *, every column as a value", rows, seconds(t));
    }
    {
        // A 100,000-row cursor, in the order of its tag.
        DataSession s(data);
        // SELECT * copies _recno as well, so ROWS100 keeps the record numbers of the rows it
        // takes. The copy is done before the timer starts.
        s.exec(QStringLiteral("INSERT INTO ROWS100 SELECT * FROM ROWS WHERE _recno <= ?"), {Value::integer(m)});
        QElapsedTimer t;
        t.start();
        OpenOptions o;
        o.order = QStringLiteral("rowsn");
        Cursor* c = s.openTable(QStringLiteral("rows100"), o);
        std::printf("engine: cursor over %lld rows in tag order open in %.3f s (goal: under 0.3 s)\n\n", (long long)c->recCount(),
                    seconds(t));
    }

    // --- buffered changes saved in one transaction ----------------------------------------------
    double engineSave = 0, rawSave = 0;
    {
        DataSession s(data);
        OpenOptions o;
        // With table buffering the replaces below stay in the cursor's buffer until tableUpdate.
        o.buffering = Buffering::Table;
        Cursor* c = s.openTable(QStringLiteral("rows100"), o);
        // Changes two fields in each row before the timer starts, so that the figure below is for
        // the save alone. 8.0 differs from the stored 7.75, which makes each row a real change.
        for (c->goTop(); !c->eof(); c->skip()) {
            c->replace(u"workno", Value::number(8.0));
            c->replace(u"rem", Value::text(QStringLiteral("刷卡異常")));
        }
        QElapsedTimer t;
        t.start();
        UpdateFailure f;
        // The second argument is what makes this the unforced save named in the printed line; on
        // failure the reason comes back in f.
        if (!c->tableUpdate(true, false, &f))
            return std::fprintf(stderr, "%s\n", qPrintable(f.message)), 1;
        engineSave = seconds(t);
        line("engine: buffered changes saved (unforced)", m, engineSave);
    }
    {
        sqlite3_stmt* st = nullptr;
        // The WHERE clause repeats the old values of both changed columns, so a row is written
        // only if it still holds them. The raw table's workno is still the 7.75 that rowValues
        // gave it.
        sqlite3_prepare_v2(raw, "UPDATE ROWS SET workno = ?, rem = ? WHERE _recno = ? AND workno = ? AND rem = ?", -1, &st, nullptr);
        QElapsedTimer t;
        t.start();
        sql::execSimple(raw, QStringLiteral("BEGIN"), nullptr);
        // Counts record numbers from 1, which takes it that the rows appended to the empty table
        // were numbered in order without gaps.
        for (qint64 r = 1; r <= m; ++r) {
            sqlite3_reset(st);
            sqlite3_bind_double(st, 1, 8.0);
            // SQLITE_STATIC tells SQLite not to copy the text, which is right for a literal
            // because it outlives the statement.
            sqlite3_bind_text(st, 2, "刷卡異常", -1, SQLITE_STATIC);
            sqlite3_bind_int64(st, 3, r);
            sqlite3_bind_double(st, 4, 7.75);
            sqlite3_bind_text(st, 5, "", -1, SQLITE_STATIC);
            sqlite3_step(st);
        }
        sql::execSimple(raw, QStringLiteral("COMMIT"), nullptr);
        rawSave = seconds(t);
        sqlite3_finalize(st);
        line("raw sqlite: prepared update, one transaction", m, rawSave);
    }
    std::printf("save: engine at %.0f%% of the raw rate (goal: at least 50%%)\n", 100.0 * rawSave / engineSave);
    // Each statement on this handle has been finalized by now; sqlite3_close refuses to close a
    // connection that still has open ones.
    sqlite3_close(raw);
    std::printf("peak memory %ld MB\n", peakKb() / 1024);
    return 0;
}
