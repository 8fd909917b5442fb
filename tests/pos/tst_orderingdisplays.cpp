// The customer display of a goods touch on the ordering screen, byte for byte through a
// pseudo-terminal pair: the pole display's layouts on `kvmscom`, the 8-digit price display on
// the host's open `kvmscom2`, or the second screen's summary; one setting, never two outputs.
#include "orderingfixture.h"
#include "socatpair.h"
#include "testhost.h"

#include "pos/display/serialportcontrol.h"
#include "pos/ordering/goodsbutton.h"

#include "runtime/globals.h"

#include "platform/db/big5.h"
#include "platform/db/cursor.h"

using namespace kvtest;

class TestOrderingDisplays : public QObject
{
    Q_OBJECT
private slots:
    // Settings: 91 of string 3, 396-398 of string 8, 367 of string 7, 171 of string 0; the
    // bytes that reach the far end (the price display's frame or the pole frame), and whether
    // the summary names the line.
    void goodsTouch_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("unitPrice");
        QTest::addColumn<QString>("port"); // the pole's device: "pair" or a path that will not open
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("summary");
        const QByteArray clear("\x0c");
        QTest::newRow("pole, one-byte, width blank is 30")
            << "1" << "0" << "  " << "0" << "0" << "pair"
            << clear + kv::db::toBig5(QStringLiteral("可樂") + QString(12, u' ') + QStringLiteral("X    1      25")
                                      + QStringLiteral("小計:") + QString(23, u' ') + QStringLiteral("25"))
            << false;
        const QString sp = QStringLiteral("　"); // a double-byte blank
        QTest::newRow("pole, full-width, 30")
            << "1" << "0" << "30" << "1" << "0" << "pair"
            << clear + kv::db::toBig5(QStringLiteral("可樂") + sp.repeated(13) + QStringLiteral("Ｘ　　　　１　　　　　　　２５")
                                      + QStringLiteral("小計：") + sp.repeated(10) + QStringLiteral("２５"))
            << false;
        QTest::newRow("pole, PRICE/TOTAL, 20")
            << "1" << "1" << "20" << "0" << "0" << "pair"
            << QByteArray("\x0cPRICE:            25TOTAL:            25") << false;
        QTest::newRow("pole that will not open") << "1" << "0" << "30" << "0" << "0" << "/nonexistent/pole"
                                                 << QByteArray() << false;
        QTest::newRow("price display, unit price") << "1" << "2" << "30" << "0" << "0" << "pair"
                                                   << QByteArray("\x1bQA25\r\x1bs1") << false;
        QTest::newRow("price display, total") << "1" << "2" << "30" << "0" << "1" << "pair"
                                              << QByteArray("\x1bQA25\r\x1bs2") << false;
        QTest::newRow("second screen") << "2" << "0" << "30" << "0" << "0" << "pair" << QByteArray() << true;
    }
    void goodsTouch()
    {
        QFETCH(QString, where);
        QFETCH(QString, layout);
        QFETCH(QString, width);
        QFETCH(QString, text);
        QFETCH(QString, unitPrice);
        QFETCH(QString, port);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, summary);
        SocatPair pair;
        QVERIFY2(pair.ok, "socat did not make its pair: run scripts/install-deps.sh");
        QSerialPort far;
        QVERIFY(pair.openB(far));
        PosFixture f;
        f.screenTables();
        auto& g = kv::runtime::globals();
        g.assign(QStringLiteral("_xComport1"), Value::text(port == u"pair" ? pair.a : port), kv::runtime::Scope::Global);
        g.assign(QStringLiteral("_xComport2"), Value::text(pair.a), kv::runtime::Scope::Global);
        g.assign(QStringLiteral("_xMobilemark"), Value::number(0), kv::runtime::Scope::Working);
        PosFixture::mark(QStringLiteral("3"), 91, where);
        PosFixture::mark(QStringLiteral("8"), 396, layout + width);
        PosFixture::mark(QStringLiteral("7"), 367, text);
        PosFixture::mark(QStringLiteral("0"), 171, unitPrice);
        OrderingRows rows(f);
        rows.good(QStringLiteral("M1"), 1, 1, 1, QStringLiteral("G1"), QStringLiteral("可樂"), 25);
        f.sale(QStringLiteral("S1"));
        TestHost host(*f.session);
        host.open(QStringLiteral("S1"));
        kv::pos::SerialPortControl* pole = host.control(QStringLiteral("kvmscom"));
        pole->setLine(kv::pos::makeSystemSerialLine());
        if (layout == u"2") { // the host keeps the price display open; the pole is not tried
            kv::pos::SerialPortControl* price = host.control(QStringLiteral("kvmscom2"));
            price->setLine(kv::pos::makeSystemSerialLine());
            price->setCommPort(2);
            QVERIFY(price->setPortOpen(true));
        }

        QVERIFY(kv::pos::goodsButtonTouch(host, {QStringLiteral("G1"), QStringLiteral("可樂"), QStringLiteral("M1"), 1, 1, 25}));
        QCOMPARE(host.number(QStringLiteral("stextbox8")), 1.0); // the touch completed
        QByteArray got = SocatPair::read(far, int(bytes.size()));
        got += SocatPair::read(far, 1, 200); // and nothing after it
        QCOMPARE(got, bytes);
        QVERIFY(!pole->PortOpen());

        kv::db::DataSession reader;
        kv::db::Cursor* s = reader.openTable(f.path(QStringLiteral("Scr2_data.dbf")));
        QVERIFY(s);
        QCOMPARE(s->field(u"scr_line1").toText().trimmed(), summary ? QStringLiteral("可樂") : QString());
        QCOMPARE(s->field(u"ItemCount").toInt(), qint64(summary ? 1 : 0));
        if (summary)
            QCOMPARE(s->field(u"scr_line2").toText().trimmed(), QStringLiteral("1 X 25=25"));
    }
};

QTEST_MAIN(TestOrderingDisplays)
#include "tst_orderingdisplays.moc"
