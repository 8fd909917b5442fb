// The tiles and the host window offscreen: what each tile shows, touches on their surfaces
// running the engines on the host's own boxes, hooks, grid and dialogs, and the lending tile.
#include "posfixture.h"
#include "saleview.h"

#include "pos/host/poshost.h"
#include "pos/tiles/goodstile.h"
#include "pos/tiles/mgobj.h"
#include "pos/tiles/thobjmt.h"

#include "framework/fgetkey.h"
#include "framework/getkey.h"
#include "framework/memberboxes.h"
#include "framework/plaincontrols.h"
#include "framework/stextbox.h"

#include "runtime/globals.h"

#include <QFrame>
#include <QImage>
#include <QTableView>

using namespace kvtest;
using kv::pos::PosHost;

namespace {

// Trimmed, so that blanks a mask or a fixed width adds do not count. The box must be one that
// holds a line edit, because the result of lineEditOf is used unchecked.
QString shown(QWidget* box)
{
    return kv::framework::lineEditOf(box)->text().trimmed();
}

// With no position given, QTest clicks the middle of the surface. The event goes straight to the
// widget, so several tests below touch tiles on a form they never show.
void click(QWidget* surface)
{
    QTest::mouseClick(surface, Qt::LeftButton);
}

} // namespace

class TestTiles : public QObject
{
    Q_OBJECT
private slots:
    void pictureTile_data()
    {
        QTest::addColumn<bool>("showpic");
        QTest::addColumn<bool>("showpri");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("picture"); // "", "missing", "exists"
        QTest::addColumn<QString>("goodno");
        // Each digit stands for one part in the order given here, and the test builds its own
        // string in the same order. "101111" is everything but Slabel1.
        QTest::addColumn<QString>("parts"); // Image1 Slabel1 Shape1 Stextbox1 Shape2 Stextbox2, 1 shown
        QTest::newRow("picture mode with its picture") << true << true << 25.0 << "exists" << "G1" << "101111";
        // A missing file takes away the image alone; the name and the price keep their places.
        QTest::newRow("picture mode, file missing") << true << true << 25.0 << "missing" << "G1" << "001111";
        QTest::newRow("picture mode, price hidden") << true << false << 25.0 << "exists" << "G1" << "100011";
        QTest::newRow("text mode") << false << true << 25.0 << "exists" << "G1" << "011100";
        // Shape1 and Stextbox1 part ways here: at price 0 the shape stays and the box goes, while
        // with prices switched off, as in the next row, both go.
        QTest::newRow("price 0: its background alone") << false << true << 0.0 << "" << "G1" << "011000";
        QTest::newRow("text mode, no price") << false << false << 25.0 << "" << "G1" << "010000";
        QTest::newRow("blank code, picture mode") << true << true << 25.0 << "exists" << "  " << "000000";
        QTest::newRow("blank code, text mode") << false << true << 25.0 << "" << "" << "000000";
    }
    void pictureTile()
    {
        QFETCH(bool, showpic);
        QFETCH(bool, showpri);
        QFETCH(double, price);
        QFETCH(QString, picture);
        QFETCH(QString, goodno);
        QFETCH(QString, parts);
        PosFixture f;
        // A real picture file, since the test also looks at the pixmap the tile has loaded and not
        // just at the path.
        QImage(8, 8, QImage::Format_RGB32).save(f.path(QStringLiteral("g1.png")));
        PosHost host;
        // The tiles are not given these two switches, just the form as their parent. The check of
        // pshowname below shows that the first one has reached them.
        host.pshowpic = showpic;
        host.pshowpri = showpri;
        // All six kinds of tile must give the same result for a row. They are made with the form
        // as parent, so nothing here deletes them.
        for (kv::pos::GoodsTile* tile : std::initializer_list<kv::pos::GoodsTile*>{
                 new kv::pos::thobj(host.form1()), new kv::pos::thobjs(host.form1()), new kv::pos::thobjpr(host.form1()),
                 new kv::pos::thobjr(host.form1()), new kv::pos::thobje(host.form1()), new kv::pos::thobjtax(host.form1())}) {
            tile->pgoodno = goodno;
            tile->pgoodname = QStringLiteral("可樂");
            tile->pprice = price;
            tile->ppath = picture == u"exists" ? QStringLiteral("g1.png") : picture == u"missing" ? QStringLiteral("no.png") : QString();
            // The properties above are plain values; the parts are checked after Refresh has
            // carried them to the widgets.
            tile->Refresh();
            const QList<QWidget*> w{tile->Image1(),  tile->Slabel1(), tile->Shape1(),
                                    tile->Stextbox1(), tile->Shape2(),  tile->Stextbox2()};
            QString got;
            // The form is not shown in this test, so isVisible would be false for every part.
            // isHidden tells whether the part itself was switched off.
            for (QWidget* p : w)
                got += p->isHidden() ? u'0' : u'1';
            QCOMPARE(got, parts);
            QVERIFY(!tile->Shape3()->isHidden()); // an empty tile still takes touches
            QCOMPARE(tile->pshowname, showpic);
            // Both name widgets carry the name in every row, also where one of them is hidden; the
            // mode decides which is seen, not which is filled.
            QCOMPARE(tile->Slabel1()->text(), QStringLiteral("可樂"));
            QCOMPARE(shown(tile->Stextbox2()), QStringLiteral("可樂"));
            QVERIFY(!tile->Stextbox1()->isEnabled() && !tile->Stextbox2()->isEnabled());
            QCOMPARE(tile->Stextbox1()->property("InputMask").toString(), QStringLiteral("999,999"));
            // The first digit is Image1: its pixmap is empty exactly when it is hidden. In text
            // mode the picture file exists, and still no pixmap may be left in the image.
            QVERIFY(tile->Image1()->pixmap().isNull() == (parts.at(0) == u'0'));
        }
    }

    void timedTile_data()
    {
        QTest::addColumn<QString>("goodno");
        QTest::addColumn<double>("unit");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("size"); // positions 91-92 of _xSysmark3
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QString>("unitText");
        QTest::addColumn<QString>("priceText");
        QTest::addColumn<int>("font");
        // Zero shows as an empty box, not as "0". The size "00" gives 12 points, the same as a
        // blank size two rows below.
        QTest::newRow("unit time and price 0: empty boxes") << "M1" << 0.0 << 0.0 << "00" << true << "" << "" << 12;
        QTest::newRow("30 minutes at 500") << "M1" << 30.0 << 500.0 << "16" << true << "30" << "500" << 16;
        QTest::newRow("blank size") << "M1" << 30.0 << 500.0 << "  " << true << "30" << "500" << 12;
        // A blank code hides the parts but does not stop the filling: the texts and the font size
        // are still expected. "09" is read as the number 9.
        QTest::newRow("blank code") << " " << 30.0 << 500.0 << "09" << false << "30" << "500" << 9;
    }
    void timedTile()
    {
        QFETCH(QString, goodno);
        QFETCH(double, unit);
        QFETCH(double, price);
        QFETCH(QString, size);
        QFETCH(bool, visible);
        QFETCH(QString, unitText);
        QFETCH(QString, priceText);
        QFETCH(int, font);
        PosFixture f;
        // The size has to be in the marks before the tile is refreshed below, because the label
        // takes its font size from there.
        PosFixture::mark(QStringLiteral("3"), 91, size);
        PosHost host;
        // The tile and the label share this page as parent. The tile is never handed the label,
        // yet its Refresh has to set the label's font, so it must find it on the page.
        auto* page = new QWidget(host.form1());
        auto* label = new kv::framework::slabel(page, QStringLiteral("slabel1"));
        auto* tile = new kv::pos::thobjmt(page);
        tile->pgoodno = goodno;
        tile->pgoodname = QStringLiteral("按摩");
        tile->ptunitqty = unit;
        tile->pprice = price;
        tile->Refresh();
        for (QWidget* p : std::initializer_list<QWidget*>{tile->Slabel1(), tile->Shape1(), tile->Stextbox1(), tile->Stextbox2()})
            QCOMPARE(!p->isHidden(), visible);
        QCOMPARE(shown(tile->Stextbox1()), unitText);
        QCOMPARE(shown(tile->Stextbox2()), priceText);
        QCOMPARE(label->font().pointSize(), font);
        QCOMPARE(tile->Stextbox1()->property("InputMask").toString(), QStringLiteral("999,999"));
    }

    // A touch on the surface: the line in the host's sale, the host's own boxes and grid, its
    // end hook; a second tile whose goods are unknown still brings the boxes up to date.
    void touchInTheHost()
    {
        PosFixture f;
        PosFixture::mark(QStringLiteral("7"), 255, QStringLiteral("1"));
        // Eight characters, longer than the box for the name takes: at two bytes each they make 16
        // bytes, and the check below expects the first six characters, 12 bytes.
        f.goods(QStringLiteral("G1"), QStringLiteral("可樂可樂可樂可樂"), 25);
        f.sale(QStringLiteral("S1"), 0, 5);
        PosHost host;
        QString e;
        QVERIFY2(host.openSale(QStringLiteral("S1"), &e), qPrintable(e));
        host.getkeyBox(11)->Text1()->setValue(Value::text(QStringLiteral("三聯")));
        int hooks = 0;
        // Counts the runs of the end hook. It holds a reference to the local counter, so it must
        // not be called after this test returns.
        host.shape(QStringLiteral("shape9"))->onClick = [&] { ++hooks; };
        auto* tile = new kv::pos::thobj(host.form1());
        tile->pgoodno = QStringLiteral("G1");
        tile->Refresh();
        host.form1()->show();
        click(tile->Shape3());
        click(tile->Shape3());
        // The same goods touched twice make two lines, not one line with a quantity of 2.
        QCOMPARE(saleLines(*f.session).size(), size_t(2));
        QCOMPARE(shown(host.stextbox(8)), QStringLiteral("2"));
        QCOMPARE(shown(host.getkeyBox(6)), QStringLiteral("50"));
        // 5 % of 50 is 2.5, which rounds up to 3; the total in the next check is therefore 50 + 3
        // = 53.
        QCOMPARE(host.getkeyBox(7)->Text1()->value().toDouble(), 3.0); // 5 % of 50
        QCOMPARE(host.stextbox(3)->value().toDouble(), 53.0);
        QCOMPARE(shown(host.stextbox(1)), QStringLiteral("可樂可樂可樂")); // 12 bytes
        QCOMPARE(host.stextbox(2)->value().toDouble(), 2.0);
        QCOMPARE(hooks, 2);
        QCOMPARE(host.grid()->model()->rowCount(), 2);

        // A second tile of the same kind on one form gets a name of its own. It is touched without
        // a Refresh, so the touch has to read pgoodno as it stands at that moment.
        auto* unknown = new kv::pos::thobj(host.form1(), QStringLiteral("Thobj2"));
        unknown->pgoodno = QStringLiteral("NOPE");
        click(unknown->Shape3());
        QCOMPARE(f.ui().messages(), QStringList{QStringLiteral("S無此貨品,請重新輸入")});
        // The hook runs for the unknown goods too: two touches that sold and one that did not make
        // three.
        QCOMPARE(hooks, 3);

        // Only the host saves the sale, with its lines under its number.
        QVERIFY2(host.saveSale(&e), qPrintable(e));
        // The lines are counted in the database itself, which the touches alone do not fill.
        // imaxno in the head row has to agree with that count.
        QCOMPARE(f.session->scalar(QStringLiteral("SELECT COUNT(*) FROM opitem WHERE tradeno = 'S1'")).toInt(), qint64(2));
        QCOMPARE(f.session->scalar(QStringLiteral("SELECT imaxno FROM outp WHERE tradeno = 'S1'")).toInt(), qint64(2));
    }

    // The weighing entry window's boxes from a touch; the focus back on its entry box.
    void weighingInTheHost()
    {
        PosFixture f;
        // The spec is given so that the touch has something to bring into getkeyBox(1); the goods
        // code, name and quantity go to the other boxes checked below.
        f.goods(QStringLiteral("W1"), QStringLiteral("蝦"), 300, {{QStringLiteral("spec"), Value::text(QStringLiteral("大"))}});
        f.sale(QStringLiteral("S1"));
        PosHost host;
        host.pcondflag = 3; // the window takes an entry: its boxes take the focus
        QVERIFY(host.openSale(QStringLiteral("S1")));
        auto* tile = new kv::pos::thobje(host.form1());
        tile->pgoodno = QStringLiteral("W1");
        host.form1()->show();
        // The focus is part of what is tested, so the window has to be on the screen before the
        // touch.
        QVERIFY(QTest::qWaitForWindowExposed(host.form1()));
        // A leftover entry that the touch has to clear; without it the check for an empty box
        // would pass even if the touch did nothing there.
        host.stextbox(4)->setValue(Value::text(QStringLiteral("old")));
        click(tile->Shape3());
        QCOMPARE(shown(host.customerBox()->Text1()), QStringLiteral("W1"));
        QCOMPARE(shown(host.getkeyBox(4)), QStringLiteral("蝦"));
        QCOMPARE(shown(host.getkeyBox(1)), QStringLiteral("大"));
        QCOMPARE(host.getkeyBox(6)->Text1()->value().toDouble(), 1.0);
        QCOMPARE(shown(host.stextbox(5)), QStringLiteral("商品"));
        QCOMPARE(shown(host.stextbox(4)), QString());
        // Retried while events run, since the focus may come back only after the click has
        // returned.
        QTRY_COMPARE(host.form1()->focusWidget(), static_cast<QWidget*>(host.stextbox(4)));
    }

    // A dialog the host did not register is a host error naming it; registered, it runs.
    void hostDialogs()
    {
        PosFixture f;
        // prmark 1 makes a touch on these goods ask for the prbom1 dialog instead of selling at
        // once.
        f.goods(QStringLiteral("P1"), QStringLiteral("蛋糕"), 100, {{QStringLiteral("prmark"), Value::number(1)}});
        f.sale(QStringLiteral("S1"));
        PosHost host;
        QVERIFY(host.openSale(QStringLiteral("S1")));
        auto* tile = new kv::pos::thobjpr(host.form1());
        tile->pgoodno = QStringLiteral("P1");
        click(tile->Shape3());
        QCOMPARE(f.ui().messages(), QStringList{QStringLiteral("W收銀主視窗未提供 prbom1,無法執行")});
        // The failed dialog must leave no half-made line in the sale.
        QVERIFY(saleLines(*f.session).empty());
        // Registered on the class and not on this host, so the host that already exists finds it
        // at the next touch, and it is not bound to this host's life. It has to come after the
        // first click, which needs the dialog to be unknown.
        PosHost::registerDialog(QStringLiteral("prbom1"), [](const QVariantList&) {
            auto& g = kv::runtime::globals();
            // The dialog gives its answer through these globals; its return value stays empty. The
            // price it sets, 90, has to win over the 100 of the goods row.
            g.set(QStringLiteral("lnCancelmk"), Value::number(1));
            g.set(QStringLiteral("lnPrtradeqty"), Value::number(1));
            g.set(QStringLiteral("lnPramount"), Value::number(90));
            return QVariant();
        });
        click(tile->Shape3());
        QCOMPARE(saleLines(*f.session).size(), size_t(1));
        QCOMPARE(saleLines(*f.session)[0].price, 90.0);
    }

    // The host's photo takes the touched goods' picture when the window asks for photos.
    void photo()
    {
        PosFixture f;
        QImage(8, 8, QImage::Format_RGB32).save(f.path(QStringLiteral("g1.png")));
        f.goods(QStringLiteral("G1"), QStringLiteral("可樂"), 25, {{QStringLiteral("photopath"), Value::text(QStringLiteral("g1.png"))}});
        // No file none.png is ever written, so a touch on G2 has to fall back to emplogo.bmp and
        // may not leave the picture of G1 standing.
        f.goods(QStringLiteral("G2"), QStringLiteral("茶"), 25, {{QStringLiteral("photopath"), Value::text(QStringLiteral("none.png"))}});
        f.sale(QStringLiteral("S1"));
        PosHost host;
        QVERIFY(host.openSale(QStringLiteral("S1")));
        kv::runtime::globals().assign(QStringLiteral("nPshowipicx"), Value::number(1), kv::runtime::Scope::Working);
        auto* tile = new kv::pos::thobj(host.form1());
        tile->pgoodno = QStringLiteral("G1");
        click(tile->Shape3());
        QCOMPARE(host.photoShown(), QStringLiteral("g1.png"));
        QVERIFY(!host.photo()->pixmap().isNull());
        // The same tile is given other goods without a Refresh; the photo follows the code at the
        // touch.
        tile->pgoodno = QStringLiteral("G2");
        click(tile->Shape3());
        QCOMPARE(host.photoShown(), QStringLiteral("emplogo.bmp"));
    }

    void lendingTile_data()
    {
        QTest::addColumn<bool>("free");
        QTest::addColumn<bool>("show");
        QTest::addColumn<QString>("goodno");
        QTest::addColumn<bool>("opaque");
        QTest::addColumn<QString>("parts"); // boxes 1 to 4 shown
        // A free tile has its background filled and shows two boxes. Boxes 3 and 4, for the member
        // and the due date, appear only on a lent one.
        QTest::newRow("free: green, number and name") << true << false << "G1" << true << "1100";
        QTest::newRow("lent: no background, all four") << false << false << "G1" << false << "1111";
        QTest::newRow("show only") << false << true << "G1" << false << "1100";
        // pshow goes before the free state: although the tile is free, its background is not
        // filled, and the blank code hides all four boxes.
        QTest::newRow("show only, blank code: nothing") << true << true << " " << false << "0000";
    }
    void lendingTile()
    {
        QFETCH(bool, free);
        QFETCH(bool, show);
        QFETCH(QString, goodno);
        QFETCH(bool, opaque);
        QFETCH(QString, parts);
        PosFixture f;
        PosHost host;
        auto* tile = new kv::pos::mgobj(host.form1());
        tile->pgoodno = goodno;
        tile->pgstatus = free;
        tile->pshow = show;
        // Red, green and blue as text with commas between them.
        tile->prgb = QStringLiteral("0,128,0");
        tile->Refresh();
        QCOMPARE(tile->autoFillBackground(), opaque);
        // The colour is in the palette in every row, also where autoFillBackground is off and it
        // is therefore not painted.
        QCOMPARE(tile->palette().color(QPalette::Window), QColor(0, 128, 0));
        QString got;
        for (int i = 1; i <= 4; ++i)
            got += tile->Stextbox(i)->isHidden() ? u'0' : u'1';
        QCOMPARE(got, parts);
        QCOMPARE(tile->Slabel(4)->text(), QStringLiteral("預計歸還:"));
    }

    // A free tile whose loan is cancelled stays free and redraws the window; a loan reads the
    // goods row; a return forgets the member and keeps the name.
    void lendingClicks()
    {
        PosFixture f;
        // The goods row carries the member, the loan number and the due date from the start,
        // because the dialogs below write nothing to the database. The tile must not show them
        // until it is lent.
        f.goods(QStringLiteral("G1"), QStringLiteral("相機"), 0,
                {{QStringLiteral("ctmno"), Value::text(QStringLiteral("M01"))},
                 {QStringLiteral("btradeno"), Value::text(QStringLiteral("B1"))},
                 {QStringLiteral("bedate"), Value::date(QDate(2024, 7, 1))}});
        f.insert(QStringLiteral("ctm"), {{QStringLiteral("ctmno"), Value::text(QStringLiteral("M01"))},
                                         {QStringLiteral("ctmname"), Value::text(QStringLiteral("王小明"))}});
        f.sale(QStringLiteral("S1"));
        PosHost host;
        QVERIFY(host.openSale(QStringLiteral("S1")));
        // The meaning of the answer depends on the tile's state. On a free tile true leaves it
        // free and false lends it; on a lent tile true brings it back.
        bool answer = true;
        for (const char* w : {"borrowadd", "retboradd"})
            f.ui().onForm(QString::fromLatin1(w), [&answer](const QVariantList&) {
                kv::runtime::globals().set(QStringLiteral("lChkmark"), Value::logical(answer));
                return QVariant();
            });
        auto* tile = new kv::pos::mgobj(host.form1());
        auto* other = new kv::pos::mgobj(host.form1(), QStringLiteral("Mgobj2"));
        tile->pgoodno = QStringLiteral("G1");
        tile->pgstatus = true;
        other->pgoodno = QStringLiteral("G2");
        // Set without a Refresh, so the name can reach the box only when a touch on the first tile
        // redraws its neighbours as well.
        other->pgoodname = QStringLiteral("舊的");
        click(tile->Shape3());
        QVERIFY(tile->pgstatus);
        QCOMPARE(shown(other->Stextbox(2)), QStringLiteral("舊的")); // the window was redrawn
        answer = false;
        click(tile->Shape3());
        // Lent now: the member's name comes from the ctm row, found by the ctmno of the goods, and
        // box 3 joins code and name with a slash.
        QVERIFY(!tile->pgstatus);
        QCOMPARE(tile->pctmname, QStringLiteral("王小明"));
        QCOMPARE(tile->pbedate, QDate(2024, 7, 1));
        QCOMPARE(shown(tile->Stextbox(3)), QStringLiteral("M01/王小明"));
        answer = true;
        click(tile->Shape3());
        QVERIFY(tile->pgstatus);
        // The test never sets this name; it was read from the goods row with the loan and stays
        // after the return, while the member's code is emptied and box 3 hidden.
        QCOMPARE(tile->pgoodname, QStringLiteral("相機"));
        QVERIFY(tile->pctmno.isEmpty());
        QVERIFY(tile->Stextbox(3)->isHidden());
    }
};

// The tiles and the host window are widgets, so this needs the main function that makes a full
// QApplication.
QTEST_MAIN(TestTiles)
#include "tst_tiles.moc"
