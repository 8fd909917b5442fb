// The light screen's taste page and taste buttons on local tables: pages of tastes marked from
// the current line, the looks switches, and a press toggling a taste on a line, a bundle's
// attached line, with the totals and the pole display.
#include "orderingfixture.h"
#include "tablemaptables.h"
#include "testhost.h"

#include "pos/light/lighttaste.h"
#include "pos/light/lighttastebutton.h"
#include "pos/sale/salelines.h"

#include "platform/db/cursor.h"

using namespace kvtest;
using kv::pos::Turn;

class TestLightTaste : public QObject
{
    Q_OBJECT

    std::unique_ptr<PosFixture> f_;
    std::unique_ptr<TestHost> sale_;
    std::unique_ptr<PageTestHost> page_;

    kv::runtime::Globals& g() { return kv::runtime::globals(); }
    void taste(const QString& code, const QString& name, double price, const Fields& more = {})
    {
        Fields f{{QStringLiteral("tasteno"), Value::text(code)},
                 {QStringLiteral("taname"), Value::text(name)},
                 {QStringLiteral("taprice"), Value::number(price, 4)}};
        f.insert(f.end(), more.begin(), more.end());
        f_->insert(QStringLiteral("taste"), f);
    }
    // A line of sale S1: key, bundle, kind, base price, tastes.
    void line(int pkno, int bpkno, const QString& okind, double base, const QString& omemo = QString(),
              double oaddpri = 0, const Fields& more = {})
    {
        Fields f{{QStringLiteral("tradeno"), Value::text(QStringLiteral("S1"))},
                 {QStringLiteral("pkno"), Value::integer(pkno)},
                 {QStringLiteral("bpkno"), Value::number(bpkno)},
                 {QStringLiteral("line_no"), Value::number(pkno, 1)},
                 {QStringLiteral("goodname2"), Value::text(QStringLiteral("品%1").arg(pkno))},
                 {QStringLiteral("okind"), Value::text(okind)},
                 {QStringLiteral("tradeqty"), Value::number(1, 3)},
                 {QStringLiteral("saleprice2"), Value::number(base, 4)},
                 {QStringLiteral("saleprice"), Value::number(base + oaddpri, 4)},
                 {QStringLiteral("omemo"), Value::text(omemo)},
                 {QStringLiteral("oaddpri"), Value::number(oaddpri, 4)}};
        for (const auto& [n, v] : more) {
            auto same = std::find_if(f.begin(), f.end(), [&n](const auto& p) { return p.first == n; });
            if (same != f.end())
                same->second = v;
            else
                f.push_back({n, v});
        }
        f_->insert(QStringLiteral("opitem"), f);
    }
    // Opens the sale with the line of `current` current (0: past the last line).
    void open(int current)
    {
        sale_->open(QStringLiteral("S1"));
        kv::pos::SaleLines lines(*cursor());
        if (current == 0) {
            lines.goLast();
            cursor()->skip();
        } else {
            QVERIFY(lines.goToKey(current));
        }
    }
    kv::db::Cursor* cursor() { return f_->session->cursor(QStringLiteral("opitem_v")); }
    Value field(int pkno, const char* name)
    {
        kv::pos::SaleLines lines(*cursor());
        if (!lines.goToKey(pkno))
            return Value();
        return lines.get(QString::fromLatin1(name));
    }
    kv::pos::ButtonPage& tastes() { return page_->page(QStringLiteral("menuctn")); }
    // The shown buttons' codes, a chosen one with "*".
    QStringList shown()
    {
        QStringList out;
        for (const kv::pos::PageButton& b : tastes().buttons)
            if (b.visible)
                out << b.text(QStringLiteral("ptasteno")) + (b.prop(QStringLiteral("pselect")).toBool() ? QStringLiteral("*") : QString());
        return out;
    }
    // Shows the tastes of `codes` on buttons 1, 2 ... as a fill leaves them.
    void showTastes(const QStringList& codes, const QString& marked = QString())
    {
        for (int i = 0; i < codes.size(); ++i) {
            kv::pos::PageButton& b = tastes().buttons[size_t(i)];
            b.visible = true;
            b.props[QStringLiteral("ptasteno")] = codes[i];
            b.props[QStringLiteral("pselect")] = codes[i] == marked;
        }
    }
    bool press(int button) { return kv::pos::lightTastePress(*sale_, *page_, button); }
    static QString list(const QStringList& codes)
    {
        QString out;
        for (const QString& c : codes)
            out += kv::pos::tasteEntry(c);
        return out;
    }

private slots:
    void init()
    {
        f_ = std::make_unique<PosFixture>();
        f_->sale(QStringLiteral("S1"), 20, 5);
        QString e;
        QVERIFY2(useLightTaste(f_->path(QStringLiteral("data")), &e), qPrintable(e));
        kv::framework::FormSet::setDefaultSession(nullptr);
        f_->session = std::make_unique<kv::db::DataSession>(f_->path(QStringLiteral("data")));
        kv::framework::FormSet::setDefaultSession(f_->session.get());
        sale_ = std::make_unique<TestHost>(*f_->session);
        page_ = std::make_unique<PageTestHost>(*f_->session);
        orderingScreen(*page_, 6);
        g().assign(QStringLiteral("lcGnow_omemo"), Value::text(QString()), kv::runtime::Scope::Working);
    }
    void cleanup()
    {
        page_.reset();
        sale_.reset();
        f_.reset();
    }

    // 12 tastes at N 6: three pages of 5, 5 and 2, each turn marking the current line's
    // tastes wherever they fall; the ends rebuild the page shown; back refreshes the form set,
    // next only the page.
    void pagesMarkedEverywhere()
    {
        for (int i = 12; i >= 1; --i) // stored out of code order
            taste(QStringLiteral("T%1").arg(i, 2, 10, QChar(u'0')), QStringLiteral("味%1").arg(i), i == 3 ? -5 : i);
        // The line's list as stored: its last entry has lost its blanks.
        g().set(QStringLiteral("lcGnow_omemo"), Value::text(list({QStringLiteral("T08"), QStringLiteral("T02")})
                                                              + QStringLiteral(",T12")));
        QVERIFY(kv::pos::fillLightTastePage(*page_));
        QCOMPARE(page_->prop("ptsmpage"), 3);
        QCOMPARE(shown(), (QStringList{"T01", "T02*", "T03", "T04", "T05"}));
        QCOMPARE(tastes().buttons[2].number(QStringLiteral("paddprice")), -5.0);
        QVERIFY(tastes().pager.visible);
        struct Step
        {
            Turn turn;
            int page;
            QStringList codes;
            const char* redraw;
        };
        const QStringList p1{"T01", "T02*", "T03", "T04", "T05"}, p2{"T06", "T07", "T08*", "T09", "T10"},
            p3{"T11", "T12*"};
        for (const Step& s : {Step{Turn::Next, 2, p2, "menuctn"}, Step{Turn::Next, 3, p3, "menuctn"},
                              Step{Turn::Next, 3, p3, "menuctn"}, Step{Turn::Back, 2, p2, "*"},
                              Step{Turn::Back, 1, p1, "*"}, Step{Turn::Back, 1, p1, "*"}}) {
            page_->redrawn.clear();
            QVERIFY(kv::pos::lightTastePagerClick(*page_, s.turn));
            QCOMPARE(page_->prop("ptsmpagen"), s.page);
            QCOMPARE(shown(), s.codes);
            QCOMPARE(page_->redrawn, QStringList{QString::fromLatin1(s.redraw)});
        }
        g().set(QStringLiteral("lcGnow_omemo"), Value::text(QString()));
        QVERIFY(kv::pos::lightTastePagerClick(*page_, Turn::Next));
        QCOMPARE(shown(), (QStringList{"T06", "T07", "T08", "T09", "T10"}));
    }

    // Positions 136-138 of `_xSysmark8`; a table without the font field gives default looks.
    void looks_data()
    {
        QTest::addColumn<QString>("marks");
        QTest::addColumn<bool>("lightTable");
        QTest::addColumn<qint64>("back");
        QTest::addColumn<qint64>("fore");
        QTest::addColumn<QString>("font");
        QTest::newRow("all on") << "111" << true << qint64(5) << qint64(7) << "Arial";
        QTest::newRow("136 off") << "011" << true << qint64(11) << qint64(0) << "標楷體";
        QTest::newRow("no back colours") << "101" << true << qint64(11) << qint64(7) << "Arial";
        QTest::newRow("no fonts") << "110" << true << qint64(5) << qint64(0) << "標楷體";
        QTest::newRow("no font field") << "111" << false << qint64(11) << qint64(0) << "標楷體";
    }
    void looks()
    {
        QFETCH(QString, marks);
        QFETCH(bool, lightTable);
        if (!lightTable) {
            // The ordering screen's taste table, which has no looks fields.
            page_.reset();
            sale_.reset();
            f_.reset();
            f_ = std::make_unique<PosFixture>();
            page_ = std::make_unique<PageTestHost>(*f_->session);
            orderingScreen(*page_, 6);
            taste(QStringLiteral("T01"), QStringLiteral("辣"), 0);
        } else {
            taste(QStringLiteral("T01"), QStringLiteral("辣"), 0,
                  {{QStringLiteral("tstbcolor"), Value::number(5)}, {QStringLiteral("tstcolor"), Value::number(7)},
                   {QStringLiteral("tstfont"), Value::text(QStringLiteral("Arial,14,"))}});
        }
        PosFixture::mark(QStringLiteral("8"), 136, marks);
        g().set(QStringLiteral("lcFont_Default_String"), Value::text(QStringLiteral("標楷體,10,")));
        QVERIFY(kv::pos::fillLightTastePage(*page_));
        const kv::pos::PageButton& b = tastes().buttons[0];
        QVERIFY(b.visible);
        QTEST(b.backColor, "back");
        QTEST(b.foreColor, "fore");
        QTEST(b.fontName, "font");
    }

    // T02 then T01 on a line at 50: the list in touch order, the names in code order, the
    // price 60; unchoosing restores the list and rebuilds names and price from what is left.
    void chooseAndUnchoose()
    {
        taste(QStringLiteral("T01"), QStringLiteral("辣"), 10);
        taste(QStringLiteral("T02"), QStringLiteral("蔥"), 0);
        line(1, 1, QString(), 50);
        open(1);
        showTastes({QStringLiteral("T01"), QStringLiteral("T02")});
        QVERIFY(press(2));
        QVERIFY(press(1));
        QCOMPARE(field(1, "omemo").toText(), list({QStringLiteral("T02"), QStringLiteral("T01")}).trimmed());
        QCOMPARE(field(1, "rem").toText(), QStringLiteral("辣,蔥"));
        QCOMPARE(field(1, "oaddpri").toDouble(), 10.0);
        QCOMPARE(field(1, "saleprice").toDouble(), 60.0);
        QCOMPARE(field(1, "saleprice2").toDouble(), 50.0);
        QCOMPARE(g().text(QStringLiteral("lcGnow_omemo")), list({QStringLiteral("T02"), QStringLiteral("T01")}));
        QCOMPARE(shown(), (QStringList{"T01*", "T02*"}));
        QCOMPARE(sale_->number(QStringLiteral("getkey6")), 60.0);
        QCOMPARE(sale_->number(QStringLiteral("stextbox3")), 60.0);
        QCOMPARE(sale_->focused, QStringLiteral("xbrowse1.grid1.column2.text1"));
        QVERIFY(f_->ui().messages().isEmpty());

        QVERIFY(press(1));
        QCOMPARE(field(1, "omemo").toText(), QStringLiteral(",T02"));
        QCOMPARE(field(1, "rem").toText(), QStringLiteral("蔥"));
        QCOMPARE(field(1, "saleprice").toDouble(), 50.0);
        QVERIFY(press(2));
        QCOMPARE(field(1, "omemo").toText(), QString());
        QCOMPARE(field(1, "rem").toText(), QString());
        QCOMPARE(field(1, "oaddpri").toDouble(), 0.0);
        QCOMPARE(shown(), (QStringList{"T01", "T02"}));
    }

    // Codes are padded before they are looked for: "T0" is not held by ",T01", and taking T0
    // out again leaves the line's T01 (stored without its trailing blanks) whole.
    void codeIsNotAPrefix()
    {
        taste(QStringLiteral("T0"), QStringLiteral("甜"), 3);
        taste(QStringLiteral("T01"), QStringLiteral("辣"), 10);
        line(1, 1, QString(), 50, QStringLiteral(",T01"), 10);
        open(1);
        showTastes({QStringLiteral("T0"), QStringLiteral("T01")}, QStringLiteral("T01"));
        QVERIFY(press(1));
        QCOMPARE(shown(), (QStringList{"T0*", "T01*"}));
        QCOMPARE(field(1, "rem").toText(), QStringLiteral("甜,辣"));
        QCOMPARE(field(1, "oaddpri").toDouble(), 13.0);
        QVERIFY(press(1));
        QCOMPARE(shown(), (QStringList{"T0", "T01*"}));
        QCOMPARE(field(1, "omemo").toText(), QStringLiteral(",T01"));
        QCOMPARE(field(1, "saleprice").toDouble(), 60.0);
    }

    // The button's own mark decides: a mark the line does not hold is taken off first, then
    // the taste goes on. Without a current line nothing is written, the list still changes.
    void markNotOnLine()
    {
        taste(QStringLiteral("T01"), QStringLiteral("辣"), 10);
        line(1, 1, QString(), 50);
        open(1);
        showTastes({QStringLiteral("T01")}, QStringLiteral("T01"));
        QVERIFY(press(1));
        QCOMPARE(shown(), QStringList{"T01"});
        QCOMPARE(field(1, "omemo").toText(), QString());
        QVERIFY(press(1));
        QCOMPARE(field(1, "omemo").toText(), QStringLiteral(",T01"));

        cursor()->skip(); // past the last line
        QVERIFY(cursor()->eof());
        QVERIFY(press(1));
        QCOMPARE(shown(), QStringList{"T01"});
        QCOMPARE(g().text(QStringLiteral("lcGnow_omemo")), QString());
        QCOMPARE(field(1, "omemo").toText(), QStringLiteral(",T01"));
        QCOMPARE(sale_->number(QStringLiteral("getkey6")), 60.0);
    }

    // A taste on an attached line of a set meal: the attached line keeps its price; the main
    // line charges its own tastes plus all its attached lines' (mended: the charge does not
    // depend on which line of the bundle was pressed last), and the display shows it.
    void bundleKeepsMainOwnTastes()
    {
        taste(QStringLiteral("T01"), QStringLiteral("辣"), 10);
        taste(QStringLiteral("T02"), QStringLiteral("蔥"), 0);
        taste(QStringLiteral("T03"), QStringLiteral("蒜"), 5);
        line(1, 1, QString(), 100, QStringLiteral(",T01"), 10);
        line(2, 1, QStringLiteral("附"), 0);
        // Attached lines keep their price 0 whatever their tastes add.
        line(3, 1, QStringLiteral("附"), 0, QStringLiteral(",T03"), 5, {{QStringLiteral("saleprice"), Value::number(0, 4)}});
        line(4, 2, QString(), 30);
        PosFixture::mark(QString(), 300, QStringLiteral("1"));
        PosFixture::mark(QString(), 387, QStringLiteral("1"));
        open(2);
        showTastes({QStringLiteral("T01"), QStringLiteral("T02"), QStringLiteral("T03")});
        QVERIFY(press(1));
        QCOMPARE(field(2, "omemo").toText(), QStringLiteral(",T01"));
        QCOMPARE(field(2, "oaddpri").toDouble(), 10.0);
        QCOMPARE(field(2, "saleprice").toDouble(), 0.0);
        QCOMPARE(field(1, "oaddpri").toDouble(), 25.0);
        QCOMPARE(field(1, "saleprice").toDouble(), 125.0);
        const QByteArray shownOnPole = sale_->logs[QStringLiteral("kvmscom")]->writes.join();
        QVERIFY2(shownOnPole.contains("PRICE:") && shownOnPole.contains("125"), shownOnPole.constData());

        // The main line is current now; its own tastes go on and off over the bundle's.
        QCOMPARE(kv::pos::SaleLines(*cursor()).key(), qint64(1));
        showTastes({QStringLiteral("T01"), QStringLiteral("T02"), QStringLiteral("T03")}, QStringLiteral("T01"));
        QVERIFY(press(2));
        QCOMPARE(field(1, "oaddpri").toDouble(), 25.0);
        QVERIFY(press(1));
        QCOMPARE(field(1, "omemo").toText(), QStringLiteral(",T02"));
        QCOMPARE(field(1, "oaddpri").toDouble(), 15.0);
        QCOMPARE(field(1, "saleprice").toDouble(), 115.0);
        QCOMPARE(field(4, "saleprice").toDouble(), 30.0);
        QCOMPARE(sale_->number(QStringLiteral("getkey6")), 145.0);
    }

    // Totals after a press: amount per line rounded, discounts apart, the item count of whole
    // quantities without discount, service and "-" lines, the taxed invoice at the header's rate.
    void totals_data()
    {
        QTest::addColumn<bool>("english");
        QTest::newRow("Chinese") << false;
        QTest::newRow("English") << true;
    }
    void totals()
    {
        QFETCH(bool, english);
        if (english) {
            PosFixture::mark(QStringLiteral("0"), 97, QStringLiteral("!"));
            g().assign(QStringLiteral("_xAttachname"), Value::text(QStringLiteral("Attach")), kv::runtime::Scope::Working);
            g().assign(QStringLiteral("_xService"), Value::text(QStringLiteral("Service")), kv::runtime::Scope::Working);
            g().assign(QStringLiteral("_xDiscountname"), Value::text(QStringLiteral("Disc")), kv::runtime::Scope::Working);
        }
        taste(QStringLiteral("T01"), QStringLiteral("辣"), 0);
        auto qty = [](double q) { return Fields{{QStringLiteral("tradeqty"), Value::number(q, 3)}}; };
        line(1, 1, QString(), 60, QString(), 0, qty(2));
        Fields soup = qty(2);
        soup.push_back({QStringLiteral("goodname2"), Value::text(QStringLiteral("-湯"))});
        line(2, 1, english ? QStringLiteral("Attach") : QStringLiteral("附"), 0, QString(), 0, soup);
        line(3, 2, english ? QStringLiteral("Disc") : QStringLiteral("折"), -5);
        line(4, 3, QString(), 100, QString(), 0, qty(0.35));
        line(5, 4, QString(), 10, QString(), 0,
             {{QStringLiteral("goodname2"), Value::text(english ? QStringLiteral("Service") : QStringLiteral("服務費"))}});
        sale_->boxes[QStringLiteral("getkey11")] = Value::text(english ? QStringLiteral("Plus_tax") : QStringLiteral("三聯"));
        sale_->boxes[QStringLiteral("getkey7")] = Value::number(99);
        PosFixture::decimals(0, 2, 0);
        open(1);
        showTastes({QStringLiteral("T01")});
        QVERIFY(press(1));
        QCOMPARE(sale_->number(QStringLiteral("getkey6")), 160.0);
        QCOMPARE(sale_->number(QStringLiteral("stextbox4")), -5.0);
        QCOMPARE(sale_->number(QStringLiteral("stextbox5")), 2.0);
        QCOMPARE(sale_->number(QStringLiteral("stextbox3")), 168.0);
        QCOMPARE(sale_->number(QStringLiteral("getkey7")), 99.0); // the tax box is not written
    }

    // English mode on a host that declared no kind words: a blank kind stays a sold item, not
    // an attached line, a discount or the service line.
    void englishWithoutKindWords()
    {
        PosFixture::mark(QStringLiteral("0"), 97, QStringLiteral("!"));
        taste(QStringLiteral("T01"), QStringLiteral("辣"), 10);
        line(1, 1, QString(), 50);
        open(1);
        showTastes({QStringLiteral("T01")});
        QVERIFY(press(1));
        QCOMPARE(field(1, "saleprice").toDouble(), 60.0);
        QCOMPARE(sale_->number(QStringLiteral("stextbox4")), 0.0);
        QCOMPARE(sale_->number(QStringLiteral("stextbox5")), 1.0);
    }
};

QTEST_GUILESS_MAIN(TestLightTaste)
#include "tst_lighttaste.moc"
