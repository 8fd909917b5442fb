// The customer displays byte for byte: the pole display's layouts and framing, the 8-digit
// price display, the scale's readings; through a pseudo-terminal pair where a device is real.
#include "posfixture.h"
#include "saleview.h"
#include "socatpair.h"
#include "testhost.h"

#include "pos/display/customerdisplay.h"
#include "pos/display/displaytext.h"
#include "pos/display/orderingdisplay.h"
#include "pos/display/scale.h"
#include "pos/display/serialportcontrol.h"
#include "pos/engine/goodslineengine.h"
#include "pos/engine/salelineengine.h"

#include "runtime/globals.h"
#include "runtime/uiservice.h"

#include "platform/db/big5.h"

using namespace kvtest;
using kv::pos::DisplayLine;
using kv::pos::SaleDecimals;

namespace {

QByteArray big5(const QString& s)
{
    return kv::db::toBig5(s);
}

// "可樂" as a C(20) field stores it, one of it at 25, in a sale of 1234.
DisplayLine cola()
{
    // The padding is part of the test. The stored field is 20 bytes, 4 for the name and 16 blanks,
    // but the expected rows hold 12 blanks after it at width 30 and 2 at width 20, so the layout
    // must fit the name to its own field.
    return {QStringLiteral("可樂") + QString(16, u' '), 1, 25, 25, 1234};
}

} // namespace

// The object holds no state between tests. A test that needs tables or globals builds its own
// PosFixture on the stack, and a TestHost declared after it is destroyed first, while the session
// it was given still exists.
class TestDisplays : public QObject
{
    Q_OBJECT
private slots:
    void textLayouts_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("rows");
        const QString sp = QStringLiteral("　"); // a double-byte blank
        // The tail from X to 25 takes 14 columns and the name gets the rest: 16 of 30, which is 4
        // for 可樂 and 12 blanks. The subtotal row is 5 columns of label, 21 blanks and 4 digits.
        QTest::newRow("one-byte, 30")
            << "0" << "0" << 30
            << QStringList{QStringLiteral("可樂") + QString(12, u' ') + QStringLiteral("X    1      25"),
                           QStringLiteral("小計:") + QString(21, u' ') + QStringLiteral("1234")};
        QTest::newRow("one-byte, 20")
            << "0" << "0" << 20
            << QStringList{QStringLiteral("可樂  X    1      25"), QStringLiteral("小計:           1234")};
        QTest::newRow("full-width, 30: name, quantity and amount, subtotal")
            << "1" << "0" << 30
            << QStringList{QStringLiteral("可樂") + sp.repeated(13),
                           QStringLiteral("Ｘ　　　　１　　　　　　　２５"),
                           QStringLiteral("小計：") + sp.repeated(8) + QStringLiteral("１２３４")};
        // The text is cut at twice the width and not at a field: 2 + 16 + 6 + 6 characters are 30,
        // or 60 columns. This splits the 7 blanks before ２５ into 6 on the first row and 1 on the
        // next, which one-byte blanks then fill up: 6 + 24 = 30.
        QTest::newRow("wide full-width, 30")
            << "2" << "0" << 30
            << QStringList{QStringLiteral("可樂") + sp.repeated(16) + QStringLiteral("Ｘ　　　　１") + sp.repeated(6),
                           QStringLiteral("　２５") + QString(24, u' '),
                           QStringLiteral("小計：") + sp.repeated(8) + QStringLiteral("１２３４")};
        QTest::newRow("PRICE/TOTAL 0, 20")
            << "0" << "1" << 20
            << QStringList{QStringLiteral("PRICE:") + QString(12, u' ') + QStringLiteral("25"),
                           QStringLiteral("TOTAL:") + QString(10, u' ') + QStringLiteral("1234")};
        // Mode 9 leads to PRICE/TOTAL just as mode 1 does, whereas mode 0 with the same code 1 is
        // the full-width layout above.
        QTest::newRow("PRICE/TOTAL 1, 20: the total on half the width")
            << "1" << "9" << 20
            << QStringList{QStringLiteral("PRICE:") + QString(12, u' ') + QStringLiteral("25"),
                           QStringLiteral("TOTAL:1234")};
        QTest::newRow("PRICE/TOTAL 2, 10: the price over three widths")
            << "2" << "1" << 10
            << QStringList{QStringLiteral("PRICE:") + QString(14, u' '), QStringLiteral("25") + QString(8, u' '),
                           QStringLiteral("TOTAL:1234")};
    }
    void textLayouts()
    {
        QFETCH(QString, code);
        QFETCH(QString, mode);
        QFETCH(int, width);
        QFETCH(QStringList, rows);
        const auto got = kv::pos::poleRows(code.at(0), mode.at(0), width, cola(), SaleDecimals{});
        QVERIFY(got);
        QCOMPARE(*got, rows);
        // Checks the table's own arithmetic too: a miscounted blank in an expected row fails here.
        // Widths are counted in columns, since size() would give 2 for 可樂 instead of 4.
        for (const QString& r : *got)
            QVERIFY(kv::db::big5Width(r) == width || kv::db::big5Width(r) == 2 * width || kv::db::big5Width(r) == width / 2);
    }

    // The ordering screen's own layouts (position 396, text layout 367): rows of the tiles'
    // shape where they agree, its own framing of the full-width name and of PRICE/TOTAL, and
    // narrow widths whose blank counts go below 0.
    void orderingLayouts_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("rows"); // empty: nothing sent
        const QString sp = QStringLiteral("　");
        QTest::newRow("one-byte, 30")
            << "0" << "0" << 30
            << QStringList{QStringLiteral("可樂") + QString(12, u' ') + QStringLiteral("X    1      25"),
                           QStringLiteral("小計:") + QString(21, u' ') + QStringLiteral("1234")};
        // By the arithmetic of the wider rows the name would get 10 - 14 = -4 columns, so it is
        // dropped, and the tail itself is cut after 10 and loses the amount. The subtotal still
        // fits: 5 + 1 + 4.
        QTest::newRow("one-byte, 10: no name")
            << "0" << "0" << 10 << QStringList{QStringLiteral("X    1    "), QStringLiteral("小計: 1234")};
        QTest::newRow("full-width, 30")
            << "0" << "1" << 30
            << QStringList{QStringLiteral("可樂") + sp.repeated(13), QStringLiteral("Ｘ　　　　１　　　　　　　２５"),
                           QStringLiteral("小計：") + sp.repeated(8) + QStringLiteral("１２３４")};
        // Ten characters fill the 20 columns. The amount would start at the 14th, as it does at
        // width 30, so it is cut off together with 3 of the 7 blanks before it.
        QTest::newRow("full-width, 20: blank counts at 0")
            << "0" << "1" << 20
            << QStringList{QStringLiteral("可樂") + sp.repeated(8), QStringLiteral("Ｘ　　　　１　　　　"),
                           QStringLiteral("小計：") + sp.repeated(3) + QStringLiteral("１２３４")};
        QTest::newRow("name over two widths, 30")
            << "0" << "2" << 30
            << QStringList{QStringLiteral("可樂") + sp.repeated(13) + QString(30, u' '),
                           QStringLiteral("Ｘ　　　　１　　　　　　　２５"),
                           QStringLiteral("小計：") + sp.repeated(8) + QStringLiteral("１２３４")};
        QTest::newRow("PRICE/TOTAL, 20")
            << "1" << "0" << 20
            << QStringList{QStringLiteral("PRICE:") + QString(12, u' ') + QStringLiteral("25"),
                           QStringLiteral("TOTAL:") + QString(10, u' ') + QStringLiteral("1234")};
        QTest::newRow("PRICE/TOTAL, the total's blanks on half")
            << "1" << "1" << 20
            << QStringList{QStringLiteral("PRICE:") + QString(12, u' ') + QStringLiteral("25"), QStringLiteral("TOTAL:1234")};
        QTest::newRow("PRICE/TOTAL, two widths after the total, 10")
            << "1" << "2" << 10
            << QStringList{QStringLiteral("PRICE:  25"), QStringLiteral("TOTAL:1234") + QString(20, u' ')};
        QTest::newRow("price display") << "2" << "0" << 30 << QStringList{};
        QTest::newRow("unknown text layout") << "0" << "7" << 30 << QStringList{};
    }
    void orderingLayouts()
    {
        QFETCH(QString, layout);
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QStringList, rows);
        const auto got = kv::pos::orderingPoleRows(layout.at(0), text.at(0), width, cola(), SaleDecimals{});
        // An empty list in the table stands for no result at all. Comparing this first makes a
        // layout that unexpectedly yields rows fail, and a missing result cannot slip past the if
        // below.
        QCOMPARE(got.has_value(), !rows.isEmpty());
        if (got)
            QCOMPARE(*got, rows);
    }

    // A code without a layout gives an empty optional, in mode 0 and in mode 1, so a caller has to
    // test the result before it reads rows.
    void unknownLayout()
    {
        QVERIFY(!kv::pos::poleRows(u'5', u'0', 30, cola(), SaleDecimals{}));
        QVERIFY(!kv::pos::poleRows(u' ', u'1', 30, cola(), SaleDecimals{}));
    }

    void widths_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("width");
        QTest::newRow("00") << "00" << 30;
        QTest::newRow("blank") << "  " << 30;
        QTest::newRow("20") << "20" << 20;
    }
    void widths()
    {
        QFETCH(QString, setting);
        QFETCH(int, width);
        QCOMPARE(kv::pos::displayWidth(setting), width);
    }

    // A number too wide for its field first loses its decimals, then is asterisks.
    void wideNumbers()
    {
        const DisplayLine l{QStringLiteral("可樂"), 1, 12345.678, 12345.678, 123456789};
        // With two decimals the amount is 12345.68, 8 characters, but the number has 7 columns
        // after its blank, so it is shown as 12345.7. The subtotal has room for its 12 characters
        // and keeps both decimals.
        const auto rows = kv::pos::poleRows(u'0', u'0', 30, l, SaleDecimals{2, 0, 2});
        QVERIFY(rows);
        QVERIFY2(rows->at(0).contains(QStringLiteral("X    1 12345.7")), qPrintable(rows->at(0)));
        QVERIFY(rows->at(1).endsWith(QStringLiteral("123456789.00")));
        // Full-width digits take two columns each. The nine digits of 123456789 do not fit even
        // without decimals, so the field fills with full-width asterisks.
        const auto full = kv::pos::poleRows(u'1', u'0', 30, l, SaleDecimals{2, 0, 2});
        QVERIFY(full->at(2).endsWith(QStringLiteral("＊＊＊＊＊＊＊")));
        // 12.5 needs 4 characters, so at width 3 the decimal goes, the value rounds to 13 and a
        // blank pads it on the left. 1234 has no decimal to give up, so the 3 columns become
        // asterisks.
        QCOMPARE(kv::pos::STR(12.5, 3, 1), QStringLiteral(" 13"));
        QCOMPARE(kv::pos::STR(1234, 3, 0), QStringLiteral("***"));
    }

    void priceDisplay_data()
    {
        QTest::addColumn<bool>("unitPrice");
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        // The number travels as text between ESC Q A and a carriage return; the lamp follows as
        // ESC s and its digit. The hex escapes end here because Q and s are not hex digits; a
        // digit or a letter from a to f in that place would be read into the escape.
        QTest::newRow("unit price, lamp 1") << true << QByteArray("\x1bQA25.5\r") << QByteArray("\x1bs1");
        QTest::newRow("total, lamp 2") << false << QByteArray("\x1bQA1234.00\r") << QByteArray("\x1bs2");
    }
    void priceDisplay()
    {
        QFETCH(bool, unitPrice);
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        // The first decimal count formats the unit price, 25.5 with 1, and the third the total,
        // 1234.00 with 2. The comparison also fixes the order: number first, lamp second.
        QCOMPARE(kv::pos::priceDisplayWrites(unitPrice, 25.5, 1234, SaleDecimals{1, 0, 2}),
                 (QList<QByteArray>{first, second}));
    }

    // The framing on a recording line: port set, handshaking off while open and put back, the
    // clear code first, one write per row, the port closed; a port that will not open is
    // skipped.
    void framing()
    {
        PosFixture f;
        auto log = std::make_shared<RecordingLine::Log>();
        kv::pos::SerialPortControl port(nullptr, QStringLiteral("kvmscom"));
        port.setLine(std::make_unique<RecordingLine>(log));
        // A value other than 0 makes the switch visible: the log must show 0 at the moment of
        // opening, and the port 2 again afterwards.
        port.setHandshaking(2);
        QVERIFY(kv::pos::writePoleDisplay(&port, 3, {QStringLiteral("可樂"), QStringLiteral("B")}));
        QCOMPARE(port.CommPort(), 3);
        QCOMPARE(port.Handshaking(), 2);
        QVERIFY(!port.PortOpen());
        QCOMPARE(log->opened, QStringList{QStringLiteral("/dev/ttyS2")});
        QCOMPARE(log->handshakingAtOpen, QList<int>{0});
        QCOMPARE(log->writes, (QList<QByteArray>{QByteArray("\x0c"), big5(QStringLiteral("可樂")), QByteArray("B")}));
        // The count of writes stays at 3, so not even the clear code goes out when opening fails,
        // and the handshaking reads 2 on this path too.
        log->refuseOpen = true;
        QVERIFY(!kv::pos::writePoleDisplay(&port, 3, {QStringLiteral("X")}));
        QCOMPARE(log->writes.size(), 3);
        QCOMPARE(port.Handshaking(), 2);
        // The price display is written only when the host keeps it open.
        QVERIFY(!kv::pos::writePriceDisplay(&port, {QByteArray("x")}));
    }

    // A port maps to /dev/ttyS(n-1) unless a variable names its device.
    void portPaths()
    {
        PosFixture f;
        QCOMPARE(kv::pos::SerialPortControl::devicePath(1), QStringLiteral("/dev/ttyS0"));
        // The variable's name is _xComport and the port number. It wins over the computed
        // /dev/ttyS1, which lets the serial tests below point a port at a pseudo-terminal.
        kv::runtime::globals().assign(QStringLiteral("_xComport2"), Value::text(QStringLiteral("/tmp/pole")),
                                      kv::runtime::Scope::Global);
        QCOMPARE(kv::pos::SerialPortControl::devicePath(2), QStringLiteral("/tmp/pole"));
        QVERIFY(kv::pos::SerialPortControl::devicePath(0).isEmpty());
    }

    // The text form is the weight, a comma, then catty, tael and a last part divided by full
    // stops. A catty part of 0 is left out, so 0.5.6 reads 5兩6 while 1.2.3 reads 1斤2兩3. Without
    // the comma or the stops the weight is still taken and the text is three blanks.
    void weightAnswers_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<bool>("textForm");
        QTest::addColumn<double>("weight");
        QTest::addColumn<QString>("text");
        QTest::newRow("a number") << QVariant(0.35) << false << 0.35 << "   ";
        QTest::newRow("catty 0") << QVariant(QStringLiteral("0.35,0.5.6")) << true << 0.35 << "5兩6";
        QTest::newRow("catty 1") << QVariant(QStringLiteral("0.7,1.2.3")) << true << 0.7 << "1斤2兩3";
        QTest::newRow("no comma reads as a number") << QVariant(QStringLiteral("0.4")) << true << 0.4 << "   ";
        QTest::newRow("no full stops") << QVariant(QStringLiteral("0.4,12")) << true << 0.4 << "   ";
        QTest::newRow("number form reads text as a number") << QVariant(QStringLiteral("1.5,1.2.3")) << false << 1.5 << "   ";
    }
    void weightAnswers()
    {
        QFETCH(QVariant, answer);
        QFETCH(bool, textForm);
        QFETCH(double, weight);
        QFETCH(QString, text);
        const kv::pos::WeightAnswer a = kv::pos::readWeightAnswer(answer, textForm);
        QCOMPARE(a.weight, weight);
        QCOMPARE(a.weightText, text);
    }

    // Over socat: a touch of "可樂" with the one-byte layout, width 30, sends the clear code and
    // two rows of 30 bytes each; the port is closed afterwards and its handshaking kept.
    void poleDisplayOverSerial()
    {
        SocatPair pair;
        QVERIFY2(pair.ok, "socat did not make its pair: run scripts/install-deps.sh");
        QSerialPort far;
        QVERIFY(pair.openB(far));
        PosFixture f;
        kv::runtime::globals().assign(QStringLiteral("_xComport1"), Value::text(pair.a), kv::runtime::Scope::Global);
        PosFixture::mark(QStringLiteral("3"), 91, QStringLiteral("1"));
        PosFixture::mark(QStringLiteral("6"), 380, QStringLiteral("0030"));
        f.goods(QStringLiteral("G1"), QStringLiteral("可樂"), 25);
        f.sale(QStringLiteral("S1"));
        TestHost host(*f.session);
        host.open(QStringLiteral("S1"));
        kv::pos::SerialPortControl* pole = host.control(QStringLiteral("kvmscom"));
        // Replaces the host's recording line with a real serial one; otherwise the bytes would end
        // in the log and the far end would get nothing.
        pole->setLine(kv::pos::makeSystemSerialLine());
        pole->setHandshaking(1);
        kv::pos::thobjTouch(host, QStringLiteral("G1"));
        const QByteArray got = SocatPair::read(far, 61);
        QCOMPARE(got.size(), 61);
        QCOMPARE(got.left(1), QByteArray("\x0c"));
        QCOMPARE(got.mid(1, 30), big5(QStringLiteral("可樂") + QString(12, u' ') + QStringLiteral("X    1      25")));
        // The subtotal is already 25, so the sale is totalled with the new line before the display
        // is written. 5 + 23 + 2 make the 30 columns.
        QCOMPARE(got.mid(31, 30), big5(QStringLiteral("小計:") + QString(23, u' ') + QStringLiteral("25")));
        QVERIFY(!pole->PortOpen());
        QCOMPARE(pole->Handshaking(), 1);
    }

    // Over socat: a line tile (thobjp's engine) with layout "1" sends its PRICE/TOTAL frame
    // to the host's `pdispport` in one piece, and closes the port after it.
    void lineTilePoleOverSerial()
    {
        SocatPair pair;
        QVERIFY2(pair.ok, "socat did not make its pair: run scripts/install-deps.sh");
        QSerialPort far;
        QVERIFY(pair.openB(far));
        PosFixture f;
        kv::runtime::globals().assign(QStringLiteral("_xComport2"), Value::text(pair.a), kv::runtime::Scope::Global);
        PosFixture::mark(QString(), 300, QStringLiteral("1"));
        PosFixture::mark(QString(), 387, QStringLiteral("1"));
        f.goods(QStringLiteral("G1"), QStringLiteral("紅茶"), 30);
        f.sale(QStringLiteral("S1"));
        TestHost host(*f.session);
        // The line tile takes its port number from this property, so the 2 has to match the
        // _xComport2 set above.
        host.props[QStringLiteral("pdispport")] = 2;
        host.open(QStringLiteral("S1"));
        kv::pos::SerialPortControl* pole = host.control(QStringLiteral("kvmscom"));
        pole->setLine(kv::pos::makeSystemSerialLine());
        QVERIFY(kv::pos::goodsLineTouch(host, QStringLiteral("G1"), kv::pos::GoodsTileKind::Plain));
        // 41 bytes are the clear code and two rows of 20, each with 6 for the label, 12 blanks and
        // 2 digits. The total equals the price because this is the sale's first line.
        const QByteArray got = SocatPair::read(far, 41);
        QCOMPARE(got, QByteArray("\x0cPRICE:            30TOTAL:            30"));
        QVERIFY(!pole->PortOpen());
    }

    // Over socat: the 8-digit display on the open `kvmscom2` shows the unit price with lamp 1.
    void priceDisplayOverSerial()
    {
        SocatPair pair;
        QVERIFY2(pair.ok, "socat did not make its pair");
        QSerialPort far;
        QVERIFY(pair.openB(far));
        PosFixture f;
        kv::runtime::globals().assign(QStringLiteral("_xComport2"), Value::text(pair.a), kv::runtime::Scope::Global);
        PosFixture::mark(QStringLiteral("3"), 91, QStringLiteral("1"));
        PosFixture::mark(QStringLiteral("6"), 380, QStringLiteral("02"));
        f.goods(QStringLiteral("G1"), QStringLiteral("可樂"), 25);
        f.sale(QStringLiteral("S1"));
        TestHost host(*f.session);
        host.open(QStringLiteral("S1"));
        kv::pos::SerialPortControl* price = host.control(QStringLiteral("kvmscom2"));
        price->setLine(kv::pos::makeSystemSerialLine());
        price->setCommPort(2);
        // The price display is written only on a port that is already open, so the test opens it
        // in the host's place before the touch.
        QVERIFY(price->setPortOpen(true));
        kv::pos::thobjTouch(host, QStringLiteral("G1"));
        QCOMPARE(SocatPair::read(far, 9), QByteArray("\x1bQA25\r\x1bs1"));
        QVERIFY(price->PortOpen()); // the host keeps it open
        // The pole's port still has its recording line, so an empty log proves that the touch did
        // not write to both displays.
        QVERIFY(host.logs[QStringLiteral("kvmscom")]->writes.isEmpty());
    }

    // Over socat: the host's `readweight` reads the scale's lines from `kvmscomqty`; the text
    // form's catty part "0" gives a weight text that starts with the tael.
    void scaleOverSerial()
    {
        SocatPair pair;
        QVERIFY2(pair.ok, "socat did not make its pair");
        QSerialPort far;
        QVERIFY(pair.openB(far));
        PosFixture f;
        PosFixture::decimals(0, 2, 0);
        kv::runtime::globals().assign(QStringLiteral("_xComport3"), Value::text(pair.a), kv::runtime::Scope::Global);
        PosFixture::mark(QStringLiteral("0"), 172, QStringLiteral("1003"));
        PosFixture::mark(QStringLiteral("0"), 177, QStringLiteral("03"));
        PosFixture::mark(QStringLiteral("0"), 184, QStringLiteral("1"));
        // The 0.05 in wgw is taken off the reading: 0.35 - 0.05 gives the quantity 0.30 checked at
        // the end. The weight text is not reduced; it stays 5兩6, with a blank before it.
        f.goods(QStringLiteral("W1"), QStringLiteral("蝦"), 300,
                {{QStringLiteral("weightmk"), Value::number(1)}, {QStringLiteral("wgw"), Value::number(0.05, 3)}});
        f.sale(QStringLiteral("S1"));
        TestHost host(*f.session);
        host.open(QStringLiteral("S1"));
        kv::pos::SerialPortControl* scale = host.control(QStringLiteral("kvmscomqty"));
        scale->setLine(kv::pos::makeSystemSerialLine());
        scale->setCommPort(3);
        QVERIFY(scale->setPortOpen(true));
        int calls = 0;
        // Stands in for the host's form: the port object comes as the first argument, and the
        // answer is the next line from the wire, waited for up to 3 seconds.
        kv::runtime::ui().forms().add(QStringLiteral("readweight"), [&](const QVariantList& args) {
            ++calls;
            auto* control = qobject_cast<kv::pos::SerialPortControl*>(args.value(0).value<QObject*>());
            return control ? QVariant(QString::fromLatin1(control->readLine(3000))) : QVariant(0);
        });
        // Two readings are queued in advance. The first weighs 0, so the form is asked again and
        // calls ends at 2.
        far.write("0,0.0.0\r\n0.35,0.5.6\r\n");
        // No event loop runs here, so the buffered bytes need this wait to leave.
        QVERIFY(far.waitForBytesWritten(3000));
        kv::pos::thobjTouch(host, QStringLiteral("W1"));
        QCOMPARE(calls, 2);
        const std::vector<Line> lines = saleLines(*f.session);
        QCOMPARE(lines.size(), size_t(1));
        QCOMPARE(lines[0].qty, 0.30);
        QCOMPARE(lines[0].rem, QStringLiteral(" 5兩6"));
    }
};

// No window is needed, so the application object is a QCoreApplication and the tests run without a
// display server. The moc include has to follow the class, as Q_OBJECT is used inside a .cpp.
QTEST_GUILESS_MAIN(TestDisplays)
#include "tst_displays.moc"
