// tests/runtime/tst_msgbox.cpp: message kinds, titles, answers and the English switch
#include "fixture.h"

#include "runtime/msgbox.h"

#include <QTest>

using namespace kv::runtime;
using kv::db::Value;

// Runs msgbox() against the fixture's scripted user interface and compares what was shown with
// what came back. The first character of the text picks the kind of message, and the rest is the
// message itself. Each test makes a WorkFolder first, sets up globals and scripted answers, calls
// msgbox(), then reads the recorded entries and the global nChoice. The enum types are declared as
// metatypes because the kinds table carries them as column values, which Qt Test stores by type.
Q_DECLARE_METATYPE(kv::runtime::Buttons)
Q_DECLARE_METATYPE(kv::runtime::Icon)
Q_DECLARE_METATYPE(kv::runtime::Shown::What)

class TestMsgbox : public QObject
{
    Q_OBJECT
private slots:
    // The values streamed into a row must follow the order and types of the addColumn calls. A
    // plain literal is taken as UTF-8 and stored as a QString, so it fits the QString columns.
    void kinds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("english");
        QTest::addColumn<int>("scripted"); // 0: none, the default button
        QTest::addColumn<Shown::What>("what");
        QTest::addColumn<QString>("shownText");
        QTest::addColumn<QString>("title");
        QTest::addColumn<Buttons>("buttons");
        QTest::addColumn<Icon>("icon");
        QTest::addColumn<int>("answer");
        using W = Shown::What;
        QTest::newRow("S information") << "S目前檔案被鎖定,請重試" << false << 0 << W::Box << "目前檔案被鎖定,請重試"
                                       << "訊息視窗" << Buttons::Ok << Icon::Information << 1;
        QTest::newRow("lower-case s as S") << "s已完成" << false << 0 << W::Box << "已完成" << "訊息視窗" << Buttons::Ok
                                           << Icon::Information << 1;
        // The letter alone still opens a box with an empty message; only a wholly empty text shows
        // nothing, as nothingShown checks.
        QTest::newRow("S alone, empty message") << "S" << false << 0 << W::Box << "" << "訊息視窗" << Buttons::Ok
                                                << Icon::Information << 1;
        QTest::newRow("W stop") << "W檔內無任何資料" << false << 0 << W::Box << "檔內無任何資料" << "警示視窗"
                                << Buttons::Ok << Icon::Stop << 1;
        // The switch changes the title only: the message is the caller's own text and is not
        // translated.
        QTest::newRow("W English title, text kept") << "W檔內無任何資料" << true << 0 << W::Box << "檔內無任何資料"
                                                    << "Message window" << Buttons::Ok << Icon::Stop << 1;
        QTest::newRow("X cancel") << "X確定?" << false << 2 << W::Box << "確定?" << "警示視窗" << Buttons::OkCancel
                                  << Icon::Stop << 2;
        QTest::newRow("Y yes, blank after the letter dropped")
            << "Y 離開系統是否進行備份(Y/N)?" << false << 6 << W::Box << "離開系統是否進行備份(Y/N)?" << "選擇視窗"
            << Buttons::YesNo << Icon::Question << 6;
        QTest::newRow("Y no") << "Y 離開系統是否進行備份(Y/N)?" << false << 7 << W::Box << "離開系統是否進行備份(Y/N)?"
                              << "選擇視窗" << Buttons::YesNo << Icon::Question << 7;
        QTest::newRow("Y English title") << "YContinue?" << true << 6 << W::Box << "Continue?" << "Message window"
                                         << Buttons::YesNo << Icon::Question << 6;
        QTest::newRow("Z cancel") << "Z儲存?" << false << 2 << W::Box << "儲存?" << "選擇視窗" << Buttons::YesNoCancel
                                  << Icon::Question << 2;
        QTest::newRow("R retry") << "R重試?" << false << 4 << W::Box << "重試?" << "訊息視窗" << Buttons::RetryCancel
                                 << Icon::Question << 4;
        QTest::newRow("I ignore") << "I錯誤" << false << 5 << W::Box << "錯誤" << "訊息視窗"
                                  << Buttons::AbortRetryIgnore << Icon::Question << 5;
        // No answer is scripted, so the first button counts: 3 is abort, while the row above
        // scripts 5 for ignore.
        QTest::newRow("I default is abort") << "I錯誤" << false << 0 << W::Box << "錯誤" << "訊息視窗"
                                            << Buttons::AbortRetryIgnore << Icon::Question << 3;
        QTest::newRow("blanks around the message") << "S  前後空白  " << false << 0 << W::Box << "前後空白"
                                                   << "訊息視窗" << Buttons::Ok << Icon::Information << 1;
        // A lone \r and the pair \r\n each become one \n, so three lines come out with no empty
        // line between them.
        QTest::newRow("carriage returns break lines") << "S第一行\r第二行\r\n第三行" << false << 0 << W::Box
                                                      << "第一行\n第二行\n第三行" << "訊息視窗" << Buttons::Ok
                                                      << Icon::Information << 1;
        // Notes have no title, buttons or icon to compare; those columns are fillers that kinds()
        // skips. The answer is 0.
        QTest::newRow("D waits") << "D修復第一步" << false << 0 << W::WaitNote << "修復第一步" << "" << Buttons::Ok
                                 << Icon::None << 0;
        QTest::newRow("C passing note") << "C資料整理中>1--2--3--4--5--6--7--OK" << false << 0 << W::PassingNote
                                        << "資料整理中>1--2--3--4--5--6--7--OK" << "" << Buttons::Ok << Icon::None << 0;
    }
    void kinds()
    {
        QFETCH(QString, text);
        QFETCH(bool, english);
        QFETCH(int, scripted);
        QFETCH(Shown::What, what);
        QFETCH(QString, shownText);
        QFETCH(QString, title);
        QFETCH(Buttons, buttons);
        QFETCH(Icon, icon);
        QFETCH(int, answer);
        kvtest::WorkFolder work;
        // The language switch is the character at index 96, the 97th; '!' there means English. The
        // other positions stay '0'.
        QString s0(500, u'0');
        if (english)
            s0[96] = u'!';
        globals().declare(QStringLiteral("_xSysmark0"), Value::text(s0));
        // An answer has to be queued before msgbox() asks for it; with 0 nothing is queued and the
        // default button applies.
        if (scripted)
            work.ui().answer({scripted});
        globals().declare(QStringLiteral("nChoice"), Value::number(0));
        QCOMPARE(msgbox(text), answer);
        QCOMPARE(globals().number(QStringLiteral("nChoice")), double(answer));
        // A failed QCOMPARE leaves the test function, so first() is not reached on an empty list.
        QCOMPARE(work.ui().shown.size(), 1);
        const Shown& s = work.ui().shown.first();
        QCOMPARE(s.what, what);
        QCOMPARE(s.text, shownText);
        if (what == Shown::What::Box) {
            QCOMPARE(s.title, title);
            QCOMPARE(s.buttons, buttons);
            QCOMPARE(s.icon, icon);
            // The recorded kind is the upper-case letter, so the "s已完成" row expects 'S'.
            QCOMPARE(s.kind, text[0].toUpper());
        }
    }

    void nothingShown_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("letter outside the table") << "Q不顯示";
        QTest::newRow("empty text") << "";
        // The blank is itself the first character and matches no kind; leading blanks are not
        // skipped to find the letter.
        QTest::newRow("a blank first") << " S不顯示";
    }
    void nothingShown()
    {
        QFETCH(QString, text);
        kvtest::WorkFolder work;
        // Starting from 6 proves that msgbox() writes 0 when nothing is shown, so a caller cannot
        // mistake an earlier Yes for a new answer.
        globals().declare(QStringLiteral("nChoice"), Value::number(6));
        QCOMPARE(msgbox(text), 0);
        QCOMPARE(globals().number(QStringLiteral("nChoice")), 0.0);
        QVERIFY(work.ui().shown.isEmpty());
    }

    // Without a declared nChoice the answer is still left for the caller.
    void answerLeftInNChoice()
    {
        kvtest::WorkFolder work;
        work.ui().answer({7});
        QCOMPARE(msgbox(QStringLiteral("Y繼續?")), 7);
        QCOMPARE(globals().number(QStringLiteral("nChoice")), 7.0);
        // The variable that msgbox() creates itself lands in the Working scope.
        QCOMPARE(globals().find(QStringLiteral("nChoice"))->scope, Scope::Working);
    }

    void notesInOrder()
    {
        kvtest::WorkFolder work;
        msgbox(QStringLiteral("D第一步"));
        msgbox(QStringLiteral("C第二步"));
        // Each log entry is the kind letter, a bar and the message, in the order of the calls.
        QCOMPARE(work.ui().log(), (QStringList{QStringLiteral("D|第一步"), QStringLiteral("C|第二步")}));
    }
};

// A core application without a GUI is enough here, because the fixture records the messages
// instead of opening windows.
QTEST_GUILESS_MAIN(TestMsgbox)
#include "tst_msgbox.moc"
