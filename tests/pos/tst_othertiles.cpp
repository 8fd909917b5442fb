// The timed-service, process-item, rental and weighing-entry tiles' touches.
#include "posfixture.h"
#include "saleview.h"
#include "testhost.h"

#include "pos/engine/processitemengine.h"
#include "pos/engine/rentalengine.h"
#include "pos/engine/timedserviceengine.h"
#include "pos/sale/posnumbers.h"

#include "runtime/globals.h"
#include "runtime/uiservice.h"

#include "platform/db/big5.h"

using namespace kvtest;

// Calls the touch function of each tile directly with a goods code and checks the effect on the
// sale. Each test fills its own PosFixture with table rows and system marks, opens a sale or
// rental on a TestHost where the tile needs one, and then touches. Results are read from the
// host's named boxes, the line cursor, the header record, the logged writes to the display ports,
// and the messages and forms that the UI service recorded. Marks and boxes have to be set before
// the touch that depends on them, and dialogs are replaced by handlers registered under the form's
// name.
class TestOtherTiles : public QObject
{
    Q_OBJECT
private slots:
    // Three lines of 30 minutes: 90 minutes, "(1.50)" hours; the second screen gets the
    // member's data and every line, a line the host removed marked with `delmark` 1.
    void timedService()
    {
        PosFixture f;
        f.screenTables();
        // mark() writes its characters into the numbered system mark string, starting at the given
        // position counted from 1.
        PosFixture::mark(QStringLiteral("5"), 178, QStringLiteral("10"));
        PosFixture::mark(QStringLiteral("4"), 67, QStringLiteral("1000"));
        // One unit of M1 stands for 30 minutes and costs 500, so the three touches below make 90
        // minutes and 1500.
        f.goods(QStringLiteral("M1"), QStringLiteral("按摩"), 500,
                {{QStringLiteral("tunitqty"), Value::number(30)}, {QStringLiteral("cost"), Value::number(100)}});
        f.goods(QStringLiteral("M2"), QStringLiteral("停用"), 500, {{QStringLiteral("stopmark"), Value::number(1)}});
        // This item's barcode differs from its code. Touching 999 later shows that the
        // timed-service tile looks up goods by code alone, whereas the rental and weighing tiles
        // accept a barcode too.
        f.goods(QStringLiteral("X1"), QStringLiteral("條碼"), 10, {{QStringLiteral("gbarcode"), Value::text(QStringLiteral("999"))}});
        f.insert(QStringLiteral("ctm"), {{QStringLiteral("ctmno"), Value::text(QStringLiteral("V1"))},
                                         {QStringLiteral("ctmname"), Value::text(QStringLiteral("王小明"))},
                                         {QStringLiteral("vipno"), Value::text(QStringLiteral("VIP7"))},
                                         {QStringLiteral("enddate"), Value::date(QDate(2025, 1, 31))},
                                         {QStringLiteral("prepay"), Value::number(1500.4, 2)},
                                         {QStringLiteral("photo01"), Value::text(QStringLiteral("v1.jpg"))}});
        // The sale header is inserted directly instead of through f.sale(), to give it both a
        // customer and a tax rate of 10.
        f.insert(QStringLiteral("outp"), {{QStringLiteral("tradeno"), Value::text(QStringLiteral("S1"))},
                                          {QStringLiteral("ctmno"), Value::text(QStringLiteral("V1"))},
                                          {QStringLiteral("taxrate"), Value::number(10)}});
        TestHost host(*f.session);
        host.open(QStringLiteral("S1"));
        // The trailing blank is deliberate: the member must still be found as V1.
        host.boxes[QStringLiteral("fgetkey2")] = Value::text(QStringLiteral("V1 "));
        host.boxes[QStringLiteral("getkey11")] = Value::text(QStringLiteral("三聯"));
        // Repeated touches of the same code do not accumulate here. Each adds a line of its own,
        // unlike the process-item tile, where a second touch raises the quantity.
        for (int i = 0; i < 3; ++i)
            QVERIFY(kv::pos::thobjmtTouch(host, QStringLiteral("M1")));
        QCOMPARE(host.number(QStringLiteral("stextbox8")), 3.0);
        QCOMPARE(host.number(QStringLiteral("stextbox9")), 90.0);
        // 90 minutes / 60 = 1.50, shown in brackets with two decimals.
        QCOMPARE(host.text(QStringLiteral("stextbox11")), QStringLiteral("(1.50)"));
        QCOMPARE(host.number(QStringLiteral("getkey6")), 1500.0);
        // 10 % of 1500 is 150. The rate comes from the sale header, in contrast to the rental tile
        // with its fixed 5 %.
        QCOMPARE(host.number(QStringLiteral("getkey7")), 150.0); // the sale's rate
        QCOMPARE(host.text(QStringLiteral("stextbox1")), QStringLiteral("按摩"));
        std::vector<Line> lines = saleLines(*f.session);
        QCOMPARE(lines.size(), size_t(3));
        QCOMPARE(lines[2].line_no, 3.0);
        QCOMPARE(lines[2].pkno, qint64(3));
        QCOMPARE(lines[2].goodno, QStringLiteral("M1"));
        QCOMPARE(lines[2].cost, 100.0);
        // The pole display: the 30-column full-width layout, three rows.
        QCOMPARE(host.logs[QStringLiteral("kvmscom")]->writes.size(), 12);

        // The host removes the first line; the next touch marks its row.
        kv::db::Cursor* c = f.session->cursor(QStringLiteral("opitem_v"));
        // deleteRow() works on the current record, so the cursor has to be moved to the first line
        // beforehand.
        c->goTop();
        c->deleteRow();
        // This touch does two things: it adds a fourth line, and it brings the second screen's
        // table into step with the line that has gone.
        kv::pos::thobjmtTouch(host, QStringLiteral("M1"));
        // A separate session reads the tables back from disk, so the checks see what another
        // program would see and do not disturb the record pointers of the sale's session.
        kv::db::DataSession reader;
        kv::db::Cursor* rows = reader.openTable(f.path(QStringLiteral("scr2_datai.dbf")));
        QVERIFY(rows);
        // Four rows, not three: the removed line keeps its row on the second screen and is only
        // marked.
        QCOMPARE(rows->recCount(), qint64(4));
        QList<qint64> marked;
        // The end is tested as well as the result of goTop() and skip(), so that an empty table or
        // a step past the last row ends the loop before a field is read.
        for (bool more = rows->goTop(); more && !rows->eof(); more = rows->skip() && !rows->eof())
            if (rows->field(u"delmark").toInt() == 1)
                marked << rows->field(u"pkno").toInt();
        QCOMPARE(marked, QList<qint64>{1});
        rows->goBottom();
        QCOMPARE(rows->field(u"goodname2").toText(), QStringLiteral("按摩"));
        QCOMPARE(rows->field(u"tunitqty").toDouble(), 30.0);
        kv::db::Cursor* summary = reader.openTable(f.path(QStringLiteral("Scr2_data.dbf")));
        // The summary counts the lines still in the sale: four were touched and one removed.
        QCOMPARE(summary->field(u"ItemCount").toInt(), qint64(3));
        QCOMPARE(summary->field(u"ctmno").toText(), QStringLiteral("V1"));
        QCOMPARE(summary->field(u"vipno").toText(), QStringLiteral("VIP7"));
        QCOMPARE(summary->field(u"enddate").toDate(), QDate(2025, 1, 31));
        // The member's 1500.4 arrives without its decimals.
        QCOMPARE(summary->field(u"prepay").toDouble(), 1500.0);
        QCOMPARE(summary->field(u"photopath").toText(), QStringLiteral("v1.jpg"));
        // Three remaining lines at 500 make 1500, plus 10 % tax of 150.
        QCOMPARE(summary->field(u"Tamount").toDouble(), 1650.0);

        // A withdrawn item, and a code that only a barcode has: no line.
        f.ui().shown.clear();
        kv::pos::thobjmtTouch(host, QStringLiteral("M2"));
        kv::pos::thobjmtTouch(host, QStringLiteral("999"));
        QCOMPARE(f.ui().messages(), (QStringList{QStringLiteral("S此品項目前停用狀態,請選擇其它品項"),
                                                 QStringLiteral("S無此貨品,請重新輸入")}));
        QCOMPARE(saleLines(*f.session).size(), size_t(3));
    }

    // A customer not in the customer table: blank member data, an empty date, no prepay.
    void timedServiceUnknownMember()
    {
        PosFixture f;
        f.screenTables();
        PosFixture::mark(QStringLiteral("5"), 178, QStringLiteral("10"));
        f.goods(QStringLiteral("M1"), QStringLiteral("按摩"), 500);
        // The sale exists but no customer row was inserted, so the member lookup finds nothing.
        // The touch must still fill the second screen's summary instead of giving up.
        f.sale(QStringLiteral("S1"));
        TestHost host(*f.session);
        host.open(QStringLiteral("S1"));
        kv::pos::thobjmtTouch(host, QStringLiteral("M1"));
        kv::db::DataSession reader;
        kv::db::Cursor* summary = reader.openTable(f.path(QStringLiteral("Scr2_data.dbf")));
        QCOMPARE(summary->field(u"ctmname").toText(), QString());
        // An empty date field reads back as an invalid QDate, not as some default day.
        QVERIFY(!summary->field(u"enddate").toDate().isValid());
        QCOMPARE(summary->field(u"prepay").toDouble(), 0.0);
        // The goods name still reaches the screen, so the missing member affects the member fields
        // alone.
        QCOMPARE(summary->field(u"scr_line1").toText(), QStringLiteral("按摩"));
    }

    // Ordinary items accumulate with their attached lines; a process item opens its dialog
    // over the option table and becomes a bundle; the sale is numbered again.
    void processItems()
    {
        PosFixture f;
        PosFixture::mark(QStringLiteral("6"), 333, QStringLiteral("1"));
        f.goods(QStringLiteral("T1"), QStringLiteral("紅茶"), 30);
        f.goods(QStringLiteral("P1"), QStringLiteral("蛋糕"), 100, {{QStringLiteral("prmark"), Value::number(1)}});
        // Three options with gaps in their numbers, so that a list such as "3,7," can only come
        // from pkno and not from row positions. Each starts with the text "old" to show later that
        // the dialog gets a blanked copy.
        for (const auto& [pk, mk] : {std::pair{3, "K3"}, std::pair{5, "K5"}, std::pair{7, "K7"}})
            f.insert(QStringLiteral("prbitem"), {{QStringLiteral("goodno"), Value::text(QStringLiteral("P1"))},
                                                 {QStringLiteral("pkno"), Value::number(pk)},
                                                 {QStringLiteral("mkno"), Value::text(QString::fromLatin1(mk))},
                                                 {QStringLiteral("mkspec"), Value::text(QStringLiteral("old"))}});
        // The option names live in a table of their own, joined by mkno. K5 gets no name here, and
        // the dialog below leaves it unchosen.
        f.insert(QStringLiteral("makei"), {{QStringLiteral("mkno"), Value::text(QStringLiteral("K3"))},
                                           {QStringLiteral("mkname"), Value::text(QStringLiteral("寫字"))}});
        f.insert(QStringLiteral("makei"), {{QStringLiteral("mkno"), Value::text(QStringLiteral("K7"))},
                                           {QStringLiteral("mkname"), Value::text(QStringLiteral("蠟燭"))}});
        // The second argument is the sale's starting line counter, imaxno; new lines take their
        // pkno from there.
        f.sale(QStringLiteral("S1"), 0);
        TestHost host(*f.session);
        host.open(QStringLiteral("S1"));
        // An attached line of T1 at two per unit, as a host dialog adds them.
        QVERIFY(kv::pos::thobjprTouch(host, QStringLiteral("T1")));
        // Builds the attached line by hand. prodno ties it to T1 and gnote15 holds the quantity
        // per unit, which the next touch needs to work out the new total.
        kv::db::Cursor* c = f.session->cursor(QStringLiteral("opitem_v"));
        c->appendBlank();
        c->replace(QStringLiteral("line_no"), Value::number(5));
        c->replace(QStringLiteral("pkno"), Value::number(9));
        c->replace(QStringLiteral("okind"), Value::text(QStringLiteral("附")));
        c->replace(QStringLiteral("prodno"), Value::text(QStringLiteral("T1")));
        c->replace(QStringLiteral("gnote15"), Value::text(QStringLiteral("2")));
        c->replace(QStringLiteral("tradeqty"), Value::number(2));
        QVERIFY(kv::pos::thobjprTouch(host, QStringLiteral("T1")));
        std::vector<Line> lines = saleLines(*f.session);
        // The second touch raises T1 to 2, and the attached line follows: 2 units at 2 each make
        // 4.
        QCOMPARE(lines[0].qty, 2.0);
        QCOMPARE(lines[1].qty, 4.0);
        // Still 1, as the second touch reused the existing line, and the attached line with its
        // pkno 9 was appended without going through the counter.
        QCOMPARE(headerField(*f.session, QStringLiteral("imaxno")), 1.0);
        QCOMPARE(headerField(*f.session, QStringLiteral("bmaxno")), 1.0);

        QString alias;
        int rowsShown = 0;
        QString blankSpecs;
        // Stands in for the process dialog. It finds the option table through the alias left in a
        // global, chooses options as a user would, and hands its results back in globals; its
        // return value carries nothing.
        kv::runtime::ui().forms().add(QStringLiteral("prbom1"), [&](const QVariantList&) {
            auto& g = kv::runtime::globals();
            alias = g.text(QStringLiteral("cTaliasprbitem"));
            kv::db::Cursor* t = f.session->cursor(alias);
            // The dialog relies on the option table being selected and at its top. If either
            // fails, the handler leaves without choosing, rowsShown stays 0, and the check after
            // the touch reports it.
            if (!t || f.session->selectedAlias().compare(alias, Qt::CaseInsensitive) != 0 || t->position() != 0)
                return QVariant();
            for (bool more = true; more && !t->eof(); more = t->skip() && !t->eof()) {
                ++rowsShown;
                // Adds one letter per row, B for a blank text and x for any other, so "BBB" covers
                // both the number of rows and their content.
                blankSpecs += t->field(u"mkspec").toText().isEmpty() ? u'B' : u'x';
                // Chooses options 3 and 7 and leaves 5 out, to show that unchosen options produce
                // no line.
                if (t->field(u"pkno").toInt() != 5)
                    t->replace(QStringLiteral("chomk"), Value::number(1));
                if (t->field(u"pkno").toInt() == 7)
                    t->replace(QStringLiteral("mkspec"), Value::text(QStringLiteral("生日快樂")));
            }
            // This value accepts the dialog. The handler in cancelledProcess() leaves it unset,
            // and there no line is added.
            g.set(QStringLiteral("lnCancelmk"), Value::number(1));
            g.set(QStringLiteral("lnPrtradeqty"), Value::number(2));
            g.set(QStringLiteral("lnPramount"), Value::number(120));
            g.set(QStringLiteral("lcPklist2"), Value::text(QStringLiteral("L2")));
            return QVariant();
        });
        QVERIFY(kv::pos::thobjprTouch(host, QStringLiteral("P1")));
        QCOMPARE(rowsShown, 3);
        QCOMPARE(blankSpecs, QStringLiteral("BBB"));
        QVERIFY(!f.session->used(alias)); // the option table is gone
        // Closing the table is not enough: its files must be gone from the temp directory as well.
        QVERIFY(QDir(f.path(QStringLiteral("temp"))).entryList(QDir::Files).isEmpty());
        // Checked right after the touch, because the goTop() and skip() calls further down move
        // the record pointer.
        QCOMPARE(currentKey(*f.session), qint64(2)); // the process item's line
        lines = saleLines(*f.session);
        // T1, its attached line, the process item P1, and one line for each of the two chosen
        // options.
        QCOMPARE(lines.size(), size_t(5));
        // Line numbers run from 1 to 5 without a gap, although the attached line was stored as
        // number 5. pkno stays what it was, so it is the key to identify a line by.
        for (size_t i = 0; i < lines.size(); ++i)
            QCOMPARE(lines[i].line_no, double(i + 1));
        QCOMPARE(lines[2].goodno, QStringLiteral("P1"));
        QCOMPARE(lines[2].qty, 2.0);
        QCOMPARE(lines[2].price, 120.0);
        // The counter stood at 1, so P1 takes 2 and its two options take 3 and 4.
        QCOMPARE(lines[2].pkno, qint64(2));
        QCOMPARE(lines[3].okind, QStringLiteral("附"));
        QCOMPARE(lines[3].pkno, qint64(3));
        QCOMPARE(lines[3].rem, QString());
        QCOMPARE(lines[4].pkno, qint64(4));
        QCOMPARE(lines[4].rem, QStringLiteral("生日快樂"));
        // An option line carries the quantity of its process item, here 2.
        QCOMPARE(lines[4].qty, 2.0);
        kv::db::Cursor* v = f.session->cursor(QStringLiteral("opitem_v"));
        v->goTop();
        // Two steps from the top lead to the third line, which is P1.
        v->skip(2);
        // The chosen option numbers, each followed by a comma, the last one included. The option
        // lines repeat the same list.
        QCOMPARE(v->field(u"pklist1").toText(), QStringLiteral("3,7,"));
        QCOMPARE(v->field(u"pklist2").toText(), QStringLiteral("L2"));
        // The bundle number is shared by the process item and its options, which is how the lines
        // are held together; T1 had already used number 1.
        QCOMPARE(v->field(u"bpkno").toInt(), qint64(2));
        v->skip();
        // An option line shows its name with a leading dash and has no goods code.
        QCOMPARE(v->field(u"goodname2").toText(), QStringLiteral("-寫字"));
        QCOMPARE(v->field(u"goodno").toText(), QString());
        QCOMPARE(v->field(u"pklist1").toText(), QStringLiteral("3,7,"));
        QCOMPARE(v->field(u"bpkno").toInt(), qint64(2));
        QCOMPARE(headerField(*f.session, QStringLiteral("imaxno")), 4.0);
        QCOMPARE(headerField(*f.session, QStringLiteral("bmaxno")), 2.0);
        // 2 of T1 and 2 of P1; the attached 4 + 2 + 2 are left out.
        QCOMPARE(host.number(QStringLiteral("stextbox9")), 4.0); // attached lines not counted
        // 2 * 30 for the tea and 2 * 120 at the price the dialog returned, not P1's list price of
        // 100.
        QCOMPARE(host.number(QStringLiteral("getkey6")), 300.0);
        QCOMPARE(host.text(QStringLiteral("stextbox1")), QStringLiteral("蛋糕"));
    }

    // A cancelled dialog changes nothing and erases the option table.
    void cancelledProcess()
    {
        PosFixture f;
        f.goods(QStringLiteral("P1"), QStringLiteral("蛋糕"), 100, {{QStringLiteral("prmark"), Value::number(1)}});
        f.sale(QStringLiteral("S1"), 5);
        TestHost host(*f.session);
        host.open(QStringLiteral("S1"));
        // With this mark set the tile opens prbom1k instead of prbom1, so the handler must be
        // registered under that name.
        PosFixture::mark(QStringLiteral("7"), 26, QStringLiteral("1"));
        kv::runtime::ui().forms().add(QStringLiteral("prbom1k"), [](const QVariantList&) { return QVariant(); });
        // A cancelled dialog still counts as a handled touch, so the result is true.
        QVERIFY(kv::pos::thobjprTouch(host, QStringLiteral("P1")));
        QCOMPARE(f.ui().formsOpened(), QStringList{QStringLiteral("prbom1k")});
        QVERIFY(saleLines(*f.session).empty());
        // The counter keeps its starting value of 5: cancelling must not use up a line number.
        QCOMPARE(headerField(*f.session, QStringLiteral("imaxno")), 5.0);
        QCOMPARE(host.gridRefreshes, 0);
        QVERIFY(QDir(f.path(QStringLiteral("temp"))).entryList(QDir::Files).isEmpty());
    }

    // In English the tile looks for "Attach" lines and the "Plus_tax" invoice, and says so.
    void processEnglish()
    {
        PosFixture f;
        PosFixture::mark(QStringLiteral("0"), 97, QStringLiteral("!"));
        PosFixture::mark(QStringLiteral("6"), 333, QStringLiteral("1"));
        f.goods(QStringLiteral("T1"), QStringLiteral("Tea"), 30);
        f.sale(QStringLiteral("S1"), 0, 10);
        TestHost host(*f.session);
        host.open(QStringLiteral("S1"));
        host.boxes[QStringLiteral("getkey11")] = Value::text(QStringLiteral("Plus_tax"));
        kv::pos::thobjprTouch(host, QStringLiteral("T1"));
        // The same code again adds to the existing line, which the line count of 1 below confirms.
        kv::pos::thobjprTouch(host, QStringLiteral("T1"));
        kv::pos::thobjprTouch(host, QStringLiteral("NONE"));
        QCOMPARE(saleLines(*f.session).size(), size_t(1));
        // Two teas at 30 make 60, and the sale's rate of 10 gives 6.
        QCOMPARE(host.number(QStringLiteral("getkey7")), 6.0);
        QCOMPARE(f.ui().messages(), QStringList{QStringLiteral("SThe absence of such goods, please re-enter")});
    }

    void rental_data()
    {
        QTest::addColumn<QString>("pos336");
        QTest::addColumn<int>("level");
        QTest::addColumn<double>("price");
        // With the mark at 0 the customer's level is ignored and the list price of 100 applies.
        QTest::newRow("list price") << "0" << 3 << 100.0;
        // The goods row has no price for level 3. The result is 0, with no fallback to the list
        // price.
        QTest::newRow("level 3") << "1" << 3 << 0.0;
        QTest::newRow("level 1") << "1" << 1 << 90.0;
        // Levels outside the priced range, here 7 and 0, do fall back to the list price.
        QTest::newRow("level 7") << "1" << 7 << 100.0;
        QTest::newRow("level 0") << "1" << 0 << 100.0;
    }
    // Two touches, two lines of one; a level price of 0 stays 0; the triplicate invoice at a
    // fixed 5 %.
    void rental()
    {
        QFETCH(QString, pos336);
        QFETCH(int, level);
        QFETCH(double, price);
        PosFixture f;
        PosFixture::mark(QString(), 336, pos336);
        f.insert(QStringLiteral("ctm"), {{QStringLiteral("ctmno"), Value::text(QStringLiteral("C1"))},
                                         {QStringLiteral("outside"), Value::number(level)}});
        f.goods(QStringLiteral("R1"), QStringLiteral("輪椅"), 100,
                {{QStringLiteral("listprice1"), Value::number(90)},
                 {QStringLiteral("gbarcode"), Value::text(QStringLiteral("B1"))},
                 {QStringLiteral("unitp"), Value::text(QStringLiteral("天"))}});
        // The second argument is the starting line counter, as for a sale: two touches lead from 3
        // to pkno 5.
        f.rental(QStringLiteral("R1"), 3);
        TestHost host(*f.session);
        host.open(QStringLiteral("R1"));
        host.boxes[QStringLiteral("fgetkey2")] = Value::text(QStringLiteral("C1"));
        host.boxes[QStringLiteral("getkey11")] = Value::text(QStringLiteral("三聯"));
        kv::pos::thobjrTouch(host, QStringLiteral("R1"));
        // The barcode leads to the same goods, yet it makes a second line, which is stored under
        // the code R1.
        kv::pos::thobjrTouch(host, QStringLiteral("B1"));
        const std::vector<Line> lines = saleLines(*f.session, QStringLiteral("rentitem_v"));
        QCOMPARE(lines.size(), size_t(2));
        QCOMPARE(lines[1].goodno, QStringLiteral("R1"));
        QCOMPARE(lines[1].pkno, qint64(5));
        QCOMPARE(lines[1].qty, 1.0);
        QCOMPARE(lines[1].price, price);
        kv::db::Cursor* c = f.session->cursor(QStringLiteral("rentitem_v"));
        QCOMPARE(c->field(u"unitp").toText(), QStringLiteral("天"));
        QCOMPARE(c->field(u"tradeqty").toDouble(), 1.0);
        QCOMPARE(host.number(QStringLiteral("getkey6")), 2 * price);
        // For example, two lines at 90 make 180, and 5 % of that is 9 after rounding to whole
        // units.
        QCOMPARE(host.number(QStringLiteral("getkey7")), kv::pos::ROUND(2 * price * 0.05, 0));
        // The header stores the amount before tax, so it equals the sum of the lines.
        QCOMPARE(headerField(*f.session, QStringLiteral("taxamount"), QStringLiteral("rent_v")), 2 * price);
    }

    void rentalDisplays_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("pole");
        QTest::addColumn<QList<QByteArray>>("price");
        QTest::newRow("30-column full-width") << "0" << 4 << QList<QByteArray>{};
        QTest::newRow("20-column PRICE/TOTAL") << "1" << 3 << QList<QByteArray>{};
        // The price display gets two writes on the second port and the pole display none, so a
        // layout serves one device or the other.
        QTest::newRow("price display: the unit price")
            << "2" << 0 << QList<QByteArray>{QByteArray("\x1bQA100\r"), QByteArray("\x1bs1")};
        QTest::newRow("another layout: nothing") << "7" << 0 << QList<QByteArray>{};
    }
    void rentalDisplays()
    {
        QFETCH(QString, layout);
        QFETCH(int, pole);
        QFETCH(QList<QByteArray>, price);
        PosFixture f;
        // The layout character follows "100", so it ends up at position 83 of the mark string.
        PosFixture::mark(QStringLiteral("6"), 80, QStringLiteral("100") + layout);
        PosFixture::mark(QStringLiteral("6"), 264, QStringLiteral("1"));
        f.goods(QStringLiteral("R1"), QStringLiteral("輪椅"), 100);
        f.rental(QStringLiteral("R1"));
        TestHost host(*f.session);
        host.open(QStringLiteral("R1"));
        // The second port has to be open before the touch, or the price display row could not
        // record its writes.
        host.control(QStringLiteral("kvmscom2"))->setPortOpen(true);
        kv::pos::thobjrTouch(host, QStringLiteral("R1"));
        QCOMPARE(host.logs[QStringLiteral("kvmscom")]->writes.size(), pole);
        QCOMPARE(host.logs[QStringLiteral("kvmscom2")]->writes, price);
        // The hook also after a code that was not found.
        kv::pos::thobjrTouch(host, QStringLiteral("NONE"));
        // One hook for each touch, so the touch of an unknown code counts too.
        QCOMPARE(host.hooks, (QStringList{QStringLiteral("shape9"), QStringLiteral("shape9")}));
    }

    void weighingEntry_data()
    {
        QTest::addColumn<QString>("scale");   // _xSysmark2 position 1
        QTest::addColumn<QString>("tries");   // _xSysmark0 5-6
        QTest::addColumn<QVariantList>("answers");
        QTest::addColumn<int>("calls");
        QTest::addColumn<double>("weight");
        QTest::addColumn<bool>("message");
        // Up to three readings are allowed, and the first one that is not 0 ends the loop: 0, 0,
        // then 1.25 after three calls.
        QTest::newRow("0, 0, a weight") << "1" << "03" << QVariantList{0, 0, 1.25} << 3 << 1.25 << false;
        // Blank tries still mean one reading. It returns 0, so the weight stays 0, a message
        // appears, and the prepared 2.0 is never asked for.
        QTest::newRow("blank tries: one call") << "1" << "  " << QVariantList{0, 2.0} << 1 << 0.0 << true;
        QTest::newRow("00: one call") << "1" << "00" << QVariantList{0.5} << 1 << 0.5 << false;
        // With the scale off the form is not opened, and the weight defaults to 1.
        QTest::newRow("scale off: 1") << "0" << "03" << QVariantList{2.0} << 0 << 1.0 << false;
    }
    void weighingEntry()
    {
        QFETCH(QString, scale);
        QFETCH(QString, tries);
        QFETCH(QVariantList, answers);
        QFETCH(int, calls);
        QFETCH(double, weight);
        QFETCH(bool, message);
        PosFixture f;
        // Position 1 switches the scale on or off; the "07" behind it reaches the weighing form as
        // the parameter 7.
        PosFixture::mark(QStringLiteral("2"), 1, scale + QStringLiteral("07"));
        PosFixture::mark(QStringLiteral("0"), 5, tries);
        f.goods(QStringLiteral("W1"), QStringLiteral("蝦"), 300,
                {{QStringLiteral("gbarcode"), Value::text(QStringLiteral("B1"))},
                 {QStringLiteral("spec"), Value::text(QStringLiteral("大"))},
                 {QStringLiteral("unit"), Value::text(QStringLiteral("盒"))},
                 {QStringLiteral("wunit"), Value::text(QStringLiteral("斤"))},
                 {QStringLiteral("wgprice"), Value::number(250)},
                 {QStringLiteral("wgw"), Value::number(0.1, 3)}});
        TestHost host(*f.session);
        f.sale(QStringLiteral("S1"));
        host.open(QStringLiteral("S1"));
        int called = 0;
        // Starts at a value the form would not be given, so a call that passes no parameter cannot
        // be mistaken for a correct one.
        double parameter = -1;
        // Each call uses up one prepared answer, and 0 is returned once they run out. The captured
        // locals must outlive the touch below.
        kv::runtime::ui().forms().add(QStringLiteral("readweight"), [&](const QVariantList& args) {
            ++called;
            parameter = args.value(1).toDouble();
            return answers.isEmpty() ? QVariant(0) : answers.takeFirst();
        });
        host.boxes[QStringLiteral("stextbox4")] = Value::text(QStringLiteral("old"));
        // The touch uses the barcode, but the box must receive the goods code W1.
        kv::pos::thobjeTouch(host, QStringLiteral("B1"));
        QCOMPARE(called, calls);
        if (calls)
            QCOMPARE(parameter, 7.0);
        QCOMPARE(host.text(QStringLiteral("fgetkey2")), QStringLiteral("W1"));
        QCOMPARE(host.text(QStringLiteral("getkey4")), QStringLiteral("蝦"));
        QCOMPARE(host.text(QStringLiteral("getkey1")), QStringLiteral("大"));
        QCOMPARE(host.text(QStringLiteral("getkey3")), QStringLiteral("盒"));
        QCOMPARE(host.text(QStringLiteral("getkey5")), QStringLiteral("斤"));
        // The weighing price of 250 is taken, not the ordinary price of 300.
        QCOMPARE(host.number(QStringLiteral("getkey8")), 250.0);
        QCOMPARE(host.number(QStringLiteral("getkey7")), 1.0);
        QCOMPARE(host.number(QStringLiteral("getkey6")), weight); // taken as read: no tare
        QCOMPARE(f.ui().messages().size(), message ? 1 : 0);
        QCOMPARE(host.focused, QStringLiteral("stextbox4"));
        // The old entry is cleared as the focus moves there, leaving the box ready for typing.
        QCOMPARE(host.text(QStringLiteral("stextbox4")), QString());
        QCOMPARE(host.text(QStringLiteral("stextbox5")), QStringLiteral("商品"));
    }

    // A blank tile changes nothing, not even the focus; an unknown code only the focus and
    // the entry kind.
    void weighingEntryEdges()
    {
        PosFixture f;
        TestHost host(*f.session);
        kv::pos::thobjeTouch(host, QStringLiteral("  "));
        QVERIFY(host.focused.isEmpty());
        // A known text in a goods field shows whether the unknown code overwrites it.
        host.boxes[QStringLiteral("getkey4")] = Value::text(QStringLiteral("keep"));
        kv::pos::thobjeTouch(host, QStringLiteral("NONE"));
        // Unlike the timed-service and process tiles, this one gives no message for a code it
        // cannot find.
        QVERIFY(f.ui().shown.isEmpty());
        QCOMPARE(host.text(QStringLiteral("getkey4")), QStringLiteral("keep"));
        QCOMPARE(host.focused, QStringLiteral("stextbox4"));
        QCOMPARE(host.text(QStringLiteral("stextbox5")), QStringLiteral("商品"));
    }
};

// Creates a QCoreApplication without GUI support, which is enough because these tests work through
// TestHost; a test that constructs a QWidget would need QTEST_MAIN instead.
QTEST_GUILESS_MAIN(TestOtherTiles)
#include "tst_othertiles.moc"
