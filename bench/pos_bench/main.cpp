// pos_bench: the 500th touch of the goods tile on one sale, in the host window offscreen, with
// time and quantity promotions switched on (every goods item has a promotion row of each
// kind) and the pole display on a pseudo-terminal pair that socat makes; beside it, in the
// same run, a plain sum of the sale's 500 lines (a walk over the line view reading quantity and
// price). The touch reads its goods and promotions, places its line, then walks every line for
// the count, quantity and amount and writes the pole display. Needs socat.
#include "pos/display/serialportcontrol.h"
#include "pos/host/poshost.h"
#include "pos/sale/posnumbers.h"
#include "pos/tiles/goodstile.h"
#include "tests/pos/postables.h"

#include "framework/formset.h"

#include "runtime/globals.h"
#include "runtime/init.h"
#include "runtime/sysmark.h"
#include "runtime/uiservice.h"

#include "platform/db/cursor.h"
#include "platform/db/session.h"
#include "platform/os/clock.h"

#include "bench/peakmemory.h"
#include "bench/pos_bench/goodsline.h"
#include "bench/pos_bench/lighttaste.h"
#include "bench/pos_bench/ordering.h"
#include "bench/pos_bench/tables.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

using kv::db::Value;

namespace {

constexpr int kLines = 500;

int fail(const QString& what)
{
    std::fprintf(stderr, "pos_bench: %s\n", qPrintable(what));
    return 1;
}

QString goodsNo(int i)
{
    return QStringLiteral("G%1").arg(i, 4, 10, QLatin1Char('0'));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    QDir().mkpath(QStringLiteral("data"));
    QDir().mkpath(QStringLiteral("temp"));
    QString e;
    if (!kvtest::makePosDatabase(dir.filePath(QStringLiteral("data")), &e))
        return fail(e);

    // The pole display's pair: A for the program, B drained by the bench.
    const QString a = dir.filePath(QStringLiteral("A")), b = dir.filePath(QStringLiteral("B"));
    QProcess socat;
    socat.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + a, QStringLiteral("pty,raw,echo=0,link=") + b});
    if (!socat.waitForStarted(5000))
        return fail(QStringLiteral("socat did not start (scripts/install-deps.sh installs it)"));
    for (int i = 0; i < 500 && !(QFileInfo::exists(a) && QFileInfo::exists(b)); ++i)
        QThread::msleep(10);
    QSerialPort far;
    far.setPortName(b);
    if (!far.open(QIODevice::ReadWrite))
        return fail(QStringLiteral("cannot open %1").arg(b));

    auto& g = kv::runtime::globals();
    kv::runtime::declareStartupGlobals();
    kv::runtime::normaliseSysmarks(g);
    g.set(QStringLiteral("_xTemppath"), Value::text(QStringLiteral("temp\\")));
    for (const char* n : {"cPridec", "cQtydec", "cAmodec"})
        g.assign(QString::fromLatin1(n), Value::text(QStringLiteral("0")), kv::runtime::Scope::Working);
    g.assign(QStringLiteral("_xComport1"), Value::text(a), kv::runtime::Scope::Global);
    kv::os::Clock::set(QDateTime(QDate(2024, 6, 12), QTime(12, 0)));
    kv::runtime::putMark(QStringLiteral("9"), 299, QStringLiteral("11")); // time and quantity promotions
    kv::runtime::putMark(QStringLiteral("3"), 91, QStringLiteral("1"));   // the pole display
    kv::runtime::putMark(QStringLiteral("6"), 380, QStringLiteral("0030"));

    {
        kv::db::DataSession s(dir.filePath(QStringLiteral("data")));
        kv::db::Transaction t(s);
        for (int i = 1; i <= kLines; ++i) {
            const Value no = Value::text(goodsNo(i));
            s.exec(QStringLiteral("INSERT INTO goods(goodno, goodname, listprice) VALUES(?, ?, ?)"),
                   {no, Value::text(QStringLiteral("商品%1").arg(i)), Value::number(10 + i % 90)});
            // A promotion of each kind that is valid but does not apply: an old time window, a
            // threshold no line reaches.
            s.exec(QStringLiteral("INSERT INTO promotion1(goodno, begdate, enddate, beghour, endhour, endmin, promdis) "
                                  "VALUES(?, '2024-01-01', '2024-01-31', 0, 23, 59, 80)"),
                   {no});
            s.exec(QStringLiteral("INSERT INTO promotion2(goodno, begdate, enddate, beghour, endhour, endmin, goodno2, "
                                  "tradeqty, promdis) VALUES(?, '2024-06-01', '2024-06-30', 0, 23, 59, 'G0001', 99, 50)"),
                   {no});
        }
        s.exec(QStringLiteral("INSERT INTO outp(tradeno, tradedate, taxrate) VALUES('S1', '2024-06-12', 5)"));
        if (!t.commit())
            return fail(t.error());
    }
    kv::db::DataSession session(dir.filePath(QStringLiteral("data")));
    kv::framework::FormSet::setDefaultSession(&session);

    kv::pos::PosHost host;
    if (!host.openSale(QStringLiteral("S1"), &e))
        return fail(e);
    auto* tile = new kv::pos::thobj(host.form1());
    std::vector<double> ms;
    QByteArray shown;
    for (int i = 1; i <= kLines; ++i) {
        tile->pgoodno = goodsNo(i);
        QElapsedTimer t;
        t.start();
        tile->Shape3Click();
        ms.push_back(t.nsecsElapsed() / 1e6);
        // What the pole display got, outside the timing, so that the pair never fills.
        while (far.waitForReadyRead(i == kLines ? 200 : 0) || far.bytesAvailable() > 0)
            shown += far.readAll();
    }
    kv::db::Cursor* lines = session.cursor(QStringLiteral("opitem_v"));
    if (!lines || lines->recCount() != kLines)
        return fail(QStringLiteral("the sale holds %1 lines").arg(lines ? lines->recCount() : 0));

    // The anchor: one walk over the 500 lines, summing their amounts.
    QElapsedTimer t;
    t.start();
    double sum = 0;
    const int q = lines->fieldIndex(u"tradeqty"), p = lines->fieldIndex(u"saleprice");
    for (bool more = lines->goTop() && !lines->eof(); more; more = lines->skip() && !lines->eof())
        sum += kv::pos::ROUND(lines->field(q).toDouble() * lines->field(p).toDouble(), 0);
    const double anchor = t.nsecsElapsed() / 1e6;

    std::vector<double> last(ms.end() - 20, ms.end());
    std::sort(last.begin(), last.end());
    std::printf("500th touch on one sale: %.2f ms (goal under 20 ms: %s); median of touches 481-500: %.2f ms\n",
                ms.back(), ms.back() < 20 ? "met" : "missed", last[last.size() / 2]);
    std::printf("plain sum of the 500 lines: %.3f ms (amount %.0f); the touch is %.1f times the sum\n", anchor, sum,
                ms.back() / anchor);
    std::printf("first touch: %.2f ms; pole display bytes: %lld; peak memory %ld kB\n", ms.front(),
                qint64(shown.size()), peakKb());
    kv::framework::FormSet::setDefaultSession(nullptr);
    socat.kill();
    socat.waitForFinished(5000);
    if (const int rc = benchGoodsLine())
        return rc;
    if (const int rc = benchOrderingPages())
        return rc;
    if (const int rc = benchLightTaste())
        return rc;
    return benchTableMap();
}
