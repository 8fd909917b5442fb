// tests/swipe/tst_clockdownload.cpp: the clock download window `getworkdata` against the
// recording fake (what it asks of the reader, the rows it makes, its messages), the
// acknowledgement after the save, and the whole road over the clock simulator on loopback:
// download, save, acknowledgement, and the records that come again when no save holds them.
#include "swipefixture.h"

#include "swipe/brcard.h"
#include "swipe/clockack.h"
#include "swipe/clockdownload.h"
#include "swipe/getworkdata.h"
#include "swipe/swipeimport.h"
#include "swipe/workingvariables.h"

#include "framework/entrycontrols.h"
#include "framework/getkey.h"
#include "framework/touchbar.h"

#include "runtime/changelog.h"
#include "runtime/mailcredentials.h"
#include "runtime/settingsfile.h"
#include "runtime/tempfile.h"

#include "platform/clock/tcpclockreader.h"
#include "platform/db/container.h"
#include "platform/db/cursor.h"
#include "platform/db/sqlutil.h"
#include "tests/support/clocksim.h"
#include "tests/support/fakeclockreader.h"

#include <QDirIterator>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using namespace kv::swipe;
using kv::db::Value;
using kv::framework::TouchButton;
using kvtest::ClockPunch;
using kvtest::FakeClock;
using kvtest::SwipeFolder;

namespace {

// Letters no digest or record holds, so a find proves a leak.
const QString kPassword = QStringLiteral("Qz8#wv");
const QString kNoData = QStringLiteral("S無任何考勤資料!"); // as the sink records "S 無任何考勤資料!"

struct Shared
{
    explicit Shared(SwipeFolder& w) { kv::framework::FormSet::setDefaultSession(w.session.get()); }
    ~Shared() { kv::framework::FormSet::setDefaultSession(nullptr); }
};

// The fake in place of the reader over TCP while it lives.
struct Installed
{
    kvtest::FakeClockReader fake;
    Installed() { setClockReader(&fake); }
    ~Installed() { setClockReader(nullptr); }
};

void setClock(int slot, const QString& address, const QString& port, const QString& password)
{
    const int i = slot - 1;
    QVERIFY(kv::runtime::putMark(QStringLiteral("5"), 6 + 20 * i, address.leftJustified(20, u' ', true)));
    QVERIFY(kv::runtime::putMark(QStringLiteral("5"), 86 + 5 * i, port.leftJustified(5, u' ', true)));
    QVERIFY(kv::runtime::putMark(QStringLiteral("5"), 106 + 8 * i, password.leftJustified(8, u' ', true)));
}

// A folder whose four clocks are all unconfigured (the settings' defaults fill them with zeros).
struct ClockFolder : SwipeFolder
{
    ClockFolder()
    {
        for (int slot = 1; slot <= 4; ++slot)
            setClock(slot, QString(), QString(), QString());
    }
};

// The result table as the import's driver hands it to the window.
class ResultTable
{
public:
    ResultTable(kv::db::DataSession& s, const QDate& brdate)
    {
        const auto def = s.tableDef(QStringLiteral("brcitem"));
        table_ = s.createTable(kv::os::findPath(kv::runtime::tempfile(QStringLiteral("F"))), def->fields, nullptr, true);
        vars_.set(importvars::cAliast, Value::text(table_->alias()));
        vars_.set(importvars::ldBrdate, Value::date(brdate));
    }
    // "line|card|salesno|date|time|status|brdate" per row, in stored order.
    QStringList rows() const
    {
        QStringList out;
        for (bool more = table_->goTop(); more; more = table_->skip()) {
            QStringList v;
            for (const char* f : {"line_no", "incardno", "salesno", "datadate", "brtime", "status", "brdate"}) {
                const Value x = table_->field(QString::fromLatin1(f));
                v << (x.kind() == kv::db::ValueKind::Date ? x.toDate().toString(u"yyyyMMdd") : x.toText().trimmed());
            }
            out << v.join(u'|');
        }
        return out;
    }

private:
    WorkingVariables vars_;
    kv::db::Cursor* table_ = nullptr;
};

// The download window, its user's part played in place of the modal loop.
class scriptedgetworkdata : public getworkdata
{
public:
    explicit scriptedgetworkdata(std::function<void(getworkdata&)> act) : act_(std::move(act)) {}

protected:
    void execModal() override
    {
        if (act_)
            act_(*this);
    }

private:
    std::function<void(getworkdata&)> act_;
};

QVariant runWindow(std::function<void(getworkdata&)> act)
{
    scriptedgetworkdata win(std::move(act));
    return win.run();
}

void pressImport(getworkdata& w)
{
    w.importButton()->click();
}

// The swipe document window's steps up to its modal loop.
class openbrcard : public brcard
{
public:
    void open()
    {
        session();
        OpenTables();
        Load();
        initControls();
        Form1Init();
        Init({});
        form1()->show();
    }
    QStringList lineCards()
    {
        QStringList out;
        kv::db::Cursor* c = session().cursor(QStringLiteral("brcitem_v"));
        for (bool more = c->goTop(); more; more = c->skip())
            out << c->field(u"incardno").toText().trimmed() + u'/' + c->field(u"salesno").toText().trimmed();
        return out;
    }
};

// One clock of the simulator with three records: of E03 (exact card), of E01 (its card
// begins with the padded one) and of nobody.
kvtest::SimClock threeRecords()
{
    kvtest::SimClock c;
    c.password = kPassword;
    c.records = {{11, QStringLiteral("777,x,2024/03/05 08:07,上班刷進")},
                 {12, QStringLiteral("123,x,2024/03/05 17:01,下班刷退")},
                 {13, QStringLiteral("5678,x,2024/03/05 17:02,下班刷退")}};
    return c;
}

} // namespace

class TestClockDownload : public QObject
{
    Q_OBJECT
private slots:
    void callsAndRows();
    void clocksInTurn();
    void dateRange_data();
    void dateRange();
    void emptyAndBrokenDownloads();
    void cancelAndNothingConfigured();
    void calendarPictures();
    void acknowledgement();
    void endToEnd();
    void recordsComeAgain_data();
    void recordsComeAgain();
    void clockFailingMidDownload();

private:
    QTemporaryDir simDir_;
};

// Clock 1 configured with a padded password, clock 2 without a port, clock 3 without an
// address: exactly one clock is asked, in the order the window must ask.
void TestClockDownload::callsAndRows()
{
    ClockFolder w;
    Shared shared(w);
    Installed r;
    FakeClock one;
    one.records = {{7, QStringLiteral("123,x,2024/03/05 08:07,上班刷進")}, {9, QStringLiteral("5678,x,2024/03/05 17:01,下班刷退")}};
    r.fake.addClock(QStringLiteral("127.0.0.1"), QStringLiteral("9001"), one);
    r.fake.addClock(QStringLiteral("127.0.0.2"), QString(), FakeClock{});
    setClock(1, QStringLiteral(" 127.0.0.1"), QStringLiteral("9001"), QStringLiteral(" 12 "));
    setClock(2, QStringLiteral("127.0.0.2"), QString(), QStringLiteral("x"));
    setClock(3, QString(), QStringLiteral("9003"), QStringLiteral("x"));
    ResultTable result(*w.session, QDate(2024, 3, 31));

    const QVariant marks = runWindow(pressImport);
    QCOMPARE(r.fake.log, (QStringList{"pTcpipaddr=127.0.0.1", "pPortno=9001", "pPwd=<2 characters>", "pmachno=1", "mConnect",
                                      "pStatus", "mLastdown", "pTotal", "plistarray(0)", "plistarray(1)", "pLastseq",
                                      "mDisconnect"}));
    QVERIFY(r.fake.passwordWas(QStringLiteral("12")));
    QCOMPARE(result.rows(), (QStringList{"1.0|00000123|E01|20240305|0807|上班刷進|20240331",
                                         "2.0|00005678||20240305|1701|下班刷退|20240331"}));
    QCOMPARE(clockMarksOf(marks), (QList<ClockMark>{ClockMark{1, 9}}));
    QVERIFY(w.ui().messages().isEmpty());
}

// A clock that refuses does not stop the next; rows keep the clocks' order and their line
// numbers run on; each clock read gives its own mark.
void TestClockDownload::clocksInTurn()
{
    ClockFolder w;
    Shared shared(w);
    Installed r;
    FakeClock refuses;
    refuses.status = QStringLiteral("密碼錯誤");
    FakeClock two, four;
    two.records = {{3, QStringLiteral("777,x,2024/03/06 08:00,a")}, {4, QStringLiteral("777,x,2024/03/06 17:00,b")}};
    four.records = {{50, QStringLiteral("777,x,2024/03/01 09:00,c")}};
    r.fake.addClock(QStringLiteral("10.0.0.1"), QStringLiteral("1"), refuses);
    r.fake.addClock(QStringLiteral("10.0.0.2"), QStringLiteral("2"), two);
    r.fake.addClock(QStringLiteral("10.0.0.4"), QStringLiteral("4"), four);
    for (int slot : {1, 2, 4})
        setClock(slot, QStringLiteral("10.0.0.%1").arg(slot), QString::number(slot), QString());
    ResultTable result(*w.session, QDate(2024, 3, 31));

    const QVariant marks = runWindow(pressImport);
    const QStringList first = r.fake.log.mid(0, 7);
    QCOMPARE(first, (QStringList{"pTcpipaddr=10.0.0.1", "pPortno=1", "pPwd=<0 characters>", "pmachno=1", "mConnect", "pStatus",
                                 "mDisconnect"}));
    QVERIFY(r.fake.log.contains(QStringLiteral("pmachno=4")));
    QCOMPARE(result.rows(), (QStringList{"1.0|00000777|E03|20240306|0800|a|20240331", "2.0|00000777|E03|20240306|1700|b|20240331",
                                         "3.0|00000777|E03|20240301|0900|c|20240331"}));
    QCOMPARE(clockMarksOf(marks), (QList<ClockMark>{ClockMark{2, 4}, ClockMark{4, 50}}));
    QVERIFY(w.ui().messages().isEmpty());
}

void TestClockDownload::dateRange_data()
{
    QTest::addColumn<bool>("all");
    QTest::addColumn<QString>("from"); // typed into the box; "today" leaves it as it opened
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("range"); // what the reader is told
    QTest::newRow("both dates") << true << "2024/03/01" << "2024/03/15" << QStringList{"pSbdate=2024/03/01", "pSedate=2024/03/15"};
    QTest::newRow("both at today") << true << "today" << "today" << QStringList{"pSbdate=2024/03/31", "pSedate=2024/03/31"};
    QTest::newRow("an emptied box") << true << "" << "2024/03/15" << QStringList{"pSbdate=    /  /  ", "pSedate=2024/03/15"};
    QTest::newRow("first after last, unchanged") << true << "2024/03/20" << "2024/03/02"
                                                 << QStringList{"pSbdate=2024/03/20", "pSedate=2024/03/02"};
    QTest::newRow("back to unread: dates ignored") << false << "2024/03/01" << "2024/03/15" << QStringList{};
}

// All records of a range: the dates as the reader takes them, and no mark handed on, since a
// range never moves a clock's read mark. Switching back to unread records ignores the dates.
void TestClockDownload::dateRange()
{
    QFETCH(bool, all);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, range);
    ClockFolder w;
    Shared shared(w);
    Installed r;
    FakeClock one;
    one.records = {{5, QStringLiteral("777,x,2024/03/05 08:07,上班刷進")}};
    r.fake.addClock(QStringLiteral("127.0.0.1"), QStringLiteral("9001"), one);
    setClock(1, QStringLiteral("127.0.0.1"), QStringLiteral("9001"), kPassword);
    ResultTable result(*w.session, QDate(2024, 3, 31));

    bool rangeShown = false, rangeHidden = false;
    const QVariant marks = runWindow([&](getworkdata& win) {
        rangeHidden = win.fromBox()->isHidden() && win.calendar(1)->isHidden() && win.rangeLabel()->isHidden();
        win.readMode()->option(2)->click();
        rangeShown = !win.fromBox()->isHidden() && !win.toBox()->isHidden() && !win.calendar(0)->isHidden();
        QCOMPARE(win.fromBox()->Text1()->value().toDate(), QDate(2024, 3, 31));
        auto type = [](kv::framework::getkey* box, const QString& text) {
            if (text.isEmpty())
                box->Text1()->clear(); // what the user's deleting leaves
            else if (text != u"today")
                box->Text1()->setValue(Value::date(QDate::fromString(text, u"yyyy/MM/dd")));
        };
        type(win.fromBox(), from);
        type(win.toBox(), to);
        if (!all)
            win.readMode()->option(1)->click();
        win.importButton()->click();
    });
    QVERIFY(rangeHidden);
    QVERIFY(rangeShown);
    const qsizetype at = r.fake.log.indexOf(QStringLiteral("pStatus"));
    QCOMPARE(r.fake.log.mid(at + 1, range.size() + 1), range + QStringList{all ? "mAlldown" : "mLastdown"});
    QCOMPARE(result.rows().size(), 1);
    QCOMPARE(clockMarksOf(marks).isEmpty(), all);
}

// A clock with nothing says so, once per clock; a download broken after connecting takes none
// of that clock's records, says so in place of the no-data message, and hands no mark.
void TestClockDownload::emptyAndBrokenDownloads()
{
    ClockFolder w;
    Shared shared(w);
    Installed r;
    FakeClock broken;
    broken.records = {{1, QStringLiteral("777,x,2024/03/05 08:07,a")}};
    broken.downloadFails = true;
    FakeClock good;
    good.records = {{8, QStringLiteral("777,x,2024/03/05 09:00,b")}};
    r.fake.addClock(QStringLiteral("10.0.0.1"), QStringLiteral("1"), FakeClock{});
    r.fake.addClock(QStringLiteral("10.0.0.2"), QStringLiteral("2"), FakeClock{});
    r.fake.addClock(QStringLiteral("10.0.0.3"), QStringLiteral("3"), broken);
    r.fake.addClock(QStringLiteral("10.0.0.4"), QStringLiteral("4"), good);
    for (int slot = 1; slot <= 4; ++slot)
        setClock(slot, QStringLiteral("10.0.0.%1").arg(slot), QString::number(slot), QString());
    ResultTable result(*w.session, QDate(2024, 3, 31));

    const QVariant marks = runWindow(pressImport);
    QCOMPARE(w.ui().messages(), (QStringList{kNoData, kNoData, QStringLiteral("W考勤機3資料下載失敗,未匯入該機記錄")}));
    QCOMPARE(result.rows(), QStringList{"1.0|00000777|E03|20240305|0900|b|20240331"});
    QCOMPARE(clockMarksOf(marks), (QList<ClockMark>{ClockMark{4, 8}}));
    QCOMPARE(r.fake.log.count(QStringLiteral("mDisconnect")), 4);
}

void TestClockDownload::cancelAndNothingConfigured()
{
    ClockFolder w;
    Shared shared(w);
    Installed r;
    r.fake.addClock(QStringLiteral("127.0.0.1"), QStringLiteral("9001"), FakeClock{});
    {
        setClock(1, QStringLiteral("127.0.0.1"), QStringLiteral("9001"), kPassword);
        ResultTable result(*w.session, QDate(2024, 3, 31));
        bool closed = false;
        const QVariant marks = runWindow([&](getworkdata& win) {
            win.cancelButton()->click();
            closed = win.released();
        });
        QVERIFY(closed);
        QVERIFY(!marks.isValid());
            QVERIFY(r.fake.log.isEmpty());
        QVERIFY(result.rows().isEmpty());
    }
    // No clock configured: the import asks nothing, says nothing and closes.
    setClock(1, QString(), QString(), QString());
    ResultTable result(*w.session, QDate(2024, 3, 31));
    bool closed = false;
    runWindow([&](getworkdata& win) {
        win.importButton()->click();
        closed = win.released();
    });
    QVERIFY(closed);
    QVERIFY(r.fake.log.isEmpty());
    QVERIFY(w.ui().messages().isEmpty());
    QVERIFY(result.rows().isEmpty());
}

// Each picture opens the date picker with its own box's date and puts the answer there.
void TestClockDownload::calendarPictures()
{
    ClockFolder w;
    Shared shared(w);
    QVariantList asked;
    w.ui().onForm(QStringLiteral("calendar"), [&](const QVariantList& args) {
        asked << args.value(0);
        return QVariant(QDate(2024, 2, 29));
    });
    runWindow([&](getworkdata& win) {
        win.readMode()->option(2)->click();
        win.toBox()->Text1()->setValue(Value::date(QDate(2024, 3, 9)));
        win.calendar(1)->click();
        QCOMPARE(win.toBox()->Text1()->value().toDate(), QDate(2024, 2, 29));
        QCOMPARE(win.fromBox()->Text1()->value().toDate(), QDate(2024, 3, 31));
        win.cancelButton()->click();
    });
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].toDate(), QDate(2024, 3, 9));
}

// Each clock is told its mark on a connection of its own; one that cannot be told says so.
void TestClockDownload::acknowledgement()
{
    ClockFolder w;
    Installed r;
    FakeClock refusesAck;
    refusesAck.ackFails = true;
    r.fake.addClock(QStringLiteral("10.0.0.1"), QStringLiteral("1"), FakeClock{});
    r.fake.addClock(QStringLiteral("10.0.0.2"), QStringLiteral("2"), refusesAck);
    setClock(1, QStringLiteral("10.0.0.1"), QStringLiteral("1"), QStringLiteral("ab"));
    setClock(2, QStringLiteral("10.0.0.2"), QStringLiteral("2"), QString());
    // Clock 3 is gone from the settings since its records were downloaded.
    acknowledgeClocks({ClockMark{1, 12}, ClockMark{2, 30}, ClockMark{3, 5}});
    QCOMPARE(r.fake.log.mid(0, 8), (QStringList{"pTcpipaddr=10.0.0.1", "pPortno=1", "pPwd=<2 characters>", "pmachno=1", "mConnect",
                                               "pStatus", "mAck(12)", "mDisconnect"}));
    QCOMPARE(r.fake.clock(QStringLiteral("10.0.0.1"), QStringLiteral("1"))->mark, 12);
    QCOMPARE(w.ui().messages(), (QStringList{QStringLiteral("W考勤機2未能確認已讀取記錄,下次讀取時將再次匯入"),
                                             QStringLiteral("W考勤機3未能確認已讀取記錄,下次讀取時將再次匯入")}));
}

// Over the simulator: the download into a document, its save, the clock told, then nothing
// unread. The password is in no output, log row, message or file but the credentials file.
void TestClockDownload::endToEnd()
{
    static QStringList output;
    output.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { output << m; });
    {
        ClockFolder w;
        Shared shared(w);
        SwipeFolder::mark(u"5", 5, "1");
        SwipeFolder::mark(u"", 104, "1");
        QVERIFY(kv::runtime::Crtkvlog(*w.session));
        kvtest::ClockSim sim(QStringLiteral(CLOCKSIM), simDir_.path(), threeRecords());
        QVERIFY(sim.port());
        setClock(1, QStringLiteral("127.0.0.1"), sim.portText(), kPassword);
        w.ui().onForm(QStringLiteral("getworkdata"), [](const QVariantList&) { return runWindow(pressImport); });

        openbrcard win;
        win.open();
        win.bars()->click(TouchButton::New);
        win.importClick();
        QCOMPARE(win.lineCards(), (QStringList{"00000777/E03", "00000123/E01"}));
        QCOMPARE(win.pendingMarks(), (QList<ClockMark>{ClockMark{1, 13}}));
        win.bars()->click(TouchButton::Save);
        QCOMPARE(w.rows(QStringLiteral("SELECT incardno, salesno, brtime FROM brcitem ORDER BY line_no")),
                 (QStringList{"00000777|E03|0807", "00000123|E01|1701"}));
        QVERIFY(win.pendingMarks().isEmpty());

        win.bars()->click(TouchButton::New);
        win.importClick();
        QVERIFY(win.lineCards().isEmpty());
        QCOMPARE(w.ui().messages(), (QStringList{"S匯入完畢!", kNoData, "S匯入無資料!"}));

        QVERIFY(kv::runtime::saveSettings());
        output << w.ui().log() << QString::fromUtf8(sim.output());
        const QString credentials = QFileInfo(kv::runtime::credentialsPath()).canonicalFilePath();
        for (QDirIterator it(w.path(QString()), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString file = it.next();
            if (QFileInfo(file).canonicalFilePath() == credentials)
                continue;
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY2(!f.readAll().contains(kPassword.toUtf8()), qPrintable(file));
        }
        // The window's caption names it in the change log.
        kv::db::Cursor* log = w.session->openTable(w.path(QStringLiteral("syskvlog.dbf")));
        QVERIFY(log);
        QVERIFY(log->locate([](const kv::db::Cursor& c) { return c.field(u"sysname").toText().trimmed() == u"出勤刷卡記錄匯入處理"; }));
    }
    qInstallMessageHandler(previous);
    for (const QString& m : std::as_const(output))
        QVERIFY2(!m.contains(kPassword), qPrintable(m));
}

void TestClockDownload::recordsComeAgain_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("the save fails") << "save fails";
    QTest::newRow("the document undone") << "undo";
    QTest::newRow("the download cancelled") << "cancel";
}

// Without a save that holds them the clock is never told, and the same records come again.
void TestClockDownload::recordsComeAgain()
{
    QFETCH(QString, how);
    ClockFolder w;
    Shared shared(w);
    SwipeFolder::mark(u"5", 5, "1");
    kvtest::ClockSim sim(QStringLiteral(CLOCKSIM), simDir_.path(), threeRecords());
    QVERIFY(sim.port());
    setClock(1, QStringLiteral("127.0.0.1"), sim.portText(), kPassword);
    bool cancel = how == u"cancel";
    w.ui().onForm(QStringLiteral("getworkdata"), [&](const QVariantList&) {
        return runWindow([&](getworkdata& win) { (cancel ? win.cancelButton() : win.importButton())->click(); });
    });
    if (how == u"save fails") {
        QString e;
        auto c = kv::db::Container::open(QDir(w.data()).filePath(QStringLiteral("si.db")), false, &e);
        QVERIFY2(c, qPrintable(e));
        QVERIFY2(kv::db::sql::execSimple(c->handle(), QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON brcitem"
                                                                     " BEGIN SELECT RAISE(ABORT, 'refused'); END"), &e),
                 qPrintable(e));
    }
    openbrcard win;
    win.open();
    win.bars()->click(TouchButton::New);
    win.importClick();
    if (how == u"undo")
        win.bars()->click(TouchButton::Undo);
    else if (how == u"save fails")
        win.bars()->click(TouchButton::Save);
    QCOMPARE(w.rows(QStringLiteral("SELECT count(*) FROM brcitem")), QStringList{"0"});

    cancel = false;
    if (win.pcondflag != 1)
        win.bars()->click(TouchButton::New);
    win.importClick();
    QCOMPARE(win.lineCards(), (QStringList{"00000777/E03", "00000123/E01"}));
}

// A clock cut off in mid-download gives none of its records and is never told; the other
// clock's records are saved and acknowledged.
void TestClockDownload::clockFailingMidDownload()
{
    ClockFolder w;
    Shared shared(w);
    SwipeFolder::mark(u"5", 5, "1");
    const QString transcript = simDir_.filePath(QStringLiteral("cut.txt"));
    kvtest::ClockSim cut(QStringLiteral(CLOCKSIM), simDir_.path(), threeRecords(),
                         {QStringLiteral("--close-mid=1"), QStringLiteral("--transcript=") + transcript});
    kvtest::SimClock other = threeRecords();
    other.machno = QStringLiteral("2");
    other.records = {{70, QStringLiteral("777,x,2024/03/07 08:00,上班刷進")}};
    kvtest::ClockSim good(QStringLiteral(CLOCKSIM), simDir_.path(), other);
    QVERIFY(cut.port() && good.port());
    setClock(1, QStringLiteral("127.0.0.1"), cut.portText(), kPassword);
    setClock(2, QStringLiteral("127.0.0.1"), good.portText(), kPassword);
    w.ui().onForm(QStringLiteral("getworkdata"), [](const QVariantList&) { return runWindow(pressImport); });

    openbrcard win;
    win.open();
    win.bars()->click(TouchButton::New);
    win.importClick();
    QCOMPARE(win.lineCards(), QStringList{"00000777/E03"});
    QCOMPARE(win.pendingMarks(), (QList<ClockMark>{ClockMark{2, 70}}));
    win.bars()->click(TouchButton::Save);
    QCOMPARE(w.ui().messages(), (QStringList{"W考勤機1資料下載失敗,未匯入該機記錄", "S匯入完畢!"}));

    kv::clock::TcpClockReader r;
    r.setpTcpipaddr(QStringLiteral("127.0.0.1"));
    r.setpPortno(good.portText());
    r.setpPwd(kPassword);
    r.setpmachno(QStringLiteral("2"));
    QVERIFY(r.mConnect());
    QVERIFY(r.mLastdown());
    QCOMPARE(r.pTotal(), QStringLiteral("0"));
    r.mDisconnect();
    QFile wire(transcript);
    QVERIFY(wire.open(QIODevice::ReadOnly));
    const QByteArray talk = wire.readAll();
    QVERIFY(talk.contains("LAST"));
    QVERIFY(!talk.contains("ACK"));
}

QTEST_MAIN(TestClockDownload)
#include "tst_clockdownload.moc"
