// The light ordering screen's menu and goods pages on local tables: the host's first fill and
// the menu pager, opening a menu with 0, N-1 and N goods, the goods pager at its ends, the
// looks by positions 136-138 of `_xSysmark8`, and the grid step of the pager alone.
#include "pagehost.h"
#include "posfixture.h"
#include "tablemaptables.h"

#include "pos/light/lightpages.h"

using namespace kvtest;
using kv::pos::Turn;

// Drives the light screen's paging functions against local tables and checks the buttons, pager
// and host properties they leave behind. The row helpers insert menus and goods, open() and turn()
// call the code under test, and shown() reads back the captions. init() builds the fixture, the
// session and the host anew for each test, in that order, because the host works on the fixture's
// session. A container of N buttons shows N-1 rows a page, so the expected pages follow from the
// sizes set there.
class TestLightPages : public QObject
{
    Q_OBJECT

    std::unique_ptr<PosFixture> f_;
    // Built on the session that `f_` owns. Being declared after `f_`, it is also destroyed before
    // it.
    std::unique_ptr<PageTestHost> host_;
    // Counts the calls of the grid step that turn() hands to the pager.
    int gridSteps_ = 0;

    void menu(const QString& tsmno, const QString& name, int showmk, int tindex, const Fields& more = {})
    {
        Fields f{{QStringLiteral("tsmno"), Value::text(tsmno)}, {QStringLiteral("tsmname"), Value::text(name)},
                 {QStringLiteral("showmk"), Value::number(showmk)}, {QStringLiteral("tindex"), Value::number(tindex)}};
        f.insert(f.end(), more.begin(), more.end());
        f_->insert(QStringLiteral("tsmenu"), f);
    }
    // The price is 10 times `pkno`, so a price found on a button tells which row it came from.
    void good(const QString& tsmno, int pkno, const QString& name, int tiindex, const Fields& more = {})
    {
        Fields f{{QStringLiteral("tsmno"), Value::text(tsmno)},    {QStringLiteral("pkno"), Value::number(pkno)},
                 {QStringLiteral("goodname"), Value::text(name)},  {QStringLiteral("tiindex"), Value::number(tiindex)},
                 {QStringLiteral("saleprice"), Value::number(10 * pkno, 4)}};
        f.insert(f.end(), more.begin(), more.end());
        f_->insert(QStringLiteral("tsmenui"), f);
    }
    // `count` goods G01, G02 ... of menu M1 in that order.
    void goods(int count)
    {
        for (int i = 1; i <= count; ++i)
            good(QStringLiteral("M1"), i, QStringLiteral("G%1").arg(i, 2, 10, QChar(u'0')), i);
    }
    // Both ends are included: names(6, 10) gives G06 to G10, the second page of goods.
    static QStringList names(int from, int to)
    {
        QStringList out;
        for (int i = from; i <= to; ++i)
            out << QStringLiteral("G%1").arg(i, 2, 10, QChar(u'0'));
        return out;
    }
    QStringList shown(const char* container) { return host_->captions(QString::fromLatin1(container)); }
    bool turn(const char* container, Turn t)
    {
        return kv::pos::lightPagerClick(*host_, QString::fromLatin1(container), t, [this] { ++gridSteps_; });
    }
    // Puts the menu code on the first menu button by hand, so the goods tests need no `tsmenu`
    // rows. The click counts buttons from 1 and the vector from 0, hence button 1 and index 0.
    bool open(const QString& menuCode)
    {
        kv::pos::PageButton& b = host_->page(QStringLiteral("kindctn")).buttons[0];
        b.visible = true;
        b.props[QStringLiteral("ptsmenuno")] = menuCode;
        return kv::pos::lightMenuClick(*host_, 1);
    }

private slots:
    void init()
    {
        host_.reset();
        f_ = std::make_unique<PosFixture>();
        // The fixture's own session is closed before the light tables are set up and a new one is
        // opened after, so the session under test starts on tables already in place.
        f_->session.reset();
        QString e;
        QVERIFY2(useLightTables(f_->path(QStringLiteral("data")), &e), qPrintable(e));
        f_->session = std::make_unique<kv::db::DataSession>(f_->path(QStringLiteral("data")));
        // The default is handed over as a plain pointer, so it must be set again whenever the
        // session object is replaced.
        kv::framework::FormSet::setDefaultSession(f_->session.get());
        host_ = std::make_unique<PageTestHost>(*f_->session);
        // Three menu buttons make pages of 2 menus; the six goods buttons below make pages of 5
        // goods.
        host_->container(QStringLiteral("kindctn"), QStringLiteral("kbtn"), 3, QStringLiteral("pktotbtn"));
        host_->container(QStringLiteral("goodctn"), QStringLiteral("gbtn"), 6, QStringLiteral("pgtotbtn"));
        auto& g = kv::runtime::globals();
        using kv::runtime::Scope;
        // The default looks get differing values so that a mix-up shows: looks() expects the font
        // 標楷體 from the default string, not the name set here, and for goods the back colour 33,
        // not 22.
        g.assign(QStringLiteral("lcFont_Default_name"), Value::text(QStringLiteral("新細明體")), Scope::Working);
        g.assign(QStringLiteral("lnFont_Default_size"), Value::number(12), Scope::Working);
        g.assign(QStringLiteral("lcFont_Default_String"), Value::text(QStringLiteral("標楷體,14,")), Scope::Working);
        g.assign(QStringLiteral("lnTkbtn_default_color"), Value::number(22), Scope::Working);
        g.assign(QStringLiteral("lnTgbtn_default_color"), Value::number(33), Scope::Working);
        gridSteps_ = 0;
    }
    void cleanup()
    {
        // The host goes first because it was built on the session inside the fixture.
        host_.reset();
        f_.reset();
    }

    // The first fill lists only menus shown by `showmk`, by `tindex` then code; the pager
    // turns within 1 ... 3, the back button on page 1 showing page 1 again; each turn ends
    // with the grid step.
    void menuPages()
    {
        // Stored out of order on purpose. By `tindex`, then code, the shown menus are M2, M3, M4,
        // M5, M1, which makes the pages 二 三, 四 五 and 一. MX has the lowest `tindex` together with
        // M1's neighbour M2, but its `showmk` 0 keeps it out.
        menu(QStringLiteral("M5"), QStringLiteral("五"), 1, 3);
        menu(QStringLiteral("M4"), QStringLiteral("四"), 1, 2);
        menu(QStringLiteral("M3"), QStringLiteral("三"), 1, 2);
        menu(QStringLiteral("MX"), QStringLiteral("隱"), 0, 1);
        menu(QStringLiteral("M2"), QStringLiteral("二"), 1, 1);
        menu(QStringLiteral("M1"), QStringLiteral("一"), 1, 4);
        QVERIFY(kv::pos::fillLightMenuPage(*host_));
        QCOMPARE(host_->prop("ptskpage"), 3);
        QCOMPARE(shown("kindctn"), (QStringList{QStringLiteral("二"), QStringLiteral("三")}));
        QCOMPARE(host_->page(QStringLiteral("kindctn")).pager.ppmode, 1);
        QVERIFY(turn("kindctn", Turn::Back));
        QCOMPARE(shown("kindctn"), (QStringList{QStringLiteral("二"), QStringLiteral("三")}));
        QVERIFY(turn("kindctn", Turn::Next));
        QVERIFY(turn("kindctn", Turn::Next));
        QCOMPARE(shown("kindctn"), QStringList{QStringLiteral("一")});
        QVERIFY(turn("kindctn", Turn::Next));
        // The third Next finds the last page already shown, so the page number stays at 3 instead
        // of running on to 4.
        QCOMPARE(host_->prop("ptskpagen"), 3);
        QCOMPARE(shown("kindctn"), QStringList{QStringLiteral("一")});
        QVERIFY(turn("kindctn", Turn::Back));
        QCOMPARE(shown("kindctn"), (QStringList{QStringLiteral("四"), QStringLiteral("五")}));
        QCOMPARE(host_->page(QStringLiteral("kindctn")).buttons[0].text(QStringLiteral("ptsmenuno")), QStringLiteral("M4"));
        // Three Next and two Back turns were made. The two that stayed on their page count as
        // well, and the first fill does not.
        QCOMPARE(gridSteps_, 5);
        QVERIFY(f_->ui().messages().isEmpty());
    }

    void menuOpening_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("pager");
        QTest::addColumn<int>("first");
        // With no goods there are 0 pages, and the item number keeps the 99 that the test puts
        // there beforehand.
        QTest::newRow("no goods: ptsgno kept") << 0 << 0 << QStringList() << false << 99;
        QTest::newRow("N-1 goods on one page, button N empty") << 5 << 1 << names(1, 5) << false << 1;
        // The sixth good does not take the sixth button: it moves to page 2, and page 1 still ends
        // at G05.
        QTest::newRow("N goods take two pages") << 6 << 2 << names(1, 5) << true << 1;
    }
    // Opening a menu: the goods page cleared and filled, count and pages written, the row's
    // own price on the button; the pager shown and at level 2 only with more than one page.
    void menuOpening()
    {
        QFETCH(int, count);
        QFETCH(int, pages);
        QFETCH(QStringList, shown);
        QFETCH(bool, pager);
        QFETCH(int, first);
        goods(count);
        // A good of another menu, which must appear neither in the captions nor in the page count.
        good(QStringLiteral("M2"), 1, QStringLiteral("other"), 1);
        // Leftovers of an earlier menu. Opening must bring the current page back to 1 even when
        // the menu is empty, while the item number changes only if there are goods.
        host_->props[QStringLiteral("ptsgno")] = 99;
        host_->props[QStringLiteral("ptsgpagen")] = 2;
        QVERIFY(open(QStringLiteral("M1")));
        QCOMPARE(host_->prop("ptsgpage"), pages);
        QCOMPARE(host_->prop("ptsgpagen"), 1);
        QCOMPARE(host_->prop("ptsgno"), first);
        QCOMPARE(host_->props.value(QStringLiteral("ptsmenuno")).toString(), QStringLiteral("M1"));
        // The fetched column `shown` hides the method of that name, hence `this->`.
        QCOMPARE(this->shown("goodctn"), shown);
        const kv::pos::ButtonPage& page = host_->page(QStringLiteral("goodctn"));
        QCOMPARE(page.pager.visible, pager);
        if (pager)
            QCOMPARE(page.pager.ppmode, 2);
        if (count > 0) {
            // The second button carries the row with `pkno` 2, whose price is 10 * 2.
            QCOMPARE(page.buttons[1].number(QStringLiteral("pprice")), 20.0);
            QCOMPARE(page.buttons[1].number(QStringLiteral("ptsgno")), 2.0);
            QCOMPARE(page.buttons[1].text(QStringLiteral("pgoodname")), QStringLiteral("G02"));
        }
        // Opening a menu does not step the grid; that belongs to the pager.
        QCOMPARE(gridSteps_, 0);
    }

    // Two goods pages: next on page 2 and back on page 1 show their page again; back from
    // page 3 builds the same rows as next shows on page 2.
    void goodsTurns()
    {
        // 12 goods at 5 a page give pages of 5, 5 and 2.
        goods(12);
        QVERIFY(open(QStringLiteral("M1")));
        QCOMPARE(host_->prop("ptsgpage"), 3);
        QVERIFY(turn("goodctn", Turn::Back));
        QCOMPARE(shown("goodctn"), names(1, 5));
        QVERIFY(turn("goodctn", Turn::Next));
        QCOMPARE(shown("goodctn"), names(6, 10));
        QVERIFY(turn("goodctn", Turn::Next));
        // One Next more than there are pages: the current page must stay at 3.
        QVERIFY(turn("goodctn", Turn::Next));
        QCOMPARE(host_->prop("ptsgpagen"), 3);
        QCOMPARE(shown("goodctn"), names(11, 12));
        QVERIFY(turn("goodctn", Turn::Back));
        QCOMPARE(shown("goodctn"), names(6, 10));
        QVERIFY(host_->page(QStringLiteral("goodctn")).pager.visible);
    }

    // Equal `tiindex` orders by name; a pager level other than 1 and 2 turns nothing but
    // still steps the grid.
    void goodsOrderAndOtherLevel()
    {
        // Neither the names nor the keys alone give the expected order: B and C share `tiindex` 1
        // and come before A with 2.
        good(QStringLiteral("M1"), 1, QStringLiteral("B"), 1);
        good(QStringLiteral("M1"), 2, QStringLiteral("A"), 2);
        good(QStringLiteral("M1"), 3, QStringLiteral("C"), 1);
        QVERIFY(open(QStringLiteral("M1")));
        QCOMPARE(shown("goodctn"), (QStringList{QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A")}));
        // The click still reports success and the captions stay, so the counter is what shows that
        // the grid step ran.
        host_->page(QStringLiteral("goodctn")).pager.ppmode = 7;
        QVERIFY(turn("goodctn", Turn::Next));
        QCOMPARE(shown("goodctn"), (QStringList{QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A")}));
        QCOMPARE(gridSteps_, 1);
    }

    void looks_data()
    {
        QTest::addColumn<QString>("marks");
        QTest::addColumn<qint64>("back");
        QTest::addColumn<qint64>("fore");
        QTest::addColumn<QString>("font");
        // The marks are three characters for positions 136, 137 and 138. With 136 off the other
        // two do not matter; otherwise 137 lets the row's back colour through, and 138 its font
        // and text colour.
        QTest::newRow("136 off: defaults, the default font string") << "000" << qint64(33) << qint64(0) << "標楷體";
        QTest::newRow("137 off: row fonts and colours, default back") << "101" << qint64(33) << qint64(255) << "Arial";
        QTest::newRow("138 off: row back, black, default font") << "110" << qint64(4) << qint64(0) << "標楷體";
        QTest::newRow("all on") << "111" << qint64(4) << qint64(255) << "Arial";
    }
    void looks()
    {
        QFETCH(QString, marks);
        QFETCH(qint64, back);
        QFETCH(qint64, fore);
        QFETCH(QString, font);
        // Set before the menu is opened, because the opening fills the buttons and their looks.
        PosFixture::mark(QStringLiteral("8"), 136, marks);
        good(QStringLiteral("M1"), 1, QStringLiteral("G01"), 1,
             {{QStringLiteral("tsgbcolor"), Value::number(4)}, {QStringLiteral("tsgcolor"), Value::number(255)},
              {QStringLiteral("tsgfont"), Value::text(QStringLiteral("Arial,9,"))}});
        // This row sets no colours or font, so the second button must show the defaults even with
        // the marks "111".
        good(QStringLiteral("M1"), 2, QStringLiteral("G02"), 2);
        QVERIFY(open(QStringLiteral("M1")));
        const kv::pos::PageButton& b = host_->page(QStringLiteral("goodctn")).buttons[0];
        QCOMPARE(b.backColor, back);
        QCOMPARE(b.foreColor, fore);
        QCOMPARE(b.fontName, font);
        // A row without looks: defaults whatever the marks.
        const kv::pos::PageButton& plain = host_->page(QStringLiteral("goodctn")).buttons[1];
        QCOMPARE(plain.backColor, qint64(33));
        QCOMPARE(plain.fontName, QStringLiteral("標楷體"));
    }

    // A goods table without the font field gives default looks, colour fields or not.
    void noFontField()
    {
        // Host and session are released before the table is rebuilt underneath them. The inner
        // block then ends the container's life before a new session opens the same folder.
        host_.reset();
        f_->session.reset();
        QString e;
        {
            auto si = kv::db::Container::open(f_->path(QStringLiteral("data/si.db")), true, &e);
            QVERIFY2(si, qPrintable(e));
            // A copy of the definition, taken before the table is dropped, so it can be edited and
            // used to create the table again.
            kv::db::TableDef t = *si->table(QStringLiteral("tsmenui"));
            std::erase_if(t.fields, [](const kv::db::FieldDef& d) { return d.name.compare(u"tsgfont", Qt::CaseInsensitive) == 0; });
            // Dropping the table loses its rows, so the good is inserted only after the rebuild,
            // through the new session.
            QVERIFY2(si->dropTable(t.name, &e) && si->createTable(t, &e), qPrintable(e));
        }
        f_->session = std::make_unique<kv::db::DataSession>(f_->path(QStringLiteral("data")));
        kv::framework::FormSet::setDefaultSession(f_->session.get());
        host_ = std::make_unique<PageTestHost>(*f_->session);
        // The new host has none of the containers from init(), so both are set up again at the
        // same sizes.
        host_->container(QStringLiteral("kindctn"), QStringLiteral("kbtn"), 3, QStringLiteral("pktotbtn"));
        host_->container(QStringLiteral("goodctn"), QStringLiteral("gbtn"), 6, QStringLiteral("pgtotbtn"));
        // All three marks are on and the row has both colours, so the missing font field is the
        // one reason left for default looks.
        PosFixture::mark(QStringLiteral("8"), 136, QStringLiteral("111"));
        good(QStringLiteral("M1"), 1, QStringLiteral("G01"), 1,
             {{QStringLiteral("tsgbcolor"), Value::number(4)}, {QStringLiteral("tsgcolor"), Value::number(255)}});
        QVERIFY(open(QStringLiteral("M1")));
        const kv::pos::PageButton& b = host_->page(QStringLiteral("goodctn")).buttons[0];
        // The row's 4 and 255 are passed over in favour of 33 and 0.
        QCOMPARE(b.backColor, qint64(33));
        QCOMPARE(b.foreColor, qint64(0));
        QCOMPARE(b.fontName, QStringLiteral("標楷體"));
    }
};

// Runs the tests under a core application without a GUI. The .moc include after it is needed
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestLightPages)
#include "tst_lightpages.moc"
