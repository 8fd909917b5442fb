// tests/framework/tst_recordcodes.cpp: the plain rules of the record menus, the pointer, the
// grid and the maintenance panel: button codes, modes, failure codes, masks, progress, the
// panel's box
#include "framework/detailrows.h"
#include "framework/maintenance.h"
#include "framework/menucodes.h"
#include "framework/touchpictures.h"

#include <QTest>

using namespace kv::framework;

namespace {

// Builds a button set from letters: the place of a letter in NSEDCIAPO is the index of its button,
// so "NS" sets entries 0 and 1 and clears the rest. The string must follow the index order of
// MenuButtons and have a letter for each index below MenuButtonCount.
MenuButtons menuOf(const QString& on)
{
    const char* letters = "NSEDCIAPO";
    MenuButtons b{};
    for (int i = 0; i < MenuButtonCount; ++i)
        b[size_t(i)] = on.contains(QLatin1Char(letters[i]));
    return b;
}

// The inverse of menuOf, with the same letter order. It walks the indexes upwards, so the result
// comes out in NSEDCIAPO order however the buttons were set; expected strings in the rows must be
// written in that order.
QString lettersOf(const MenuButtons& b)
{
    const char* letters = "NSEDCIAPO";
    QString s;
    for (int i = 0; i < MenuButtonCount; ++i)
        if (b[size_t(i)])
            s += QLatin1Char(letters[i]);
    return s;
}

// The pointer's counterpart of menuOf, with five letters: T is index 0 and W index 4.
PointerButtons pointerOf(const QString& on)
{
    const char* letters = "TBNEW";
    PointerButtons b{};
    for (int i = 0; i < PointerButtonCount; ++i)
        b[size_t(i)] = on.contains(QLatin1Char(letters[i]));
    return b;
}

// Gives the letters in TBNEW order, so an expected "WN" could not match; it has to be written
// "NW".
QString lettersOf(const PointerButtons& b)
{
    const char* letters = "TBNEW";
    QString s;
    for (int i = 0; i < PointerButtonCount; ++i)
        if (b[size_t(i)])
            s += QLatin1Char(letters[i]);
    return s;
}

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name plus _data. The QFETCH
// names and types must match the columns added there, or the test stops at run time.
class TestRecordCodes : public QObject
{
    Q_OBJECT
private slots:
    // Letters: N new, S query, E edit, D delete, C close, I save, A undo, P print, O adjust.
    void onoffcmd_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("after");
        QTest::newRow("ALL is the browse set, whatever follows") << "IA" << QStringList{"ALL", "I1", "A1"} << "NSEDCPO";
        QTest::newRow("P0 turns print and adjust off together") << "NSEDCIAPO" << QStringList{"P0"} << "NSEDCIA";
        QTest::newRow("the edit set") << "NSEDCPO" << QStringList{"N0", "S0", "E0", "D0", "C0", "I1", "A1", "P0"} << "IA";
        // Eight codes light nine buttons: one digit has to serve two of them, as P does for print
        // and adjust.
        QTest::newRow("digits name the buttons") << "" << QStringList{"11", "21", "31", "41", "51", "61", "71", "81"} << "NSEDCIAPO";
        // N is switched on by the first code and off again by the third, so only E is left.
        QTest::newRow("a later code for a button wins") << "" << QStringList{"N1", "E1", "N0"} << "E";
        QTest::newRow("order does not matter") << "" << QStringList{"C1", "I1", "N1"} << "NCI";
        // A code of one character has no second character to be 0, so "D" enables as well.
        QTest::newRow("any second character but 0 enables") << "" << QStringList{"Nx", "D"} << "ND";
        // The letters are case sensitive: "n0" leaves N on. An empty code is skipped without harm.
        QTest::newRow("a code naming no button does nothing") << "NS" << QStringList{"X0", "Z1", "", "n0"} << "NS";
    }
    void onoffcmd()
    {
        QFETCH(QString, before);
        QFETCH(QStringList, codes);
        QFETCH(QString, after);
        QCOMPARE(lettersOf(applyOnoffcmd(menuOf(before), codes)), after);
    }

    // Letters: T first, B previous, N next, E last, W the browse button.
    void onoffpor_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("after");
        // Codes ending in 0 do not touch W, so it keeps its earlier state here and in the next
        // row.
        QTest::newRow("all four off leave browse on") << "TBNEW" << QStringList{"T0", "B0", "N0", "E0"} << "W";
        QTest::newRow("all four off leave browse off") << "TBNE" << QStringList{"T0", "B0", "N0", "E0"} << "";
        QTest::newRow("an enabling code turns browse on") << "" << QStringList{"N1"} << "NW";
        // W comes on with T1 and the later N0 and E0 do not take it away again.
        QTest::newRow("after deleting the last row") << "" << QStringList{"T1", "B1", "N0", "E0"} << "TBW";
        QTest::newRow("ALL") << "" << QStringList{"ALL"} << "TBNEW";
        // Digits 1 to 3 stand for T, B and N. 31 finds N and W already on, so the result is the
        // start without T and B.
        QTest::newRow("digits") << "TBNEW" << QStringList{"10", "20", "31"} << "NEW";
    }
    void onoffpor()
    {
        QFETCH(QString, before);
        QFETCH(QStringList, codes);
        QFETCH(QString, after);
        QCOMPARE(lettersOf(applyOnoffpor(pointerOf(before), codes)), after);
    }

    // Each value of lopmode sets the four moves outright, while W stays as it was: on in the first
    // row, off in the second and third.
    void onoffbtn_data()
    {
        QTest::addColumn<int>("lopmode");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("at the first record") << 1 << "TBW" << "NEW";
        QTest::newRow("at the last record") << 2 << "NE" << "TB";
        QTest::newRow("between") << 3 << "" << "TBNE";
        QTest::newRow("any other value changes nothing") << 0 << "TN" << "TN";
    }
    void onoffbtn()
    {
        QFETCH(int, lopmode);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QCOMPARE(lettersOf(applyOnoffbtn(pointerOf(before), lopmode)), after);
    }

    void modes_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("flags"); // pnewflag, pupdmode: 1, 0 or - (unchanged); then pnowpos
        QTest::newRow("new") << int(MenuStep::New) << 1 << "11set";
        QTest::newRow("query") << int(MenuStep::Query) << 2 << "00set";
        QTest::newRow("edit") << int(MenuStep::Edit) << 3 << "01set";
        QTest::newRow("delete under way") << int(MenuStep::Delete) << 4 << "00set";
        // Two dashes with no "set" after them: this step changes the mode and leaves both flags
        // and the position alone.
        QTest::newRow("delete done") << int(MenuStep::DeleteDone) << 2 << "--";
        // Both flags are cleared, but unlike a query the step does not set pnowpos.
        QTest::newRow("save done or failed") << int(MenuStep::SaveDone) << 2 << "00";
        QTest::newRow("undo under way") << int(MenuStep::Undo) << 7 << "--";
        QTest::newRow("undo done") << int(MenuStep::UndoDone) << 2 << "--";
    }
    void modes()
    {
        QFETCH(int, step);
        QFETCH(int, mode);
        QFETCH(QString, flags);
        const ModeChange m = modeChange(MenuStep(step));
        // An empty optional becomes "-", which tells a step that leaves a flag alone from one that
        // sets it to false.
        auto flag = [](const std::optional<bool>& f) { return f ? QString(*f ? u'1' : u'0') : QStringLiteral("-"); };
        QCOMPARE(m.pcondflag, mode);
        QCOMPARE(flag(m.pnewflag) + flag(m.pupdmode) + (m.setsNowpos ? QStringLiteral("set") : QString()), flags);
    }

    // Entry i of the array gives character i of the code, counted from the left, with 1 for true
    // and 0 for false. A false entry 1 therefore gives 10111111111.
    void failureCode()
    {
        std::array<bool, 11> w;
        w.fill(true);
        w[1] = false;
        QCOMPARE(saveFailureCode(w), QStringLiteral("10111111111"));
        // Filled again because entry 1 is still false from the first case and would put a second 0
        // in the code.
        w.fill(true);
        w[0] = false;
        QCOMPARE(saveFailureCode(w), QStringLiteral("01111111111"));
    }

    // Column c is ruled by character c - 1 of the mask, as columns count from 1. In "x 0" the x
    // allows column 1, the blank allows column 2 and the 0 locks column 3; columns 4 to 6 lie past
    // the end and stay editable.
    void mask_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("editable"); // columns 1 to 6
        QTest::newRow("0 makes a column read-only") << "11101" << "111011";
        QTest::newRow("a shorter mask leaves later columns editable") << "00" << "001111";
        QTest::newRow("any other character allows") << "x 0" << "110111";
        QTest::newRow("empty mask") << "" << "111111";
    }
    void mask()
    {
        QFETCH(QString, mask);
        QFETCH(QString, editable);
        QString got;
        for (int c = 1; c <= 6; ++c)
            got += maskAllows(mask, c) ? u'1' : u'0';
        QCOMPARE(got, editable);
    }

    // Both results are cut, not rounded: 2 of 3 is 66.67 and gives 66. The text is always five
    // characters in these rows, the number padded on the left to four places before the percent
    // sign.
    void progress_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("k");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("bar");
        QTest::addColumn<QString>("text");
        QTest::newRow("1 of 3") << 100 << 1 << 3 << 33 << "  33%";
        QTest::newRow("2 of 3") << 100 << 2 << 3 << 66 << "  66%";
        QTest::newRow("3 of 3: the full width") << 100 << 3 << 3 << 100 << " 100%";
        // The bar and the text are worked out separately: 250 * 1 / 7 is 35.7, cut to 35, while
        // the percentage is 100 / 7, cut to 14.
        QTest::newRow("a wider bar") << 250 << 1 << 7 << 35 << "  14%";
    }
    void progress()
    {
        QFETCH(int, width);
        QFETCH(int, k);
        QFETCH(int, n);
        QFETCH(int, bar);
        QFETCH(QString, text);
        QCOMPARE(progressWidth(width, k, n), bar);
        QCOMPARE(progressText(k, n), text);
    }

    void box_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("command");
        QTest::newRow("a command") << "@_xTitle = 'A'" << int(MaintenanceBox::Command) << "" << "_xTitle = 'A'";
        QTest::newRow("@QUIT") << "@QUIT" << int(MaintenanceBox::Quit) << "" << "QUIT";
        // QUIT is recognised in either case, and the command keeps the case that was typed.
        QTest::newRow("@quit in lower case") << "@quit" << int(MaintenanceBox::Quit) << "" << "quit";
        QTest::newRow("ZAP") << "ZAP" << int(MaintenanceBox::Zap) << "" << "";
        // Unlike @QUIT, the word ZAP must be in capitals; otherwise the text counts as plain.
        QTest::newRow("zap in lower case is nothing") << "zap" << int(MaintenanceBox::Plain) << "" << "";
        QTest::newRow("DEMO") << "DEMO" << int(MaintenanceBox::Demo) << "" << "";
        // The table is what stands between # and @, the command what follows the @.
        QTest::newRow("a table's command") << "#SALES@x = 1" << int(MaintenanceBox::TableCommand) << "SALES" << "x = 1";
        QTest::newRow("# without @") << "#SALES" << int(MaintenanceBox::Plain) << "" << "";
        QTest::newRow("the default") << "BAK\\" << int(MaintenanceBox::Plain) << "" << "";
    }
    void box()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(QString, table);
        QFETCH(QString, command);
        // The blanks put around the text must not reach the result: without trimming, the leading
        // ones would hide the @ or # and the trailing ones would end up in the command.
        const MaintenanceBox b = parseMaintenanceBox(QStringLiteral("  ") + text + QStringLiteral("   "));
        QCOMPARE(int(b.kind), kind);
        QCOMPARE(b.table, table);
        QCOMPARE(b.command, command);
    }

    void touch_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("modes"); // the modes of 1, 2, 3, 4, 7 in which a click passes
        QTest::newRow("first") << int(TouchButton::Top) << "2";
        QTest::newRow("new") << int(TouchButton::New) << "2";
        QTest::newRow("close") << int(TouchButton::Close) << "2";
        QTest::newRow("save") << int(TouchButton::Save) << "13";
        QTest::newRow("undo") << int(TouchButton::Undo) << "13";
        // Adjust passes in all five modes, browse below in none of them.
        QTest::newRow("adjust") << int(TouchButton::Adjust) << "12347";
        QTest::newRow("browse") << int(TouchButton::Browse) << "";
    }
    void touch()
    {
        QFETCH(int, button);
        QFETCH(QString, modes);
        QString got;
        // The modes are tried in rising order, so the collected digits can be compared directly
        // with the column.
        for (int m : {1, 2, 3, 4, 7})
            if (touchAllowed(TouchButton(button), m))
                got += QString::number(m);
        QCOMPARE(got, modes);
        // These three checks do not depend on the row. With false the file name gets an "f" before
        // the extension, with true it is the bare picture name.
        QCOMPARE(pictureFile(pictureName(TouchButton::Top), false), QStringLiteral("topbtnf.jpg"));
        QCOMPARE(pictureFile(pictureName(TouchButton::Undo), true), QStringLiteral("abortbtn.jpg"));
        QCOMPARE(touchName(TouchButton::Save), QStringLiteral("isavebtn"));
    }
};

// The guiless main needs no window system. The moc file has to be included after the class,
// because a Q_OBJECT class defined in a .cpp file gets its meta-object code that way.
QTEST_GUILESS_MAIN(TestRecordCodes)
#include "tst_recordcodes.moc"
