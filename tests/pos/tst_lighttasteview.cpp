// The light screen's taste page on the host window offscreen: the buttons show what the fill
// left, a touch toggles the taste on the current line, the pager turns and carries its
// English captions.
#include "orderingfixture.h"
#include "tablemaptables.h"

#include "pos/host/poshost.h"
#include "pos/views/lighttasteview.h"

#include "platform/db/cursor.h"

#include <QLabel>
#include <QTableView>
#include <QTest>

using namespace kvtest;

// Clicks through the taste page on a real host window and checks the widgets, the sale line and
// the working taste list together. init() prepares a sale with two lines and seven tastes, then
// replaces the fixture's session with one opened after the taste table is set up. The single test
// fills the page, toggles a taste, changes the grid row and turns the page in that order, and its
// later checks build on the state left by the earlier steps.
class TestLightTasteView : public QObject
{
    Q_OBJECT

    std::unique_ptr<PosFixture> f_;

    // Clicks the centre of exactly the widget passed in, so the caller decides which part of a
    // button is hit: `Shape1` toggles the taste, `gname` does not.
    static void touch(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

private slots:
    void init()
    {
        f_ = std::make_unique<PosFixture>();
        f_->sale(QStringLiteral("S1"), 20, 5);
        f_->insert(QStringLiteral("opitem"), {{QStringLiteral("tradeno"), Value::text(QStringLiteral("S1"))},
                                              {QStringLiteral("pkno"), Value::integer(1)},
                                              {QStringLiteral("bpkno"), Value::number(1)},
                                              {QStringLiteral("goodname2"), Value::text(QStringLiteral("麵"))},
                                              {QStringLiteral("tradeqty"), Value::number(1, 3)},
                                              {QStringLiteral("saleprice2"), Value::number(50, 4)},
                                              {QStringLiteral("saleprice"), Value::number(50, 4)}});
        f_->insert(QStringLiteral("opitem"), {{QStringLiteral("tradeno"), Value::text(QStringLiteral("S1"))},
                                              {QStringLiteral("pkno"), Value::integer(2)},
                                              {QStringLiteral("bpkno"), Value::number(2)},
                                              {QStringLiteral("goodname2"), Value::text(QStringLiteral("飯"))},
                                              {QStringLiteral("tradeqty"), Value::number(1, 3)},
                                              {QStringLiteral("omemo"), Value::text(QStringLiteral(",T2"))}});
        QString e;
        QVERIFY2(useLightTaste(f_->path(QStringLiteral("data")), &e), qPrintable(e));
        // The assignment below destroys the old session, so the form set must let go of it first
        // and is then given the new one.
        kv::framework::FormSet::setDefaultSession(nullptr);
        f_->session = std::make_unique<kv::db::DataSession>(f_->path(QStringLiteral("data")));
        kv::framework::FormSet::setDefaultSession(f_->session.get());
        // The look defaults a host declares: a pale yellow button, captions at 12 points.
        auto& g = kv::runtime::globals();
        // Packed as red + green * 256 + blue * 65536: 255, 255 and 192 make 12648447.
        g.assign(QStringLiteral("lnTmbtn_default_color"), Value::number(255 + 255 * 256 + 192 * 65536), kv::runtime::Scope::Working);
        g.assign(QStringLiteral("lcFont_Default_name"), Value::text(QStringLiteral("Noto Sans CJK TC")), kv::runtime::Scope::Working);
        g.assign(QStringLiteral("lnFont_Default_size"), Value::number(12), kv::runtime::Scope::Working);
        // Read with i - 1: T1 adds 10, T2 takes off 5 and the rest are free, which gives one
        // caption of each sign.
        const double prices[] = {10, -5, 0, 0, 0, 0, 0};
        const QStringList names{QStringLiteral("加辣"), QStringLiteral("去冰"), QStringLiteral("少糖"), QStringLiteral("不要蔥"),
                                QStringLiteral("加蛋"), QStringLiteral("多醬"), QStringLiteral("半糖")};
        // Seven tastes at five to a page put T1 to T5 on the first page and T6 and T7 on the
        // second. Single digits are enough for the codes to sort in number order.
        for (int i = 1; i <= 7; ++i)
            f_->insert(QStringLiteral("taste"), {{QStringLiteral("tasteno"), Value::text(QStringLiteral("T%1").arg(i))},
                                                 {QStringLiteral("taname"), Value::text(names[i - 1])},
                                                 {QStringLiteral("taprice"), Value::number(prices[i - 1], 4)}});
    }
    // The host is local to the test and already gone here, so the session can be released with the
    // fixture.
    void cleanup() { f_.reset(); }

    void pageOnHost()
    {
        kv::pos::PosHost host;
        QString e;
        QVERIFY2(host.openSale(QStringLiteral("S1"), &e), qPrintable(e));
        kv::pos::LightTastePageView* view = host.addLightTastePage(6);
        QVERIFY(view);
        host.form1()->resize(900, 700);
        host.form1()->show();
        // View buttons count from 1. The cast gives null for another widget class, so the check
        // below also proves the class.
        auto* b1 = qobject_cast<kv::pos::tamenubtn*>(view->button(1));
        auto* b2 = qobject_cast<kv::pos::tamenubtn*>(view->button(2));
        QVERIFY(b1 && b2);
        QCOMPARE(b1->gname()->text(), QStringLiteral("加辣"));
        // A positive price gets an explicit plus sign; a negative one shows its own minus.
        QCOMPARE(b1->gprice()->text(), QStringLiteral("+10"));
        QCOMPARE(b2->gprice()->text(), QStringLiteral("-5"));
        QVERIFY(!view->pager()->isHidden());
        // The argument picks the side: false for the back caption, true for the next one.
        QCOMPARE(view->pagerCaption(false)->text(), QStringLiteral("上頁"));

        touch(b1->Shape1());
        QCOMPARE(b1->frameShadow(), QFrame::Sunken);
        QVERIFY(!b1->selimg()->isHidden());
        QVERIFY(b2->selimg()->isHidden());
        kv::db::Cursor* lines = f_->session->cursor(QStringLiteral("opitem_v"));
        QCOMPARE(lines->field(QStringLiteral("omemo")).toText(), QStringLiteral(",T1"));
        QCOMPARE(lines->field(QStringLiteral("saleprice")).toDouble(), 60.0);
        touch(b1->gname()); // the name only redraws
        QCOMPARE(b1->frameShadow(), QFrame::Sunken);

        // Choosing the second row in the grid shows that line's tastes.
        host.grid()->setCurrentIndex(host.grid()->model()->index(1, 0));
        QCOMPARE(lines->field(QStringLiteral("pkno")).toInt(), qint64(2));
        QCOMPARE(b1->frameShadow(), QFrame::Raised);
        QCOMPARE(b2->frameShadow(), QFrame::Sunken);
        // The line stores a bare ",T2", while the working list pads the code to ten characters
        // after the comma.
        QCOMPARE(kv::runtime::globals().text(QStringLiteral("lcGnow_omemo")), QStringLiteral(",T2        "));

        // Set while the page is already up in Chinese, so the English captions must come from the
        // redraw that the page turn causes.
        PosFixture::mark(QStringLiteral("0"), 97, QStringLiteral("!"));
        touch(view->pager()->nextbtn());
        // The same button widget is reused: `b1` now shows T6, the first taste of page two.
        QCOMPARE(b1->gname()->text(), QStringLiteral("多醬"));
        QCOMPARE(b1->gname()->font().family(), QStringLiteral("Arial"));
        QLabel* next = view->pagerCaption(true);
        QCOMPARE(next->text(), QStringLiteral("PgDn"));
        QVERIFY(next->font().bold());
        QCOMPARE(next->font().family(), QStringLiteral("Arial"));
    }
};

// Real widgets need a QApplication, which this macro creates.
QTEST_MAIN(TestLightTasteView)
#include "tst_lighttasteview.moc"
