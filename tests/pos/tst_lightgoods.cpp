// The light ordering screen's goods button on local tables: keys, bundles and line numbers of
// a set meal with and without a companion, the promotion price window with a flavour set, the
// quantity pad, the scale and its failure, the kind words and the tax of both languages.
#include "posfixture.h"
#include "tablemaptables.h"
#include "testhost.h"

#include "pos/light/lightgoods.h"

#include "platform/db/big5.h"
#include "platform/db/cursor.h"

using namespace kvtest;

class TestLightGoods : public QObject
{
    Q_OBJECT

    std::unique_ptr<PosFixture> f_;
    // Built on the session inside f_, so it must go first: it is declared after f_, and init() and
    // cleanup() reset it before f_.
    std::unique_ptr<TestHost> host_;
    // The dialogs opened so far, in order, some with an argument they were given.
    QStringList opened_;
    QString promoAnswer_;
    // Scale readings, taken from the front, one for each call.
    QVariantList weights_;
    double padAnswer_ = 0;
    Fields flavour_;

    kv::runtime::Globals& g() { return kv::runtime::globals(); }
    void exec(const QString& sql, const std::vector<Value>& params = {})
    {
        QString e;
        // A failed check returns from this helper only; the calling test is marked as failed but
        // runs on.
        QVERIFY2(f_->session->exec(sql, params, &e) >= 0, qPrintable(e));
    }
    // Stand-ins of the host's dialogs: they answer through the press's working variables.
    void standIns()
    {
        // The lambdas read the members when they are called, so a test may set its answers after
        // init() has registered them.
        auto& forms = kv::runtime::ui().forms();
        forms.add(QStringLiteral("qtyadd"), [this](const QVariantList&) {
            opened_ << QStringLiteral("qtyadd");
            g().set(QStringLiteral("lnTradeqty"), Value::number(padAnswer_, 3));
            return QVariant();
        });
        forms.add(QStringLiteral("flavorform"), [this](const QVariantList& args) {
            // Logs the third and the sixth argument, for example "M1/按鈕名". value() gives an empty
            // QVariant if there are fewer arguments, so a short list does not crash the test.
            opened_ << QStringLiteral("flavorform:") + args.value(2).toString().trimmed() + u'/' + args.value(5).toString();
            for (const auto& [n, v] : flavour_)
                g().set(n, v);
            return QVariant();
        });
        forms.add(QStringLiteral("getpromo"), [this](const QVariantList& args) {
            // Only the length of the first argument is logged, which makes the entry "getpromo:10"
            // for a text of ten characters.
            opened_ << QStringLiteral("getpromo:") + QString::number(args.value(0).toString().size());
            g().set(QStringLiteral("lcPromono"), Value::text(promoAnswer_));
            return QVariant();
        });
        forms.add(QStringLiteral("readweight"), [this](const QVariantList&) {
            opened_ << QStringLiteral("readweight");
            // Once the list is used up each further call answers 0, the same as no reading.
            return weights_.isEmpty() ? QVariant(0) : weights_.takeFirst();
        });
    }
    void menu(const QString& tsmno, const QString& name)
    {
        f_->insert(QStringLiteral("tsmenu"), {{QStringLiteral("tsmno"), Value::text(tsmno)}, {QStringLiteral("tsmname"), Value::text(name)},
                                              {QStringLiteral("showmk"), Value::number(1)}});
    }
    void good(const QString& tsmno, int pkno, const QString& name, double price, const Fields& more = {})
    {
        Fields f{{QStringLiteral("tsmno"), Value::text(tsmno)},   {QStringLiteral("pkno"), Value::number(pkno)},
                 {QStringLiteral("goodname"), Value::text(name)}, {QStringLiteral("saleprice"), Value::number(price, 4)},
                 {QStringLiteral("goodno"), Value::text(QStringLiteral("P%1%2").arg(tsmno).arg(pkno))},
                 {QStringLiteral("cost"), Value::number(price / 2, 4)}};
        // The extra fields are appended, not merged, so pass only names that are not in the list
        // above.
        f.insert(f.end(), more.begin(), more.end());
        f_->insert(QStringLiteral("tsmenui"), f);
    }
    // Set meal M1/1 at 100 with three contents, the last one its own goods M2/3.
    void setMeal()
    {
        // Both menus are needed: the set meal's own name is expected on its content lines even
        // where the goods come from M2.
        menu(QStringLiteral("M1"), QStringLiteral("套餐"));
        menu(QStringLiteral("M2"), QStringLiteral("單點"));
        good(QStringLiteral("M1"), 1, QStringLiteral("套餐A"), 100, {{QStringLiteral("goodtype"), Value::number(2)}});
        good(QStringLiteral("M2"), 3, QStringLiteral("紅茶"), 30);
        for (const char* content : {"湯", "飯", "茶"}) {
            // Each content is listed at 15, yet the meal still costs 100: the 15 is expected only
            // as the line's list price.
            Fields f{{QStringLiteral("tsmno"), Value::text(QStringLiteral("M1"))}, {QStringLiteral("pkno"), Value::number(1)},
                     {QStringLiteral("goodname"), Value::text(QString::fromUtf8(content))},
                     {QStringLiteral("saleprice"), Value::number(15, 4)}};
            // Only this content points at a goods row of its own, M2/3, from which its line is to
            // take goodno PM23 and menu M2.
            if (QString::fromUtf8(content) == u"茶") {
                f.push_back({QStringLiteral("gtsmno"), Value::text(QStringLiteral("M2"))});
                f.push_back({QStringLiteral("igpkno"), Value::number(3)});
            }
            f_->insert(QStringLiteral("tststg"), f);
        }
    }
    // A companion promotion of M1/1: M2/3 at a special price of 20, or at its list price with
    // a discount of 5 a unit.
    void companion(bool special, int togo = 1)
    {
        f_->insert(QStringLiteral("promo"),
                   {{QStringLiteral("promono"), Value::text(QStringLiteral("PR1"))}, {QStringLiteral("promtype"), Value::number(2)},
                    {QStringLiteral("tsmno"), Value::text(QStringLiteral("M1"))},     {QStringLiteral("pkno"), Value::number(1)},
                    {QStringLiteral("pbdate"), Value::date(QDate(2024, 6, 1))},       {QStringLiteral("pedate"), Value::date(QDate(2024, 6, 30))},
                    {QStringLiteral("pbtime"), Value::text(QStringLiteral("11:00"))}, {QStringLiteral("petime"), Value::text(QStringLiteral("14:00"))},
                    {QStringLiteral("forhere"), Value::number(1)},                   {QStringLiteral("togo"), Value::number(togo)},
                    {QStringLiteral("mtsmno"), Value::text(QStringLiteral("M2"))},    {QStringLiteral("mpkno"), Value::number(3)},
                    {QStringLiteral("promt2"), Value::number(special ? 1 : 0)},      {QStringLiteral("mprice"), Value::number(20, 4)},
                    {QStringLiteral("mdis"), Value::number(5, 4)}});
    }
    bool press(const QString& menu = QStringLiteral("M1"), int item = 1, bool pimgmk = false)
    {
        // Passes the caption, menu, item and picture flag in the order the button does; the item
        // goes in as a double.
        return kv::pos::lightGoodsPress(*host_, {QStringLiteral("按鈕名"), menu, double(item), pimgmk});
    }
    // The lines as "pkno/line_no/bpkno/okind" each.
    QStringList lineKeys()
    {
        QStringList out;
        kv::db::Cursor* c = f_->session->cursor(QStringLiteral("opitem_v"));
        // Skip is tried only after the line has been read, and eof is checked after each move, so
        // an empty table gives an empty list.
        for (bool more = c->goTop() && !c->eof(); more; more = c->skip() && !c->eof())
            out << QStringLiteral("%1/%2/%3/%4")
                       .arg(c->field(u"pkno").toInt())
                       .arg(c->field(u"line_no").toDouble())
                       .arg(c->field(u"bpkno").toInt())
                       .arg(c->field(u"okind").toText().trimmed());
        return out;
    }
    Value lineField(int pkno, const char* field)
    {
        kv::db::Cursor* c = f_->session->cursor(QStringLiteral("opitem_v"));
        // Stops at the first line with this key. If there is none, an empty Value comes back, not
        // a failure, so a check for 0 or blank needs another check that the line exists.
        for (bool more = c->goTop() && !c->eof(); more; more = c->skip() && !c->eof())
            if (c->field(u"pkno").toInt() == pkno)
                return c->field(QString::fromLatin1(field));
        return Value();
    }
    double header(const char* field) { return f_->session->cursor(QStringLiteral("outp_v"))->field(QString::fromLatin1(field)).toDouble(); }

private slots:
    void init()
    {
        // The old host goes before the fixture whose session it was built on.
        host_.reset();
        f_ = std::make_unique<PosFixture>();
        // The fixture's session is closed while the light tables are set up in its data folder,
        // and a new one is opened on the result.
        f_->session.reset();
        QString e;
        QVERIFY2(useLightTables(f_->path(QStringLiteral("data")), &e), qPrintable(e));
        f_->session = std::make_unique<kv::db::DataSession>(f_->path(QStringLiteral("data")));
        // The fixture's first session is gone by now, so the forms must be pointed at the new one.
        kv::framework::FormSet::setDefaultSession(f_->session.get());
        // Header counters K = 10 and B = 4, a line numbered 6 already on the order.
        f_->sale(QStringLiteral("S1"), 10);
        // The 12:00 lies inside the companion's time window and 內用 is the dine-in order type;
        // setMealKeys() overwrites the type in its take-away row.
        exec(QStringLiteral("UPDATE outp SET bmaxno = 4, tradetime = '12:00', sendtype = '內用'"));
        // With key 10 and line number 6 kept apart, a mix-up of the two counts shows up: the next
        // line has to be 11/7. No quantity is set, and the line adds nothing to the expected item
        // counts.
        f_->insert(QStringLiteral("opitem"), {{QStringLiteral("tradeno"), Value::text(QStringLiteral("S1"))},
                                              {QStringLiteral("pkno"), Value::integer(10)},
                                              {QStringLiteral("line_no"), Value::number(6, 1)}});
        host_ = std::make_unique<TestHost>(*f_->session);
        host_->open(QStringLiteral("S1"));
        opened_.clear();
        promoAnswer_ = QStringLiteral("PR1");
        weights_.clear();
        padAnswer_ = 0;
        flavour_.clear();
        standIns();
    }
    void cleanup()
    {
        // Same order as in init(): the host first, then the fixture with the session.
        host_.reset();
        f_.reset();
    }

    void setMealKeys_data()
    {
        QTest::addColumn<int>("promo"); // 0 none, 1 with a discount line, 2 at a special price
        QTest::addColumn<QString>("sendtype");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("imaxno");
        QTest::addColumn<int>("bmaxno");
        QTest::addColumn<double>("amount");
        QTest::newRow("no companion") << 0 << "內用"
                                      << QStringList{"10/6/0/", "11/7/5/", "12/8/5/附", "13/9/5/附", "14/10/5/附"} << 14 << 5
                                      << 100.0;
        QTest::newRow("companion with its discount line")
            << 1 << "內用" << QStringList{"10/6/0/", "11/7/5/", "12/8/6/", "13/8.1/6/折", "14/9/5/附", "15/10/5/附", "16/11/5/附"}
            << 16 << 6 << 125.0;
        // The price of 20 is already on the companion line, so there is no discount line and one
        // key fewer: 100 + 20 = 120.
        QTest::newRow("companion at a special price")
            << 2 << "內用" << QStringList{"10/6/0/", "11/7/5/", "12/8/6/", "13/9/5/附", "14/10/5/附", "15/11/5/附"} << 15 << 6
            << 120.0;
        QTest::newRow("take-away is not offered a dine-in companion")
            << 1 << "外帶" << QStringList{"10/6/0/", "11/7/5/", "12/8/5/附", "13/9/5/附", "14/10/5/附"} << 14 << 5 << 100.0;
    }
    // A set meal: the main line, the companion (with its discount line) and the contents
    // numbered on after them, each keyed in turn; the header's counters afterwards.
    void setMealKeys()
    {
        QFETCH(int, promo);
        QFETCH(QString, sendtype);
        QFETCH(QStringList, lines);
        QFETCH(int, imaxno);
        QFETCH(int, bmaxno);
        QFETCH(double, amount);
        setMeal();
        PosFixture::mark(QStringLiteral("9"), 305, QStringLiteral("1"));
        // languages() leaves position 394 unset, and there the discount line's name comes without
        // the "(5元)".
        PosFixture::mark(QStringLiteral("2"), 394, QStringLiteral("1"));
        if (promo > 0)
            companion(promo == 2, 0);
        // Done after the host has opened the order and before the press, so it is the header at
        // the time of the press that counts.
        QVERIFY(f_->session->cursor(QStringLiteral("outp_v"))->replace(QStringLiteral("sendtype"), Value::text(sendtype)));
        QVERIFY(press());
        QCOMPARE(lineKeys(), lines);
        QCOMPARE(header("imaxno"), double(imaxno));
        QCOMPARE(header("bmaxno"), double(bmaxno));
        // The promotion dialog may open only when a companion is really on offer; in the take-away
        // row it must not appear at all.
        QCOMPARE(opened_.contains(QStringLiteral("getpromo:10")), promo > 0 && sendtype == u"內用");
        QCOMPARE(host_->number(QStringLiteral("getkey6")), amount);
        QCOMPARE(lineField(11, "mkdname").toText().trimmed(), QStringLiteral("套餐"));
        QCOMPARE(lineField(11, "saleprice").toDouble(), 100.0);
        // The contents are written last, so the final content 茶 always has the highest key,
        // whatever the companion added before it.
        const int last = imaxno;
        QCOMPARE(lineField(last, "goodname2").toText().trimmed(), QStringLiteral("-茶"));
        QCOMPARE(lineField(last, "goodno").toText().trimmed(), QStringLiteral("PM23"));
        // The goods keys come from M2/3, but the list price is that of the set's content row and
        // the menu name further down is still that of M1.
        QCOMPARE(lineField(last, "tsmno").toText().trimmed(), QStringLiteral("M2"));
        QCOMPARE(lineField(last, "listprice").toDouble(), 15.0);
        QCOMPARE(lineField(last, "mkdname").toText().trimmed(), QStringLiteral("套餐"));
        if (promo == 1 && sendtype == u"內用") {
            // The companion keeps its full list price of 30; the 5 off appears only on the next
            // line, as -5.
            QCOMPARE(lineField(12, "saleprice").toDouble(), 30.0);
            QCOMPARE(lineField(13, "goodname2").toText().trimmed(), QStringLiteral("搭配促銷單品折讓(5元)"));
            QCOMPARE(lineField(13, "saleprice").toDouble(), -5.0);
            QCOMPARE(lineField(13, "datakind").toDouble(), 1.0);
            QCOMPARE(lineField(13, "discname").toText().trimmed(), QStringLiteral("單品折讓"));
            QCOMPARE(lineField(13, "mkdname").toText().trimmed(), QStringLiteral("單折"));
            QCOMPARE(host_->number(QStringLiteral("stextbox4")), -5.0);
        }
        // The item count leaves out attached and discount lines.
        QCOMPARE(host_->number(QStringLiteral("stextbox5")), promo > 0 && sendtype == u"內用" ? 2.0 : 1.0);
        QCOMPARE(host_->text(QStringLiteral("stextbox1")), QStringLiteral("按鈕名"));
    }

    void promotionPrice_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<double>("base");
        // The last day is still inside the window, so the line starts from the promotion price of
        // 50.
        QTest::newRow("pressed on proedate") << QDate(2024, 6, 1) << QDate(2024, 6, 12) << 50.0;
        QTest::newRow("ended yesterday") << QDate(2024, 6, 1) << QDate(2024, 6, 11) << 100.0;
        // Without a start date the window does not apply, even though its end lies ahead, and the
        // price stays at 100.
        QTest::newRow("blank probdate") << QDate() << QDate(2024, 6, 30) << 100.0;
    }
    // The promotion window on the goods row, with a flavour set adding 10.
    void promotionPrice()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(double, base);
        menu(QStringLiteral("M1"), QStringLiteral("麵"));
        good(QStringLiteral("M1"), 1, QStringLiteral("牛肉麵"), 100,
             {{QStringLiteral("goodtype"), Value::number(1)}, {QStringLiteral("probdate"), Value::date(from)},
              {QStringLiteral("proedate"), Value::date(to)}, {QStringLiteral("proprice"), Value::number(50, 4)}});
        // This row ties M1/1 to a flavour set; the press is then expected to open the flavour
        // dialog.
        f_->insert(QStringLiteral("tsfset"), {{QStringLiteral("tsmno"), Value::text(QStringLiteral("M1"))},
                                              {QStringLiteral("pkno"), Value::number(1)},
                                              {QStringLiteral("fsetno"), Value::text(QStringLiteral("F1"))}});
        PosFixture::mark(QStringLiteral("5"), 373, QStringLiteral("1"));
        flavour_ = {{QStringLiteral("lTastemark"), Value::logical(true)},
                    {QStringLiteral("lcTemp_memo"), Value::text(QStringLiteral(",T01       "))},
                    {QStringLiteral("lcTemp_memon"), Value::text(QStringLiteral("加蛋"))},
                    {QStringLiteral("lnTemp_oaddprice"), Value::number(10, 4)}};
        QVERIFY(press());
        QCOMPARE(opened_, QStringList{QStringLiteral("flavorform:M1/按鈕名")});
        // saleprice2 keeps the price before the flavour and saleprice includes it: 50 and 60
        // inside the window, 100 and 110 outside.
        QCOMPARE(lineField(11, "saleprice2").toDouble(), base);
        QCOMPARE(lineField(11, "saleprice").toDouble(), base + 10);
        QCOMPARE(lineField(11, "oaddpri").toDouble(), 10.0);
        QCOMPARE(lineField(11, "omemo").toText(), QStringLiteral(",T01"));
        QCOMPARE(lineField(11, "rem").toText().trimmed(), QStringLiteral("加蛋"));
        QCOMPARE(lineField(11, "goodno").toText().trimmed(), QStringLiteral("PM11"));
        // The dialog's working variables end with the press.
        QVERIFY(!g().exists(QStringLiteral("lTastemark")));
    }

    void scale_data()
    {
        QTest::addColumn<QVariantList>("answers");
        QTest::addColumn<int>("calls");
        QTest::addColumn<double>("qty");
        // Three zero readings are the limit; the call count would show a fourth try.
        QTest::newRow("no reading in three tries") << QVariantList{0, 0, 0} << 3 << 0.0;
        // The first reading above 0 ends the tries, so only two calls are made.
        QTest::newRow("0.35 on the second try") << QVariantList{0, 0.35} << 2 << 0.35;
    }
    // Weighed goods: the first reading is the line's quantity; none is the weight failure:
    // its message, no line, the counters advanced, the boxes blank.
    void scale()
    {
        QFETCH(QVariantList, answers);
        QFETCH(int, calls);
        QFETCH(double, qty);
        PosFixture::decimals(0, 2, 0);
        PosFixture::mark(QStringLiteral("0"), 172, QStringLiteral("10"));
        PosFixture::mark(QStringLiteral("0"), 177, QStringLiteral("03"));
        menu(QStringLiteral("M1"), QStringLiteral("秤"));
        good(QStringLiteral("M1"), 1, QStringLiteral("滷味"), 100, {{QStringLiteral("weightmk"), Value::number(1)}});
        weights_ = answers;
        // The press returns true even when no weight could be read; the failure shows only in the
        // message and the missing line.
        QVERIFY(press());
        QCOMPARE(opened_.count(QStringLiteral("readweight")), calls);
        // Both counters move on in either case, so a failed weighing leaves key 11 unused.
        QCOMPARE(header("imaxno"), 11.0);
        QCOMPARE(header("bmaxno"), 5.0);
        if (qty == 0) {
            QCOMPARE(f_->ui().messages(), QStringList{QStringLiteral("S讀取重量為0,請重試!")});
            // Only the line that init() put there remains.
            QCOMPARE(lineKeys(), QStringList{QStringLiteral("10/6/0/")});
            QCOMPARE(host_->text(QStringLiteral("stextbox1")), QString());
            QCOMPARE(host_->number(QStringLiteral("stextbox10")), 0.0);
        } else {
            QVERIFY(f_->ui().messages().isEmpty());
            QCOMPARE(lineField(11, "tradeqty").toDouble(), qty);
            QCOMPARE(host_->number(QStringLiteral("stextbox5")), qty);
            // A weighed line counts as 1 in this box, while stextbox5 shows the weight of 0.35;
            // the amount below is 0.35 x 100 = 35.
            QCOMPARE(host_->number(QStringLiteral("stextbox10")), 1.0);
            QCOMPARE(host_->number(QStringLiteral("getkey6")), 35.0);
        }
    }

    // The quantity pad of a picture button: 0 adds nothing and takes no key; 3 is the quantity.
    void quantityPad()
    {
        PosFixture::mark(QStringLiteral("2"), 392, QStringLiteral("1"));
        menu(QStringLiteral("M1"), QStringLiteral("飲"));
        good(QStringLiteral("M1"), 1, QStringLiteral("綠茶"), 25);
        // Without the picture flag the pad stays closed and the quantity is 1, although position
        // 392 is set.
        QVERIFY(press(QStringLiteral("M1"), 1, false));
        QVERIFY(opened_.isEmpty());
        QCOMPARE(lineField(11, "tradeqty").toDouble(), 1.0);
        QVERIFY(press(QStringLiteral("M1"), 1, true));
        QCOMPARE(opened_, QStringList{QStringLiteral("qtyadd")});
        // Still 11 from the first press: an answer of 0 takes no key. The focus then goes to the
        // first column, whereas after an added line it goes to the second.
        QCOMPARE(header("imaxno"), 11.0);
        QCOMPARE(host_->focused, QStringLiteral("xbrowse1.grid1.column1.text1"));
        padAnswer_ = 3;
        QVERIFY(press(QStringLiteral("M1"), 1, true));
        // The key follows directly on 11, since the press with 0 left no gap.
        QCOMPARE(lineField(12, "tradeqty").toDouble(), 3.0);
        QCOMPARE(host_->number(QStringLiteral("stextbox10")), 3.0);
        // One at 25 from the first press and three at 25 from this one make 100.
        QCOMPARE(host_->number(QStringLiteral("getkey6")), 100.0);
        QCOMPARE(host_->focused, QStringLiteral("xbrowse1.grid1.column2.text1"));
    }

    void languages_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("taxKind");
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("attached");
        QTest::addColumn<double>("discounts");
        QTest::addColumn<double>("count");
        // The order is 100 + 30 - 5 = 125; 5 % of it is 6.25, rounded to 6, which gives 131.
        QTest::newRow("三聯: 5 % of 125") << false << "三聯" << 131.0 << "附" << -5.0 << 2.0;
        // The companion discount's "折" is no English discount word, so it counts as an item.
        QTest::newRow("English Plus_tax") << true << "Plus_tax" << 131.0 << "Attach" << 0.0 << 3.0;
        // 三聯 is not a taxed kind in English, so the 7 in the tax box is added as it stands: 125 +
        // 7 = 132.
        QTest::newRow("English 三聯 keeps getkey7") << true << "三聯" << 132.0 << "Attach" << 0.0 << 3.0;
        // With no words to compare against, the three contents count as items too: main line,
        // companion, discount and contents make 6.
        QTest::newRow("English words not set: no line is a discount") << true << "" << 132.0 << "" << 0.0 << 6.0;
    }
    // The kind words follow the language, the companion discount is "折" in both; the tax of
    // a taxed invoice is the header's rate, else the tax box as it stands.
    void languages()
    {
        QFETCH(bool, english);
        QFETCH(QString, taxKind);
        QFETCH(double, total);
        QFETCH(QString, attached);
        QFETCH(double, discounts);
        QFETCH(double, count);
        if (english)
            PosFixture::mark(QStringLiteral("0"), 97, QStringLiteral("!"));
        if (english && !attached.isEmpty()) {
            // The kind words are read from these variables. The last row leaves them unset, and
            // its content lines then get a blank kind.
            for (const auto& [n, v] : {std::pair{"_xAttachname", "Attach"}, {"_xService", "Service"}, {"_xDiscountname", "Disc"}})
                g().assign(QString::fromLatin1(n), Value::text(QString::fromLatin1(v)), kv::runtime::Scope::Global);
        }
        setMeal();
        companion(false);
        PosFixture::mark(QStringLiteral("9"), 305, QStringLiteral("1"));
        host_->boxes[QStringLiteral("getkey11")] = Value::text(taxKind);
        // Differs from the computed tax of 6, so the total tells which of the two was used.
        host_->boxes[QStringLiteral("getkey7")] = Value::number(7);
        QVERIFY(press());
        // The discount line has key 13, so 14 is the first content in each row.
        QCOMPARE(lineField(14, "okind").toText().trimmed(), attached);
        QCOMPARE(lineField(13, "okind").toText().trimmed(), QStringLiteral("折"));
        QCOMPARE(lineField(13, "goodname2").toText().trimmed(), QStringLiteral("搭配促銷單品折讓"));
        QCOMPARE(host_->number(QStringLiteral("stextbox4")), discounts);
        QCOMPARE(host_->number(QStringLiteral("stextbox3")), total);
        QCOMPARE(host_->number(QStringLiteral("stextbox5")), count);
    }

    void poleDisplay_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QStringList>("rows");
        // Each row fills 30 bytes in Big5: the caption's three characters take 6 and are followed
        // by 24 spaces, the other two rows are 15 full-width characters.
        QTest::newRow("layout 0: three full-width rows") << "0"
            << QStringList{QStringLiteral("按鈕名") + QString(24, u' '), QStringLiteral("Ｘ　　　　１　　　　　　１０５"),
                           QStringLiteral("小計：　　　　　　　　　１１０")};
        // Here the rows are plain text of 20 columns, with the amount at the right edge.
        QTest::newRow("layout 1: PRICE and TOTAL") << "1"
            << QStringList{QStringLiteral("PRICE:           105"), QStringLiteral("TOTAL:           110")};
    }
    // The pole display of the current line after a port test, under position 300.
    void poleDisplay()
    {
        QFETCH(QString, layout);
        QFETCH(QStringList, rows);
        PosFixture::mark(QString(), 300, QStringLiteral("1"));
        PosFixture::mark(QString(), 387, layout);
        menu(QStringLiteral("M1"), QStringLiteral("麵"));
        good(QStringLiteral("M1"), 1, QStringLiteral("牛肉麵"), 105);
        // A taxed kind, so the total differs from the price: 5 % of 105 is 5.25, rounded to 5,
        // which gives 110.
        host_->boxes[QStringLiteral("getkey11")] = Value::text(QStringLiteral("三聯"));
        QVERIFY(press());
        QCOMPARE(host_->number(QStringLiteral("stextbox3")), 110.0);
        const QList<QByteArray> writes = host_->logs[QStringLiteral("kvmscom")]->writes;
        // One write more than there are rows, because a single form feed byte goes out first.
        QCOMPARE(writes.size(), rows.size() + 1);
        QCOMPARE(writes.front(), QByteArray("\x0c"));
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(writes[i + 1], kv::db::toBig5(rows[i]));
    }

    // The second screen: a row per new line with its key and bundle, the main line first, and
    // the summary of the order's last line (a set meal's last content, amount 0).
    void secondScreen()
    {
        // The screen tables must exist before the press that writes to them.
        f_->screenTables();
        PosFixture::mark(QString(), 199, QStringLiteral("10"));
        setMeal();
        QVERIFY(press());
        // A session of its own reads the files, so the check sees what was written to disk and not
        // what the host's session holds.
        kv::db::DataSession reader;
        kv::db::Cursor* rows = reader.openTable(f_->path(QStringLiteral("scr2_datai.dbf")));
        QVERIFY(rows);
        QStringList got;
        for (bool more = rows->goTop() && !rows->eof(); more; more = rows->skip() && !rows->eof())
            got << QStringLiteral("%1/%2/%3").arg(rows->field(u"pkno").toInt()).arg(rows->field(u"bpkno").toInt())
                       .arg(rows->field(u"goodname2").toText().trimmed());
        // The line with key 10 was on the order before the press and is not repeated here; only
        // the four new lines are.
        QCOMPARE(got, (QStringList{"11/5/按鈕名", "12/5/-湯", "13/5/-飯", "14/5/-茶"}));
        kv::db::Cursor* summary = reader.openTable(f_->path(QStringLiteral("Scr2_data.dbf")));
        QVERIFY(summary);
        QCOMPARE(summary->field(u"scr_line1").toText().trimmed(), QStringLiteral("-茶"));
        // Quantity 1 at price 0: a content costs nothing itself, while the total below is still
        // the meal's 100.
        QCOMPARE(summary->field(u"scr_line2").toText().trimmed(), QStringLiteral("1 X 0=0"));
        QCOMPARE(summary->field(u"Tamount").toDouble(), 100.0);
        QCOMPARE(summary->field(u"ItemCount").toInt(), qint64(1));
    }

    // A blank button does nothing; a missing goods row still makes a line at 0.
    void blankAndMissing()
    {
        // Two spaces count as blank. The press still returns true, but it takes no key and sets no
        // focus.
        QVERIFY(kv::pos::lightGoodsPress(*host_, {QStringLiteral("  "), QStringLiteral("M1"), 1, true}));
        QCOMPARE(header("imaxno"), 10.0);
        QVERIFY(host_->focused.isEmpty());
        // There is neither a menu M9 nor a goods row for it, which leaves the menu name blank and
        // the price at 0.
        QVERIFY(press(QStringLiteral("M9"), 4));
        QCOMPARE(lineField(11, "saleprice").toDouble(), 0.0);
        QCOMPARE(lineField(11, "mkdname").toText().trimmed(), QString());
        // Proves that the line is really there, which the 0 and the blank name alone would not.
        QCOMPARE(lineField(11, "line_no").toDouble(), 7.0);
        QVERIFY(f_->ui().messages().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestLightGoods)
#include "tst_lightgoods.moc"
