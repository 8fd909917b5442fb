// The ordering screen's widgets offscreen: touches on the menu, kind and goods buttons, the
// captions and the pagers reach the page logic, and the widgets show what it left.
#include "orderingfixture.h"

#include "pos/host/poshost.h"
#include "pos/ordering/choicememo.h"
#include "pos/ordering/tastebuttons.h"
#include "pos/views/pageview.h"

#include "platform/db/cursor.h"

#include <QCheckBox>
#include <QLabel>
#include <QTableView>
#include <QTest>

using namespace kvtest;
using kv::pos::HostShape;
using kv::pos::PageButtonView;

// Drives the ordering widgets with simulated mouse clicks and checks the outcome on three sides:
// what the buttons show, the page properties held by the test host, and the runtime globals that
// collect a dialog's choices. Before every test init() builds tables, host and view from nothing,
// and cleanup() takes them down in the opposite order. The dialog tests add their own button pages
// to the host and put the dialog's variables in place before they construct the dialog view. The
// last screen test swaps the test host for a real PosHost and follows a touch through to the
// sale's line cursor.
class TestOrderingViews : public QObject
{
    Q_OBJECT

    std::unique_ptr<PosFixture> f_;
    // Works on the session owned by f_, while view_ holds on to this host, so f_ must outlive the
    // host and the host must outlive the view. The members are declared in build order; C++
    // destroys them in reverse, which keeps that rule even where cleanup() has not run.
    std::unique_ptr<PageTestHost> host_;
    std::unique_ptr<OrderingRows> rows_;
    std::unique_ptr<kv::pos::OrderingScreenView> view_;

    // mouseClick delivers the event straight to the given widget, without asking which widget
    // really lies under the point. Where a test has to prove that a touch gets through overlapping
    // widgets, it looks up the target with childAt() first and passes that in.
    static void touch(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
    // The order-item dialog's variables blank, for goods item M1 / 1 / 1.
    void dialogVariables()
    {
        // The globals outlive a single test, so each dialog test has to reset them before it
        // builds its dialog; otherwise choices and prices left by an earlier test would show up as
        // already chosen.
        auto& g = kv::runtime::globals();
        for (const char* n : {"lcSmemo", "lcSmemon", "lcOmemo", "lcOmemon", "lcPmemo", "lcPmemon"})
            g.assign(QString::fromLatin1(n), Value::text(QString()), kv::runtime::Scope::Working);
        // The surcharges are assigned as numbers and the memos above as text, because the tests
        // read them back by type, such as g.number() on lnSizeprice.
        for (const char* n : {"lnSizeprice", "lnOaddprice", "lnPaddprice", "_xMobilemark"})
            g.assign(QString::fromLatin1(n), Value::number(0), kv::runtime::Scope::Working);
        host_->props[QStringLiteral("ptsmenuno")] = QStringLiteral("M1");
        host_->props[QStringLiteral("ptskno")] = 1;
        host_->props[QStringLiteral("ptsgno")] = 1;
        host_->props[QStringLiteral("podatatype")] = QStringLiteral("0");
    }
    // Returns the captions of the buttons in use, in button order. Buttons count from 1 here,
    // whereas the host's own button vector counts from 0. isHidden() looks at the button's own
    // state, so a button is still listed when merely its parent is not on screen.
    QStringList shown(kv::pos::PageView* v)
    {
        QStringList out;
        for (int i = 1; i <= v->count(); ++i)
            if (!v->button(i)->isHidden())
                out << v->button(i)->gname()->text();
        return out;
    }

private slots:
    // The order matters: the menu rows must exist before fillMenuPage() reads them, and the page
    // must be filled before the view is built, because no refresh follows and the tests expect the
    // menu captions at once.
    void init()
    {
        f_ = std::make_unique<PosFixture>();
        host_ = std::make_unique<PageTestHost>(*f_->session);
        orderingScreen(*host_);
        rows_ = std::make_unique<OrderingRows>(*f_);
        rows_->menu(QStringLiteral("M1"), QStringLiteral("主餐"));
        rows_->menu(QStringLiteral("M2"), QStringLiteral("飲料"));
        rows_->kind(QStringLiteral("M1"), 7, 2, QStringLiteral("湯"));
        rows_->kind(QStringLiteral("M1"), 8, 1, QStringLiteral("飯"));
        // Seven goods all belong to kind 8, which is the first kind by line. That is more than the
        // goods page shows at once, so the pager has a second page to turn to. Goods i has code
        // Pi, name Gi and price 10 * i.
        for (int i = 1; i <= 7; ++i)
            rows_->good(QStringLiteral("M1"), 8, i, i, QStringLiteral("P%1").arg(i), QStringLiteral("G%1").arg(i), 10 * i);
        QVERIFY(kv::pos::fillMenuPage(*host_));
        view_ = std::make_unique<kv::pos::OrderingScreenView>(nullptr, *host_);
        view_->resize(600, 400);
        view_->show();
    }
    void cleanup()
    {
        // The view goes first since it refers to the host, and the fixture last since the rows and
        // the host were built on it.
        view_.reset();
        rows_.reset();
        host_.reset();
        f_.reset();
    }

    // The widgets carry the names the page logic and the host find them by.
    void names()
    {
        QCOMPARE(view_->menus()->button(1)->objectName(), QStringLiteral("mbtn1"));
        // The page logic's class names are real C++ types here, so a failed cast means that the
        // page built its buttons with the wrong class.
        QVERIFY(qobject_cast<kv::pos::mmenubtn*>(view_->menus()->button(1)));
        QVERIFY(qobject_cast<kv::pos::kmenubtn*>(view_->kinds()->button(6)));
        auto* g = qobject_cast<kv::pos::gmenubtn*>(view_->goods()->button(2));
        QVERIFY(g);
        QCOMPARE(g->Shape3()->objectName(), QStringLiteral("Shape3"));
        QCOMPARE(view_->menus()->button(1)->Shape1()->objectName(), QStringLiteral("Shape1"));
        // Menu and kind buttons share the PageButtonView interface but not their frame: width 1
        // for a menu button, 3 for a kind button.
        QCOMPARE(view_->menus()->button(1)->lineWidth(), 1);
        QCOMPARE(view_->kinds()->button(1)->lineWidth(), 3);
        QVERIFY(view_->findChild<QWidget*>(QStringLiteral("point1")));
    }

    // A menu touch: its kinds by line number, the first kind's goods with their prices and
    // the goods pager; a touch on the next page's button turns the goods.
    void menuTouchAndGoodsTurn()
    {
        QCOMPARE(shown(view_->menus()), (QStringList{QStringLiteral("主餐"), QStringLiteral("飲料")}));
        // Filling the menu page alone must leave the kinds blank; without this check the one after
        // the touch could pass on kinds that were there all along.
        QVERIFY(shown(view_->kinds()).isEmpty());
        // Shape1 is the surface that carries the button's action, so the touch is aimed at it and
        // not at the caption or the frame.
        touch(view_->menus()->button(1)->Shape1());
        QCOMPARE(shown(view_->kinds()), (QStringList{QStringLiteral("飯"), QStringLiteral("湯")}));
        // With seven goods and the pager on show, page 1 holds G1 to G5 and leaves two for page 2.
        QCOMPARE(shown(view_->goods()).size(), 5);
        auto* g1 = qobject_cast<kv::pos::gmenubtn*>(view_->goods()->button(1));
        QCOMPARE(g1->gprice()->text(), kv::pos::priceText(10));
        QVERIFY(view_->goods()->pager()->isVisible());

        touch(view_->goods()->pager()->nextbtn());
        // The second page starts again at button 1: G6 and G7 take the first two buttons, and the
        // others must be hidden rather than keep G3 to G5.
        QCOMPARE(shown(view_->goods()), (QStringList{QStringLiteral("G6"), QStringLiteral("G7")}));
        // ptsgpagen holds the current goods page, counted from 1.
        QCOMPARE(host_->prop("ptsgpagen"), 2);
        touch(view_->goods()->pager()->backbtn());
        QCOMPARE(shown(view_->goods()).first(), QStringLiteral("G1"));
    }

    // A caption touch presses the button only; a goods touch hands the host that button.
    void captionAndGoodsTouch()
    {
        PageButtonView* m2 = view_->menus()->button(2);
        // The caption covers the middle of a menu button and takes the touch itself, unlike the
        // captions on goods buttons further down, which childAt() passes over.
        QCOMPARE(m2->childAt(m2->rect().center()), m2->gname());
        touch(m2->gname());
        // Sunken is the whole visible effect of the caption touch. The kinds stay empty, which
        // shows that the menu's own action has not run.
        QCOMPARE(view_->menus()->button(2)->frameShadow(), QFrame::Sunken);
        QVERIFY(shown(view_->kinds()).isEmpty());

        touch(view_->menus()->button(1)->Shape1());
        QString touched;
        // The callback captures a local by reference, so it must not fire after this test has
        // returned; cleanup() destroys the view without another touch.
        view_->onGoods = [&](const kv::pos::PageButton& b) { touched = b.text(QStringLiteral("pgoodno")); };
        // the name and price lie over the surface and let the touch through
        PageButtonView* g3 = view_->goods()->button(3);
        // childAt() skips widgets that are transparent for mouse events, so asking at the centre
        // of the name yields the surface underneath, just as a real touch would.
        QWidget* under = g3->childAt(g3->gname()->geometry().center());
        QCOMPARE(under, g3->Shape1());
        touch(under);
        // trimmed() keeps any blanks that pad the code out of the comparison.
        QCOMPARE(touched.trimmed(), QStringLiteral("P3"));
    }

    // A taste touch marks every button of that code with `selimg`; a second touch clears them.
    void tasteTouches()
    {
        host_->container(kv::pos::kTastePage, kv::pos::kTastePage, kv::pos::kTasteButtons, QStringLiteral("ptastebtn"));
        host_->props[QStringLiteral("pmemo")] = QString();
        f_->insert(QStringLiteral("taste"), {{QStringLiteral("tasteno"), Value::text(QStringLiteral("T01"))},
                                             {QStringLiteral("taname"), Value::text(QStringLiteral("加辣"))},
                                             {QStringLiteral("taprice"), Value::number(10, 4)}});
        // Two buttons get the same taste code on purpose, so that touching one can be seen to mark
        // the other. The button vector counts from 0, hence i - 1, while tastes.button() below
        // counts from 1.
        for (int i : {1, 2}) {
            kv::pos::PageButton& b = host_->page(kv::pos::kTastePage).buttons[size_t(i - 1)];
            b.visible = true;
            b.props[QStringLiteral("ptasteno")] = QStringLiteral("T01");
            b.props[QStringLiteral("pshowname")] = QStringLiteral("加辣");
            b.props[QStringLiteral("paddprice")] = 10;
        }
        kv::pos::TastePageView tastes(nullptr, *host_);
        tastes.resize(700, 500);
        tastes.show();
        // count() includes the buttons that are not in use: 35 exist although the loop above made
        // two visible.
        QCOMPARE(tastes.count(), 35);
        auto* t1 = qobject_cast<kv::pos::gflavbtn*>(tastes.button(1));
        auto* t2 = qobject_cast<kv::pos::gflavbtn*>(tastes.button(2));
        QVERIFY(t1 && t2);
        QCOMPARE(t1->gprice()->text(), QStringLiteral("+10"));
        QVERIFY(!t2->selimg()->isVisible());
        // Here the target comes from childAt(), so the test also covers whatever lies on top at
        // the middle of the button.
        touch(t1->childAt(t1->rect().center()));
        QVERIFY(t2->selimg()->isVisible());
        QCOMPARE(host_->props.value(QStringLiteral("prem")).toString(), QStringLiteral("加辣"));
        // The second touch goes to the other button with the same code. It must undo the choice
        // made through t1, not add the taste a second time, and so both the mark on t1 and pmemo
        // end up cleared.
        touch(t2->Shape3());
        QVERIFY(!t1->selimg()->isVisible());
        QCOMPARE(host_->props.value(QStringLiteral("pmemo")).toString(), QString());
    }

    // The size page of the order-item dialog: a touch anywhere on a size button reaches its
    // surface, and the check boxes follow the single size chosen.
    void dialogSizeTouches()
    {
        auto& g = kv::runtime::globals();
        for (const char* n : {"lcSmemo", "lcSmemon", "lcOmemo", "lcOmemon", "lcPmemo", "lcPmemon"})
            g.assign(QString::fromLatin1(n), Value::text(QString()), kv::runtime::Scope::Working);
        for (const char* n : {"lnSizeprice", "lnOaddprice", "lnPaddprice", "_xMobilemark"})
            g.assign(QString::fromLatin1(n), Value::number(0), kv::runtime::Scope::Working);
        kv::pos::ButtonPage& sizes = host_->container(QStringLiteral("menuctn"), QStringLiteral("gbtns"), 4, QStringLiteral("pmtotbtns"));
        host_->props[QStringLiteral("ptsmenuno")] = QStringLiteral("M1");
        host_->props[QStringLiteral("ptskno")] = 1;
        host_->props[QStringLiteral("ptsgno")] = 1;
        host_->props[QStringLiteral("podatatype")] = QStringLiteral("0");
        // Two sizes, S at 30 and L at 45, are stored as table rows under the same menu, kind and
        // goods numbers as the properties above; a mismatch in one of the three would detach the
        // sizes from the goods item.
        for (auto [pkno, name, price] : {std::tuple{1, "S", 30.0}, std::tuple{2, "L", 45.0}}) {
            rows_->row(QStringLiteral("tsmmgs"), {{QStringLiteral("tsmno"), Value::text(QStringLiteral("M1"))},
                                                  {QStringLiteral("kpkno"), Value::number(1)},
                                                  {QStringLiteral("gpkno"), Value::number(1)},
                                                  {QStringLiteral("line_no"), Value::number(pkno, 1)},
                                                  {QStringLiteral("pkno"), Value::number(pkno)},
                                                  {QStringLiteral("sizename"), Value::text(QString::fromLatin1(name))},
                                                  {QStringLiteral("listprice"), Value::number(price, 4)}});
            // The size page is filled by hand, because nothing in this test runs the fill that
            // would copy the rows onto the buttons. The button's ppkno has to equal the row's
            // pkno.
            kv::pos::PageButton& b = sizes.buttons[size_t(pkno - 1)];
            b.visible = true;
            b.caption = QString::fromLatin1(name);
            b.props[QStringLiteral("pmode")] = 0;
            b.props[QStringLiteral("ppkno")] = pkno;
            b.props[QStringLiteral("pprice")] = price;
        }
        kv::pos::ChoiceDialogView dialog(nullptr, *host_, false);
        dialog.resize(600, 400);
        dialog.show();
        QVERIFY(dialog.page(QStringLiteral("menuctn")));
        QVERIFY(!dialog.page(QStringLiteral("menuctno"))); // not on this host
        auto* s = qobject_cast<kv::pos::gmenubtns*>(dialog.page(QStringLiteral("menuctn"))->button(1));
        auto* l = qobject_cast<kv::pos::gmenubtns*>(dialog.page(QStringLiteral("menuctn"))->button(2));
        QVERIFY(s && l);
        QCOMPARE(l->objectName(), QStringLiteral("gbtns2"));
        QCOMPARE(l->gprice()->text(), QStringLiteral("NT$45"));
        // The point is the centre of the check box, but the widget found there receives the touch.
        // This covers a finger landing on the box: the choice must run through the size logic and
        // not merely flip the box.
        touch(l->childAt(l->Chkbox1()->geometry().center()));
        QVERIFY(l->Chkbox1()->isChecked());
        QCOMPARE(g.value(QStringLiteral("lcSmemon")).toText(), QStringLiteral("L"));
        // Choosing S while L is chosen must replace it, since a goods item has one size. The box
        // on L clears, and the price becomes 30, not 30 + 45 = 75.
        touch(s->Shape3());
        QVERIFY(s->Chkbox1()->isChecked());
        QVERIFY(!l->Chkbox1()->isChecked());
        QCOMPARE(g.number(QStringLiteral("lnSizeprice")), 30.0);
    }

    // The ordering screen in the point-of-sale window: its pages on form1, filled from the
    // tables; a menu touch and a goods touch there append the goods line to the open sale.
    void inThePosHost()
    {
        f_->sale(QStringLiteral("S1"), 0, 5);
        // P1 is the code that init() gave to the first goods button, so the touch below has a
        // goods record to sell.
        f_->goods(QStringLiteral("P1"), QStringLiteral("G1"), 10);
        kv::runtime::globals().assign(QStringLiteral("_xMobilemark"), Value::number(0), kv::runtime::Scope::Working);
        kv::pos::PosHost host;
        QString e;
        QVERIFY2(host.openSale(QStringLiteral("S1"), &e), qPrintable(e));
        kv::pos::OrderingScreenView* v = host.addOrderingScreen(6);
        // Asking again must hand back the existing view; a second one would put two sets of
        // widgets with the same names on form1.
        QCOMPARE(host.addOrderingScreen(6), v);
        host.form1()->show();
        // The host finds the button by its object name and the label inside it by the name gname,
        // so both names are part of what other code relies on.
        QCOMPARE(host.control(QStringLiteral("mbtn2"))->findChild<QLabel*>(QStringLiteral("gname"))->text(), QStringLiteral("飲料"));
        touch(v->menus()->button(1)->Shape1());
        QCOMPARE(shown(v->kinds()), (QStringList{QStringLiteral("飯"), QStringLiteral("湯")}));
        touch(v->goods()->button(1)->Shape1());
        kv::db::Cursor* c = f_->session->cursor(QStringLiteral("opitem_v"));
        // The cursor must be checked for null and moved to the top before a field is read, as the
        // touch may have left it on another record.
        QVERIFY(c && c->goTop() && !c->eof());
        QCOMPARE(c->field(QStringLiteral("goodno")).toText().trimmed(), QStringLiteral("P1"));
        // the grid's next row becomes active and the row counter moves on
        QCOMPARE(host.control(QStringLiteral("xbrowse1"))->property("pActiverow").toInt(), 1);
        // Qt numbers grid rows from 0, so this is the first row.
        QCOMPARE(host.grid()->currentIndex().row(), 0);
    }

    // The size-and-flavour dialog through its widgets: the groups' pager `pointbtns` at level 2
    // turns the groups (captions from the group headers), a group touch fills its items with
    // their pager at level 3, and the size page's pager at level 1 only redraws.
    void flavourDialogPages()
    {
        dialogVariables();
        host_->container(QStringLiteral("menuctn"), QStringLiteral("gbtns"), 4, QStringLiteral("pmtotbtns"));
        host_->container(QStringLiteral("menuctno"), QStringLiteral("gbtno"), 6, QStringLiteral("pmtotbtno"));
        host_->container(QStringLiteral("menuctnoi"), QStringLiteral("gbtnoi"), 6, QStringLiteral("pmtotbtnoi"));
        // One loop fills three tables. Each pass links group Fi to the goods item, adds its header
        // with the caption, and adds one item, always to group F6, so F1 to F5 have no items of
        // their own.
        for (int i = 1; i <= 6; ++i) {
            const QString code = QStringLiteral("F%1").arg(i);
            rows_->row(QStringLiteral("tsmmgt"), {{QStringLiteral("tsmno"), Value::text(QStringLiteral("M1"))},
                                                  {QStringLiteral("kpkno"), Value::number(1)},
                                                  {QStringLiteral("gpkno"), Value::number(1)},
                                                  {QStringLiteral("line_no"), Value::number(i, 1)},
                                                  {QStringLiteral("gtstno"), Value::text(code)}});
            rows_->row(QStringLiteral("tstst"), {{QStringLiteral("gtstno"), Value::text(code)},
                                                 {QStringLiteral("gtstname"), Value::text(QStringLiteral("口味%1").arg(i))}});
            rows_->row(QStringLiteral("tststm"), {{QStringLiteral("gtstno"), Value::text(QStringLiteral("F6"))},
                                                  {QStringLiteral("pkno"), Value::number(i)},
                                                  {QStringLiteral("line_no"), Value::number(i, 1)},
                                                  {QStringLiteral("tstname"), Value::text(QStringLiteral("f%1").arg(i))},
                                                  {QStringLiteral("addprice"), Value::number(i == 6 ? 5 : 0, 4)}});
        }
        // The group captions come from this header table, so it is opened in the session before
        // the dialog is built and turned.
        QVERIFY(f_->session->openTable(QStringLiteral("tstst"), {}, nullptr));
        // the dialog's first fill left page 1 of 2 of the groups and the sizes' pager at 1
        host_->props[QStringLiteral("ptsmpageo")] = 2;
        host_->props[QStringLiteral("ptsmpageon")] = 1;
        // The second value is the level that the pager's touches work at: 2 turns the groups, 1 on
        // the size page only redraws. The items' pager is not set here, as the group touch brings
        // it up at level 3.
        host_->page(QStringLiteral("menuctno")).pager = {true, 2};
        host_->page(QStringLiteral("menuctn")).pager = {true, 1};
        kv::pos::ChoiceDialogView dialog(nullptr, *host_, false);
        dialog.resize(700, 600);
        dialog.show();
        dialog.refresh();
        kv::pos::PageView* groups = dialog.page(QStringLiteral("menuctno"));
        kv::pos::PageView* items = dialog.page(QStringLiteral("menuctnoi"));
        QVERIFY(groups && items);
        QCOMPARE(groups->pager()->property("kvclass").toString(), QStringLiteral("pointbtns"));
        QVERIFY(qobject_cast<kv::pos::gmenubtno*>(groups->button(1)));
        QCOMPARE(groups->button(1)->objectName(), QStringLiteral("gbtno1"));

        // Six groups at five to a page leave one for page 2, so F6 lands on button 1.
        touch(groups->pager()->nextbtn());
        QCOMPARE(shown(groups), QStringList{QStringLiteral("口味6")});
        QCOMPARE(host_->prop("ptsmpageon"), 2);
        touch(groups->button(1)->Shape1());
        QCOMPARE(host_->props.value(QStringLiteral("ptsgsno")).toString().trimmed(), QStringLiteral("F6"));
        // Six items again split into five and one, so the group touch must also bring up the
        // items' pager.
        QCOMPARE(shown(items).size(), 5);
        QVERIFY(items->pager()->isVisible());
        QCOMPARE(items->pager()->property("ppmode").toInt(), 3);
        touch(items->pager()->nextbtn());
        QCOMPARE(shown(items), QStringList{QStringLiteral("f6")});
        QCOMPARE(qobject_cast<kv::pos::gmenubtns*>(items->button(1))->gprice()->text(), QStringLiteral("+5"));
        touch(items->button(1)->Shape1());
        QVERIFY(qobject_cast<kv::pos::gmenubtns*>(items->button(1))->Chkbox1()->isChecked());
        // The memo text joins the item's name with its surcharge; item 6 with addprice 5 gives
        // "f6(+5)".
        QCOMPARE(kv::runtime::globals().text(QStringLiteral("lcOmemon")), QStringLiteral("f6(+5)"));

        // back on page 1 of the groups; a caption touch presses that group button
        touch(groups->pager()->backbtn());
        QCOMPARE(shown(groups).size(), 5);
        QCOMPARE(shown(groups).value(0), QStringLiteral("口味1"));
        touch(groups->button(2)->gname());
        QCOMPARE(groups->button(2)->frameShadow(), QFrame::Sunken);
        QCOMPARE(shown(items), QStringList{QStringLiteral("f6")}); // the items stay

        // The counter is compared with its value just before the touch, because the earlier
        // touches have already raised it by an amount that does not matter here.
        const int redraws = host_->redraws;
        touch(dialog.page(QStringLiteral("menuctn"))->pager()->nextbtn());
        QCOMPARE(host_->redraws, redraws + 1);
        QCOMPARE(shown(groups).size(), 5);
    }

    // The set-meal dialog through its widgets: `pointbtnp` at level 2 turns the groups, a group
    // touch shows its items with the chosen quantities ("X3"), and level 3 turns the items.
    void setMealDialogPages()
    {
        // Must run before lcPmemo is seeded below, as it blanks that variable.
        dialogVariables();
        host_->container(QStringLiteral("menuctnp"), QStringLiteral("gbtnp"), 3, QStringLiteral("pmtotbtnp"));
        host_->container(QStringLiteral("menuctnpi"), QStringLiteral("gbtnpi"), 3, QStringLiteral("pmtotbtnpi"));
        for (int i = 1; i <= 3; ++i) {
            rows_->row(QStringLiteral("tsmmgp"), {{QStringLiteral("tsmno"), Value::text(QStringLiteral("M1"))},
                                                  {QStringLiteral("kpkno"), Value::number(1)},
                                                  {QStringLiteral("gpkno"), Value::number(1)},
                                                  {QStringLiteral("line_no"), Value::number(i, 1)},
                                                  {QStringLiteral("gtstno"), Value::text(QStringLiteral("P%1").arg(i))},
                                                  {QStringLiteral("pkname"), Value::text(QStringLiteral("group %1").arg(i))}});
            // The three items all belong to group P3, the one that is reached on the second group
            // page.
            rows_->row(QStringLiteral("tststgi"), {{QStringLiteral("gtstno"), Value::text(QStringLiteral("P3"))},
                                                   {QStringLiteral("pkno"), Value::number(i)},
                                                   {QStringLiteral("line_no"), Value::number(i, 1)},
                                                   {QStringLiteral("pkgoodname"), Value::text(QStringLiteral("item%1").arg(i))}});
        }
        // Seeds one choice as a comma, the key of group P3 with item 3, and the quantity
        // right-aligned in five characters. Item 3 must therefore show up ticked with "X3", and
        // the others unticked.
        kv::runtime::globals().set(QStringLiteral("lcPmemo"),
                                   Value::text(u',' + kv::pos::choiceKey(QStringLiteral("P3"), 3) + QStringLiteral("    3")));
        host_->props[QStringLiteral("ptsmpagep")] = 2;
        host_->props[QStringLiteral("ptsmpagepn")] = 1;
        host_->page(QStringLiteral("menuctnp")).pager = {true, 2};
        kv::pos::ChoiceDialogView dialog(nullptr, *host_, true);
        dialog.resize(600, 400);
        dialog.show();
        dialog.refresh();
        QVERIFY(!dialog.page(QStringLiteral("menuctn"))); // sizes are the other dialog's
        kv::pos::PageView* groups = dialog.page(QStringLiteral("menuctnp"));
        kv::pos::PageView* items = dialog.page(QStringLiteral("menuctnpi"));
        QVERIFY(groups && items);
        QVERIFY(qobject_cast<kv::pos::gmenubtnp*>(groups->button(1)));
        QCOMPARE(groups->pager()->property("kvclass").toString(), QStringLiteral("pointbtnp"));
        // Three groups at two to a page put the third alone on page 2.
        touch(groups->pager()->nextbtn());
        QCOMPARE(shown(groups), QStringList{QStringLiteral("group 3")});
        touch(groups->button(1)->Shape1());
        QCOMPARE(shown(items), (QStringList{QStringLiteral("item1"), QStringLiteral("item2")}));
        touch(items->pager()->nextbtn());
        QCOMPARE(shown(items), QStringList{QStringLiteral("item3")});
        auto* chosen = qobject_cast<kv::pos::gmenubtns*>(items->button(1));
        QVERIFY(chosen->Chkbox1()->isChecked());
        QCOMPARE(chosen->gnote()->text(), QStringLiteral("X3"));
        touch(items->pager()->nextbtn()); // next on the last page rebuilds it
        QCOMPARE(shown(items), QStringList{QStringLiteral("item3")});
        // The page number stays at 2: a touch on next at the end must not count on to 3.
        QCOMPARE(host_->prop("ptsmpagepin"), 2);
        touch(items->pager()->backbtn());
        QCOMPARE(shown(items).size(), 2);
        // Button 1 showed the chosen item3 a moment ago and now shows item1. The tick has to be
        // cleared when the button is reused, or item1 would look chosen.
        QVERIFY(!qobject_cast<kv::pos::gmenubtns*>(items->button(1))->Chkbox1()->isChecked());
    }
};

// Widgets need a QApplication, which this macro creates. The .moc include has to stay after the
// class, because a Q_OBJECT class declared in a .cpp file gets its meta-object code that way.
QTEST_MAIN(TestOrderingViews)
#include "tst_orderingviews.moc"
