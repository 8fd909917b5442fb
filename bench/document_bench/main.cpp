// document_bench [employees] [days]: one attendance document of employees x days rows
// (2,000 x 31 = 62,000 by default) in a record window with the command menu, the pointer and
// the detail grid. Prints the time to open it with the grid's first page painted, the time to
// insert a row in the middle of its rows and save through the menu, and the time a plain
// tableupdate of the same buffer takes. Then the same rows in the attendance document window
// itself: open with the grid drawn, recompute, save; and in the quick adjustment: read,
// recompute, save; beside a plain select of the rows and a plain update of the standard
// columns in one transaction. With the peak memory after each part.
#include "attendance/dayin.h"
#include "attendance/dayinsales.h"

#include "framework/cmdmenu.h"
#include "framework/fpointer.h"
#include "framework/pchoice.h"
#include "framework/stextbox.h"
#include "framework/stdforms.h"
#include "framework/xbrowse.h"

#include "runtime/globals.h"
#include "runtime/init.h"
#include "runtime/sysmark.h"
#include "runtime/uiservice.h"

#include "platform/db/cursor.h"
#include "platform/db/session.h"
#include "platform/db/sqlutil.h"
#include "schema/index.h"

#include "bench/peakmemory.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>

#include <sqlite3.h>

#include <cstdio>
#include <vector>

using namespace kv::framework;
using kv::db::Value;

namespace {

// Messages printed, boxes answered with their default button.
class PrintingUi : public kv::runtime::UiService
{
public:
    int message(const kv::runtime::MessageRequest& r) override
    {
        std::printf("message: %s%s\n", QString(r.kind).toUtf8().constData(), r.text.toUtf8().constData());
        return kv::runtime::answersOf(r.buttons).value(0);
    }
    void waitNote(const QString&) override {}
    void passingNote(const QString&) override {}
    void clearNotes() override {}
    bool openForm(const QString&, const QVariantList&, QVariant*) override { return false; }
};

// The rows written straight into dayitem, as an import leaves them.
bool makeDocument(const QString& data, int employees, int days)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(QDir(data).filePath(QStringLiteral("si.db")).toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    kv::db::sql::registerAll(db); // the text order of the tags
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "INSERT INTO dayin(tradeno, tradedate) VALUES('A000000001', '2024-05-01')", nullptr, nullptr, nullptr);
    // The shift the rows name, so that both recomputes have a rule to work by.
    const QByteArray sa = QDir(data).filePath(QStringLiteral("sa.db")).toUtf8();
    sqlite3_stmt* attach = nullptr;
    sqlite3_prepare_v2(db, "ATTACH DATABASE ? AS sa", -1, &attach, nullptr);
    sqlite3_bind_text(attach, 1, sa.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_step(attach);
    sqlite3_finalize(attach);
    sqlite3_exec(db,
                 "INSERT INTO sa.witem(worktype, sttime, endtime, worktime, lbtime, letime, lastno, ablate, chklate, chkpre,"
                 " bstime1, estime1, bstime2, estime2, chkshift1, chkshift2)"
                 " VALUES('S1', '0800', '1700', 8, '1200', '1300', 5, 30, 1, 1, '0800', '1200', '1300', '1700', 1, 1)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO dayitem(tradeno, datadate, salesno, line_no, worktype, sttime, endtime, workno, pkno,"
                       " sttime2, endtime2, workno2)"
                       " VALUES('A000000001', ?, ?, ?, 'S1', '0815', '1710', 8, ?, '0815', '1710', 8)",
                       -1, &st, nullptr);
    int line = 0;
    for (int d = 1; d <= days; ++d) {
        const QByteArray date = QDate(2024, 5, 1).addDays(d - 1).toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
        for (int e = 1; e <= employees; ++e) {
            ++line;
            const QByteArray code = QStringLiteral("E%1").arg(e, 5, 10, QLatin1Char('0')).toLatin1();
            sqlite3_bind_text(st, 1, date.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, code.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(st, 3, line);
            sqlite3_bind_int(st, 4, line);
            if (sqlite3_step(st) != SQLITE_DONE) {
                std::fprintf(stderr, "document_bench: %s\n", sqlite3_errmsg(db));
                return false;
            }
            sqlite3_reset(st);
        }
    }
    sqlite3_finalize(st);
    const bool ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// The document window's own work before the menu saves: the document number in every row.
class docmenu : public cmdmenu
{
public:
    using cmdmenu::cmdmenu;

protected:
    bool beforeSave() override
    {
        kv::db::DataSession& s = formSet()->session();
        return writeKeyIntoRows(*s.cursor(QStringLiteral("dayitem_v")), QStringLiteral("tradeno"),
                                s.cursor(QStringLiteral("dayin_v"))->field(u"tradeno"));
    }
};

class docwin : public stdforms
{
public:
    docwin() : stdforms(QStringLiteral("docwin"))
    {
        setPrivateSession(true);
        menu = new docmenu(form1());
        pointer = new fpointer(form1());
        grid = new xbrowse(form1());
        QList<GridModel::Column> columns;
        for (const char* f : {"line_no", "datadate", "salesno", "worktype", "sttime", "endtime", "workno", "lateno",
                              "leftno", "rem"})
            columns.append({QString::fromLatin1(f), QString::fromLatin1(f)});
        grid->setColumns(columns);
        auto* layout = new QVBoxLayout(form1());
        layout->addWidget(pointer);
        layout->addWidget(grid, 1);
        layout->addWidget(menu);
        form1()->resize(1000, 700);
    }
    // The steps of run() up to the modal loop, and the window painted.
    void open()
    {
        session();
        OpenTables();
        initControls();
        Form1Init();
        Init({});
        form1()->show();
        grid->Grid1()->viewport()->repaint();
        QApplication::processEvents();
    }
    kv::db::Cursor* rows() { return session().cursor(QStringLiteral("dayitem_v")); }
    cmdmenu* menu;
    fpointer* pointer;
    xbrowse* grid;

protected:
    void OpenTables() override
    {
        kv::db::ViewOptions h;
        h.inNewSlot = true;
        session().openView(QStringLiteral("dayin_v"), {}, h);
        kv::db::ViewOptions d;
        d.inNewSlot = true;
        d.buffering = kv::db::Buffering::Table;
        session().openView(QStringLiteral("dayitem_v"), {}, d);
        session().select(QStringLiteral("dayin_v"));
        menu->ptablename = pointer->ptablename = QStringLiteral("dayin_v");
        menu->pitemtable = pointer->pitemtable = QStringLiteral("dayitem_v");
        menu->pmainfield = pointer->pmainkey = QStringLiteral("tradeno");
        menu->potom = pointer->potom = menu->pviewdbf = pointer->pviewdbf = true;
        grid->pbrowselect = QStringLiteral("dayitem_v");
    }
};

double seconds(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

// The attendance document window as its modal run opens it, shown and painted.
class benchdayin : public kv::attendance::dayin
{
public:
    void open()
    {
        session();
        OpenTables();
        Load();
        initControls();
        Form1Init();
        Init({});
        form1()->show();
        Xbrowse1()->Grid1()->viewport()->repaint();
        QApplication::processEvents();
    }
};

class benchdayinsales : public kv::attendance::dayinsales
{
public:
    void open()
    {
        session();
        OpenTables();
        Load();
        initControls();
        Form1Init();
        Init({});
        form1()->show();
        QApplication::processEvents();
    }
    void click(const char* name) { picture(QString::fromLatin1(name))->click(); }
};

// The same rows without the program: a select of every column of the document's rows, and an
// update of the twelve standard columns of each row selected, by its record identity (no tag
// covers document and row id), in one transaction.
bool plainSqlite(const QString& data, int stored, double* select, double* update)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(QDir(data).filePath(QStringLiteral("si.db")).toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    kv::db::sql::registerAll(db); // the text order of the tags
    QElapsedTimer t;
    t.start();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM dayitem WHERE tradeno = 'A000000001' ORDER BY line_no", -1, &st, nullptr);
    int rows = 0;
    std::vector<sqlite3_int64> recnos;
    const int recnoColumn = [&] {
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            if (qstrcmp(sqlite3_column_name(st, c), "_recno") == 0)
                return c;
        return -1;
    }();
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            sqlite3_column_value(st, c);
        recnos.push_back(sqlite3_column_int64(st, recnoColumn));
        ++rows;
    }
    sqlite3_finalize(st);
    *select = seconds(t);
    t.restart();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db,
                       "UPDATE dayitem SET sttime2 = ?, endtime2 = ?, noonout2 = '', noonin2 = '', addtime2 = '', outtime2 = '',"
                       " workno2 = ?, addno2 = 0, noonno2 = 0, waddno21 = 0, waddno22 = 0, waddno23 = 0"
                       " WHERE _recno = ?",
                       -1, &st, nullptr);
    bool ok = recnoColumn >= 0;
    for (int i = 0; i < int(recnos.size()) && ok; ++i) {
        sqlite3_bind_text(st, 1, "0800", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, "1700", -1, SQLITE_STATIC);
        sqlite3_bind_double(st, 3, 9);
        sqlite3_bind_int64(st, 4, recnos[size_t(i)]);
        ok = sqlite3_step(st) == SQLITE_DONE;
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    *update = seconds(t);
    if (!ok || rows != stored)
        std::fprintf(stderr, "document_bench: plain: %d rows selected, %s\n", rows, sqlite3_errmsg(db));
    sqlite3_close(db);
    return ok && rows == stored;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int employees = argc > 1 ? QByteArray(argv[1]).toInt() : 2000;
    const int days = argc > 2 ? QByteArray(argv[2]).toInt() : 31;
    const int n = employees * days;

    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    auto& g = kv::runtime::globals();
    kv::runtime::declareStartupGlobals();
    kv::runtime::normaliseSysmarks(g);
    kv::runtime::putMark(QString(), 113, QStringLiteral("1"));
    kv::runtime::putMark(QString(), 26, QStringLiteral("0"));
    kv::runtime::setUi(std::make_unique<PrintingUi>());
    QString e;
    if (!kv::schema::_index(dir.path(), [](const QString&) {}, &e) || !makeDocument(QDir(dir.path()).filePath(QStringLiteral("data")), employees, days)) {
        std::fprintf(stderr, "document_bench: cannot make the data: %s\n", qPrintable(e));
        return 1;
    }
    std::printf("document of %d rows (%d employees x %d days)\n", n, employees, days);
    std::fflush(stdout);

    // Open: the views read, the window's controls set up, the grid's first page painted.
    double open = 0, insert = 0, save = 0, plain = 0;
    {
        QElapsedTimer t;
        t.start();
        docwin w;
        w.open();
        open = seconds(t);
        if (w.grid->model()->rowCount() != n) {
            std::fprintf(stderr, "document_bench: the grid shows %d rows\n", w.grid->model()->rowCount());
            return 1;
        }

        // Insert a row in the middle and save through the menu.
        w.menu->editbtnClick();
        w.rows()->goTop();
        w.rows()->skip(n / 2 - 1);
        t.restart();
        w.grid->Scmdbtn1Click();
        insert = seconds(t);

        t.restart();
        w.menu->savebtnClick();
        save = seconds(t);
        if (w.rows()->recCount() != n + 1 || !w.menu->lastFailureCode().isEmpty()) {
            std::fprintf(stderr, "document_bench: the save left %lld rows\n", w.rows()->recCount());
            return 1;
        }
    }
    {
        // The same buffer once more, written by a plain tableupdate in one transaction.
        docwin w;
        w.open();
        w.menu->editbtnClick();
        w.rows()->goTop();
        w.rows()->skip(n / 2 - 1);
        w.grid->Scmdbtn1Click();
        writeKeyIntoRows(*w.rows(), QStringLiteral("tradeno"), Value::text(QStringLiteral("A000000001")));
        QElapsedTimer t;
        t.start();
        kv::db::Transaction tx(w.session(), {QStringLiteral("si")});
        const bool ok = w.rows()->tableUpdate(true, true) && tx.commit();
        plain = seconds(t);
        if (!ok) {
            std::fprintf(stderr, "document_bench: the plain tableupdate failed\n");
            return 1;
        }
    }
    std::printf("open with the grid's first page: %.3f s (goal 0.5 s)\n", open);
    std::printf("insert a row in the middle:      %.3f s\n", insert);
    std::printf("save through the menu:           %.3f s\n", save);
    std::printf("insert and save:                 %.3f s (goal 3 s)\n", insert + save);
    std::printf("plain tableupdate, same buffer:  %.3f s\n", plain);
    std::printf("peak memory: %ld KB\n", peakKb());
    std::fflush(stdout);

    // The attendance document window itself, over the rows both saves above left.
    const int stored = n + 2;
    double dOpen = 0, dRecompute = 0, dSave = 0;
    {
        QElapsedTimer t;
        t.start();
        benchdayin w;
        w.open();
        dOpen = seconds(t);
        if (w.Xbrowse1()->model()->rowCount() != stored) {
            std::fprintf(stderr, "document_bench: dayin shows %d rows\n", w.Xbrowse1()->model()->rowCount());
            return 1;
        }
        w.Cmdmenu1()->editbtnClick();
        t.restart();
        w.recompute();
        dRecompute = seconds(t);
        t.restart();
        w.Cmdmenu1()->savebtnClick();
        dSave = seconds(t);
        const Value late = w.session().scalar(QStringLiteral("SELECT count(*) FROM dayitem WHERE lateno = 15"));
        std::printf("dayin: rows stored late by 15 minutes: %lld\n", late.isNull() ? 0LL : qint64(late.toInt()));
        if (w.pcondflag != 2 || !w.Cmdmenu1()->lastFailureCode().isEmpty()) {
            std::fprintf(stderr, "document_bench: the dayin save failed (%s)\n", qPrintable(w.Cmdmenu1()->lastFailureCode()));
            return 1;
        }
    }
    std::printf("dayin: open with the grid drawn: %.3f s (goal 1 s)\n", dOpen);
    std::printf("dayin: recompute every row:      %.3f s (goal 1.5 s)\n", dRecompute);
    std::printf("dayin: save the recomputed rows: %.3f s (goal 4 s)\n", dSave);
    std::printf("peak memory: %ld KB\n", peakKb());
    std::fflush(stdout);

    // The quick adjustment over the same rows (all dated up to the working date).
    double qRead = 0, qRecompute = 0, qSave = 0;
    {
        benchdayinsales w;
        w.open();
        w.dateRange()->xendno()->setValue(Value::date(QDate(2099, 12, 31)));
        QElapsedTimer t;
        t.start();
        w.click("treadbtn");
        qRead = seconds(t);
        const qint64 got = w.Xbrowse1()->model()->rowCount();
        t.restart();
        w.click("calbtn");
        qRecompute = seconds(t);
        t.restart();
        w.click("tsavebtn");
        qSave = seconds(t);
        if (got != n) { // the document window's save dropped the two unnumbered rows
            std::fprintf(stderr, "document_bench: dayinsales read %lld rows\n", got);
            return 1;
        }
    }
    std::printf("dayinsales: read:                %.3f s\n", qRead);
    std::printf("dayinsales: recompute:           %.3f s\n", qRecompute);
    std::printf("dayinsales: save:                %.3f s\n", qSave);
    std::printf("dayinsales: read, recompute, save: %.3f s (goal 5 s)\n", qRead + qRecompute + qSave);
    double pSelect = 0, pUpdate = 0;
    if (!plainSqlite(QDir(dir.path()).filePath(QStringLiteral("data")), n, &pSelect, &pUpdate)) {
        std::fprintf(stderr, "document_bench: the plain select or update failed\n");
        return 1;
    }
    std::printf("plain SQLite select of the rows: %.3f s\n", pSelect);
    std::printf("plain SQLite update, one transaction: %.3f s\n", pUpdate);
    std::printf("peak memory: %ld KB\n", peakKb());
    return 0;
}
