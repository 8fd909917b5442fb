// The ordering screen's goods page turned to page 400 of one kind's 10,000 goods rows at 26
// buttons a page (each button priced from the goods master); beside it, in the same run, the
// anchor: one LIMIT/OFFSET select of that page's 25 rows.
#include "bench/pos_bench/ordering.h"

#include "pos/ordering/orderingpages.h"
#include "pos/pages/buttonpage.h"
#include "tests/pos/postables.h"

#include "runtime/globals.h"

#include "platform/db/cursor.h"
#include "platform/db/session.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

using kv::db::Value;

namespace {

constexpr int kRows = 10000;
constexpr int kButtons = 26;
constexpr int kPage = 400;

int fail(const QString& what)
{
    std::fprintf(stderr, "pos_bench (ordering): %s\n", qPrintable(what));
    return 1;
}

class BenchHost : public kv::pos::PageHost
{
public:
    explicit BenchHost(kv::db::DataSession& s) : s_(s)
    {
        page_.name = QStringLiteral("goodctn");
        page_.buttons.resize(kButtons);
        props_[QStringLiteral("pgtotbtn")] = kButtons;
        props_[QStringLiteral("psqlquery")] = false;
        props_[QStringLiteral("ptsmenuno")] = QStringLiteral("M1");
        props_[QStringLiteral("ptskno")] = 1;
        props_[QStringLiteral("ptsgpage")] = (kRows + kButtons - 2) / (kButtons - 1);
        page_.pager.ppmode = 3;
    }
    kv::db::DataSession& pageSession() override { return s_; }
    QVariant formProp(const QString& name) const override { return props_.value(name); }
    void setFormProp(const QString& name, const QVariant& v) override { props_[name] = v; }
    kv::pos::ButtonPage* pageContainer(const QString& name) override { return name == page_.name ? &page_ : nullptr; }
    void redraw(const QStringList&) override {}
    kv::pos::ButtonPage page_;

private:
    kv::db::DataSession& s_;
    QHash<QString, QVariant> props_;
};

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
        for (int i = 1; i <= kRows; ++i) {
            const QString goodno = QStringLiteral("P%1").arg(i, 5, 10, QLatin1Char('0'));
            s.exec(QStringLiteral("INSERT INTO tsmmg(tsmno, kpkno, pkno, line_no, goodno, goodname2, listprice) "
                                  "VALUES('M1', 1, ?, ?, ?, ?, ?)"),
                   {Value::integer(i), Value::number(i), Value::text(goodno), Value::text(QStringLiteral("品%1").arg(i)),
                    Value::number(10 + i % 90)});
            s.exec(QStringLiteral("INSERT INTO goods(goodno, goodname, listprice) VALUES(?, ?, ?)"),
                   {Value::text(goodno), Value::text(goodno), Value::number(20 + i % 50)});
        }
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
        host.setFormProp(QStringLiteral("ptsgpagen"), kPage - 1);
        QElapsedTimer t;
        t.start();
        if (!kv::pos::pagerClick(host, QStringLiteral("goodctn"), kv::pos::Turn::Next))
            return fail(QStringLiteral("the turn failed"));
        turns.push_back(t.nsecsElapsed() / 1e6);
        shown = host.page_.shownButtons();

        t.restart();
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
        if (n != kButtons - 1)
            return fail(QStringLiteral("the anchor read %1 rows").arg(n));
    }
    std::sort(turns.begin(), turns.end());
    std::sort(anchors.begin(), anchors.end());
    const double turn = turns[turns.size() / 2], anchor = anchors[anchors.size() / 2];
    std::printf("goods page turn to page %d of %d rows (N %d): %.2f ms (goal under 30 ms: %s), %d buttons\n", kPage,
                kRows, kButtons, turn, turn < 30 ? "met" : "missed", shown);
    std::printf("LIMIT/OFFSET select of that page: %.3f ms; the turn is %.1f times it (goal within 3: %s)\n", anchor,
                turn / anchor, turn <= 3 * anchor ? "met" : "missed");
    QDir::setCurrent(old);
    return 0;
}
