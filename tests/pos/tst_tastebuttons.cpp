// The taste page's buttons: the list in touch order, the names in code order, the added
// price, codes that only begin alike, and the looks of a chosen button.
#include "orderingfixture.h"

#include "pos/ordering/tastebuttons.h"

using namespace kvtest;

// Each test starts from four buttons that init() makes anew: two with T02, one with T01, and one
// with T0, which has no row in the taste table. The checks read the properties a touch left on the
// host and on the buttons.
class TestTasteButtons : public QObject
{
    Q_OBJECT

    std::unique_ptr<PosFixture> f_;
    // Built on the session inside f_, so it has to go first. Declared after f_, it is also
    // destroyed first when the test object ends.
    std::unique_ptr<PageTestHost> host_;

    void taste(const QString& code, const QString& name, double price)
    {
        f_->insert(QStringLiteral("taste"), {{QStringLiteral("tasteno"), Value::text(code)},
                                             {QStringLiteral("taname"), Value::text(name)},
                                             {QStringLiteral("taprice"), Value::number(price, 4)}});
    }
    // Buttons count from 1, as in touch(), but the vector counts from 0; i = 0 would wrap to a
    // huge index.
    kv::pos::PageButton& button(int i) { return host_->page(kv::pos::kTastePage).buttons[size_t(i - 1)]; }
    void put(int i, const QString& code, const QString& name, double price)
    {
        button(i).props[QStringLiteral("ptasteno")] = code;
        button(i).props[QStringLiteral("pshowname")] = name;
        button(i).props[QStringLiteral("paddprice")] = price;
    }
    // A failed QVERIFY leaves only this helper: the test is marked failed, but the lines after the
    // touch still run.
    void touch(int i) { QVERIFY(kv::pos::tasteTouch(*host_, i)); }
    QString prop(const char* n) { return host_->props.value(QString::fromLatin1(n)).toString(); }
    // One entry of pmemo is a comma and the code padded to ten characters, eleven in all. With the
    // padding, the entry for T0 is not the beginning of the one for T01.
    static QString code(const char* c) { return u',' + QString::fromLatin1(c).leftJustified(10, u' '); }

private slots:
    void init()
    {
        host_.reset();
        f_.reset();
        f_ = std::make_unique<PosFixture>();
        host_ = std::make_unique<PageTestHost>(*f_->session);
        host_->container(kv::pos::kTastePage, kv::pos::kTastePage, kv::pos::kTasteButtons, QStringLiteral("ptastebtn"));
        host_->props[QStringLiteral("pmemo")] = QString();
        // T02 goes in ahead of T01, so names that come out in code order cannot owe it to the
        // order of insertion.
        taste(QStringLiteral("T02"), QStringLiteral("少冰"), 0);
        taste(QStringLiteral("T01"), QStringLiteral("加辣"), 10);
        put(1, QStringLiteral("T02"), QStringLiteral("少冰"), 0);
        put(2, QStringLiteral("T01"), QStringLiteral("加辣"), 10);
        put(3, QStringLiteral("T02"), QStringLiteral("少冰"), 0);
        put(4, QStringLiteral("T0"), QStringLiteral("?"), 0);
    }
    void cleanup()
    {
        host_.reset();
        f_.reset();
    }

    // T02, T01, then T02 again: the list keeps the touches' order, the names the codes'.
    void touches()
    {
        touch(1);
        QVERIFY(button(3).prop(QStringLiteral("pselect")).toBool()); // the same code follows
        touch(2);
        QCOMPARE(prop("pmemo"), code("T02") + code("T01"));
        QCOMPARE(prop("prem"), QStringLiteral("加辣,少冰"));
        QCOMPARE(host_->props.value(QStringLiteral("paddprice")).toDouble(), 10.0);
        QCOMPARE(host_->boxes.value(QStringLiteral("stextbox2")).toText(), QStringLiteral("加辣,少冰"));
        QVERIFY(!button(4).prop(QStringLiteral("pselect")).toBool()); // "T0" matches neither
        // T02 was chosen through button 1 and is taken out through button 3: the choice belongs to
        // the code, not to the button touched.
        touch(3);
        QCOMPARE(prop("pmemo"), code("T01"));
        QVERIFY(!button(1).prop(QStringLiteral("pselect")).toBool());
        touch(1);
        // Chosen again, T02 goes to the end of the list and does not get its old first place back.
        QCOMPARE(prop("pmemo"), code("T01") + code("T02"));
        touch(1);
        touch(2);
        QCOMPARE(prop("pmemo"), QString());
        QCOMPARE(prop("prem"), QString());
        QCOMPARE(host_->props.value(QStringLiteral("paddprice")).toDouble(), 0.0);
        for (int i = 1; i <= 4; ++i)
            QVERIFY(!kv::pos::tasteFace(button(i)).sunken);
    }

    // "T0" chosen alone selects no "T01" or "T02" button and names nothing.
    void prefixCode()
    {
        touch(4);
        QCOMPARE(prop("pmemo"), code("T0"));
        QCOMPARE(prop("prem"), QString());
        for (int i = 1; i <= 3; ++i)
            QVERIFY(!button(i).prop(QStringLiteral("pselect")).toBool());
    }

    void face()
    {
        touch(2);
        const kv::pos::TasteFace f = kv::pos::tasteFace(button(2));
        QCOMPARE(f.price, QStringLiteral("+10"));
        QVERIFY(f.sunken && f.mark);
        // A price of 0 gives an empty text, not "+0".
        QCOMPARE(kv::pos::tasteFace(button(1)).price, QString());
        // The mark changes with no touch in between; the next call of tasteFace has to give the
        // font that goes with it.
        PosFixture::mark(QStringLiteral("0"), 97, QStringLiteral("!"));
        QCOMPARE(kv::pos::tasteFace(button(1)).font, QStringLiteral("Arial"));
    }
};

QTEST_MAIN(TestTasteButtons)
#include "tst_tastebuttons.moc"
