// The order-item dialogs on local tables: group buttons and their item pages, the pagers of
// both dialogs, and the choice buttons with their memo strings, names and added prices.
#include "orderingfixture.h"

#include "pos/ordering/choicebuttons.h"
#include "pos/ordering/choicememo.h"
#include "pos/ordering/grouppages.h"

using namespace kvtest;
using kv::pos::Turn;

// Drives the group and item pages of the ordering dialogs by touches and pager clicks, and checks
// what they leave behind. A test stores rows through rows_, opens a group with openGroup, which
// fills the item container, and then touches items by caption. The outcome is read from three
// places: the buttons themselves, the host's props and boxes, and the runtime globals that hold
// memo strings, names and added prices. Since those globals lie outside the host, init sets them
// afresh before each test, together with the goods item M1 / 1 / 1 that the stored rows refer to.
class TestChoicePages : public QObject
{
    Q_OBJECT

    std::unique_ptr<PosFixture> f_;
    // The host works on the session of f_ and rows_ is built on f_ itself, so both have to go
    // before the fixture does.
    std::unique_ptr<PageTestHost> host_;
    std::unique_ptr<OrderingRows> rows_;
    // The quantity that the test's pad hands back through lnTradeqty; padArgs_ keeps the arguments
    // of the latest pad call.
    double padAnswer_ = 1;
    QVariantList padArgs_;

    kv::runtime::Globals& g() { return kv::runtime::globals(); }
    QString text(const char* n) { return g().text(QString::fromLatin1(n)); }
    double number(const char* n) { return g().number(QString::fromLatin1(n)); }
    kv::pos::ButtonPage& page(const char* name) { return host_->page(QString::fromLatin1(name)); }
    // Positions count from 1, as in the click functions, while the vector counts from 0; position
    // 0 would be out of range.
    kv::pos::PageButton& button(const char* container, int i) { return page(container).buttons[size_t(i - 1)]; }
    // Prepares a group button by hand, with just the visibility and the group code, so that a test
    // can open a group without first filling the group page.
    void groupButton(const char* container, int i, const QString& code)
    {
        kv::pos::PageButton& b = button(container, i);
        b.visible = true;
        b.props[QStringLiteral("ptsgsno")] = code;
    }
    // Flavour items of group `code`: names, added prices and rules.
    void flavour(const QString& code, int pkno, const QString& name, double addprice = 0, int oneflag = 0, int maxflag = 0)
    {
        // The item number doubles as line_no, so items sort by number. With oneflag 1 the group
        // allows a single choice; a maxflag of 2 allows two.
        rows_->row(QStringLiteral("tststm"), {{QStringLiteral("gtstno"), Value::text(code)},
                                              {QStringLiteral("pkno"), Value::number(pkno)},
                                              {QStringLiteral("line_no"), Value::number(pkno, 1)},
                                              {QStringLiteral("tstname"), Value::text(name)},
                                              {QStringLiteral("addprice"), Value::number(addprice, 4)},
                                              {QStringLiteral("oneflag"), Value::number(oneflag)},
                                              {QStringLiteral("maxflag"), Value::number(maxflag)}});
    }
    // Tests that expect the quantity pad to open on a touch pass qtyflag 1.
    void setItem(const QString& code, int pkno, const QString& name, double addprice, int qtyflag = 0)
    {
        rows_->row(QStringLiteral("tststgi"), {{QStringLiteral("gtstno"), Value::text(code)},
                                               {QStringLiteral("pkno"), Value::number(pkno)},
                                               {QStringLiteral("line_no"), Value::number(pkno, 1)},
                                               {QStringLiteral("pkgoodname"), Value::text(name)},
                                               {QStringLiteral("addprice"), Value::number(addprice, 4)},
                                               {QStringLiteral("qtyflag"), Value::number(qtyflag)}});
    }
    // A group of the goods item M1 / 1 / 1 (its own flavour groups, or its set-meal groups).
    void itemGroup(const char* table, const QString& code, double lineNo)
    {
        // The fixed keys repeat the ptsmenuno, ptskno and ptsgno that init gives the host. If one
        // side changes, the group no longer belongs to the goods item on the screen.
        Fields f{{QStringLiteral("tsmno"), Value::text(QStringLiteral("M1"))},
                 {QStringLiteral("kpkno"), Value::number(1)},
                 {QStringLiteral("gpkno"), Value::number(1)},
                 {QStringLiteral("line_no"), Value::number(lineNo, 1)},
                 {QStringLiteral("gtstno"), Value::text(code)}};
        // Only the set-meal table is given a name column here; for the flavour groups the row
        // holds just the keys and the group code.
        if (qstrcmp(table, "tsmmgp") == 0)
            f.push_back({QStringLiteral("pkname"), Value::text(code + QStringLiteral(" name"))});
        rows_->row(QString::fromLatin1(table), f);
    }
    // Touches the visible item whose caption is `name` on its page.
    bool touch(const char* container, const QString& name)
    {
        auto& p = page(container);
        // Hidden buttons are skipped, since a caption on them does not count as being on the page.
        // The loop index becomes a position from 1 for choiceTouch. A false result means either
        // that choiceTouch refused the touch or that no visible button has the caption; the second
        // case also prints a warning.
        for (size_t i = 0; i < p.buttons.size(); ++i)
            if (p.buttons[i].visible && p.buttons[i].caption == name)
                return kv::pos::choiceTouch(*host_, QString::fromLatin1(container), int(i + 1));
        qWarning() << "no button" << name;
        return false;
    }
    bool chosen(const char* container, int i) { return button(container, i).prop(QStringLiteral("pselect")).toBool(); }
    void openGroup(bool setMeal, const QString& code)
    {
        const char* groups = setMeal ? "menuctnp" : "menuctno";
        // Button 1 is used for whichever group is opened, so a second call replaces the group code
        // of the first. The memo strings are not reset here, which lets a test collect choices
        // over several groups.
        groupButton(groups, 1, code);
        // A failed check returns from this helper only, not from the test that called it.
        QVERIFY(setMeal ? kv::pos::setGroupClick(*host_, 1) : kv::pos::flavourGroupClick(*host_, 1));
    }

private slots:
    void init()
    {
        // Users of the fixture are released before the fixture. The explicit reset of f_ matters
        // too: assigning straight from make_unique would build the new fixture while the old one
        // still exists.
        host_.reset();
        rows_.reset();
        f_.reset();
        f_ = std::make_unique<PosFixture>();
        host_ = std::make_unique<PageTestHost>(*f_->session);
        orderingScreen(*host_);
        // The size buttons: four on one container, with the count property pmtotbtns.
        host_->container(QStringLiteral("menuctn"), QStringLiteral("gbtns"), 4, QStringLiteral("pmtotbtns"));
        // The count property takes the container name from its eighth character on: "menuctnoi"
        // gives "oi" and so "pmtotbtnoi", and "menuctnp" gives "pmtotbtnp".
        for (const char* c : {"menuctno", "menuctnoi", "menuctnp", "menuctnpi"})
            host_->container(QString::fromLatin1(c), QString(), 6, QStringLiteral("pmtotbtn") + QString::fromLatin1(c).mid(7));
        // One memo string and one names string for each kind of choice: S for sizes, O for
        // flavours, P for set meals. Tests that compare a whole string rely on the empty start.
        for (const char* n : {"lcSmemo", "lcSmemon", "lcOmemo", "lcOmemon", "lcPmemo", "lcPmemon"})
            g().assign(QString::fromLatin1(n), Value::text(QString()), kv::runtime::Scope::Working);
        for (const char* n : {"lnSizeprice", "lnOaddprice", "lnPaddprice", "_xMobilemark"})
            g().assign(QString::fromLatin1(n), Value::number(0), kv::runtime::Scope::Working);
        // The colour that item buttons show while their own looks are switched off; itemLooks
        // checks for this 44.
        g().assign(QStringLiteral("lnTsmbtn_default_color"), Value::number(44), kv::runtime::Scope::Working);
        host_->props[QStringLiteral("ptsmenuno")] = QStringLiteral("M1");
        host_->props[QStringLiteral("ptskno")] = 1;
        host_->props[QStringLiteral("ptsgno")] = 1;
        // With "0" the group pager reads the goods item's own groups; groupPager also runs with
        // "1" for those of the kind.
        host_->props[QStringLiteral("podatatype")] = QStringLiteral("0");
        rows_ = std::make_unique<OrderingRows>(*f_);
        padAnswer_ = 1;
        // Both pad names share one handler, so a test tells the ordinary call from the mobile one
        // by the recorded arguments. The answer travels through lnTradeqty and not through the
        // return value, and keeps three decimals, so that a fraction such as 2.5 reaches the code
        // under test.
        for (const char* pad : {"tqtyadd", "mtqtyadd"})
            kv::runtime::ui().forms().add(QString::fromLatin1(pad), [this](const QVariantList& args) {
                padArgs_ = args;
                g().set(QStringLiteral("lnTradeqty"), Value::number(padAnswer_, 3));
                return QVariant();
            });
    }
    void cleanup()
    {
        host_.reset();
        rows_.reset();
        f_.reset();
    }

    // Six item buttons: six items make two pages; choices show again on every fill.
    void itemPages()
    {
        for (int i = 1; i <= 6; ++i)
            flavour(QStringLiteral("F1"), i, QStringLiteral("f%1").arg(i));
        // The choice is put into the memo string before the page is filled, so the button can only
        // be shown as chosen by reading the string back. An entry is a comma followed by the key
        // of group and item.
        g().set(QStringLiteral("lcOmemo"), Value::text(u',' + kv::pos::choiceKey(QStringLiteral("F1"), 6)));
        openGroup(false, QStringLiteral("F1"));
        QCOMPARE(host_->props.value(QStringLiteral("ptsgsno")).toString(), QStringLiteral("F1"));
        // A full page shows five items on its six buttons, so six items give 5 + 1 and a page
        // count of 2.
        QCOMPARE(host_->prop("ptsmpageoi"), 2);
        QCOMPARE(host_->prop("ptsgxno"), 1);
        QCOMPARE(host_->captions(QStringLiteral("menuctnoi")).size(), 5);
        QCOMPARE(page("menuctnoi").pager.ppmode, 3);
        QCOMPARE(button("menuctnoi", 1).prop(QStringLiteral("pmode")).toInt(), 1);
        QVERIFY(kv::pos::flavourPagerClick(*host_, QStringLiteral("menuctnoi"), Turn::Next));
        QCOMPARE(host_->captions(QStringLiteral("menuctnoi")), QStringList{QStringLiteral("f6")});
        // Item f6 sits on button 1 of the second page; the selection follows the item key and not
        // the button position.
        QVERIFY(chosen("menuctnoi", 1));
        // Next on the last page still succeeds, and the page number stays at 2.
        QVERIFY(kv::pos::flavourPagerClick(*host_, QStringLiteral("menuctnoi"), Turn::Next));
        QCOMPARE(host_->prop("ptsmpageoin"), 2);

        setItem(QStringLiteral("P1"), 1, QStringLiteral("雞腿"), 0);
        // A set-meal entry carries the quantity after the key, right-aligned in five columns: four
        // blanks and a 3 are read back as pqty 3 and shown as "X3".
        g().set(QStringLiteral("lcPmemo"), Value::text(u',' + kv::pos::choiceKey(QStringLiteral("P1"), 1) + QStringLiteral("    3")));
        openGroup(true, QStringLiteral("P1"));
        QVERIFY(chosen("menuctnpi", 1));
        QCOMPARE(button("menuctnpi", 1).number(QStringLiteral("pqty")), 3.0);
        QCOMPARE(kv::pos::choiceFace(button("menuctnpi", 1)).note, QStringLiteral("X3"));
    }

    // Group pagers: the goods item's own groups or the kind's; next gives group buttons the
    // default looks, back keeps theirs; captions from the group headers.
    void groupPager_data()
    {
        // The datatype picks the source of the groups; the second column is the caption expected
        // first on page two.
        QTest::addColumn<QString>("datatype");
        QTest::addColumn<QString>("second");
        QTest::newRow("the item's groups") << QStringLiteral("0") << QStringLiteral("item 6");
        QTest::newRow("the kind's groups") << QStringLiteral("1") << QStringLiteral("kind 6");
    }
    void groupPager()
    {
        QFETCH(QString, datatype);
        host_->props[QStringLiteral("podatatype")] = datatype;
        for (int i = 1; i <= 6; ++i) {
            // Both sources get six groups with different captions, so reading the wrong one shows
            // up as a wrong name and not as an empty page.
            itemGroup("tsmmgt", QStringLiteral("I%1").arg(i), i);
            rows_->row(QStringLiteral("tsmmkt"), {{QStringLiteral("tsmno"), Value::text(QStringLiteral("M1"))},
                                                  {QStringLiteral("kpkno"), Value::number(1)},
                                                  {QStringLiteral("line_no"), Value::number(i, 1)},
                                                  {QStringLiteral("gtstno"), Value::text(QStringLiteral("K%1").arg(i))}});
            // The letter starts the code and picks the caption: I6 is named "item 6" and K6 "kind
            // 6".
            for (const char* p : {"I", "K"})
                rows_->row(QStringLiteral("tstst"),
                           {{QStringLiteral("gtstno"), Value::text(QString::fromLatin1(p) + QString::number(i))},
                            {QStringLiteral("gtstname"),
                             Value::text((*p == 'I' ? QStringLiteral("item ") : QStringLiteral("kind ")) + QString::number(i))}});
        }
        // The group headers must be open in the session, as the captions are taken from them.
        QVERIFY(f_->session->openTable(QStringLiteral("tstst"), {}, nullptr));
        auto& groups = page("menuctno");
        // Puts the pager on page 1 of 2 by hand, because this test does not fill the first page
        // before it clicks.
        host_->props[QStringLiteral("ptsmpageo")] = 2;
        host_->props[QStringLiteral("ptsmpageon")] = 1;
        groups.pager.ppmode = 2;
        // The colour 99 is a marker. After Next it must have given way to the default 22; set
        // again before Back, it must survive.
        groups.buttons[0].backColor = 99;
        QVERIFY(kv::pos::flavourPagerClick(*host_, QStringLiteral("menuctno"), Turn::Next));
        // Asking for value(0) yields an empty string when no caption is shown, so an empty page
        // fails the comparison and does not crash the test.
        QTEST(host_->captions(QStringLiteral("menuctno")).value(0), "second");
        QCOMPARE(groups.buttons[0].backColor, qint64(22));
        // The sixth group has a code ending in 6 from either source, so one check serves both data
        // rows.
        QVERIFY(groups.buttons[0].text(QStringLiteral("ptsgsno")).endsWith(u'6'));
        groups.buttons[0].backColor = 99;
        QVERIFY(kv::pos::flavourPagerClick(*host_, QStringLiteral("menuctno"), Turn::Back));
        QCOMPARE(host_->captions(QStringLiteral("menuctno")).size(), 5);
        QCOMPARE(groups.buttons[0].backColor, qint64(99));
        QCOMPARE(host_->prop("ptsmpageon"), 1);
    }

    // Item looks only with position 55 of settings string 6 at "1".
    void itemLooks()
    {
        // Written directly because the flavour helper has no columns for colours and font.
        rows_->row(QStringLiteral("tststm"), {{QStringLiteral("gtstno"), Value::text(QStringLiteral("F1"))},
                                              {QStringLiteral("pkno"), Value::number(1)},
                                              {QStringLiteral("tstname"), Value::text(QStringLiteral("辣"))},
                                              {QStringLiteral("bbackcolor"), Value::number(7)},
                                              {QStringLiteral("gfontcolor"), Value::number(8)},
                                              {QStringLiteral("gfontname"), Value::text(QStringLiteral("Arial,20,"))}});
        openGroup(false, QStringLiteral("F1"));
        // With the setting off, the stored 7 and Arial are passed over for the default colour 44
        // and the default font.
        QCOMPARE(button("menuctnoi", 1).backColor, qint64(44));
        QCOMPARE(button("menuctnoi", 1).fontName, QStringLiteral("新細明體"));
        PosFixture::mark(QStringLiteral("6"), 55, QStringLiteral("1"));
        // The group is opened again because the looks are given to the buttons when the page is
        // filled; changing the setting alone does not repaint them.
        openGroup(false, QStringLiteral("F1"));
        QCOMPARE(button("menuctnoi", 1).backColor, qint64(7));
        QCOMPARE(button("menuctnoi", 1).foreColor, qint64(8));
        // The stored font text is a list separated by commas: "Arial,20," yields the size 20.
        QCOMPARE(button("menuctnoi", 1).fontSize, 20.0);
    }

    // Sizes: one at most; a second touch of the chosen size leaves none.
    void sizes()
    {
        // Each size exists twice, as a stored row and as a button set up by hand, since no page
        // fill runs for the size container in this test. The number and price must agree on both
        // sides.
        for (auto [pkno, name, price] : {std::tuple{1, "S", 30.0}, std::tuple{2, "L", 45.0}}) {
            rows_->row(QStringLiteral("tsmmgs"), {{QStringLiteral("tsmno"), Value::text(QStringLiteral("M1"))},
                                                  {QStringLiteral("kpkno"), Value::number(1)},
                                                  {QStringLiteral("gpkno"), Value::number(1)},
                                                  {QStringLiteral("line_no"), Value::number(pkno, 1)},
                                                  {QStringLiteral("pkno"), Value::number(pkno)},
                                                  {QStringLiteral("sizename"), Value::text(QString::fromLatin1(name))},
                                                  {QStringLiteral("listprice"), Value::number(price, 4)}});
            auto& b = button("menuctn", pkno);
            b.visible = true;
            b.caption = QString::fromLatin1(name);
            // Size buttons carry mode 0, while flavour item buttons get mode 1 from the page fill,
            // as itemPages checks.
            b.props[QStringLiteral("pmode")] = 0;
            b.props[QStringLiteral("ppkno")] = pkno;
            b.props[QStringLiteral("pprice")] = price;
        }
        QCOMPARE(kv::pos::choiceFace(button("menuctn", 1)).price, QStringLiteral("NT$30"));
        QVERIFY(touch("menuctn", QStringLiteral("S")));
        QVERIFY(touch("menuctn", QStringLiteral("L")));
        // The size memo holds a single number, right-aligned with blanks and without the leading
        // comma of the flavour entries. The 2 is the ppkno of size L.
        QCOMPARE(text("lcSmemo"), QStringLiteral("         2"));
        QCOMPARE(text("lcSmemon"), QStringLiteral("L"));
        // The price of L replaces that of S: 45, not 30 + 45 = 75.
        QCOMPARE(number("lnSizeprice"), 45.0);
        QCOMPARE(host_->boxes.value(QStringLiteral("stextbox1")).toText(), QStringLiteral("L"));
        QVERIFY(!chosen("menuctn", 1));
        QVERIFY(chosen("menuctn", 2));
        QVERIFY(touch("menuctn", QStringLiteral("L")));
        // Un-choosing clears memo, name and price together, and the box with the price goes back
        // to 0.
        QCOMPARE(text("lcSmemo"), QString());
        QCOMPARE(text("lcSmemon"), QString());
        QCOMPARE(number("lnSizeprice"), 0.0);
        QCOMPARE(host_->boxes.value(QStringLiteral("stextbox3")).toDouble(), 0.0);
        QVERIFY(!chosen("menuctn", 2));
    }

    // Single choice, also against a choice of the group on another page.
    void singleChoice()
    {
        // All six items carry oneflag 1 and no added price, so the names appear without brackets.
        for (int i = 1; i <= 6; ++i)
            flavour(QStringLiteral("F1"), i, QStringLiteral("f%1").arg(i), 0, 1);
        // The names text follows the groups stored for the goods item, so the group is listed
        // there as well.
        itemGroup("tsmmgt", QStringLiteral("F1"), 1);
        openGroup(false, QStringLiteral("F1"));
        QVERIFY(touch("menuctnoi", QStringLiteral("f1")));
        QVERIFY(touch("menuctnoi", QStringLiteral("f2")));
        QVERIFY(!chosen("menuctnoi", 1));
        QVERIFY(chosen("menuctnoi", 2));
        QCOMPARE(text("lcOmemon"), QStringLiteral("f2"));
        QVERIFY(kv::pos::flavourPagerClick(*host_, QStringLiteral("menuctnoi"), Turn::Next));
        QVERIFY(touch("menuctnoi", QStringLiteral("f6")));
        // Item f2 is on the first page and not on the screen when f6 is touched. It therefore has
        // to be removed from the memo string itself; resetting the visible buttons would not be
        // enough.
        QCOMPARE(text("lcOmemo"), u',' + kv::pos::choiceKey(QStringLiteral("F1"), 6));
        QVERIFY(touch("menuctnoi", QStringLiteral("f6")));
        // A single choice may also be none: touching the chosen item again empties the string.
        QCOMPARE(text("lcOmemo"), QString());
    }

    // At most two: a third is refused with nothing changed, also counting another page;
    // one of the two chosen un-chooses.
    void atMostTwo()
    {
        // The last argument sets maxflag to 2; price and oneflag stay 0, so only the upper limit
        // applies.
        for (int i = 1; i <= 6; ++i)
            flavour(QStringLiteral("F1"), i, QStringLiteral("f%1").arg(i), 0, 0, 2);
        itemGroup("tsmmgt", QStringLiteral("F1"), 1);
        // Item f6 on the second page already counts as chosen. That makes f1 the second choice and
        // f2 the refused third, although the first page shows only one chosen button.
        g().set(QStringLiteral("lcOmemo"), Value::text(u',' + kv::pos::choiceKey(QStringLiteral("F1"), 6)));
        openGroup(false, QStringLiteral("F1"));
        QVERIFY(touch("menuctnoi", QStringLiteral("f1")));
        const QString before = text("lcOmemo");
        QVERIFY(!touch("menuctnoi", QStringLiteral("f2")));
        // The number in the message is the group's maxflag.
        QCOMPARE(f_->ui().messages(), QStringList{QStringLiteral("S最多只能選2項")});
        QCOMPARE(text("lcOmemo"), before);
        QVERIFY(!chosen("menuctnoi", 2));
        // At the limit, a touch on a chosen item must still be accepted, as it lowers the count.
        QVERIFY(touch("menuctnoi", QStringLiteral("f1")));
        QVERIFY(!chosen("menuctnoi", 1));
    }

    // Names in the stored order of the groups, then `line_no`, whatever the order of touches.
    void namesText()
    {
        // F2 is stored ahead of F1, the reverse of both the code order and the order in which the
        // test opens them.
        itemGroup("tsmmgt", QStringLiteral("F2"), 1);
        itemGroup("tsmmgt", QStringLiteral("F1"), 2);
        // The names show the added price rounded to whole units, so 2.5 appears as (+3), while the
        // sum keeps the exact value: 10 + 0 + 2.5 = 12.5. An item without an added price, like B,
        // gets no bracket.
        flavour(QStringLiteral("F1"), 1, QStringLiteral("C"), 2.5);
        flavour(QStringLiteral("F2"), 1, QStringLiteral("A"), 10);
        flavour(QStringLiteral("F2"), 2, QStringLiteral("B"));
        openGroup(false, QStringLiteral("F1"));
        QVERIFY(touch("menuctnoi", QStringLiteral("C")));
        openGroup(false, QStringLiteral("F2"));
        // B is touched before A, yet A comes first in the text because its line_no is lower.
        QVERIFY(touch("menuctnoi", QStringLiteral("B")));
        QVERIFY(touch("menuctnoi", QStringLiteral("A")));
        QCOMPARE(text("lcOmemon"), QStringLiteral("A(+10),B,C(+3)"));
        QCOMPARE(number("lnOaddprice"), 12.5);
        QCOMPARE(host_->boxes.value(QStringLiteral("stextbox2")).toText(), QStringLiteral("A(+10),B,C(+3)"));
        // The page still shows F2, so button 1 is A with its +10.
        QCOMPARE(kv::pos::choiceFace(button("menuctnoi", 1)).price, QStringLiteral("+10"));
    }

    // Set meal: the quantity pad, added prices by quantity, the group's fixed added price.
    void setMeal_data()
    {
        QTest::addColumn<double>("pad");
        QTest::addColumn<int>("addmark");
        QTest::addColumn<double>("taddpri");
        QTest::addColumn<QString>("names");
        QTest::addColumn<double>("added");
        QTest::addColumn<QString>("note");
        // With addmark 1 the added price is multiplied by the quantity: 15 x 2 = 30, in the name
        // as well as in the sum.
        QTest::newRow("pad 2 by quantity") << 2.0 << 1 << 0.0 << QStringLiteral("雞腿(+30)") << 30.0 << QStringLiteral("X2");
        // With addmark 0 the 15 is added once, whatever the quantity; the note still shows X2.
        QTest::newRow("pad 2 once") << 2.0 << 0 << 0.0 << QStringLiteral("雞腿(+15)") << 15.0 << QStringLiteral("X2");
        // A fixed price of the group replaces the sum, 50 and not 30, but the name keeps the
        // item's own amount.
        QTest::newRow("fixed added price") << 2.0 << 1 << 50.0 << QStringLiteral("雞腿(+30)") << 50.0 << QStringLiteral("X2");
        // Quantity 0 still counts as a choice: the name stays with 15 x 0 = 0, and only the note
        // is left empty.
        QTest::newRow("pad 0") << 0.0 << 1 << 0.0 << QStringLiteral("雞腿(+0)") << 0.0 << QString();
    }
    void setMeal()
    {
        QFETCH(double, pad);
        QFETCH(int, addmark);
        QFETCH(double, taddpri);
        itemGroup("tsmmgp", QStringLiteral("P1"), 1);
        rows_->row(QStringLiteral("tststg"), {{QStringLiteral("gtstno"), Value::text(QStringLiteral("P1"))},
                                              {QStringLiteral("addmark"), Value::number(addmark)},
                                              {QStringLiteral("taddpri"), Value::number(taddpri, 4)}});
        // An added price of 15 with qtyflag 1, so that the touch asks for the quantity.
        setItem(QStringLiteral("P1"), 1, QStringLiteral("雞腿"), 15, 1);
        padAnswer_ = pad;
        openGroup(true, QStringLiteral("P1"));
        QVERIFY(touch("menuctnpi", QStringLiteral("雞腿")));
        QCOMPARE(padArgs_, (QVariantList{113, 447, 0.0}));
        // Writes the expected quantity in five columns, so a pad answer of 2 becomes four blanks
        // and a 2. For 0 the entry is kept too, with a 0 in the last column.
        QCOMPARE(text("lcPmemo"), u',' + kv::pos::choiceKey(QStringLiteral("P1"), 1) + QStringLiteral("%1").arg(int(pad), 5));
        QVERIFY(chosen("menuctnpi", 1));
        QTEST(text("lcPmemon"), "names");
        QTEST(number("lnPaddprice"), "added");
        QTEST(kv::pos::choiceFace(button("menuctnpi", 1)).note, "note");
        QTEST(host_->boxes.value(QStringLiteral("stextbox3")).toDouble(), "added");
    }

    // A pad answer that is no whole number of 0 to 99999 changes nothing; the mobile pad.
    void padAnswers()
    {
        itemGroup("tsmmgp", QStringLiteral("P1"), 1);
        setItem(QStringLiteral("P1"), 1, QStringLiteral("雞腿"), 15, 1);
        openGroup(true, QStringLiteral("P1"));
        // The three answers are a fraction, a negative number and a number of six digits. The memo
        // string has five columns for the quantity, and 99999 is the largest whole number that
        // fits.
        for (double bad : {2.5, -1.0, 100000.0}) {
            padAnswer_ = bad;
            QVERIFY(!touch("menuctnpi", QStringLiteral("雞腿")));
            QCOMPARE(text("lcPmemo"), QString());
            // A refused answer must leave the button unchosen too, so the next round of the loop
            // starts from the same state.
            QVERIFY(!chosen("menuctnpi", 1));
        }
        // With the mobile mark set, the pad is called with zeros in place of the 113 and 447 that
        // setMeal expects.
        g().set(QStringLiteral("_xMobilemark"), Value::number(1));
        padAnswer_ = 4;
        QVERIFY(touch("menuctnpi", QStringLiteral("雞腿")));
        QCOMPARE(padArgs_, (QVariantList{0, 0, 0.0}));
        // The item takes a valid quantity after the three refusals, so these left nothing behind
        // that blocks it.
        QCOMPARE(button("menuctnpi", 1).number(QStringLiteral("pqty")), 4.0);
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(TestChoicePages)
#include "tst_choicepages.moc"
