// The light ordering screen on the host window offscreen: the widgets' names and classes,
// the pager's captions in both languages, and touches on a menu, a goods button and the
// pager reaching the page logic, the open sale and the grid.
#include "posfixture.h"
#include "tablemaptables.h"

#include "pos/host/poshost.h"
#include "pos/views/lightview.h"

#include "platform/db/cursor.h"

#include <QLabel>
#include <QTableView>
#include <QTest>

using namespace kvtest;
using kv::pos::PosHost;

class TestLightView : public QObject
{
    Q_OBJECT

    std::unique_ptr<PosFixture> f_;
    // Declared after the fixture and so destroyed before it, because the host works on the
    // fixture's session; cleanup() keeps the same order.
    std::unique_ptr<PosHost> host_;

    // Clicks the widget passed in, not the button around it. The part matters: `Shape1` or
    // `Shape3` carries out the button's action, while a menu's `gname` just presses it.
    static void touch(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
    // Opens S1 and shows the screen with 3 menu places and 4 goods places. A page shows one entry
    // fewer than its places, so two menus and three goods.
    void start()
    {
        host_ = std::make_unique<PosHost>();
        QString e;
        QVERIFY2(host_->openSale(QStringLiteral("S1"), &e), qPrintable(e));
        host_->addLightScreen(3, 4);
        host_->form1()->resize(900, 700);
        host_->form1()->show();
    }
    // Names on the buttons not hidden, in button order. isHidden() reads the button's own flag, so
    // a parent that is not on screen does not empty the list.
    QStringList shown(kv::pos::PageView* v)
    {
        QStringList out;
        for (int i = 1; i <= v->count(); ++i)
            if (!v->button(i)->isHidden())
                out << v->button(i)->gname()->text();
        return out;
    }

private slots:
    void init()
    {
        f_ = std::make_unique<PosFixture>();
        // The session is closed before the tables in its directory are set up, and a new one is
        // opened on the result.
        f_->session.reset();
        QString e;
        QVERIFY2(useLightTables(f_->path(QStringLiteral("data")), &e), qPrintable(e));
        f_->session = std::make_unique<kv::db::DataSession>(f_->path(QStringLiteral("data")));
        kv::framework::FormSet::setDefaultSession(f_->session.get());
        f_->sale(QStringLiteral("S1"), 0);
        // Three menus where a page shows two, so the menu pager is needed.
        for (int m = 1; m <= 3; ++m)
            f_->insert(QStringLiteral("tsmenu"), {{QStringLiteral("tsmno"), Value::text(QStringLiteral("M%1").arg(m))},
                                                  {QStringLiteral("tsmname"), Value::text(QStringLiteral("菜單%1").arg(m))},
                                                  {QStringLiteral("showmk"), Value::number(1)},
                                                  {QStringLiteral("tindex"), Value::number(m)}});
        // Goods go under M1 alone, priced 10 to 50 by number. Five of them make a page of three
        // and a page of two.
        for (int i = 1; i <= 5; ++i)
            f_->insert(QStringLiteral("tsmenui"), {{QStringLiteral("tsmno"), Value::text(QStringLiteral("M1"))},
                                                   {QStringLiteral("pkno"), Value::number(i)},
                                                   {QStringLiteral("goodname"), Value::text(QStringLiteral("商品%1").arg(i))},
                                                   {QStringLiteral("tiindex"), Value::number(i)},
                                                   {QStringLiteral("saleprice"), Value::number(10 * i, 4)}});
    }
    void cleanup()
    {
        host_.reset();
        f_.reset();
    }

    // One row per language; `english` also serves as the expected answer for the bold and Arial
    // checks.
    void pagerCaptions_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("back");
        QTest::addColumn<QString>("next");
        QTest::newRow("Chinese") << false << "上頁" << "下頁";
        QTest::newRow("English: bold Arial") << true << "PgUp" << "PgDn";
    }
    void pagerCaptions()
    {
        QFETCH(bool, english);
        QFETCH(QString, back);
        QFETCH(QString, next);
        // Must come before start(), so that the screen is built with the mark already set.
        if (english)
            PosFixture::mark(QStringLiteral("0"), 97, QStringLiteral("!"));
        start();
        kv::pos::LightScreenView* v = host_->lightScreen();
        QVERIFY(v);
        // The widget class differs from the class name the screen reports, so the name is checked
        // through the `kvclass` property.
        QCOMPARE(v->menus()->pager()->property("kvclass").toString(), QStringLiteral("pointbtnt"));
        auto* backLabel = v->goods()->pager()->backbtn()->findChild<QLabel*>();
        QCOMPARE(backLabel->text(), back);
        QCOMPARE(v->goods()->pager()->nextbtn()->findChild<QLabel*>()->text(), next);
        QCOMPARE(backLabel->font().bold(), english);
        // The cast gives null for another class, so this checks the button type as well as its
        // presence.
        QVERIFY(qobject_cast<kv::pos::tmenubtn*>(v->menus()->button(1)));
        auto* g = qobject_cast<kv::pos::tgmenubtn*>(v->goods()->button(4));
        QVERIFY(g);
        QCOMPARE(g->Shape3()->objectName(), QStringLiteral("Shape3"));
        // Button 4 has its widget and name before a menu has been touched, although a full page
        // shows three goods.
        QCOMPARE(v->goods()->button(4)->objectName(), QStringLiteral("gbtn4"));
        QCOMPARE(v->menus()->button(1)->lineWidth(), 3);
        QCOMPARE(v->menus()->button(1)->gname()->font().family() == u"Arial", english);
    }

    // The menu page filled by the host; a menu touch shows its goods with their prices, a
    // goods touch adds the line, a turn moves the grid's active row down.
    void touches()
    {
        start();
        kv::pos::LightScreenView* v = host_->lightScreen();
        // The third menu waits on the second page, which is why the pager must be visible.
        QCOMPARE(shown(v->menus()), (QStringList{QStringLiteral("菜單1"), QStringLiteral("菜單2")}));
        QVERIFY(!v->menus()->pager()->isHidden());
        touch(v->menus()->button(1)->Shape1());
        QCOMPARE(shown(v->goods()), (QStringList{QStringLiteral("商品1"), QStringLiteral("商品2"), QStringLiteral("商品3")}));
        // A touch on a menu's name only presses it: the goods page stays.
        touch(v->menus()->button(2)->gname());
        QCOMPARE(v->menus()->button(2)->frameShadow(), QFrame::Sunken);
        // M2 looks pressed, yet the page still records M1 as the chosen menu.
        QCOMPARE(host_->prop(QStringLiteral("ptsmenuno")).toString(), QStringLiteral("M1"));
        auto* g = qobject_cast<kv::pos::tgmenubtn*>(v->goods()->button(2));
        // Item 2 costs 10 * 2, shown with the currency prefix and no decimals.
        QCOMPARE(g->gprice()->text(), QStringLiteral("NT$20"));
        touch(g->Shape3());
        kv::db::Cursor* lines = f_->session->cursor(QStringLiteral("opitem_v"));
        // The eof check makes sure there is a line to read before its fields are compared.
        QVERIFY(lines->goTop() && !lines->eof());
        QCOMPARE(lines->field(u"goodname2").toText().trimmed(), QStringLiteral("商品2"));
        QCOMPARE(lines->field(u"saleprice").toDouble(), 20.0);
        QCOMPARE(host_->grid()->model()->rowCount(), 1);
        QWidget* browse = host_->control(QStringLiteral("xbrowse1"));
        // Remembered before the turn, so the test checks a move of one row whatever the starting
        // row is.
        const int row = browse->property("pActiverow").toInt();
        touch(v->goods()->pager()->nextbtn());
        QCOMPARE(shown(v->goods()), (QStringList{QStringLiteral("商品4"), QStringLiteral("商品5")}));
        QCOMPARE(browse->property("pActiverow").toInt(), row + 1);
    }

    // The host's dialogs are stand-ins registered on the host: the quantity pad of a picture
    // button, the flavour sets and the companion choice answer through the press's variables.
    void dialogStandIns()
    {
        PosFixture::mark(QStringLiteral("2"), 392, QStringLiteral("1"));
        PosFixture::mark(QStringLiteral("5"), 373, QStringLiteral("1"));
        PosFixture::mark(QStringLiteral("9"), 305, QStringLiteral("1"));
        // Keyed to menu M1 and item 1, the button pressed below; with this row in place the press
        // is expected to open `flavorform`.
        f_->insert(QStringLiteral("tsfset"), {{QStringLiteral("tsmno"), Value::text(QStringLiteral("M1"))},
                                              {QStringLiteral("pkno"), Value::number(1)}});
        // Ties item 1 of M1 to item 2 as its companion at a price of 5, for June 2024 and the
        // whole day.
        f_->insert(QStringLiteral("promo"),
                   {{QStringLiteral("promono"), Value::text(QStringLiteral("PR1"))}, {QStringLiteral("promtype"), Value::number(2)},
                    {QStringLiteral("tsmno"), Value::text(QStringLiteral("M1"))}, {QStringLiteral("pkno"), Value::number(1)},
                    {QStringLiteral("pbdate"), Value::date(QDate(2024, 6, 1))}, {QStringLiteral("pedate"), Value::date(QDate(2024, 6, 30))},
                    {QStringLiteral("pbtime"), Value::text(QStringLiteral("00:00"))}, {QStringLiteral("petime"), Value::text(QStringLiteral("23:59"))},
                    {QStringLiteral("mtsmno"), Value::text(QStringLiteral("M1"))}, {QStringLiteral("mpkno"), Value::number(2)},
                    {QStringLiteral("promt2"), Value::number(1)}, {QStringLiteral("mprice"), Value::number(5, 4)}});
        // exec() is compared with 1 row changed, so a setup statement that matches nothing fails
        // here and not later in the press.
        QVERIFY(f_->session->exec(QStringLiteral("UPDATE tsmenui SET goodtype = 1 WHERE pkno = 1")) == 1);
        // Noon lies inside the promotion's 00:00 to 23:59 window.
        QVERIFY(f_->session->exec(QStringLiteral("UPDATE outp SET tradetime = '12:00'")) == 1);
        QStringList opened;
        auto& g = kv::runtime::globals();
        // value() gives an empty variant for an absent argument, so a short call would show as 0
        // in the text and fail the comparison. The answer goes back through `lnTradeqty`, not the
        // return value.
        PosHost::registerDialog(QStringLiteral("qtyadd"), [&](const QVariantList& args) {
            opened << QStringLiteral("qtyadd(%1,%2,%3)").arg(args.value(0).toInt()).arg(args.value(1).toInt()).arg(args.value(2).toInt());
            g.set(QStringLiteral("lnTradeqty"), Value::number(2));
            return QVariant();
        });
        // Answers with four variables: the taste flag, the padded code list, the name for the
        // line's remark and an addition of 5 to the price.
        PosHost::registerDialog(QStringLiteral("flavorform"), [&](const QVariantList&) {
            opened << QStringLiteral("flavorform");
            g.set(QStringLiteral("lTastemark"), Value::logical(true));
            g.set(QStringLiteral("lcTemp_memo"), Value::text(QStringLiteral(",T01       ")));
            g.set(QStringLiteral("lcTemp_memon"), Value::text(QStringLiteral("少冰")));
            g.set(QStringLiteral("lnTemp_oaddprice"), Value::number(5));
            return QVariant();
        });
        // Names the promotion inserted above, which leads the press to the companion line.
        PosHost::registerDialog(QStringLiteral("getpromo"), [&](const QVariantList&) {
            opened << QStringLiteral("getpromo");
            g.set(QStringLiteral("lcPromono"), Value::text(QStringLiteral("PR1")));
            return QVariant();
        });
        start();
        kv::pos::LightScreenView* v = host_->lightScreen();
        touch(v->menus()->button(1)->Shape1());
        // The container counts from 0 and the view from 1, so buttons[0] is button(1). The flag is
        // set by hand after the menu touch has filled the page, and refresh() carries it to the
        // widget.
        host_->pageContainer(QStringLiteral("goodctn"))->buttons[0].props[QStringLiteral("pimgmk")] = true;
        v->refresh();
        QVERIFY(!qobject_cast<kv::pos::tgmenubtn*>(v->goods()->button(1))->Image1()->isHidden());
        touch(qobject_cast<kv::pos::tgmenubtn*>(v->goods()->button(1))->Shape3());
        // The list fixes the order as well as the calls: quantity first, then flavour, then
        // companion.
        QCOMPARE(opened, (QStringList{QStringLiteral("qtyadd(113,447,1)"), QStringLiteral("flavorform"), QStringLiteral("getpromo")}));
        kv::db::Cursor* lines = f_->session->cursor(QStringLiteral("opitem_v"));
        QVERIFY(lines->goTop() && !lines->eof());
        QCOMPARE(lines->field(u"tradeqty").toDouble(), 2.0);
        // 10 for item 1 plus the flavour's 5. This is the price of one piece, so the quantity of 2
        // does not enter it.
        QCOMPARE(lines->field(u"saleprice").toDouble(), 15.0);
        QCOMPARE(lines->field(u"rem").toText().trimmed(), QStringLiteral("少冰"));
        // The companion must follow as a line of its own.
        QVERIFY(lines->skip() && !lines->eof());
        QCOMPARE(lines->field(u"goodname2").toText().trimmed(), QStringLiteral("商品2"));
        // The promotion's 5 replaces item 2's menu price of 20.
        QCOMPARE(lines->field(u"saleprice").toDouble(), 5.0);
        QCOMPARE(host_->grid()->model()->rowCount(), 2);
    }
};

// Creates the QApplication that the host's widgets need.
QTEST_MAIN(TestLightView)
#include "tst_lightview.moc"
