// The ordering screen's goods button on local tables: the goods line with its size, flavours
// and customer discount, the abandon, the stopped item, the set meal's attached lines, a
// refusal by the promotion steps and the totals.
#include "orderingfixture.h"
#include "saleview.h"
#include "testhost.h"

#include "pos/ordering/choicememo.h"
#include "pos/ordering/goodsbutton.h"

#include "platform/db/cursor.h"

using namespace kvtest;

// The test host, telling when the grid's next cell is made active.
class GridHost : public TestHost
{
public:
    using TestHost::TestHost;
    // Writes into the same list as the hook in currentLine(), so that one comparison checks what
    // happened and in which order.
    void activateGridRow() override { events << QStringLiteral("activate"); }
    QStringList events;
};

class TestGoodsButton : public QObject
{
    Q_OBJECT

    std::unique_ptr<PosFixture> f_;
    // Declared after f_ because it is built on the fixture's session: members are destroyed in
    // reverse order, so the fixture goes last.
    std::unique_ptr<GridHost> host_;
    std::unique_ptr<OrderingRows> rows_;
    // What the dialogs' stand-ins answer.
    Fields dialog1_, dialog2_;
    QStringList opened_;

    kv::runtime::Globals& g() { return kv::runtime::globals(); }
    void answer(const QString& form, const Fields* fields)
    {
        kv::runtime::ui().forms().add(form, [this, form, fields](const QVariantList&) {
            opened_ << form;
            for (const auto& [n, v] : *fields)
                g().set(n, v);
            return QVariant();
        });
    }
    // A goods item of menu M1, kind 1, item 1, with its flags.
    void item(const Fields& flags)
    {
        rows_->kind(QStringLiteral("M1"), 1, 1, QStringLiteral("飯"));
        rows_->good(QStringLiteral("M1"), 1, 1, 1, QStringLiteral("P1"), QStringLiteral("便當"), 0, flags);
    }
    // The result is true also for a cancelled dialog, a stopped item and a refused promotion, so a
    // test has to look at the lines, messages and focus to tell these apart.
    bool touch(double price = 100, const kv::pos::PromotionSteps& promotions = {})
    {
        return kv::pos::goodsButtonTouch(*host_, {QStringLiteral("P1"), QStringLiteral("便當"), QStringLiteral("M1"), 1, 1, price},
                                         promotions);
    }
    // The open sale's lines: one map of the named fields per line, in order.
    std::vector<QHash<QString, Value>> lines(const QStringList& fields)
    {
        std::vector<QHash<QString, Value>> out;
        kv::db::Cursor* c = f_->session->cursor(QStringLiteral("opitem_v"));
        // An empty view gives no row, since eof() is tested before the first read. The walk moves
        // the view's record pointer to the end, so whatever depends on the current line has to be
        // checked before this call.
        for (bool more = c->goTop() && !c->eof(); more; more = c->skip() && !c->eof()) {
            QHash<QString, Value> row;
            for (const QString& n : fields)
                row[n] = c->field(n);
            out.push_back(row);
        }
        return out;
    }

private slots:
    // Runs before each data row as well as each plain test, and one test object serves them all,
    // so the answers and the list of opened dialogs must be emptied here. The host and rows go
    // before the fixture they were built on, and the old fixture before a new one is made.
    void init()
    {
        host_.reset();
        rows_.reset();
        f_.reset();
        f_ = std::make_unique<PosFixture>();
        // The 20 is the last line key used, so the first line of a test gets key 21.
        f_->sale(QStringLiteral("S1"), 20);
        host_ = std::make_unique<GridHost>(*f_->session);
        host_->open(QStringLiteral("S1"));
        rows_ = std::make_unique<OrderingRows>(*f_);
        g().assign(QStringLiteral("_xMobilemark"), Value::number(0), kv::runtime::Scope::Working);
        dialog1_.clear();
        dialog2_.clear();
        opened_.clear();
        answer(QStringLiteral("tsbomadd1"), &dialog1_);
        answer(QStringLiteral("tsbomadd2"), &dialog2_);
    }
    void cleanup()
    {
        host_.reset();
        rows_.reset();
        f_.reset();
    }

    // Size 120, flavour 10, customer discount 90: 117, the base price kept in saleprice2.
    void goodsLine()
    {
        // The menu's item and the goods table carry different costs, 40 and 30, so the check of
        // cost shows which one is used: the menu's.
        item({{QStringLiteral("sizeqty"), Value::number(2)}, {QStringLiteral("cost"), Value::number(40, 4)}});
        f_->goods(QStringLiteral("P1"), QStringLiteral("便當"), 90, {{QStringLiteral("cost"), Value::number(30, 4)}});
        f_->insert(QStringLiteral("ctm"), {{QStringLiteral("ctmno"), Value::text(QStringLiteral("C1"))},
                                           {QStringLiteral("discrate"), Value::number(90, 2)}});
        host_->boxes[QStringLiteral("fgetkey2")] = Value::text(QStringLiteral("C1"));
        PosFixture::mark(QStringLiteral("8"), 317, QStringLiteral("1"));
        // The dialog's size price of 120 replaces the touched 100 and the flavour adds 10; the
        // customer's 90 per cent is then taken of the sum: (120 + 10) x 0.9 = 117. Discounting the
        // 120 alone would give 108 + 10 = 118. saleprice2 keeps 120, without flavour or discount.
        dialog1_ = {{QStringLiteral("lRet"), Value::logical(true)},
                    {QStringLiteral("lnSizeprice"), Value::number(120, 4)},
                    {QStringLiteral("lcSmemo"), Value::text(QStringLiteral("         2"))},
                    {QStringLiteral("lcSmemon"), Value::text(QStringLiteral("L"))},
                    {QStringLiteral("lcOmemo"), Value::text(u',' + kv::pos::choiceKey(QStringLiteral("F1"), 1))},
                    {QStringLiteral("lcOmemon"), Value::text(QStringLiteral("辣(+10)"))},
                    {QStringLiteral("lnOaddprice"), Value::number(10, 4)}};
        QVERIFY(touch());
        QCOMPARE(opened_, QStringList{QStringLiteral("tsbomadd1")});
        const auto l = lines({QStringLiteral("saleprice"), QStringLiteral("saleprice2"), QStringLiteral("rem"),
                              QStringLiteral("pkno"), QStringLiteral("bpkno"), QStringLiteral("line_no"), QStringLiteral("cost"),
                              QStringLiteral("oaddpri"), QStringLiteral("tsmno"), QStringLiteral("goodname2")});
        QCOMPARE(l.size(), size_t(1));
        QCOMPARE(l[0].value(QStringLiteral("saleprice")).toDouble(), 117.0);
        QCOMPARE(l[0].value(QStringLiteral("saleprice2")).toDouble(), 120.0);
        QCOMPARE(l[0].value(QStringLiteral("rem")).toText().trimmed(), QStringLiteral("L/辣(+10)"));
        // The line key counts on from the sale's 20, the bundle key from 0.
        QCOMPARE(l[0].value(QStringLiteral("pkno")).toInt(), qint64(21));
        QCOMPARE(l[0].value(QStringLiteral("bpkno")).toInt(), qint64(1));
        QCOMPARE(l[0].value(QStringLiteral("line_no")).toDouble(), 1.0);
        QCOMPARE(l[0].value(QStringLiteral("cost")).toDouble(), 40.0);
        QCOMPARE(l[0].value(QStringLiteral("tsmno")).toText().trimmed(), QStringLiteral("M1"));
        QCOMPARE(host_->number(QStringLiteral("getkey6")), 117.0);
        QCOMPARE(host_->number(QStringLiteral("stextbox3")), 117.0);
        QCOMPARE(host_->number(QStringLiteral("stextbox8")), 1.0);
        QCOMPARE(host_->focused, QStringLiteral("xbrowse1.grid1.column2.text1"));
    }

    // A cancelled dialog takes no key and adds no line; the focus goes to the grid.
    void cancelTakesNoKey()
    {
        item({{QStringLiteral("tstqty"), Value::number(1)}});
        dialog1_ = {{QStringLiteral("lRet"), Value::logical(false)},
                    {QStringLiteral("lcOmemo"), Value::text(QStringLiteral(",x"))}};
        QVERIFY(touch());
        QVERIFY(lines({QStringLiteral("pkno")}).empty());
        // Both counters in the header stand where they were, so keys must not be taken before the
        // dialog is confirmed. The flavour text that came with the refusal has no effect either.
        QCOMPARE(headerField(*f_->session, QStringLiteral("imaxno")), 20.0);
        QCOMPARE(headerField(*f_->session, QStringLiteral("bmaxno")), 0.0);
        QCOMPARE(host_->focused, QStringLiteral("xbrowse1.grid1.column1.text1"));
    }

    void stoppedItem()
    {
        item({{QStringLiteral("stopmark"), Value::number(1)}});
        QVERIFY(touch());
        QCOMPARE(f_->ui().messages(), QStringList{QStringLiteral("S此商品已停售")});
        QVERIFY(lines({QStringLiteral("pkno")}).empty());
        // The stop is tested before the dialogs, so none may have opened. The touch still counts
        // as handled, and the message gives the reason.
        QVERIFY(opened_.isEmpty());
    }

    // A set meal: its chosen contents as attached lines after the goods line, numbered on,
    // keyed, in the bundle, named with "-"; a quantity of 0 counts 1.
    void setMeal()
    {
        item({{QStringLiteral("pakmark"), Value::number(1)}, {QStringLiteral("pakqty"), Value::number(1)},
              {QStringLiteral("sizeqty"), Value::number(2)}});
        rows_->row(QStringLiteral("tsmmgp"), {{QStringLiteral("tsmno"), Value::text(QStringLiteral("M1"))},
                                              {QStringLiteral("kpkno"), Value::number(1)},
                                              {QStringLiteral("gpkno"), Value::number(1)},
                                              {QStringLiteral("gtstno"), Value::text(QStringLiteral("P1"))}});
        // The numbers run against the keys: item1 gets line_no 3, item2 gets 2 and item3 gets 1.
        // The attached lines must come out by line_no, so item3 is expected before item1 although
        // the dialog lists item1 first; item2 is not chosen and gets no line.
        for (int i = 1; i <= 3; ++i)
            rows_->row(QStringLiteral("tststgi"), {{QStringLiteral("gtstno"), Value::text(QStringLiteral("P1"))},
                                                   {QStringLiteral("pkno"), Value::number(i)},
                                                   {QStringLiteral("line_no"), Value::number(4 - i, 1)},
                                                   {QStringLiteral("pkgoodname"), Value::text(QStringLiteral(" item%1").arg(i))},
                                                   {QStringLiteral("goodno"), Value::text(QStringLiteral("I%1").arg(i))}});
        const QString k1 = kv::pos::choiceKey(QStringLiteral("P1"), 1), k3 = kv::pos::choiceKey(QStringLiteral("P1"), 3);
        // A choice is a comma, its key and the quantity in 5 characters. item1 is asked for twice,
        // and the 0 of item3 is to become 1.
        dialog2_ = {{QStringLiteral("lcPmemo"), Value::text(u',' + k1 + QStringLiteral("    2,") + k3 + QStringLiteral("    0"))},
                    {QStringLiteral("lcPmemon"), Value::text(QStringLiteral("item1,item3"))},
                    {QStringLiteral("lnPaddprice"), Value::number(30, 4)}};
        QVERIFY(touch());
        QCOMPARE(opened_, QStringList{QStringLiteral("tsbomadd2")});
        const auto l = lines({QStringLiteral("goodname2"), QStringLiteral("okind"), QStringLiteral("tradeqty"),
                              QStringLiteral("line_no"), QStringLiteral("pkno"), QStringLiteral("bpkno"), QStringLiteral("pmemo"),
                              QStringLiteral("saleprice"), QStringLiteral("goodno")});
        QCOMPARE(l.size(), size_t(3));
        // The meal's line carries the whole price, 100 + 30 for the choices, while the attached
        // line checked below is at 0.
        QCOMPARE(l[0].value(QStringLiteral("saleprice")).toDouble(), 130.0);
        QCOMPARE(l[1].value(QStringLiteral("goodname2")).toText().trimmed(), QStringLiteral("-item3")); // line_no order
        QCOMPARE(l[1].value(QStringLiteral("tradeqty")).toDouble(), 1.0);
        QCOMPARE(l[2].value(QStringLiteral("goodname2")).toText().trimmed(), QStringLiteral("-item1"));
        QCOMPARE(l[2].value(QStringLiteral("tradeqty")).toDouble(), 2.0);
        QCOMPARE(l[2].value(QStringLiteral("pmemo")).toText().trimmed(), k1.trimmed());
        QCOMPARE(l[2].value(QStringLiteral("goodno")).toText().trimmed(), QStringLiteral("I1"));
        // Line numbers run 1 to 3 and keys 21 to 23 without a gap, whereas the bundle key is 1 on
        // all three: it ties the contents to their meal.
        for (size_t i = 0; i < 3; ++i) {
            QCOMPARE(l[i].value(QStringLiteral("line_no")).toDouble(), double(i + 1));
            QCOMPARE(l[i].value(QStringLiteral("pkno")).toInt(), qint64(21 + i));
            QCOMPARE(l[i].value(QStringLiteral("bpkno")).toInt(), qint64(1));
        }
        QCOMPARE(l[1].value(QStringLiteral("okind")).toText().trimmed(), QStringLiteral("附"));
        QCOMPARE(l[1].value(QStringLiteral("saleprice")).toDouble(), 0.0);
        QCOMPARE(host_->number(QStringLiteral("stextbox5")), 1.0); // "-" lines left out
        QCOMPARE(host_->number(QStringLiteral("stextbox8")), 3.0);
    }

    // A refusal of the promotion steps: the line goes, the keys stay used, no attached line.
    void refused()
    {
        item({});
        // The promotion steps are handed in, so a refusal can be forced without setting up a
        // promotion. This one refuses key 21, the first line of the test.
        auto refuse = [](kv::pos::SaleHost&, const kv::pos::OpenSale&, const kv::pos::PromotionInput& in) {
            return in.lineKey == 21 ? kv::pos::PromotionOutcome::RefusedPromo : kv::pos::PromotionOutcome::Kept;
        };
        QVERIFY(touch(100, refuse));
        QCOMPARE(f_->ui().messages(), QStringList{QStringLiteral("S此商品為限時促銷")});
        QVERIFY(lines({QStringLiteral("pkno")}).empty());
        // Unlike after a cancelled dialog, the counters have moved on to 21 and 1: the line had
        // its keys when the steps were asked, and removing it does not give them back.
        QCOMPARE(headerField(*f_->session, QStringLiteral("imaxno")), 21.0);
        QCOMPARE(headerField(*f_->session, QStringLiteral("bmaxno")), 1.0);
        // the touch still ends on the order's last line and the grid's next cell
        QCOMPARE(host_->events, QStringList{QStringLiteral("activate")});
        QCOMPARE(host_->focused, QStringLiteral("xbrowse1.grid1.column2.text1"));
        QCOMPARE(host_->number(QStringLiteral("stextbox3")), 0.0);
    }

    // The tax of a taxed invoice: 5 %, or the header's rate with position 235 of string 4 at "!".
    void tax_data()
    {
        QTest::addColumn<QString>("mark");
        QTest::addColumn<double>("total");
        QTest::newRow("5 %") << QStringLiteral("0") << 105.0;
        QTest::newRow("header's rate") << QStringLiteral("!") << 110.0;
    }
    void tax()
    {
        QFETCH(QString, mark);
        item({});
        kv::db::Cursor* h = f_->session->cursor(QStringLiteral("outp_v"));
        // The header's rate of 10 is there for both data rows. Without the mark it is passed over
        // and 100 + 5 gives 105; with the mark it is used and 100 + 10 gives 110.
        QVERIFY(h->replace(QStringLiteral("taxrate"), Value::number(10, 2)));
        PosFixture::mark(QStringLiteral("4"), 235, mark);
        host_->boxes[QStringLiteral("getkey11")] = Value::text(QStringLiteral("三聯"));
        QVERIFY(touch());
        QTEST(host_->number(QStringLiteral("stextbox3")), "total");
        QCOMPARE(host_->number(QStringLiteral("getkey7")), 0.0);
    }

    // The customer display on the second screen: its summary names the current line with its
    // remark and counts the sale's lines, attached ones included.
    void secondScreenSummary()
    {
        f_->screenTables();
        PosFixture::mark(QStringLiteral("3"), 91, QStringLiteral("2"));
        item({});
        f_->goods(QStringLiteral("P1"), QStringLiteral("便當"), 90);
        QVERIFY(touch(100));
        QVERIFY(touch(100));
        // A second session opens the file by its path, so the test reads what reached the table
        // and not the cursor that wrote it.
        kv::db::DataSession reader;
        kv::db::Cursor* summary = reader.openTable(f_->path(QStringLiteral("Scr2_data.dbf")));
        QVERIFY(summary);
        QCOMPARE(summary->field(u"scr_line1").toText().trimmed(), QStringLiteral("便當"));
        QCOMPARE(summary->field(u"ItemCount").toInt(), qint64(2));
        QCOMPARE(summary->field(u"scr_line3").toText().trimmed(), QString());
        // The leading 1 is the quantity of the current line, while ItemCount is 2 because the
        // second touch of the same goods made a line of its own.
        QVERIFY(summary->field(u"scr_line2").toText().startsWith(QStringLiteral("1 X ")));
    }

    // The current line after the touch: an item with `kbmark` opens the quantity pad on a
    // fixed station only; the grid's next cell is made active after the pad, and in every case.
    void currentLine_data()
    {
        QTest::addColumn<int>("kbmark");
        QTest::addColumn<int>("mobile");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<int>("refreshes");
        const QString act = QStringLiteral("activate");
        // The grid refresh goes by kbmark alone: with it set there is none, even on the mobile
        // station where no pad opens; without it there is one.
        QTest::newRow("quantity pad") << 1 << 0 << QStringList{QStringLiteral("shape7"), act} << 0;
        QTest::newRow("mobile station: no pad") << 1 << 1 << QStringList{act} << 0;
        QTest::newRow("no pad asked") << 0 << 0 << QStringList{act} << 1;
    }
    void currentLine()
    {
        QFETCH(int, kbmark);
        QFETCH(int, mobile);
        QFETCH(int, refreshes);
        item({{QStringLiteral("kbmark"), Value::number(kbmark)}});
        g().set(QStringLiteral("_xMobilemark"), Value::number(mobile));
        // A failed QCOMPARE in here leaves just the lambda: the test is marked as failed while the
        // touch runs on to its end.
        host_->onHook[QStringLiteral("shape7")] = [this] {
            host_->events << QStringLiteral("shape7");
            // the pad works on the new line: it is current when the pad opens
            QCOMPARE(currentKey(*f_->session), qint64(21));
        };
        QVERIFY(touch());
        QTEST(host_->events, "events");
        QCOMPARE(host_->gridRefreshes, refreshes);
        QCOMPARE(host_->focused, QStringLiteral("xbrowse1.grid1.column2.text1"));
    }
};

// The application class follows the linked Qt modules here. The moc include has to stay behind the
// class, since Q_OBJECT is used in a .cpp.
QTEST_MAIN(TestGoodsButton)
#include "tst_goodsbutton.moc"
