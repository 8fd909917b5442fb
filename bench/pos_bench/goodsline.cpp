// The line engine's touch (thobjp) on a sale of 499 lines over 10,000 goods with the per-goods
// tax and the second screen's full sync on, so that the touch needs the goods of every line
// (tax, mirror name) and rewrites every mirror row; beside it, in the same run, the
// anchor: one select of the 500 lines, 500 indexed goods reads and 500 mirror writes in one
// transaction.
#include "bench/pos_bench/goodsline.h"

#include "pos/host/poshost.h"
#include "pos/sale/posnumbers.h"
#include "pos/source/possource.h"
#include "pos/tiles/thobjp.h"
#include "tests/pos/postables.h"

#include "framework/formset.h"

#include "runtime/sysmark.h"

#include "platform/db/cursor.h"
#include "platform/db/session.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using kv::db::Value;

namespace {

// Builds a throwaway database in a temporary directory, times one goods touch on it and prints
// that time beside a baseline of plain reads and writes. The order matters: the second screen's
// two tables and then the sale are written in sessions that end with their blocks, the marks are
// set, and then the session is opened that the touch and the baseline share. The baseline comes
// last because it reads the sale and mirror as the touch left them. A missed goal is printed but
// does not change the return value.
constexpr int kGoods = 10000;
constexpr int kLines = 500;

// Pads to five digits, so 19 gives P00019 and 10000 gives P10000, and the numbers up to kGoods
// have one width.
QString goodsNo(int i)
{
    return QStringLiteral("P%1").arg(i, 5, 10, QLatin1Char('0'));
}

int fail(const QString& what)
{
    std::fprintf(stderr, "pos_bench (thobjp): %s\n", qPrintable(what));
    return 1;
}

} // namespace

int benchGoodsLine()
{
    // Declared before the sessions, so it is destroyed after them and the files outlive whatever
    // has them open.
    QTemporaryDir dir;
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir.path());
    QDir().mkpath(QStringLiteral("data"));
    QDir().mkpath(QStringLiteral("temp"));
    QString e;
    if (!kvtest::makePosDatabase(dir.filePath(QStringLiteral("data")), &e))
        return fail(e);
    {
        kv::db::DataSession s;
        kv::db::Cursor* summary = s.createTable(dir.filePath(QStringLiteral("Scr2_data.dbf")), kvtest::screenSummaryFields(), &e);
        if (!summary)
            return fail(e);
        summary->appendBlank();
        s.close(summary->alias());
        kv::db::Cursor* mirror = s.createTable(dir.filePath(QStringLiteral("scr2_datai.dbf")), kvtest::screenLineFields(), &e);
        if (!mirror)
            return fail(e);
        // One mirror row for each line already on the sale, with the same pkno values, 1 to 499,
        // as the opitem rows inserted below.
        for (int i = 1; i < kLines; ++i) {
            mirror->appendBlank();
            mirror->replace(QStringLiteral("pkno"), Value::integer(i));
        }
        s.close(mirror->alias());
    }
    {
        kv::db::DataSession s(dir.filePath(QStringLiteral("data")));
        kv::db::Transaction t(s);
        for (int i = 1; i <= kGoods; ++i)
            s.exec(QStringLiteral("INSERT INTO goods(goodno, goodname, listprice, notaxmk) VALUES(?, ?, ?, ?)"),
                   {Value::text(goodsNo(i)), Value::text(QStringLiteral("商品%1").arg(i)), Value::number(10 + i % 90),
                    Value::number(i % 7 == 0 ? 1 : 0)});
        for (int i = 1; i < kLines; ++i)
            s.exec(QStringLiteral("INSERT INTO opitem(tradeno, line_no, pkno, goodno, tradeqty, saleprice) "
                                  "VALUES('S1', ?, ?, ?, 1, ?)"),
                   {Value::number(i), Value::integer(i), Value::text(goodsNo(i * 19)), Value::number(10 + i % 90)});
        s.exec(QStringLiteral("INSERT INTO outp(tradeno, tradedate, imaxno, taxrate) VALUES('S1', '2024-06-12', 499, 5)"));
        if (!t.commit())
            return fail(t.error());
    }
    kv::runtime::putMark(QStringLiteral("6"), 41, QStringLiteral("1"));  // tax per goods
    kv::runtime::putMark(QStringLiteral("6"), 84, QStringLiteral("10")); // the second screen
    kv::db::DataSession session(dir.filePath(QStringLiteral("data")));
    kv::framework::FormSet::setDefaultSession(&session);
    double touch = 0;
    {
        kv::pos::PosHost host;
        if (!host.openSale(QStringLiteral("S1"), &e))
            return fail(e);
        auto* tile = new kv::pos::thobjp(host.form1());
        // P10000 is on no line yet, since 10000 is not a multiple of 19.
        tile->pgoodno = goodsNo(kGoods);
        QElapsedTimer t;
        t.start();
        tile->Shape3Click();
        touch = t.nsecsElapsed() / 1e6;
        kv::db::Cursor* lines = session.cursor(QStringLiteral("opitem_v"));
        if (!lines || lines->recCount() != kLines)
            return fail(QStringLiteral("the sale holds %1 lines").arg(lines ? lines->recCount() : 0));
    }

    // The anchor, twice: the first run pays for reading the goods cursor's rows into its buffer
    // (a touch that read its goods one by one used to pay that for it), the second finds them
    // read. The touch is held to the lower.
    double names = 0;
    qint64 count = 0;
    // Gives the milliseconds of one run, or -1 when the lines or the mirror cannot be opened. It
    // captures by reference, so names and count add up over both runs.
    auto anchorRun = [&]() -> double {
        QElapsedTimer t;
        t.start();
        kv::db::Cursor* rows = session.query(QStringLiteral("SELECT goodno, tradeqty FROM opitem WHERE tradeno = 'S1'"), {},
                                                 QStringLiteral("benchlines"));
        if (!rows)
            return -1;
        kv::pos::PosSource src(session, false);
        for (bool more = rows->goTop() && !rows->eof(); more; more = rows->skip() && !rows->eof()) {
            kv::pos::SourceRow g;
            src.first(QStringLiteral("goods"), {{QStringLiteral("goodno"), Value::text(rows->field(0).toText())}},
                      {QStringLiteral("goodname")}, &g);
            names += g.text(QStringLiteral("goodname")).size();
            ++count;
        }
        {
            // The block ends this session before the time is taken, so opening, committing and
            // closing the mirror all count.
            kv::db::DataSession s;
            kv::db::Cursor* mirror = s.openTable(dir.filePath(QStringLiteral("scr2_datai.dbf")));
            if (!mirror)
                return -1;
            kv::db::Transaction tx(s);
            for (bool more = mirror->goTop() && !mirror->eof(); more; more = mirror->skip() && !mirror->eof())
                mirror->replace(QStringLiteral("tradeqty"), Value::number(2));
            tx.commit();
        }
        const double ms = t.nsecsElapsed() / 1e6;
        session.close(QStringLiteral("benchlines"));
        return ms;
    };
    const double cold = anchorRun();
    const double warm = anchorRun();
    if (cold < 0 || warm < 0)
        return fail(QStringLiteral("the anchor failed: %1").arg(session.lastError()));
    const double anchor = std::min(cold, warm);
    std::printf("thobjp touch on a 500-line sale over 10,000 goods (tax per goods, full sync): %.2f ms "
                "(goal under 50 ms: %s)\n",
                touch, touch < 50 ? "met" : "missed");
    // count covers both runs, so 1000 rows read are reported as 500 lines.
    std::printf("anchor (select of %lld lines, 500 goods reads, 500 mirror writes): %.2f ms (first run %.2f ms); the "
                "touch is %.1f times it (goal within 4: %s)\n",
                qint64(count / 2), anchor, cold, touch / anchor, touch <= 4 * anchor ? "met" : "missed");
    // The default session points at a local of this function and must be cleared before that local
    // goes.
    kv::framework::FormSet::setDefaultSession(nullptr);
    QDir::setCurrent(old);
    // The sum of name lengths proves that goods rows were really found; zero makes the run a
    // failure.
    return names > 0 ? 0 : 1;
}
