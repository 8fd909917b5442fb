// clock_bench [N]: N records (100,000 unless given) downloaded from the clock simulator on
// 127.0.0.1 and turned into punches in memory, then downloaded again by the clock download
// window's import into the swipe import's result table (3,000 employees to match), against the
// same record lines read from a local file and turned into punches. Goal: the import into the
// result table under 3 s. Its data folder is a temporary one, removed at the end.
#include "platform/clock/clockrecord.h"
#include "platform/clock/tcpclockreader.h"
#include "tests/support/clocksim.h"

#include "swipe/clockdownload.h"

#include "runtime/globals.h"
#include "runtime/init.h"
#include "runtime/sysmark.h"
#include "runtime/tempfile.h"

#include "platform/db/cursor.h"
#include "platform/db/session.h"
#include "platform/os/pathmap.h"
#include "schema/index.h"

#include "bench/peakmemory.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

using namespace kv::clock;

namespace {

double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

// The rate is printed as 0 when no time was measured, so a run too short for the clock doesn't
// divide by zero.
void line(const char* what, qint64 rows, double secs)
{
    std::printf("%-44s %9lld rows %8.3f s %12.0f rows/s\n", what, (long long)rows, secs, secs > 0 ? double(rows) / secs : 0.0);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Text that isn't a number gives 0, and the run then goes through with no records at all.
    const int n = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTemporaryDir dir;
    kvtest::SimClock clock;
    clock.password = QStringLiteral("bench");
    clock.records.reserve(n);
    const QDate first(2024, 1, 1);
    // Cards run from 1 to 3000 and the date moves on a day after each full round, so 100,000
    // records reach 2024/02/03. For i = 3001 the record is number 3002 with the text
    // "00000002,1,2024/01/02 08:01,下班刷退": 3001 % 3000 + 1 = 2, 3001 / 3000 = 1 day, 7 + 3001 % 12
    // = 8 and 3001 % 60 = 1.
    for (int i = 0; i < n; ++i)
        clock.records.append({i + 1, QStringLiteral("%1,1,%2 %3:%4,%5")
                                         .arg(i % 3000 + 1, 8, 10, QLatin1Char('0'))
                                         .arg(first.addDays(i / 3000).toString(u"yyyy/MM/dd"))
                                         .arg(7 + i % 12, 2, 10, QLatin1Char('0'))
                                         .arg(i % 60, 2, 10, QLatin1Char('0'))
                                         .arg(i % 2 ? QStringLiteral("下班刷退") : QStringLiteral("上班刷進"))});

    // --- from the clock ------------------------------------------------------------------------
    kvtest::ClockSim sim(QStringLiteral(CLOCKSIM), dir.path(), clock);
    // The comma expression prints first and then yields 1 as the exit code; the later failure
    // exits work the same way. Returning, rather than calling exit, still runs the destructors:
    // sim goes before dir, whose folder it was given.
    if (!sim.port())
        return std::fprintf(stderr, "the clock simulator did not start\n"), 1;
    std::vector<ClockRecord> fromClock;
    double download = 0, whole = 0;
    {
        TcpClockReader r;
        r.setpTcpipaddr(QStringLiteral("127.0.0.1"));
        r.setpPortno(sim.portText());
        r.setpPwd(clock.password);
        r.setpmachno(QStringLiteral("1"));
        // Two timers overlap here: t runs from before the connect until after the disconnect,
        // while d covers mLastdown alone.
        QElapsedTimer t;
        t.start();
        if (!r.mConnect())
            return std::fprintf(stderr, "connect: %s\n", qPrintable(r.lastError())), 1;
        QElapsedTimer d;
        d.start();
        if (!r.mLastdown())
            return std::fprintf(stderr, "download: %s\n", qPrintable(r.lastError())), 1;
        // Read before the parsing loop, so that the download figure holds no parsing time.
        download = seconds(d);
        const int total = r.pTotal().toInt();
        fromClock.reserve(size_t(total));
        for (int i = 0; i < total; ++i)
            fromClock.push_back(parseClockRecord(r.plistarray(i)));
        r.mDisconnect();
        whole = seconds(t);
    }
    line("clock: LAST over loopback", qint64(fromClock.size()), download);
    line("clock: connect, LAST, parse, disconnect", qint64(fromClock.size()), whole);

    // --- the window's import into the result table ----------------------------------------------
    double import = 0;
    qint64 imported = 0;
    {
        using kv::db::Value;
        const QString work = dir.filePath(QStringLiteral("work"));
        // Makes work and its temp folder in one call. The current directory then moves to work
        // because _xTemppath, set below, is a relative path.
        QDir().mkpath(work + QStringLiteral("/temp"));
        QDir::setCurrent(work);
        QString e;
        // The session below opens work/data, which no other step here creates, so the schema has
        // to be built first.
        if (!kv::schema::_index(work, [](const QString&) {}, &e))
            return std::fprintf(stderr, "%s\n", qPrintable(e)), 1;
        auto& g = kv::runtime::globals();
        kv::runtime::declareStartupGlobals();
        kv::runtime::normaliseSysmarks(g);
        g.set(QStringLiteral("_xTemppath"), Value::text(QStringLiteral("temp\\")));
        // The request carries no address, port or password; they go into mark 5 at 6, 86 and 106,
        // and must be there before the import runs. leftJustified pads with blanks to 20, 5 and 8
        // characters but doesn't cut, so a longer password would run past its 8.
        kv::runtime::putMark(QStringLiteral("5"), 6, QStringLiteral("127.0.0.1").leftJustified(20));
        kv::runtime::putMark(QStringLiteral("5"), 86, sim.portText().leftJustified(5));
        kv::runtime::putMark(QStringLiteral("5"), 106, clock.password.leftJustified(8));
        kv::db::DataSession s(QDir(work).filePath(QStringLiteral("data")));
        // Employee E0001 gets card 00000001 and E3000 gets 00003000, the same 8-digit form the
        // records use, so each generated card has an owner. The inserts come before the timer
        // starts.
        for (int i = 0; i < 3000; ++i)
            s.exec(QStringLiteral("INSERT INTO sales(salesno, incardno) VALUES(?, ?)"),
                   {Value::text(QStringLiteral("E%1").arg(i + 1, 4, 10, QLatin1Char('0'))),
                    Value::text(QStringLiteral("%1").arg(i + 1, 8, 10, QLatin1Char('0')))});
        // The result table takes its fields from brcitem, so it follows the schema if that table
        // changes.
        const auto def = s.tableDef(QStringLiteral("brcitem"));
        kv::db::Cursor* result = s.createTable(kv::os::findPath(kv::runtime::tempfile(QStringLiteral("F"))), def->fields, &e, true);
        if (!result)
            return std::fprintf(stderr, "%s\n", qPrintable(e)), 1;
        kv::swipe::ClockDownloadRequest request;
        request.mode = 1; // the download above moved no read mark, so every record is unread
        request.brdate = QDate(2024, 3, 31);
        // Declared outside the call, so that whatever clockReader stores in it lives until the end
        // of this block, past the import and the count.
        std::unique_ptr<kv::clock::ClockReader> own;
        QList<kv::swipe::ClockMark> marks;
        QElapsedTimer t;
        t.start();
        if (!kv::swipe::downloadClocks(s, kv::swipe::clockReader(&own), request, *result, &marks, &e))
            return std::fprintf(stderr, "import: %s\n", qPrintable(e)), 1;
        import = seconds(t);
        // Counts by walking the rows after the time was taken. goTop is false on an empty table,
        // which leaves imported at 0.
        for (bool more = result->goTop(); more; more = result->skip())
            ++imported;
        s.close(result->alias());
        QDir::setCurrent(dir.path());
    }
    line("import: clock into the result table", imported, import);

    // --- from a local file ---------------------------------------------------------------------
    const QString path = dir.filePath(QStringLiteral("records.txt"));
    {
        // The inner block closes the file, and so flushes it, before the timed part opens it for
        // reading.
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly))
            return std::fprintf(stderr, "cannot write %s\n", qPrintable(path)), 1;
        for (const kvtest::ClockPunch& p : std::as_const(clock.records))
            out.write(p.text.toUtf8() + '\n');
    }
    std::vector<ClockRecord> fromFile;
    double file = 0;
    {
        // Started before the open, so that the cost of opening the file is part of the figure.
        QElapsedTimer t;
        t.start();
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            return std::fprintf(stderr, "cannot read %s\n", qPrintable(path)), 1;
        fromFile.reserve(size_t(n));
        while (!in.atEnd()) {
            QByteArray l = in.readLine();
            // readLine keeps the newline. Each line was written with a single '\n' and neither
            // side opens the file in text mode, so one byte is exactly what has to go.
            l.chop(1);
            fromFile.push_back(parseClockRecord(QString::fromUtf8(l)));
        }
        file = seconds(t);
    }
    line("file: read lines, parse", qint64(fromFile.size()), file);

    // Besides the three counts, only the last record's card and date are compared. The size checks
    // come first and n == 0 is let through before back() is called, because back() on an empty
    // vector is undefined.
    const bool same = fromClock.size() == fromFile.size() && fromClock.size() == size_t(n) && imported == n
                      && (n == 0 || (fromClock.back().card == fromFile.back().card && fromClock.back().date == fromFile.back().date));
    // A missed goal is only printed; the exit code depends on the comparison above and not on the
    // speed.
    std::printf("clock import %.3f s for %d records (goal: under 3 s): %s; the clock at %.1fx the file's time\n", import, n,
                import < 3.0 ? "met" : "MISSED", file > 0 ? import / file : 0.0);
    std::printf("both sources gave the same %s; peak memory %ld kB\n", same ? "punches" : "NOTHING ALIKE", peakKb());
    return same ? 0 : 1;
}
