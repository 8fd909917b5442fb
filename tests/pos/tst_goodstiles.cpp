// The tiles of the line engine, the foreign-currency and the loyalty-points tile offscreen:
// the colour and points faces, and touches on their surfaces in the host window.
#include "posfixture.h"
#include "saleview.h"

#include "pos/host/poshost.h"
#include "pos/tiles/goodstile.h"
#include "pos/tiles/thobjmp.h"
#include "pos/tiles/thobjp.h"

#include "framework/getkey.h"
#include "framework/memberboxes.h"
#include "framework/plaincontrols.h"
#include "framework/stextbox.h"

#include <QFrame>
#include <QTableView>

using namespace kvtest;
using kv::pos::PosHost;

namespace {

// Reads through the line edit inside the box and trims, so padding spaces do not count in a
// comparison.
QString shown(QWidget* box)
{
    return kv::framework::lineEditOf(box)->text().trimmed();
}

// With no position given, QTest clicks the centre of the surface.
void click(QWidget* surface)
{
    QTest::mouseClick(surface, Qt::LeftButton);
}

} // namespace

// The two data-driven tests set a tile's properties, call Refresh and read back the parts; the
// last test leaves Refresh out and follows real clicks through to the sale lines and the host's
// boxes.
class TestGoodsTiles : public QObject
{
    Q_OBJECT
private slots:
    void colourTile_data()
    {
        QTest::addColumn<bool>("showpic");
        QTest::addColumn<bool>("showpri");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("goodno");
        QTest::addColumn<QString>("parts"); // Shape1 Stextbox1 Stextbox2 Slabel1, 1 shown
        QTest::newRow("prices and names") << true << true << 25.0 << "G1" << "1111";
        // Read digit by digit: 1011 means that only Stextbox1, the box with the 999,999 mask, is
        // hidden at price 0.
        QTest::newRow("price 0 with prices on") << true << true << 0.0 << "G1" << "1011";
        QTest::newRow("switches off") << false << false << 25.0 << "G1" << "1001";
        // A single space counts as an empty code. The label goes, while both boxes stay, so the
        // empty tile is not simply a tile with everything hidden.
        QTest::newRow("empty tile, pictures on") << true << true << 25.0 << " " << "1110";
        QTest::newRow("empty tile, switches off") << false << true << 0.0 << "" << "1000";
    }
    void colourTile()
    {
        QFETCH(bool, showpic);
        QFETCH(bool, showpri);
        QFETCH(double, price);
        QFETCH(QString, goodno);
        QFETCH(QString, parts);
        // Declared before the host, so it is destroyed after it; the order of these locals
        // matters.
        PosFixture f;
        PosHost host;
        host.pshowpic = showpic;
        host.pshowpri = showpri;
        auto* tile = new kv::pos::thobjpst(host.form1());
        tile->pgoodno = goodno;
        tile->pgoodname = QStringLiteral("紅茶");
        tile->pprice = price;
        tile->pshowcolor = 255 + 256 * 128; // red 255, green 128, blue 0
        tile->Refresh();
        QString got;
        // isHidden looks at the part's own hide state. isVisible would not do here, as it also
        // needs every ancestor to be shown and this test never shows the form.
        for (QWidget* p : std::initializer_list<QWidget*>{tile->Shape1(), tile->Stextbox1(), tile->Stextbox2(), tile->Slabel1()})
            got += p->isHidden() ? u'0' : u'1';
        QCOMPARE(got, parts);
        QCOMPARE(tile->pshowname, showpic);
        // The number set above is 33023: the low byte 255 is red and the next byte 128 is green.
        QCOMPARE(tile->Shape1()->palette().color(QPalette::Window), QColor(255, 128, 0));
        QCOMPARE(tile->Stextbox1()->property("InputMask").toString(), QStringLiteral("999,999"));
        // Shape3, the surface clicked in touchesInTheHost, has to stay shown in each row, the
        // empty tiles included.
        QVERIFY(!tile->Shape3()->isHidden());
        QCOMPARE(kv::pos::thobjpst().pshowcolor, 16114104.0);
    }

    void pointsTile_data()
    {
        QTest::addColumn<QString>("goodno");
        QTest::addColumn<double>("points");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("size");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QString>("pointText");
        QTest::addColumn<QString>("priceText");
        QTest::addColumn<int>("font");
        QTest::newRow("points and price 0: blank boxes") << "P1" << 0.0 << 0.0 << "00" << true << "" << "" << 12;
        QTest::newRow("-10 points at 60") << "P1" << -10.0 << 60.0 << "14" << true << "-10.0" << "60" << 14;
        // A blank code hides the four parts but does not stop the Refresh: the texts are still
        // filled and the label still gets its size.
        QTest::newRow("blank code") << "" << 5.0 << 60.0 << "09" << false << "5.0" << "60" << 9;
    }
    void pointsTile()
    {
        QFETCH(QString, goodno);
        QFETCH(double, points);
        QFETCH(double, price);
        QFETCH(QString, size);
        QFETCH(bool, visible);
        QFETCH(QString, pointText);
        QFETCH(QString, priceText);
        QFETCH(int, font);
        PosFixture f;
        PosFixture::decimals(0, 1, 0);
        // The two-digit text is the expected point size, except that "00" gives 12.
        PosFixture::mark(QStringLiteral("3"), 91, size);
        PosHost host;
        auto* page = new QWidget(host.form1());
        // This label lies on the page beside the tile and is not the tile's own Slabel1. Its font
        // is the one checked at the end.
        auto* label = new kv::framework::slabel(page, QStringLiteral("slabel1"));
        auto* tile = new kv::pos::thobjmp(page);
        tile->pgoodno = goodno;
        tile->pgoodname = QStringLiteral("兌換券");
        tile->ppoint = points;
        tile->pprice = price;
        tile->Refresh();
        for (QWidget* p : std::initializer_list<QWidget*>{tile->Slabel1(), tile->Shape1(), tile->Stextbox1(), tile->Stextbox2()})
            QCOMPARE(!p->isHidden(), visible);
        QCOMPARE(shown(tile->Stextbox1()), pointText);
        QCOMPARE(shown(tile->Stextbox2()), priceText);
        QCOMPARE(label->font().pointSize(), font);
    }

    // Touches on the surfaces of each tile run its engine on the host's own boxes and sale.
    void touchesInTheHost()
    {
        PosFixture f;
        PosFixture::mark(QStringLiteral("6"), 33, QStringLiteral("1"));
        f.goods(QStringLiteral("G1"), QStringLiteral("紅茶"), 30);
        f.sale(QStringLiteral("S1"), 0, 5);
        PosHost host;
        QString e;
        QVERIFY2(host.openSale(QStringLiteral("S1"), &e), qPrintable(e));
        int hooks = 0;
        // Counts the runs of the hook on shape9, which only the first three tiles are expected to
        // reach.
        host.shape(QStringLiteral("shape9"))->onClick = [&] { ++hooks; };
        auto* p = new kv::pos::thobjp(host.form1());
        auto* ps = new kv::pos::thobjps(host.form1(), QStringLiteral("Thobjps1"));
        auto* pst = new kv::pos::thobjpst(host.form1());
        auto* tax = new kv::pos::thobjtax(host.form1());
        auto* mp = new kv::pos::thobjmp(host.form1());
        p->pgoodno = ps->pgoodno = pst->pgoodno = tax->pgoodno = mp->pgoodno = QStringLiteral("G1");
        host.form1()->show();
        click(p->Shape3());
        click(ps->Shape3());
        click(pst->Shape3());
        QCOMPARE(hooks, 3);
        click(tax->Shape3());
        // This tile is touched on Shape1, the other four on Shape3.
        click(mp->Shape1());
        QCOMPARE(hooks, 3); // neither of the last two calls the hook
        const std::vector<Line> lines = saleLines(*f.session);
        QCOMPARE(lines.size(), size_t(5));
        // Five touches add five lines, so the last one has key 5 and line number 5.
        QCOMPARE(lines[4].pkno, qint64(5));
        QCOMPARE(lines[4].line_no, 5.0);
        QCOMPARE(shown(host.stextbox(8)), QStringLiteral("5"));
        // Five lines of one G1 at 30 each make 150.
        QCOMPARE(shown(host.getkeyBox(6)), QStringLiteral("150"));
        QCOMPARE(shown(host.stextbox(1)), QStringLiteral("紅茶"));
        QCOMPARE(host.grid()->model()->rowCount(), 5);
    }
};

QTEST_MAIN(TestGoodsTiles)
#include "tst_goodstiles.moc"
