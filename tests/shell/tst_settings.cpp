// tests/shell/tst_settings.cpp: the settings windows' loading and storing rules and their saves
#include "fixture.h"

#include "shell/advmarkmodel.h"
#include "shell/counterrow.h"
#include "shell/formatlist.h"
#include "shell/login.h"
#include "shell/setmarkmodel.h"
#include "shell/settitlemodel.h"

#include "runtime/changelog.h"
#include "runtime/init.h"
#include "runtime/mailcredentials.h"

#include "platform/db/cursor.h"

using namespace kv::shell;
using kv::runtime::getNmark;
using kv::runtime::globals;

namespace {

// A settings string is read as 500 characters with positions counted from 1. The suffix completes
// the global's name: empty for `_xSysmark`, "2" for `_xSysmark2`.
QString mark(const QString& suffix)
{
    return getNmark(suffix, 1, 500);
}

// The change log's actions, in order.
QStringList loggedActions()
{
    kv::db::DataSession s;
    QStringList out;
    kv::db::Cursor* c = s.openTable(kv::runtime::changeLogFile());
    // No table means no logged actions, so a log that was not created reads as an empty list.
    if (!c)
        return out;
    for (bool more = c->goTop(); more; more = c->skip())
        out << c->field(u"cmdname").toText();
    return out;
}

} // namespace

// Most tests follow one path: loadSettings turns the settings strings into a map keyed by page and
// control, such as "Page1.Spin1"; the test changes entries; storeSettings puts the whole map back
// into the strings. The save functions add the write to sysinit.ovl and the closing message.
class TestSettings : public QObject
{
    Q_OBJECT
private slots:
    // Fresh strings: blanks in `_xSysmark`, "0" in `_xSysmark2`.
    void setmarkFreshLoad()
    {
        kvtest::Fixture work;
        globals().set(QStringLiteral("_xSysmark"), kv::db::Value::text(QString(500, u' ')));
        globals().set(QStringLiteral("_xBkdir"), kv::db::Value::text(QStringLiteral("KV_BACK")));
        const SettingValues v = loadSettings(setmarkControls());
        // Options are stored as their number minus one, so '0' reads as option 1. A blank has to
        // read as option 1 too, or a fresh window would open with no choice made.
        for (const char* option : {"Page1.Opkey1", "Page1.Opkey4", "Page1.Opkey7", "Page1.Opkey2", "Page4.Opkey8",
                                   "Page1.Opkey3", "Page2.Opkey1", "Page3.Opkey1", "Page3.Opkey3", "Page3.Opkey2",
                                   "Page3.Opkey4", "Page5.Opkey1"})
            QCOMPARE(v.value(QString::fromLatin1(option)).toInt(), 1);
        QCOMPARE(v.value(QStringLiteral("Page1.Spin1")).toInt(), 0);
        QCOMPARE(v.value(QStringLiteral("Page1.Stextbox2")).toString(), QString(10, u' '));
        QCOMPARE(v.value(QStringLiteral("Page1.Stextbox3")).toString(), QString()); // passwords open empty
        QCOMPARE(v.value(QStringLiteral("Page4.Stextbox10")).toString(), QString(4, u' '));
        QCOMPARE(v.value(QStringLiteral("Page2.Chkbox1")).toBool(), false);
        // "00" is no code of the format list, so the entry shows it unchanged.
        QCOMPARE(v.value(QStringLiteral("Page3.Combo1")).toString(), QStringLiteral("00"));
        QCOMPARE(v.value(QStringLiteral("Page3.Stextbox1")).toString(), QStringLiteral("00"));
        QCOMPARE(v.value(QStringLiteral("Page1.Stextbox13")).toString(), QStringLiteral("KV_BACK").leftJustified(30));
        QCOMPARE(v.value(QStringLiteral("Page1.Stextbox1")).toString(), QStringLiteral("temp\\").leftJustified(30));
    }

    // Storing an unchanged window gives the strings back; every other position is kept.
    void setmarkKeepsOtherPositions()
    {
        kvtest::Fixture work;
        // Filler for the positions the window does not own. A store that strays outside its own
        // positions replaces an x or a y, and the comparison at the end shows it.
        QString first(500, u'x');
        QString second(500, u'y');
        // Positions count from 1 and QString indexes from 0, hence p - 1. Owned positions get
        // values that load and store unchanged.
        for (int p : {31, 40, 104, 264})
            first[p - 1] = u'1';
        for (int p = 267; p <= 333; ++p)
            first[p - 1] = u'2';
        // Index 327 is position 328; a '2' there would stand for option 3.
        first[327] = u'1'; // the layout group has two options
        for (int p = 1; p <= 12; ++p)
            second[p - 1] = u'1';
        for (int p = 48; p <= 78; ++p)
            second[p - 1] = u'1';
        for (int p = 85; p <= 125; ++p)
            second[p - 1] = u'1';
        // Positions 67 and 68 hold the format code. "13" loads as "T3+" and is stored as "13"
        // again.
        second.replace(66, 2, QStringLiteral("13"));
        globals().set(QStringLiteral("_xSysmark"), kv::db::Value::text(first));
        globals().set(QStringLiteral("_xSysmark2"), kv::db::Value::text(second));
        // The account pairs are written into `_xSysmark`, so this has to follow the set above,
        // which would wipe them.
        kvtest::Fixture::pairs(QStringLiteral("admin"), passwordDigest(QStringLiteral("pw")), QStringLiteral("clerk"),
                               passwordDigest(QStringLiteral("pw2")));
        // Read back here because the account pairs have changed `_xSysmark` since `first` was set;
        // `second` is untouched and can be compared directly.
        const QString firstBefore = mark(QString());
        storeSettings(setmarkControls(), loadSettings(setmarkControls()));
        QCOMPARE(mark(QString()), firstBefore);
        QCOMPARE(mark(QStringLiteral("2")), second);
    }

    void setmarkStoring_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("global"); // a settings string's suffix, or a global's name
        // Counted from 1; 0 means that the global column names a whole global to compare.
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("stored");
        QTest::newRow("option number minus one") << "Page4.Opkey8" << QVariant(3) << "" << 329 << "2";
        // Option 0 minus one is -1, which does not fit one position; "*" is stored in its place.
        QTest::newRow("no option chosen") << "Page3.Opkey2" << QVariant(0) << "2" << 77 << "*";
        QTest::newRow("spinner") << "Page1.Spin1" << QVariant(4) << "" << 264 << "4";
        QTest::newRow("check box") << "Page3.Chkbox1" << QVariant(true) << "2" << 65 << "1";
        QTest::newRow("text cut") << "Page2.Stextbox1" << QVariant(QStringLiteral("12345")) << "2" << 6 << "123";
        // Leading blanks go first, then the width is filled: " 5" becomes "5", then "5" and two
        // blanks. The padding overwrites what a longer earlier value left behind.
        QTest::newRow("text padded, leading blanks dropped") << "Page2.Stextbox1" << QVariant(QStringLiteral(" 5"))
                                                            << "2" << 6 << "5  ";
        QTest::newRow("account") << "Page1.Stextbox2" << QVariant(QStringLiteral("  boss  ")) << "" << 268 << "boss      ";
        QTest::newRow("a time as typed") << "Page4.Stextbox10" << QVariant(QStringLiteral("2400")) << "" << 330 << "2400";
        QTest::newRow("off-duty window 5 to") << "Page2.Stextbox13" << QVariant(QStringLiteral("1730")) << "2" << 122 << "1730";
        QTest::newRow("empty temporary folder") << "Page1.Stextbox1" << QVariant(QString(30, u' ')) << "_xTemppath" << 0 << "\\";
        QTest::newRow("temporary folder gets its backslash") << "Page1.Stextbox1" << QVariant(QStringLiteral(" tmp "))
                                                             << "_xTemppath" << 0 << "tmp\\";
        QTest::newRow("no second backslash") << "Page1.Stextbox1" << QVariant(QStringLiteral("d:\\tmp\\   ")) << "_xTemppath"
                                             << 0 << "d:\\tmp\\";
        QTest::newRow("backup folder trimmed") << "Page1.Stextbox13" << QVariant(QStringLiteral(" KV_BACK   ")) << "_xBkdir"
                                               << 0 << "KV_BACK";
        // The code is not built from the entry's own number: "T7+" is "14", next after 11, 12 and
        // 13 for "T1+", "T2+" and "T3+".
        QTest::newRow("format entry") << "Page3.Combo1" << QVariant(QStringLiteral("T7+")) << "2" << 67 << "14";
        QTest::newRow("composite") << "Page3.Combo1" << QVariant(QStringLiteral("複合式")) << "2" << 67 << "CB";
        QTest::newRow("typed format") << "Page3.Combo1" << QVariant(QStringLiteral("T4")) << "2" << 67 << "T4";
        QTest::newRow("one-letter format") << "Page3.Combo1" << QVariant(QStringLiteral(" X")) << "2" << 67 << "X ";
    }
    void setmarkStoring()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(QString, global);
        QFETCH(int, position);
        QFETCH(QString, stored);
        kvtest::Fixture work;
        SettingValues v = loadSettings(setmarkControls());
        v.insert(key, value);
        storeSettings(setmarkControls(), v);
        // The expected text's length sets how many positions are read, so blanks at its end check
        // the padding.
        if (position == 0)
            QCOMPARE(globals().text(global), stored);
        else
            QCOMPARE(getNmark(global, position, int(stored.size())), stored);
    }

    void formatList_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("entry");
        QTest::newRow("T1+") << "11" << "T1+";
        QTest::newRow("T2+") << "12" << "T2+";
        QTest::newRow("T3+") << "13" << "T3+";
        QTest::newRow("T7+") << "14" << "T7+";
        QTest::newRow("composite") << "CB" << "複合式";
        QTest::newRow("T5 as it is") << "T5" << "T5";
        QTest::newRow("fresh") << "00" << "00";
    }
    void formatList()
    {
        QFETCH(QString, code);
        QFETCH(QString, entry);
        // Both directions are checked for each row, since the window loads with one and stores
        // with the other.
        QCOMPARE(formatEntryFor(code), entry);
        QCOMPARE(formatCodeFor(entry), code);
    }

    void formatChange()
    {
        // "T2+" with a blank enable mark fills it, the card length and the zero fill.
        CardFill f = formatChanged(QStringLiteral("T2+"), {QStringLiteral(" "), QStringLiteral("  "), 2, true});
        // The braces give enable mark, card length, zero fill and composite flag, in that order. A
        // blank mark lets "T2+" put in "!", length 8 and option 1. The flag begins true here, so
        // false shows that it was reset.
        QCOMPARE(f.enableMark, QStringLiteral("!"));
        QCOMPARE(f.cardLength, QStringLiteral("8"));
        QCOMPARE(f.zeroFill, 1);
        QVERIFY(!f.showComposite);
        // ... and leaves a mark the user set.
        f = formatChanged(QStringLiteral("T3+"), {QStringLiteral("0"), QStringLiteral("10"), 2, false});
        QCOMPARE(f.cardLength, QStringLiteral("10"));
        // "T1" empties them unless the mark is "!".
        f = formatChanged(QStringLiteral("T1"), {QStringLiteral("0"), QStringLiteral("10"), 2, true});
        // Mark "0" is neither blank nor "!": "T3+" left the boxes alone, "T1" empties them. Zero
        // fill 0 means no option chosen.
        QCOMPARE(f.enableMark, QString());
        QCOMPARE(f.cardLength, QString());
        QCOMPARE(f.zeroFill, 0);
        QVERIFY(!f.showComposite);
        f = formatChanged(QStringLiteral("T1"), {QStringLiteral("!"), QStringLiteral("10"), 2, false});
        QCOMPARE(f.cardLength, QStringLiteral("10"));
        QCOMPARE(f.zeroFill, 2);
        // The composite shows "..." and changes nothing else.
        f = formatChanged(QStringLiteral("複合式"), {QStringLiteral("0"), QStringLiteral("10"), 2, false});
        QVERIFY(f.showComposite);
        QCOMPARE(f.enableMark, QStringLiteral("0"));

        // A save with the emptied boxes and no new zero-fill choice.
        kvtest::Fixture work;
        SettingValues v = loadSettings(setmarkControls());
        v.insert(QStringLiteral("Page3.Stextbox12"), QString());
        v.insert(QStringLiteral("Page3.Stextbox9"), QString());
        v.insert(QStringLiteral("Page3.Opkey2"), 0);
        storeSettings(setmarkControls(), v);
        // Positions 75 to 78 are card length (two), zero fill and enable mark. The empty boxes
        // give blanks and option 0 gives "*", hence two blanks, "*" and a blank.
        QCOMPARE(getNmark(QStringLiteral("2"), 75, 4), QStringLiteral("  * "));
    }

    // A typed password is stored as its digest only; an empty box keeps the stored one.
    void setmarkPasswords()
    {
        kvtest::Fixture work;
        kvtest::Fixture::login(u'1');
        // The administrator's password starts readable and the user's as a digest, so one save
        // shows both cases.
        kvtest::Fixture::pairs(QStringLiteral("admin"), QStringLiteral("oldpw"), QStringLiteral("clerk"),
                               passwordDigest(QStringLiteral("pw2")));
        // The user's password takes 20 positions from 308, the administrator's 20 from 278. mid()
        // counts from 0, so they appear below as 307 and 277.
        const QString userDigest = getNmark(QString(), 308, 20);
        SettingValues v = loadSettings(setmarkControls());
        // The blanks round the typed password do not count: the login below succeeds without them.
        v.insert(QStringLiteral("Page1.Stextbox3"), QStringLiteral(" pw1 "));
        QVERIFY(saveSetmark(*work.session, v));
        // The raw bytes are searched, so a readable password is found anywhere in the file, not
        // just in its own field.
        const QByteArray file = work.readFile(QStringLiteral("sysinit.ovl"));
        QVERIFY(!file.contains("pw1"));
        QVERIFY(!file.contains("oldpw"));
        QVERIFY(isPasswordDigest(work.savedText(QStringLiteral("_xSysmark")).mid(277, 20)));
        // An existing digest must pass through a save unchanged. Digesting it again would lock the
        // user out.
        QCOMPARE(work.savedText(QStringLiteral("_xSysmark")).mid(307, 20), userDigest);
        QCOMPARE(checkLogin(QStringLiteral("admin"), QStringLiteral("pw1")), LoginOutcome::Administrator);
        QCOMPARE(checkLogin(QStringLiteral("clerk"), QStringLiteral("pw2")), LoginOutcome::User);
        QCOMPARE(loadSettings(setmarkControls()).value(QStringLiteral("Page1.Stextbox3")).toString(), QString());
        QCOMPARE(work.ui().messages(), QStringList{QStringLiteral("S系統參數更新完成,請關閉本系統,重新進入")});

        // An empty-box save turns a readable password into a digest.
        kvtest::Fixture::pairs(QStringLiteral("admin"), QStringLiteral("oldpw"), QStringLiteral("clerk"), userDigest);
        // The administrator's box is empty here and the old password must still log in afterwards,
        // so the digest has to be made from the stored text.
        QVERIFY(saveSetmark(*work.session, loadSettings(setmarkControls())));
        QVERIFY(!work.readFile(QStringLiteral("sysinit.ovl")).contains("oldpw"));
        QCOMPARE(checkLogin(QStringLiteral("admin"), QStringLiteral("oldpw")), LoginOutcome::Administrator);
    }

    // "s參數設定-START" follows position 104 before the save, "-END" after it.
    void setmarkLog_data()
    {
        QTest::addColumn<QChar>("before");
        // Option 2 is stored as '1' and switches the log on; option 1 is stored as '0' and
        // switches it off.
        QTest::addColumn<int>("after"); // option of the change-log group
        QTest::addColumn<QStringList>("logged");
        const QString start = QStringLiteral("s參數設定-START");
        const QString end = QStringLiteral("s參數設定-END");
        QTest::newRow("on, on") << QChar(u'1') << 2 << QStringList{start, end};
        QTest::newRow("switched on") << QChar(u'0') << 2 << QStringList{end};
        QTest::newRow("switched off") << QChar(u'1') << 1 << QStringList{start};
        QTest::newRow("off, off") << QChar(u'0') << 1 << QStringList();
    }
    void setmarkLog()
    {
        QFETCH(QChar, before);
        QFETCH(int, after);
        QFETCH(QStringList, logged);
        kvtest::Fixture work;
        kvtest::Fixture::mark(QString(), 104, QString(before));
        // START comes before the save has stored anything, so a row that begins with the log on
        // has Crtkvlog run first.
        if (before == u'1')
            QVERIFY(kv::runtime::Crtkvlog(*work.session));
        SettingValues v = loadSettings(setmarkControls());
        v.insert(QStringLiteral("Page1.Opkey7"), after);
        QVERIFY(saveSetmark(*work.session, v));
        QCOMPARE(loggedActions(), logged);
    }

    // A settings file that cannot be written: a stop message, no restart message, false.
    void failedWrite()
    {
        kvtest::Fixture work;
        // A directory under the settings file's name makes the write fail without touching
        // permissions.
        QVERIFY(QDir().mkdir(QStringLiteral("sysinit.ovl")));
        QVERIFY(!saveSetmark(*work.session, loadSettings(setmarkControls())));
        QVERIFY(!saveAdvmark(loadSettings(advmarkControls())));
        QVERIFY(!saveTitles(loadTitles()));
        // Three saves, three messages: each failure is told once and no completion message
        // follows.
        QCOMPARE(work.ui().messages().size(), 3);
        for (const QString& m : work.ui().messages())
            QVERIFY2(m.startsWith(u'W') && m.contains(QStringLiteral("sysinit.ovl")), qPrintable(m));
    }

    void counterRow()
    {
        kvtest::Fixture work;
        CounterRow day(*work.session, QStringLiteral("dayseqno"));
        QVERIFY(day.open());
        QCOMPARE(day.value(), QString(10, u' '));
        // true here means no error, not that a number was stored: the table still has no row.
        QVERIFY(day.write(QStringLiteral("D00001"))); // no row: nothing to write
        QCOMPARE(work.counter(QStringLiteral("dayseqno")), QStringLiteral("none"));
        QVERIFY(day.addRowWhenEmpty());
        // The second call finds the row and adds none, so the call can be repeated at each
        // opening.
        QVERIFY(day.addRowWhenEmpty());
        QVERIFY(day.write(QStringLiteral("D00012")));
        QCOMPARE(work.counter(QStringLiteral("dayseqno")), QStringLiteral("D00012"));
        // Both counters are columns of the same row, so this one needs no row of its own, and its
        // write must leave dayseqno alone.
        CounterRow swipe(*work.session, QStringLiteral("bcrseqno"));
        QVERIFY(swipe.open());
        QVERIFY(swipe.write(QStringLiteral("B12345678901")));
        QCOMPARE(work.counter(QStringLiteral("bcrseqno")), QStringLiteral("B123456789"));
        QCOMPARE(day.value(), QStringLiteral("D00012    "));
    }

    // A fresh string round-trips; 143 to 500 are kept.
    void advmarkRoundTrip()
    {
        kvtest::Fixture work;
        QString fresh = mark(QStringLiteral("5"));
        // Indexes 200 to 204 are positions 201 to 205, inside the kept range; the word would be
        // lost if the store rebuilt the string from the controls alone.
        fresh.replace(200, 5, QStringLiteral("kept!"));
        globals().set(QStringLiteral("_xSysmark5"), kv::db::Value::text(fresh));
        const SettingValues v = loadSettings(advmarkControls());
        // Text boxes show the fresh '0' characters as they are, while an option group reads '0' as
        // option 1.
        QCOMPARE(v.value(QStringLiteral("Page3.Stextbox1")).toString(), QString(20, u'0'));
        QCOMPARE(v.value(QStringLiteral("Page3.Stextbox9")).toString(), QString(8, u'0'));
        QCOMPARE(v.value(QStringLiteral("Page4.Opkey3")).toInt(), 1);
        storeSettings(advmarkControls(), v);
        QCOMPARE(mark(QStringLiteral("5")), fresh);
    }

    void advmarkStoring()
    {
        kvtest::Fixture work;
        SettingValues v = loadSettings(advmarkControls());
        // Boxes 1 to 4 are addresses of 20 characters, 5 to 8 ports of 5 and 9 to 12 passwords of
        // 8, each in clock order. Clock 3's port is at 86 + 2 x 5 = 96 and its password at 106 + 2
        // x 8 = 122.
        v.insert(QStringLiteral("Page3.Stextbox5"), QStringLiteral("1234567"));   // port of clock 1
        v.insert(QStringLiteral("Page3.Stextbox10"), QStringLiteral("abcdefghi")); // password of clock 2
        v.insert(QStringLiteral("Page3.Stextbox3"), QString());                   // address of clock 3
        v.insert(QStringLiteral("Page3.Stextbox7"), QString());
        v.insert(QStringLiteral("Page3.Stextbox11"), QString());
        v.insert(QStringLiteral("Page4.Opkey4"), 2);
        storeSettings(advmarkControls(), v);
        QCOMPARE(getNmark(QStringLiteral("5"), 86, 5), QStringLiteral("12345"));
        QCOMPARE(getNmark(QStringLiteral("5"), 114, 8), QStringLiteral("abcdefgh"));
        // Emptied boxes are stored as blanks at full width, not as '0', so the fields behind them
        // keep their positions.
        QCOMPARE(getNmark(QStringLiteral("5"), 46, 20), QString(20, u' '));
        QCOMPARE(getNmark(QStringLiteral("5"), 96, 5), QString(5, u' '));
        QCOMPARE(getNmark(QStringLiteral("5"), 122, 8), QString(8, u' '));
        QCOMPARE(getNmark(QStringLiteral("5"), 142, 1), QStringLiteral("1"));
    }

    // The clock passwords never reach the settings file, and come back at the next start.
    void clockPasswordsAfterRestart()
    {
        kvtest::Fixture work;
        SettingValues v = loadSettings(advmarkControls());
        v.insert(QStringLiteral("Page3.Stextbox9"), QStringLiteral("clk1pass"));
        v.insert(QStringLiteral("Page3.Stextbox12"), QStringLiteral("clk4pass"));
        QVERIFY(saveAdvmark(v));
        QCOMPARE(work.ui().messages(), QStringList{QStringLiteral("S進階參數更新完成,請關閉本系統,重新進入")});
        QVERIFY(!work.readFile(QStringLiteral("sysinit.ovl")).contains("clk"));
        // Positions 106 to 137 are the four passwords of eight characters; the file gets blanks
        // for them.
        QCOMPARE(work.savedText(QStringLiteral("_xSysmark5")).mid(105, 32), QString(32, u' '));

        // Clearing the globals stands for a restart: the strings read afterwards are there because
        // Init loaded them.
        globals().clear();
        QString error;
        QVERIFY2(kv::runtime::Init(1, nullptr, &error) == kv::runtime::InitOutcome::Done, qPrintable(error));
        QCOMPARE(getNmark(QStringLiteral("5"), 106, 8), QStringLiteral("clk1pass"));
        QCOMPARE(getNmark(QStringLiteral("5"), 130, 8), QStringLiteral("clk4pass"));
        // Clock 2's password was not typed and returns as its fresh zeros, though the file holds
        // blanks there. So the passwords are restored from outside the settings file.
        QCOMPARE(getNmark(QStringLiteral("5"), 114, 8), QString(8, u'0'));
    }

    void titles()
    {
        kvtest::Fixture work;
        // One character over the width of 60, to show the cut on loading.
        globals().set(QStringLiteral("_xTitle"), kv::db::Value::text(QString(61, u'A')));
        globals().set(QStringLiteral("_xTel"), kv::db::Value::text(QStringLiteral("02-1234")));
        // A logical in place of text: the box has to open blank, and the save replaces the value
        // with 30 blanks of text.
        globals().assign(QStringLiteral("_xFax"), kv::db::Value::logical(false), kv::runtime::Scope::Global);
        QStringList boxes = loadTitles();
        QCOMPARE(boxes.size(), 9);
        QCOMPARE(boxes[0], QString(60, u'A'));
        QCOMPARE(boxes[5], QStringLiteral("02-1234").leftJustified(30));
        QCOMPARE(boxes[6], QString(30, u' ')); // no text held: blanks
        boxes[2] = QStringLiteral("Lumo Ltd");
        QVERIFY(saveTitles(boxes));
        QCOMPARE(work.savedText(QStringLiteral("_xTitle")), QString(60, u'A'));
        QCOMPARE(work.savedText(QStringLiteral("_xEtitle")), QStringLiteral("Lumo Ltd").leftJustified(70));
        QCOMPARE(work.savedText(QStringLiteral("_xFax")), QString(30, u' '));
        QCOMPARE(work.ui().messages(), QStringList{QStringLiteral("S更新完成")});
    }

    // Any save turns a readable password into its digest, the company-title window's too.
    void titleSaveDigests()
    {
        kvtest::Fixture work;
        kvtest::Fixture::login(u'1');
        // The user's password is empty here; it gets a digest as well, and the empty password then
        // logs in.
        kvtest::Fixture::pairs(QStringLiteral("admin"), QStringLiteral("oldpw"), QStringLiteral("clerk"), QString());
        QVERIFY(saveTitles(loadTitles()));
        const QString saved = work.savedText(QStringLiteral("_xSysmark"));
        QVERIFY(isPasswordDigest(saved.mid(277, 20)));
        QVERIFY(isPasswordDigest(saved.mid(307, 20)));
        QVERIFY(!work.readFile(QStringLiteral("sysinit.ovl")).contains("oldpw"));
        QCOMPARE(checkLogin(QStringLiteral("clerk"), QString()), LoginOutcome::User);
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
