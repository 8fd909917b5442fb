// The ordering screen's goods page turned to page 400 of one kind's 10,000 goods rows at 26
// buttons a page (each button priced from the goods master); beside it, in the same run, the
// anchor: one LIMIT/OFFSET select of that page's 25 rows. Then a goods button touch with
// promotion steps A to D on a 499-line order, beside one read of those lines.
#include "bench/pos_bench/ordering.h"
#include "bench/pos_bench/benchsale.h"

#include "pos/host/salehost.h"
#include "pos/host/saleviews.h"
#include "pos/ordering/goodsbutton.h"
#include "pos/ordering/orderingpages.h"
#include "pos/ordering/orderingpromotions.h"
#include "pos/pages/buttonpage.h"
#include "tests/pos/postables.h"

#include "runtime/globals.h"
#include "runtime/sysmark.h"

#include "platform/db/cursor.h"
#include "platform/db/session.h"
#include "platform/os/clock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

using kv::db::Value;

namespace {

// Times two things on one temporary database: turning the goods page to its last page, and a
// single goods touch on a long order. The page part creates the database, fills menu and goods,
// and repeats the turn and its matching select seven times to compare medians. It then hands the
// data directory to the touch part, which adds the order and promotions in sessions of its own and
// relies on the goods rows already being there. Missed goals are only printed; the return value
// reports failures of the run.
constexpr int kRows = 10000;
// One button more than a page shows goods: the page arithmetic below uses kButtons - 1 = 25 rows a
// page.
constexpr int kButtons = 26;
// The last page, as 10000 / 25 = 400 exactly. A higher value, or fewer rows, would leave the
// anchor short of its 25 rows and fail the run.
constexpr int kPage = 400;

int fail(const QString& what)
{
    std::fprintf(stderr, "pos_bench (ordering): %s\n", qPrintable(what));
    return 1;
}

// Holds one button page and a map of form properties, which is the state a page turn reads and
// writes. It borrows the session, which must outlive it.
class BenchHost : public kv::pos::PageHost
{
public:
    explicit BenchHost(kv::db::DataSession& s) : s_(s)
    {
        page_.name = QStringLiteral("goodctn");
        // The buttons and pgtotbtn have to give the same number, so both come from kButtons.
        page_.buttons.resize(kButtons);
        props_[QStringLiteral("pgtotbtn")] = kButtons;
        props_[QStringLiteral("psqlquery")] = false;
        // Menu M1 and kind 1 are the tsmno and kpkno of the menu rows inserted by
        // benchOrderingPages; with other values the turn would look for rows that are not there.
        props_[QStringLiteral("ptsmenuno")] = QStringLiteral("M1");
        props_[QStringLiteral("ptskno")] = 1;
        // Rounds the page count up: (10000 + 24) / 25 gives 400 in whole numbers, and 10001 rows
        // would give 401.
        props_[QStringLiteral("ptsgpage")] = (kRows + kButtons - 2) / (kButtons - 1);
        page_.pager.ppmode = 3;
    }
    kv::db::DataSession& pageSession() override { return s_; }
    // A property that was never set comes back as an invalid QVariant, not as an error.
    QVariant formProp(const QString& name) const override { return props_.value(name); }
    void setFormProp(const QString& name, const QVariant& v) override { props_[name] = v; }
    kv::pos::ButtonPage* pageContainer(const QString& name) override { return name == page_.name ? &page_ : nullptr; }
    void redraw(const QStringList&) override {}
    kv::pos::ButtonPage page_;

private:
    kv::db::DataSession& s_;
    QHash<QString, QVariant> props_;
};

// A goods touch with promotion steps A to D switched on (each with an active row) on a sale
// of 499 lines; beside it the anchor, one read of those lines.
int benchGoodsTouch(const QString& data)
{
    QString e;
    {
        kv::db::DataSession s(data);
        kv::db::Transaction t(s);
        s.exec(QStringLiteral("INSERT INTO outp(tradeno, tradedate, imaxno, taxrate) VALUES('S1', '2024-06-12', 499, 5)"));
        for (int i = 1; i < 500; ++i)
            s.exec(QStringLiteral("INSERT INTO opitem(tradeno, line_no, pkno, goodno, goodname2, tradeqty, saleprice, tsmno, tsgno) "
                                  "VALUES('S1', ?, ?, 'P00001', 'x', 1, 20, 'M1', ?)"),
                   {Value::number(i), Value::integer(i), Value::number(i % 3 + 1)});
        // The four tables share these columns, so one statement serves them all. The dates span
        // 2024 and the hours the whole day, which keeps the rows active at the clock time set
        // below.
        for (const char* table : {"promotion3", "promotion1", "promotion2", "promotion4"})
            s.exec(QStringLiteral("INSERT INTO %1(tsmno, gpkno, begdate, enddate, beghour, begmin, endhour, endmin, promdis) "
                                  "VALUES('M1', 1, '2024-01-01', '2024-12-31', 0, 0, 23, 59, 95)")
                       .arg(QString::fromLatin1(table)));
        // These updates have no WHERE and reach every row of their table. The tradeqty of 1000 is
        // well above the 499 units on the order.
        s.exec(QStringLiteral("UPDATE promotion2 SET tsmno2 = 'M1', gpkno2 = 2, tradeqty = 1000, tradeqty2 = 1"));
        s.exec(QStringLiteral("UPDATE promotion4 SET dstype = 2, setamo = 100"));
        if (!t.commit())
            return fail(t.error());
    }
    kv::runtime::putMark(QStringLiteral("8"), 362, QStringLiteral("1111"));
    // Fixes the time at noon on the sale's own date, inside the promotion dates; with the real
    // clock the rows would count as expired after 2024. It has to come before the touch.
    kv::os::Clock::set(QDateTime(QDate(2024, 6, 12), QTime(12, 0)));
    kv::db::DataSession session(data);
    if (!session.openTable(QStringLiteral("goods"), {}, &e))
        return fail(e);
    QString linesView;
    if (!kvbench::openBenchSale(session, QStringLiteral("S1"), &linesView, &e))
        return fail(e);
    kvbench::BenchSaleHost host(session, QStringLiteral("S1"));
    QElapsedTimer t;
    t.start();
    // Timed once, not as a median, because the touch works on the order and a second one would
    // start from a different state. P00001 is the goods that the 499 lines already hold.
    if (!kv::pos::goodsButtonTouch(host, {QStringLiteral("P00001"), QStringLiteral("品1"), QStringLiteral("M1"), 1, 1, 0},
                                   kv::pos::orderingPromotions))
        return fail(QStringLiteral("the touch failed"));
    const double touch = t.nsecsElapsed() / 1e6;
    t.restart();
    kv::db::Cursor* c = session.query(QStringLiteral("SELECT * FROM opitem WHERE tradeno = 'S1'"), {}, QStringLiteral("anchor"), &e);
    if (!c)
        return fail(e);
    // Counted after the touch, so the line count printed below is what the table then holds and
    // not an assumed 499.
    int n = 0;
    for (bool more = c->goTop() && !c->eof(); more; more = c->skip() && !c->eof())
        ++n;
    session.close(QStringLiteral("anchor"));
    const double anchor = t.nsecsElapsed() / 1e6;
    std::printf("goods touch with promotions A-D on a %d-line order: %.2f ms (goal under 50 ms: %s)\n", n, touch,
                touch < 50 ? "met" : "missed");
    std::printf("read of those lines: %.3f ms; the touch is %.1f times it (goal within 5: %s)\n", anchor, touch / anchor,
                touch <= 5 * anchor ? "met" : "missed");
    return 0;
}

} // namespace

int benchOrderingPages()
{
    QTemporaryDir dir;
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir.path());
    QDir().mkpath(QStringLiteral("data"));
    QString e;
    if (!kvtest::makePosDatabase(dir.filePath(QStringLiteral("data")), &e))
        return fail(e);
    {
        kv::db::DataSession s(dir.filePath(QStringLiteral("data")));
        kv::db::Transaction t(s);
        // The menu row and the goods row get different prices, so the two sources can be told
        // apart: row 9976, the first on page 400, has 86 on the menu and 46 in the goods master.
        for (int i = 1; i <= kRows; ++i) {
            const QString goodno = QStringLiteral("P%1").arg(i, 5, 10, QLatin1Char('0'));
            s.exec(QStringLiteral("INSERT INTO tsmmg(tsmno, kpkno, pkno, line_no, goodno, goodname2, listprice) "
                                  "VALUES('M1', 1, ?, ?, ?, ?, ?)"),
                   {Value::integer(i), Value::number(i), Value::text(goodno), Value::text(QStringLiteral("品%1").arg(i)),
                    Value::number(10 + i % 90)});
            s.exec(QStringLiteral("INSERT INTO goods(goodno, goodname, listprice) VALUES(?, ?, ?)"),
                   {Value::text(goodno), Value::text(goodno), Value::number(20 + i % 50)});
        }
        // The kind the 10,000 rows belong to: its pkno 1 is their kpkno.
        s.exec(QStringLiteral("INSERT INTO tsmmk(tsmno, pkno, line_no, mkdname) VALUES('M1', 1, 1, 'K')"));
        if (!t.commit())
            return fail(t.error());
    }
    kv::db::DataSession session(dir.filePath(QStringLiteral("data")));
    if (!session.openTable(QStringLiteral("goods"), {}, &e)) // the host keeps the master open
        return fail(e);
    kv::runtime::globals().assign(QStringLiteral("lcFont_Default_mark"), Value::text(QStringLiteral("1")),
                                  kv::runtime::Scope::Working);
    BenchHost host(session);
    std::vector<double> turns, anchors;
    int shown = 0;
    for (int run = 0; run < 7; ++run) {
        // The turn moves the page number on, so it is set back to 399 before each run; Next then
        // lands on page 400 every time. This stays outside the timer.
        host.setFormProp(QStringLiteral("ptsgpagen"), kPage - 1);
        QElapsedTimer t;
        t.start();
        if (!kv::pos::pagerClick(host, QStringLiteral("goodctn"), kv::pos::Turn::Next))
            return fail(QStringLiteral("the turn failed"));
        turns.push_back(t.nsecsElapsed() / 1e6);
        // Kept from the last run for the printed line only; it is not checked.
        shown = host.page_.shownButtons();

        t.restart();
        // The same page straight from the table: 25 rows after skipping 25 * 399 = 9975, that is
        // line_no 9976 to 10000. Without the ORDER BY, the rows behind LIMIT and OFFSET would not
        // be defined.
        kv::db::Cursor* c = session.query(QStringLiteral("SELECT tsmno, kpkno, pkno, line_no, goodno, goodname2, listprice "
                                                         "FROM tsmmg WHERE tsmno = ? AND kpkno = ? "
                                                         "ORDER BY line_no LIMIT ? OFFSET ?"),
                                          {Value::text(QStringLiteral("M1")), Value::number(1), Value::integer(kButtons - 1),
                                           Value::integer(qint64(kButtons - 1) * (kPage - 1))},
                                          QStringLiteral("anchor"), &e);
        if (!c)
            return fail(e);
        int n = 0;
        for (bool more = c->goTop() && !c->eof(); more; more = c->skip() && !c->eof())
            ++n;
        session.close(QStringLiteral("anchor"));
        anchors.push_back(t.nsecsElapsed() / 1e6);
        // A short read would make the anchor too cheap and the ratio meaningless, so it ends the
        // run.
        if (n != kButtons - 1)
            return fail(QStringLiteral("the anchor read %1 rows").arg(n));
    }
    std::sort(turns.begin(), turns.end());
    std::sort(anchors.begin(), anchors.end());
    // With seven runs, index 3 is the middle one, so a slow first turn does not count.
    const double turn = turns[turns.size() / 2], anchor = anchors[anchors.size() / 2];
    std::printf("goods page turn to page %d of %d rows (N %d): %.2f ms (goal under 30 ms: %s), %d buttons\n", kPage,
                kRows, kButtons, turn, turn < 30 ? "met" : "missed", shown);
    std::printf("LIMIT/OFFSET select of that page: %.3f ms; the turn is %.1f times it (goal within 3: %s)\n", anchor,
                turn / anchor, turn <= 3 * anchor ? "met" : "missed");
    // Runs while the temporary directory still exists, and its result becomes the result of the
    // whole part.
    const int rc = benchGoodsTouch(dir.filePath(QStringLiteral("data")));
    QDir::setCurrent(old);
    return rc;
}
