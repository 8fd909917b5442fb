// A light taste press on an attached line of the last set meal of a 500-line order (100 set
// meals of a main line and four attached lines; 30 tastes), which walks the lines for the
// bundle and the totals; beside it, in the same run, one read of those lines.
#include "bench/pos_bench/lighttaste.h"
#include "bench/pos_bench/benchsale.h"

#include "pos/host/salehost.h"
#include "pos/host/saleviews.h"
#include "pos/light/lighttaste.h"
#include "pos/light/lighttastebutton.h"
#include "pos/sale/salelines.h"
#include "tests/pos/tablemaptables.h"

#include "runtime/globals.h"

#include "platform/db/cursor.h"
#include "platform/db/session.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

using kv::db::Value;

namespace {

// Fills a temporary database with one order, opens its sale views, fills the taste page and then
// alternates a timed press with a timed read of the same order, seven times over. One host object
// serves the press as both sale and page, over a single session and a single set of properties.
// The page has to be filled before the first press, and the line cursor has to be put back on the
// pressed line before each one. The medians are compared and printed; a missed goal does not make
// the function fail.
constexpr int kMeals = 100;
// Attached lines per meal, not counting the main line, so a meal has five lines and the order 100
// * 5 = 500.
constexpr int kAttached = 4;

int fail(const QString& what)
{
    std::fprintf(stderr, "pos_bench (light taste): %s\n", qPrintable(what));
    return 1;
}

// Plays both roles the press asks for. hostProp and formProp read the same map, so a value written
// through setFormProp is seen from the sale side too.
class Host : public kv::pos::SaleHost, public kv::pos::PageHost
{
public:
    explicit Host(kv::db::DataSession& s) : s_(s)
    {
        page_.name = QStringLiteral("menuctn");
        // The button count has to agree with pmtotbtn below; change the two together.
        page_.buttons.resize(6);
        props_[QStringLiteral("pmtotbtn")] = 6;
        props_[QStringLiteral("psqlquery")] = false;
    }
    kv::db::DataSession& saleSession() override { return s_; }
    QVariant hostProp(const QString& name) const override { return props_.value(name); }
    kv::db::Value boxValue(const QString& name) const override { return boxes_.value(name); }
    void setBoxValue(const QString& name, const kv::db::Value& v) override { boxes_[name] = v; }
    void focusBox(const QString&) override {}
    void clickHook(const QString&) override {}
    void refreshGrid() override {}
    void showPhoto(const QString&) override {}
    kv::pos::SerialPortControl* serialControl(const QString&) override { return nullptr; }
    kv::db::DataSession& pageSession() override { return s_; }
    QVariant formProp(const QString& name) const override { return props_.value(name); }
    void setFormProp(const QString& name, const QVariant& v) override { props_[name] = v; }
    // Knows the one page by its name and answers null for any other; the pointer stays valid as
    // long as the host lives.
    kv::pos::ButtonPage* pageContainer(const QString& name) override { return name == page_.name ? &page_ : nullptr; }
    void redraw(const QStringList&) override {}
    kv::pos::ButtonPage page_;

private:
    kv::db::DataSession& s_;
    QHash<QString, QVariant> props_;
    QHash<QString, kv::db::Value> boxes_;
};

} // namespace

int benchLightTaste()
{
    QTemporaryDir dir;
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir.path());
    const QString data = dir.filePath(QStringLiteral("data"));
    QDir().mkpath(data);
    QString e;
    // The light taste setup works on the database the first call makes, so the order of the two
    // matters; a failure of the first skips the second.
    if (!kvtest::makePosDatabase(data, &e) || !kvtest::useLightTaste(data, &e))
        return fail(e);
    {
        kv::db::DataSession s(data);
        kv::db::Transaction t(s);
        s.exec(QStringLiteral("INSERT INTO outp(tradeno, tradedate, taxrate) VALUES('L1', '2024-06-12', 5)"));
        for (int i = 1; i <= 30; ++i)
            s.exec(QStringLiteral("INSERT INTO taste(tasteno, taname, taprice) VALUES(?, ?, ?)"),
                   {Value::text(QStringLiteral("T%1").arg(i, 2, 10, QLatin1Char('0'))), Value::text(QStringLiteral("味%1").arg(i)),
                    Value::number(i % 5)});
        int key = 0;
        // Keys run on through the meals while bpkno holds the meal number, which ties the five
        // lines together: meal 1 has keys 1 to 5 and meal 100 has 496 to 500. The first line of
        // each carries the price of 100, the attached ones 0. All start with taste T01, so T02 is
        // free for the press to add.
        for (int m = 1; m <= kMeals; ++m)
            for (int a = 0; a <= kAttached; ++a) {
                ++key;
                s.exec(QStringLiteral("INSERT INTO opitem(tradeno, line_no, pkno, bpkno, okind, goodname2, tradeqty, "
                                      "saleprice, saleprice2, omemo, oaddpri) VALUES('L1', ?, ?, ?, ?, ?, 1, ?, ?, ',T01', 1)"),
                       {Value::number(key), Value::integer(key), Value::number(m),
                        Value::text(a == 0 ? QString() : QStringLiteral("附")),
                        Value::text(a == 0 ? QStringLiteral("套餐") : QStringLiteral("-內容")), Value::number(a == 0 ? 100 : 0),
                        Value::number(a == 0 ? 100 : 0)});
            }
        if (!t.commit())
            return fail(t.error());
    }
    kv::db::DataSession session(data);
    QString linesView;
    if (!kvbench::openBenchSale(session, QStringLiteral("L1"), &linesView, &e))
        return fail(e);
    Host host(session);
    if (!kv::pos::fillLightTastePage(host))
        return fail(QStringLiteral("the taste page did not fill"));
    // Works on the cursor of the open view, which openBenchSale must have opened; the session has
    // to outlive this object.
    kv::pos::SaleLines lines(*session.cursor(QStringLiteral("opitem_v")));
    std::vector<double> presses, anchors;
    // The count must stay odd: each press toggles T02, so it is on after runs 1, 3, 5 and 7, as
    // the check after the loop expects. An odd count also gives a true middle value for the
    // median.
    for (int run = 0; run < 7; ++run) {
        if (!lines.goToKey(kMeals * (kAttached + 1))) // the last attached line
            return fail(QStringLiteral("no last line"));
        QElapsedTimer t;
        t.start();
        if (!kv::pos::lightTastePress(host, host, 2))
            return fail(QStringLiteral("the press failed"));
        presses.push_back(t.nsecsElapsed() / 1e6);

        t.restart();
        // Reads the table itself under an alias of its own, apart from the view the press works
        // on. The alias is closed in each run so that the next can use it again, and here the
        // closing is part of the time.
        kv::db::Cursor* c = session.query(QStringLiteral("SELECT * FROM opitem WHERE tradeno = 'L1'"), {},
                                          QStringLiteral("anchor"), &e);
        if (!c)
            return fail(e);
        int n = 0;
        for (bool more = c->goTop() && !c->eof(); more; more = c->skip() && !c->eof())
            ++n;
        session.close(QStringLiteral("anchor"));
        anchors.push_back(t.nsecsElapsed() / 1e6);
        // Also shows that the presses neither added nor removed order lines in the table.
        if (n != kMeals * (kAttached + 1))
            return fail(QStringLiteral("the anchor read %1 lines").arg(n));
    }
    // The press did its work: the pressed line holds the taste toggled an odd number of times.
    if (!lines.goToKey(kMeals * (kAttached + 1)) || !lines.text(QStringLiteral("omemo")).contains(QStringLiteral("T02")))
        return fail(QStringLiteral("the press left the line's tastes as they were"));
    std::sort(presses.begin(), presses.end());
    std::sort(anchors.begin(), anchors.end());
    // Index 7 / 2 = 3 is the fourth of seven sorted times, so one slow first run does not move the
    // result.
    const double press = presses[presses.size() / 2], anchor = anchors[anchors.size() / 2];
    std::printf("light taste press on an attached line of a %d-line order: %.2f ms (goal under 50 ms: %s)\n",
                kMeals * (kAttached + 1), press, press < 50 ? "met" : "missed");
    std::printf("read of those lines: %.3f ms; the press is %.1f times it (goal within 5: %s)\n", anchor, press / anchor,
                press <= 5 * anchor ? "met" : "missed");
    QDir::setCurrent(old);
    return 0;
}
