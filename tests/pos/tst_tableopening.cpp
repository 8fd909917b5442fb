// The table buttons' touches on the local records: the paid refusal, the layout selection, the
// opening under the station mark (two stations over one file among them), the bound tables,
// the face set-ups and the area-row button's opening.
#include "pos/tables/tableopening.h"

#include "tests/pos/posfixture.h"
#include "tests/pos/tablemaphost.h"
#include "tests/pos/tablemaptables.h"

#include "runtime/uiservice.h"

using namespace kv::pos::tables;
using namespace kvtest;

class TableOpeningTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<PosFixture> f_;
    // The host is built on this session, so the session is made before it and released after it.
    std::unique_ptr<kv::db::DataSession> s_;
    std::unique_ptr<MapTestHost> host_;
    QString folder_;
    // One entry per opening of the order form, so its size is the number of openings and an empty
    // list means nothing was opened.
    QList<QVariantList> output4_;
    std::function<void()> duringOutput4_;
    // -1 is neither a free (0) nor a set (1) mark. cleanup does not put it back, so read it only
    // after output4_ has shown an opening in the same test; the same goes for userDuring_.
    int markDuring_ = -1;
    QString userDuring_;

    // Adds one record in area A, with any further columns from more, through s or, when s is null,
    // through s_. A failed check in here returns from this helper only: the calling test is marked
    // as failed but runs on.
    void table(const QString& no, int pkno, const Fields& more = {}, kv::db::DataSession* s = nullptr)
    {
        Fields fields { { QStringLiteral("areano"), Value::text(QStringLiteral("A")) },
            { QStringLiteral("tableno"), Value::text(no) },
            { QStringLiteral("pkno"), Value::integer(pkno) } };
        // The extra fields are appended, not merged. A column in more that repeats areano, tableno
        // or pkno would be named twice in the statement instead of replacing the first value.
        fields.insert(fields.end(), more.begin(), more.end());
        QStringList names, marks;
        std::vector<Value> values;
        // The three lists grow in step, so the nth placeholder binds the nth value. With nowcond
        // as the one extra field the statement becomes INSERT INTO tstable
        // (areano,tableno,pkno,nowcond) VALUES (?,?,?,?).
        for (const auto& [n, v] : fields) {
            names << n;
            marks << QStringLiteral("?");
            values.push_back(v);
        }
        QString e;
        QCOMPARE((s ? *s : *s_)
                     .exec(QStringLiteral("INSERT INTO tstable (%1) VALUES (%2)")
                               .arg(names.join(u','), marks.join(u',')),
                         values, &e),
            qint64(1));
        QVERIFY2(e.isEmpty(), qPrintable(e));
    }
    // Reads through s_, so it sees what the touch left in the database and not what a face holds.
    // A column name cannot be bound as a parameter and is put into the text, so pass only literal
    // column names; the table number is bound.
    Value field(const QString& no, const QString& column)
    {
        return s_->scalar(
            QStringLiteral("SELECT %1 FROM tstable WHERE tableno = ?").arg(column), { Value::text(no) });
    }
    // The columns of an occupied table. The tests reckon with 12:00 as the present time, so the
    // default arrival of 11:30 is 30 minutes ago.
    static Fields dining(const QString& intime = QStringLiteral("11:30"), int people = 4, double amount = 350)
    {
        return { { QStringLiteral("nowcond"), Value::text(kDining) },
            { QStringLiteral("intime"), Value::text(intime) },
            { QStringLiteral("inpeople"), Value::integer(people) },
            { QStringLiteral("Tamount"), Value::number(amount, 4) } };
    }

private slots:
    // The order matters: the fixture gives the folder, the database is made in it, the session
    // opens it and the host works on the session. The globals and marks are set after the fixture
    // is up.
    void init()
    {
        f_ = std::make_unique<PosFixture>();
        folder_ = f_->path(QStringLiteral("map"));
        QString e;
        QVERIFY2(makeMapDatabase(folder_, MapData::PerTable, &e), qPrintable(e));
        s_ = std::make_unique<kv::db::DataSession>(folder_);
        host_ = std::make_unique<MapTestHost>(*s_);
        kv::runtime::globals().set(QStringLiteral("_xSysrunid"), Value::text(QStringLiteral("ST01")));
        kv::runtime::globals().set(QStringLiteral("_xNowuser"), Value::text(QStringLiteral("amy")));
        // At "1" the operator is looked up in psusermark by login name, so a test that expects the
        // per-table form to open must also insert the row that leads from amy to S01.
        PosFixture::mark(QStringLiteral("8"), 369, QStringLiteral("1")); // operator from the map
        // The order form's stand-in: records its arguments and what the record held meanwhile.
        kv::runtime::ui().forms().add(QStringLiteral("output4"), [this](const QVariantList& args) {
            output4_ << args;
            // Reads the mark back from the database while the form is open. A mark that is set for
            // the form and released after it could not be seen once the touch has returned.
            markDuring_ = int(field(args.value(2).toString(), QStringLiteral("opmark")).toInt());
            userDuring_ = kv::runtime::globals().value(QStringLiteral("cUserno")).toText();
            // Comes after the recording, so whatever the hook does, such as touching the table
            // from another station, cannot alter the values noted for this opening.
            if (duringOutput4_)
                duringOutput4_();
            return QVariant();
        });
    }
    // Tears down in the reverse order of init. The hook has to be dropped as well, because it can
    // hold references to local variables of the test that set it.
    void cleanup()
    {
        host_.reset();
        s_.reset();
        f_.reset();
        output4_.clear();
        duringOutput4_ = nullptr;
    }

    // state is what the button's face shows before the touch; the record itself is a dining one in
    // every row. refreshed tells whether the face was repainted from that record.
    void opening_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("opmark");
        QTest::addColumn<QString>("opuser");
        QTest::addColumn<bool>("mapped");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<int>("markAfter");
        QTest::addColumn<bool>("timerOn");
        QTest::addColumn<bool>("refreshed");
        const QString paid = QStringLiteral("S請先清桌後,再行點餐!");
        const QString held = QStringLiteral("S目前此桌ST02已在點餐中");
        const QString noOperator = QStringLiteral("S請輸入正確的資訊");
        // The face starts empty while the record says dining, so a face that shows dining
        // afterwards can only have been read from the record.
        QTest::newRow("free: marked during the form, free after")
            << QString() << 0 << 0 << QString() << true << QStringList() << true << 0 << true << true;
        // The mark already belongs to the touching station ST01. The form opens, and since this
        // touch did not set the mark it does not clear it either: it is 1 before and 1 after.
        QTest::newRow("own mark neither taken nor released")
            << QString() << 0 << 1 << QStringLiteral("ST01") << true << QStringList() << true << 1 << true
            << true;
        // A refusal because of another station still repaints the face and switches the timer on
        // again; only the form is left out, and ST02's mark stays at 1.
        QTest::newRow("held by ST02") << QString() << 0 << 1 << QStringLiteral("ST02") << true
                                      << QStringList { held } << false << 1 << true << true;
        QTest::newRow("no operator in the map") << QString() << 0 << 0 << QString() << false
                                                << QStringList { noOperator } << false << 0 << true << true;
        // A missing operator does not end the checks: the mark is looked at all the same, and the
        // messages come in that order.
        QTest::newRow("no operator and held: both told")
            << QString() << 0 << 1 << QStringLiteral("ST02") << false << QStringList { noOperator, held }
            << false << 1 << true << true;
        QTest::newRow("reserved: refused, timer stays off")
            << kReserved << 0 << 0 << QString() << true
            << QStringList { QStringLiteral("W本桌保留中,無法執行點餐作業!") } << false << 0 << false
            << false;
        // The refusal depends on the face's state alone, as the record is dining here too. The
        // face is left unpainted and the timer stays on.
        QTest::newRow("paid under command 0")
            << kPaid << 0 << 0 << QString() << true << QStringList { paid } << false << 0 << true << false;
        QTest::newRow("paid under command 2")
            << kPaid << 2 << 0 << QString() << true << QStringList { paid } << false << 0 << true << false;
        // Command 1 is the one case here in which a paid table is accepted. The touch is handed to
        // the table actions, which is why the timer is off afterwards and no form opens.
        QTest::newRow("paid picked for clearing")
            << kPaid << 1 << 0 << QString() << true << QStringList() << false << 0 << false << false;
    }
    void opening()
    {
        QFETCH(QString, state);
        QFETCH(int, command);
        QFETCH(int, opmark);
        QFETCH(QString, opuser);
        QFETCH(bool, mapped);
        QFETCH(QStringList, messages);
        QFETCH(bool, opened);
        QFETCH(int, markAfter);
        QFETCH(bool, timerOn);
        QFETCH(bool, refreshed);
        Fields row = dining();
        row.push_back({ QStringLiteral("opmark"), Value::integer(opmark) });
        row.push_back({ QStringLiteral("opuser"), Value::text(opuser) });
        table(QStringLiteral("A1"), 1, row);
        // Without this row the login amy has no operator, which gives the "no operator" cases.
        if (mapped)
            QVERIFY(s_->exec(QStringLiteral("INSERT INTO psusermark (logno, salesno) VALUES ('amy', 'S01')"))
                == 1);
        host_->props[QStringLiteral("pcmdtype")] = command;
        host_->lockBox = QStringLiteral("鎖定處理"); // armed, but local data have no pay lock
        // The number carries a trailing blank on purpose: the order form must be given "A1", as
        // the arguments below show.
        TableFace& face = host_->button(1, QStringLiteral("A1 "), state);

        // True means that the touch was taken, not that a form was opened: a table held by ST02
        // also gives true. False is left for a paid table under a command other than 1.
        QCOMPARE(tableTouch(*host_, 1), state != kPaid || command == 1);
        QCOMPARE(f_->ui().messages(), messages);
        QCOMPARE(output4_.size(), opened ? 1 : 0);
        if (opened) {
            QCOMPARE(output4_[0],
                (QVariantList { 5, 1, QStringLiteral("A1"), QStringLiteral("12:00"), QStringLiteral("A"),
                    QStringLiteral("S01"), true }));
            // Holds for both opening rows: the mark is 1 during the form whether this touch set it
            // or found it as its own.
            QCOMPARE(markDuring_, 1);
            QCOMPARE(userDuring_, QStringLiteral("S01"));
            QCOMPARE(host_->props[QStringLiteral("paddmode")], QVariant(false));
        }
        QCOMPARE(int(field(QStringLiteral("A1"), QStringLiteral("opmark")).toInt()), markAfter);
        QCOMPARE(host_->timer, timerOn);
        // The colour 3 and the guests text are checked together with the state so that a face
        // painted in part does not pass. The record's amount of 350 is not part of the guests text
        // here.
        QCOMPARE(face.state == kDining && face.guests == u"4人" && face.colour == 3, refreshed);
        QCOMPARE(host_->lockBox, QStringLiteral("鎖定處理"));
        QCOMPARE(host_->props[QStringLiteral("paddlock")], QVariant(true));
        const bool orderMode = state != kPaid || command == 1;
        // The host notes the table number of each touch passed on to its actions. That takes an
        // accepted touch and an armed command; under command 0 the touch is an opening and the
        // list stays empty.
        QCOMPARE(host_->actions, orderMode && command != 0 ? QList<int> { 1 } : QList<int>());
        // The test never sets poldpkno, so 7 is the host's starting value and shows that the touch
        // left it alone. An accepted touch under command 0 sets it to 0, even if the table is then
        // refused as held or reserved.
        QCOMPARE(host_->props[QStringLiteral("poldpkno")].toInt(), orderMode && command == 0 ? 0 : 7);
    }

    // The dialog asked for the operator (369 at "0"): class2 or class3 by 323; its shift
    // becomes the current one and its answers stay visible to the order form.
    void operatorDialog_data()
    {
        QTest::addColumn<QString>("pos323");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("class2") << QStringLiteral("0") << QStringLiteral("class2");
        QTest::newRow("class3") << QStringLiteral("1") << QStringLiteral("class3");
    }
    void operatorDialog()
    {
        QFETCH(QString, pos323);
        QFETCH(QString, dialog);
        // Replaces the "1" set by init. No psusermark row is added, so the operator S07 can come
        // only from the dialog.
        PosFixture::mark(QStringLiteral("8"), 369, QStringLiteral("0"));
        PosFixture::mark(QStringLiteral("7"), 323, pos323);
        QStringList asked;
        // Both dialogs are registered, so a wrong choice shows up in asked as the wrong name.
        for (const QString& d : { QStringLiteral("class2"), QStringLiteral("class3") })
            kv::runtime::ui().forms().add(d, [&asked, d](const QVariantList&) {
                asked << d; // operator dialog stand-in
                // The dialog answers through the globals cUserno and cSchno; its return value is
                // empty.
                kv::runtime::globals().set(QStringLiteral("cUserno"), Value::text(QStringLiteral("S07")));
                kv::runtime::globals().set(QStringLiteral("cSchno"), Value::text(QStringLiteral("2")));
                return QVariant();
            });
        table(QStringLiteral("A1"), 1);
        host_->button(1, QStringLiteral("A1"));
        QVERIFY(tableTouch(*host_, 1));
        QCOMPARE(asked, QStringList { dialog });
        QCOMPARE(output4_.size(), 1);
        QCOMPARE(output4_[0][5].toString(), QStringLiteral("S07"));
        QCOMPARE(userDuring_, QStringLiteral("S07"));
        // The shift outlives the touch as _xSchno, while cUserno is gone afterwards, although
        // userDuring_ shows that the order form could still read it.
        QCOMPARE(kv::runtime::globals().value(QStringLiteral("_xSchno")).toText(), QStringLiteral("2"));
        QVERIFY(!kv::runtime::globals().exists(QStringLiteral("cUserno")));
    }

    // Two stations over one file: while the first has the order form open, the second is told
    // who holds the table and opens nothing; once the form is closed it gets in.
    void twoStationsRaceForATable()
    {
        QVERIFY(
            s_->exec(QStringLiteral("INSERT INTO psusermark (logno, salesno) VALUES ('amy', 'S01')")) == 1);
        table(QStringLiteral("A1"), 1, dining());
        // A session of its own over the same folder, so the second host learns of the mark from
        // the file and not from anything shared in memory.
        kv::db::DataSession other(folder_);
        MapTestHost second(other);
        second.button(1, QStringLiteral("A1"));
        host_->button(1, QStringLiteral("A1"));
        // Starts as true so that the test fails if the hook never runs.
        bool secondOpened = true;
        bool raced = false;
        duringOutput4_ = [&] {
            // The hook runs again when the second station gets its form at the end of the test.
            // Without this guard that run would touch the table once more from inside the form.
            if (std::exchange(raced, true))
                return;
            // The station name is one global for the whole process, so the hook has to act as ST02
            // for this touch and put ST01 back before the first station's touch carries on.
            kv::runtime::globals().set(QStringLiteral("_xSysrunid"), Value::text(QStringLiteral("ST02")));
            // A refused touch also returns true, so the return value is not enough. The first
            // opening is already in output4_ when the hook runs; a second one would make the size
            // 2.
            secondOpened = tableTouch(second, 1) && output4_.size() > 1;
            kv::runtime::globals().set(QStringLiteral("_xSysrunid"), Value::text(QStringLiteral("ST01")));
        };
        QVERIFY(tableTouch(*host_, 1));
        QVERIFY(!secondOpened);
        QCOMPARE(output4_.size(), 1);
        QCOMPARE(f_->ui().messages(), QStringList { QStringLiteral("S目前此桌ST01已在點餐中") });
        kv::runtime::globals().set(QStringLiteral("_xSysrunid"), Value::text(QStringLiteral("ST02")));
        // The first touch has returned and released its mark, so the same table now opens for
        // ST02, and the mark is free again after that.
        QVERIFY(tableTouch(second, 1));
        QCOMPARE(output4_.size(), 2);
        QCOMPARE(int(field(QStringLiteral("A1"), QStringLiteral("opmark")).toInt()), 0);
    }

    // A mark that cannot be written opens nothing: without it a second station could open the
    // same order. The record is left as it was.
    void failedMarkWriteOpensNothing()
    {
        QVERIFY(
            s_->exec(QStringLiteral("INSERT INTO psusermark (logno, salesno) VALUES ('amy', 'S01')")) == 1);
        table(QStringLiteral("A1"), 1, dining());
        // The trigger makes any UPDATE that sets opmark fail, and leaves reads and other updates
        // working. Thus the failure hits the writing of the mark and nothing before it.
        QVERIFY(s_->exec(QStringLiteral("CREATE TRIGGER nomark BEFORE UPDATE OF opmark ON tstable "
                                        "BEGIN SELECT RAISE(ABORT, 'disk gone'); END"))
            >= 0);
        host_->button(1, QStringLiteral("A1"));
        // The touch still counts as taken; the failure shows in the message and the missing form,
        // and the timer comes back on.
        QVERIFY(tableTouch(*host_, 1));
        QVERIFY(output4_.isEmpty());
        QCOMPARE(f_->ui().messages(), QStringList { QStringLiteral("W通道無法建立,請重新進入") });
        QCOMPARE(int(field(QStringLiteral("A1"), QStringLiteral("opmark")).toInt()), 0);
        QVERIFY(host_->timer);
    }

    // Layout mode: the frame moves from the table framed before, the host's boxes take the
    // layout view's row, the timer is left alone; a paid table refuses here too.
    void layoutSelection()
    {
        table(QStringLiteral("A1"), 1);
        table(QStringLiteral("A2"), 2,
            { { QStringLiteral("tbtype"), Value::integer(40) },
                { QStringLiteral("tbwidth"), Value::number(90, 4) },
                { QStringLiteral("tbHeight"), Value::number(60, 4) },
                { QStringLiteral("tbcolor"), Value::integer(255) },
                { QStringLiteral("tbfont"), Value::text(QStringLiteral("Arial,12,")) },
                { QStringLiteral("tablename"), Value::text(QStringLiteral("窗邊")) },
                { QStringLiteral("tbleft"), Value::number(15, 4) },
                { QStringLiteral("tbtop"), Value::number(25, 4) } });
        QString e;
        // The layout row is read from the open cursor tstable_v, so the cursor has to exist before
        // the touch.
        QVERIFY2(s_->query(QStringLiteral("SELECT * FROM tstable WHERE areano = 'A'"), {},
                     QStringLiteral("tstable_v"), &e),
            qPrintable(e));
        // prunmode at 1 on the button puts its touch into layout mode. A1's frame and pprepkno are
        // set to agree, because pprepkno is how the touch finds the frame to take away.
        host_->button(1, QStringLiteral("A1")).prunmode = 1;
        host_->faces[1].frame = Frame::Layout;
        host_->button(2, QStringLiteral("A2")).prunmode = 1;
        host_->props[QStringLiteral("pprepkno")] = 1;
        QVERIFY(tableTouch(*host_, 2));
        QCOMPARE(host_->faces[1].frame, Frame::None);
        QCOMPARE(host_->faces[2].frame, Frame::Layout);
        QCOMPARE(host_->props[QStringLiteral("pprepkno")].toInt(), 2);
        // Ten boxes numbered from 2 to 11 are filled. The checks below pick some of them: A2's
        // tbtype of 40 in box 2, its font in 6, its name in 8 and its tbtop of 25 in 11.
        QCOMPARE(host_->boxes.keys(), (QList<int> { 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }));
        QCOMPARE(host_->boxes[2].toInt(), 40);
        QCOMPARE(host_->boxes[6].toText().trimmed(), QStringLiteral("Arial,12,"));
        QCOMPARE(host_->boxes[8].toText().trimmed(), QStringLiteral("窗邊"));
        QCOMPARE(host_->boxes[9].toInt(), 2);
        QCOMPARE(host_->boxes[11].toDouble(), 25.0);
        QCOMPARE(host_->timerSwitches, 0);
        // While the host moves a table nothing changes.
        host_->props[QStringLiteral("ptablemove")] = true;
        // The touch is taken but does nothing: pprepkno stays at 2 although A1 was touched.
        QVERIFY(tableTouch(*host_, 1));
        QCOMPARE(host_->props[QStringLiteral("pprepkno")].toInt(), 2);
        host_->props[QStringLiteral("ptablemove")] = false;
        host_->faces[1].state = kPaid;
        // The refusal comes before the frame is moved, so A2 keeps it.
        QVERIFY(!tableTouch(*host_, 1));
        QCOMPARE(f_->ui().messages(), QStringList { QStringLiteral("S請先清桌後,再行點餐!") });
        QCOMPARE(host_->faces[2].frame, Frame::Layout);
    }

    // A merge master opened: every table merged into it takes its state, arrival, guests,
    // amount and printed flag, shows a bar as wide as the master's, and its own colour rule.
    void boundTablesTakeTheMastersState()
    {
        PosFixture::mark(QStringLiteral("8"), 358, QStringLiteral("40"));
        QVERIFY(
            s_->exec(QStringLiteral("INSERT INTO psusermark (logno, salesno) VALUES ('amy', 'S01')")) == 1);
        // The master has tablebind at 1 and names no other table; the tables merged into it have
        // the same tablebind and name A1 in btableno.
        Fields master = dining(QStringLiteral("11:00"), 6, 900);
        master.push_back({ QStringLiteral("tablebind"), Value::integer(1) });
        master.push_back({ QStringLiteral("usetime"), Value::integer(120) });
        master.push_back({ QStringLiteral("prncond"), Value::integer(1) });
        table(QStringLiteral("A1"), 1, master);
        for (int n : { 2, 3 })
            table(QStringLiteral("A%1").arg(n), n,
                { { QStringLiteral("tablebind"), Value::integer(1) },
                    { QStringLiteral("btableno"), Value::text(QStringLiteral("A1")) } });
        // A table in the same area that is not merged. It must come out with an empty state, which
        // shows that the update is limited to A1's tables.
        table(QStringLiteral("A4"), 4);
        host_->button(1, QStringLiteral("A1")).width = 100;
        host_->button(2, QStringLiteral("A2"));
        host_->button(3, QStringLiteral("A3"));
        QVERIFY(tableTouch(*host_, 1));
        // From 11:00 to 12:00 is 60 minutes of a usetime of 120, so the bar is half the width of
        // 100.
        QCOMPARE(host_->faces[1].barWidth, 50.0); // 60 of 120 minutes
        QVERIFY(host_->faces[1].light1);
        QVERIFY(host_->faces[1].printed);
        // Both sides are checked, the record and the face, since the master's state has to reach
        // the file as well as the map. Neither table has a usetime of its own, so the bar of 50
        // comes from the master.
        for (int n : { 2, 3 }) {
            const QString no = QStringLiteral("A%1").arg(n);
            QCOMPARE(field(no, QStringLiteral("nowcond")).toText().trimmed(), kDining);
            QCOMPARE(field(no, QStringLiteral("intime")).toText().trimmed(), QStringLiteral("11:00"));
            QCOMPARE(field(no, QStringLiteral("inpeople")).toInt(), qint64(6));
            QCOMPARE(field(no, QStringLiteral("Tamount")).toDouble(), 900.0);
            QCOMPARE(field(no, QStringLiteral("prncond")).toInt(), qint64(1));
            const TableFace& f = host_->faces[n];
            QCOMPARE(f.state, kDining);
            QCOMPARE(f.guests, QStringLiteral("6人"));
            QCOMPARE(f.barWidth, 50.0);
            QVERIFY(f.light1);
            QVERIFY(!f.light2);
            QVERIFY(f.printed);
            QCOMPARE(f.colour, 3);
        }
        QCOMPARE(field(QStringLiteral("A4"), QStringLiteral("nowcond")).toText().trimmed(), QString());
    }

    // The split face (compact by 350 at "0") and the plain face that an undo gives back.
    void faceSetUps()
    {
        MapRow mother;
        mother.tableno = QStringLiteral("A1");
        mother.tbtype = 99;
        mother.tbcolor = 77;
        mother.usetime = 100;
        mother.tbfont = QStringLiteral("Arial,9,");
        MapRow place;
        place.pkno = 21;
        place.tableno = QStringLiteral("A1-1");
        place.top = 10;
        place.left = 20;
        place.width = 80;
        place.height = 50;
        place.usetime = 100;
        place.prncond = 1;
        const MapSettings compact = MapSettings::read(); // 350 reads "0"
        QVERIFY(compact.compactSplit);
        TableFace f;
        // The face is made from two rows: number, place, size and printed flag come from place,
        // the curvature of 99 from the mother. The mother's colour of 77 is not used, as the
        // dining state gives 3.
        splitFace(
            f, place, mother, kDining, QStringLiteral("11:10"), 3, 0, QTime(12, 0), compact, host_->colours);
        QCOMPARE(f.ptablebind, 2);
        QCOMPARE(f.pusetime, 100);
        QCOMPARE(f.caption, QStringLiteral("A1-1"));
        QCOMPARE(f.nameTop, 3.0);
        QCOMPARE(f.nameLeft, 5.0);
        QCOMPARE(f.intimeTop, 14.0);
        // The compact face hides the state and guests boxes, but their texts are still filled in.
        QVERIFY(!f.stateShown && !f.guestsShown);
        QCOMPARE(f.guests, QStringLiteral("3人"));
        QCOMPARE(f.colour, 3);
        QCOMPARE(f.curvature, 99);
        // From 11:10 to 12:00 is 50 minutes, so 80 * 50 / 100 = 40.
        QCOMPARE(f.barWidth, 40.0); // 50 of 100 minutes on a body of 80
        QVERIFY(f.printed);
        MapRow own;
        own.pkno = 1;
        own.tableno = QStringLiteral("A1");
        own.tablename = QStringLiteral("窗");
        own.width = 90;
        own.height = 70;
        // Works on the face that has just been split, so the checks below also prove that the
        // state, arrival, bar and printed flag of the split are cleared and the hidden boxes shown
        // again.
        plainFace(f, own, compact, host_->colours);
        QCOMPARE(f.ptablebind, 0);
        // The caption is the table number followed by the table's name.
        QCOMPARE(f.caption, QStringLiteral("A1窗"));
        QCOMPARE(f.guests, QStringLiteral("0人"));
        QVERIFY(f.state.isEmpty() && f.intime.isEmpty());
        QVERIFY(f.stateShown && f.guestsShown);
        QCOMPARE(f.colour, 1); // no own colour: the empty colour
        QCOMPARE(f.barWidth, 0.0);
        QVERIFY(!f.printed && !f.light1 && !f.light2);
    }

    // The area-row button's opening on local data: no station check (a holder elsewhere opens
    // all the same and nothing is written), the face from the area's status row.
    void areaRowOpening_data()
    {
        // ttime and tamo go into table 3's columns of the row for area A in every case; pkno and
        // area say which table and area the touch then looks for.
        QTest::addColumn<bool>("english");
        QTest::addColumn<int>("pkno");
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("ttime");
        QTest::addColumn<double>("tamo");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("guests");
        QTest::addColumn<int>("colour");
        QTest::addColumn<double>("bar");
        // From 11:30 to 12:00 is 30 of the row's 60 minutes, so the bar covers half of the button.
        QTest::newRow("dining, no amount")
            << false << 3 << "A"
            << "11:30" << 0.0 << QStringLiteral("用餐中") << QStringLiteral("4人") << 3 << 45.0;
        QTest::newRow("English dining with amount")
            << true << 3 << "A"
            << "11:30" << 350.0 << QStringLiteral("Dine In") << QStringLiteral("4人$350") << 3 << 45.0;
        // An empty arrival time makes the table free: the state is emptied, the bar is 0 and the
        // colour is the 99 from tabcolor3. The guests text still follows tmqty3.
        QTest::newRow("free in its own colour")
            << false << 3 << "A"
            << "" << 0.0 << QString() << QStringLiteral("4人") << 99 << 0.0;
        // The row ends before table 20, so there is nothing to read and the face keeps what it
        // had. The form opens all the same.
        QTest::newRow("no columns for the table")
            << false << 20 << "A"
            << "11:30" << 0.0 << QStringLiteral("  ") << QStringLiteral("NT$10000") << 0 << 0.0;
        QTest::newRow("no row for the area")
            << false << 3 << "B"
            << "11:30" << 0.0 << QStringLiteral("  ") << QStringLiteral("NT$10000") << 0 << 0.0;
    }
    void areaRowOpening()
    {
        QFETCH(bool, english);
        QFETCH(int, pkno);
        QFETCH(QString, area);
        QFETCH(QString, ttime);
        QFETCH(double, tamo);
        QFETCH(QString, state);
        QFETCH(QString, guests);
        QFETCH(int, colour);
        QFETCH(double, bar);
        if (english)
            PosFixture::mark(QStringLiteral("0"), 97, QStringLiteral("!"));
        // The database made by init has one record per table. This one has one row per area, with
        // the table's number as the end of the column name, as in ttime3 for table 3, so it needs
        // its own folder, session and host.
        const QString folder = f_->path(QStringLiteral("arearow"));
        QString e;
        QVERIFY2(makeMapDatabase(folder, MapData::AreaRow, &e), qPrintable(e));
        kv::db::DataSession s(folder);
        QCOMPARE(
            s.exec(QStringLiteral(
                       "INSERT INTO tstable (areano, usetime, ttime3, tmqty3, tamo3, tabcolor3, opuser3) "
                       "VALUES ('A', 60, ?, 4, ?, 99, 'ST99')"),
                { Value::text(ttime), Value::number(tamo, 4) }, &e),
            qint64(1));
        MapTestHost host(s);
        host.props[QStringLiteral("pnowareano")] = area;
        TableFace& face = host.button(pkno, QStringLiteral("A3"));
        // Two blanks differ from both an empty and a dining state, so a face left alone can be
        // told from one that was cleared.
        face.state = QStringLiteral("  ");
        QVERIFY(areaRowTouch(host, pkno));
        QCOMPARE(output4_.size(), 1);
        // The area-row opening passes on the login name itself; no psusermark row exists here to
        // turn it into an operator number.
        QCOMPARE(output4_[0][5].toString(), QStringLiteral("amy"));
        QCOMPARE(face.state, state);
        QCOMPARE(face.guests, guests);
        QCOMPARE(face.colour, colour);
        QCOMPARE(face.barWidth, bar);
        QVERIFY(host.timer);
        QVERIFY(f_->ui().messages().isEmpty());
        QCOMPARE(s.scalar(QStringLiteral("SELECT opuser3 FROM tstable")).toText().trimmed(),
            QStringLiteral("ST99"));
    }

    // Only the opening, the clear pick and the move act on the area-row map; the two actions
    // go to the host's table actions, the other commands leave the timer off and do nothing.
    void areaRowCommands()
    {
        // The actions list holds table numbers, not commands: its two entries of 3 are table 3
        // passed on twice during the six commands.
        for (int command = 1; command <= 6; ++command) {
            host_->props[QStringLiteral("pcmdtype")] = command;
            host_->button(3, QStringLiteral("A3"));
            QVERIFY(areaRowTouch(*host_, 3));
            QVERIFY(!host_->timer);
        }
        QCOMPARE(host_->actions, (QList<int> { 3, 3 }));
        QVERIFY(output4_.isEmpty());
    }

    // The area-row map's move and clear pick (the host's actions when it has none of its own):
    // A3 to B7 across two status rows, refused without a target row or column, English texts.
    void areaRowMove_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<bool>("targetRow");
        QTest::addColumn<int>("target");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("moved");
        QTest::newRow("A3 to B7") << false << true << 7
                                  << QStringList { QStringLiteral("Y確定換桌至B7?"),
                                         QStringLiteral("S換桌完成!") }
                                  << true;
        QTest::newRow("English") << true << true << 7
                                 << QStringList { QStringLiteral("YChange table to B7?"),
                                        QStringLiteral("SIn other tables to complete!") }
                                 << true;
        // The question comes before the target's row is looked for, so the user confirms first and
        // is refused after that.
        QTest::newRow("no row for B") << false << false << 7
                                      << QStringList { QStringLiteral("Y確定換桌至B7?"),
                                             QStringLiteral("W本桌已撤桌無法執行換桌作業,請重新選擇") }
                                      << false;
        // Area B has its row here, but the row has no columns for table 20. The button is still
        // captioned B7, hence the name in the question.
        QTest::newRow("no columns for the target")
            << true << true << 20
            << QStringList { QStringLiteral("YChange table to B7?"),
                   QStringLiteral("WThis table has been removed,can not change table!") }
            << false;
    }
    // A move takes two calls of areaRowAction: the first picks the source and notes its order, the
    // second names the target, asks and writes.
    void areaRowMove()
    {
        QFETCH(bool, english);
        QFETCH(bool, targetRow);
        QFETCH(int, target);
        QFETCH(QStringList, messages);
        QFETCH(bool, moved);
        if (english)
            PosFixture::mark(QStringLiteral("0"), 97, QStringLiteral("!"));
        const QString folder = f_->path(QStringLiteral("arearow"));
        QString e;
        QVERIFY2(makeMapDatabase(folder, MapData::AreaRow, &e), qPrintable(e));
        kv::db::DataSession s(folder);
        QCOMPARE(s.exec(QStringLiteral("INSERT INTO tstable (areano, usetime, ttime3, tmqty3, tamo3) VALUES "
                                       "('A', 60, '11:30', 4, 350)")),
            qint64(1));
        if (targetRow)
            QCOMPARE(
                s.exec(QStringLiteral("INSERT INTO tstable (areano, usetime) VALUES ('B', 60)")), qint64(1));
        // The open order is found by its deskno. It gives the source pick its poldtradeno, and its
        // deskno is what the move rewrites.
        QCOMPARE(
            s.exec(QStringLiteral("INSERT INTO toutp (tradeno, deskno) VALUES ('T1', 'A3')")), qint64(1));
        MapTestHost host(s);
        host.props[QStringLiteral("pcmdtype")] = 3;
        // 0 means that no source has been picked yet, so the next action is taken as the source
        // and not as the target.
        host.props[QStringLiteral("poldpkno")] = 0;
        host.button(3, QStringLiteral("A3"), areaRowDining(english));
        host.button(target, QStringLiteral("B7"));
        host.timer = false; // as the touch leaves it before the action
        QVERIFY(areaRowAction(host, 3));
        QCOMPARE(host.props[QStringLiteral("poldpkno")].toInt(), 3);
        QCOMPARE(host.props[QStringLiteral("poldtradeno")].toString(), QStringLiteral("T1"));
        QCOMPARE(host.faces[3].frame, Frame::Pick);
        // The timer stays off between the two picks and comes on again when the second one has
        // ended the command.
        QVERIFY(!host.timer);
        QVERIFY(areaRowAction(host, target));
        QCOMPARE(f_->ui().messages(), messages);
        auto value = [&](const char* sql) { return s.scalar(QString::fromLatin1(sql)).toText().trimmed(); };
        QCOMPARE(value("SELECT deskno FROM toutp"), moved ? QStringLiteral("B7") : QStringLiteral("A3"));
        // A move empties the source's columns in area A: no arrival time and 0 guests. A refused
        // move must leave 11:30 and 4 there.
        QCOMPARE(value("SELECT ttime3 FROM tstable WHERE areano = 'A'"),
            moved ? QString() : QStringLiteral("11:30"));
        QCOMPARE(value("SELECT tmqty3 FROM tstable WHERE areano = 'A'"),
            moved ? QStringLiteral("0") : QStringLiteral("4"));
        // Only with a row for B and table 7 are there target columns to read; a query for ttime20
        // would fail.
        if (targetRow && target == 7) {
            QCOMPARE(value("SELECT ttime7 FROM tstable WHERE areano = 'B'"),
                moved ? QStringLiteral("11:30") : QString());
            QCOMPARE(s.scalar(QStringLiteral("SELECT tamo7 FROM tstable WHERE areano = 'B'")).toDouble(),
                moved ? 350.0 : 0.0);
        }
        // Done or refused, the second pick resets the command and the source and switches the
        // timer on. The source's frame is removed only when the move was done.
        QCOMPARE(host.faces[3].frame, moved ? Frame::None : Frame::Pick);
        QCOMPARE(host.props[QStringLiteral("pcmdtype")].toInt(), 0);
        QCOMPARE(host.props[QStringLiteral("poldpkno")].toInt(), 0);
        QVERIFY(host.timer);
    }

    // Move refusals and the clear pick's repeat, in both languages.
    void areaRowRefusals_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QStringList>("messages");
        // One message for each refused action, in the order in which areaRowRefusals runs them.
        QTest::newRow("Chinese") << false
                                 << QStringList { QStringLiteral("W本桌待結帳,無法執行換桌作業!"),
                                        QStringLiteral("W本桌無點餐資料,不須執行換桌作業!"),
                                        QStringLiteral("W本桌不是空桌,無法執行換桌作業,請重新點選"),
                                        QStringLiteral("W本桌已選入,不必重覆選取") };
        // The state 待結帳 stands in Chinese within the first English text.
        QTest::newRow("English")
            << true
            << QStringList { QStringLiteral("WThe table待結帳,can not change table!"),
                   QStringLiteral("WThis table without order item,not required to perform change table!"),
                   QStringLiteral("WThis table not empty table,can not perform,please choice another"),
                   QStringLiteral("WThis table has been selected,do not have to repeat the selected") };
    }
    void areaRowRefusals()
    {
        QFETCH(bool, english);
        QFETCH(QStringList, messages);
        if (english)
            PosFixture::mark(QStringLiteral("0"), 97, QStringLiteral("!"));
        host_->props[QStringLiteral("poldpkno")] = 0;
        host_->props[QStringLiteral("pcmdtype")] = 3;
        host_->button(1, QStringLiteral("A1"), kAwaitingPay);
        QVERIFY(areaRowAction(*host_, 1));
        // The command is set anew before each step, since an action that ends, even in a refusal,
        // can put it back to 0.
        host_->props[QStringLiteral("pcmdtype")] = 3;
        host_->button(2, QStringLiteral("A2"));
        QVERIFY(areaRowAction(*host_, 2)); // free, but no open order
        host_->props[QStringLiteral("pcmdtype")] = 3;
        // With a source noted, the next table is taken as the target. A3 is dining and so is
        // refused, and the source 9 is kept.
        host_->props[QStringLiteral("poldpkno")] = 9;
        host_->button(3, QStringLiteral("A3"), areaRowDining(english));
        QVERIFY(areaRowAction(*host_, 3));
        QCOMPARE(host_->props[QStringLiteral("poldpkno")].toInt(), 9); // the source kept
        host_->props[QStringLiteral("pcmdtype")] = 1;
        // The picked tables are a text with a comma before each number, so adding 7 to ",3,12"
        // gives ",3,12,7".
        host_->props[QStringLiteral("ppklist")] = QStringLiteral(",3,12");
        host_->button(7, QStringLiteral("A7"));
        QVERIFY(areaRowAction(*host_, 7));
        QCOMPARE(host_->props[QStringLiteral("ppklist")].toString(), QStringLiteral(",3,12,7"));
        QCOMPARE(host_->faces[7].frame, Frame::Pick);
        // Picking for clearing leaves the command armed, so further tables can be picked without
        // choosing it again.
        QCOMPARE(host_->props[QStringLiteral("pcmdtype")].toInt(), 1);
        // 12 is already in the list, which gives the last of the four messages.
        host_->button(12, QStringLiteral("A12"));
        QVERIFY(areaRowAction(*host_, 12));
        QCOMPARE(f_->ui().messages(), messages);
    }

    // With the host's login on, nobody logged in opens no area-row table.
    void areaRowNeedsALogin()
    {
        // An empty name stands for nobody logged in. It is refused only because ploginuser is
        // switched on in the next line.
        kv::runtime::globals().set(QStringLiteral("_xNowuser"), Value::text(QString()));
        host_->props[QStringLiteral("ploginuser")] = true;
        host_->button(3, QStringLiteral("A3"));
        QVERIFY(areaRowTouch(*host_, 3));
        QCOMPARE(f_->ui().messages(), QStringList { QStringLiteral("S請輸入正確的資訊") });
        QVERIFY(output4_.isEmpty());
        QVERIFY(host_->timer);
    }
};

// Starts a QCoreApplication without a GUI, so no test in this class may create a widget.
QTEST_GUILESS_MAIN(TableOpeningTest)
#include "tst_tableopening.moc"
