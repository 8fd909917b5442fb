// tests/dialogs/tst_kvkeyboard.cpp: the on-screen keyboard: its keys and rules, the dictionary
// look-up, the shipped dictionary, and the window as a caller and a user meet it
#include "keyboardfixture.h"

#include "dialogs/keyboardforms.h"
#include "dialogs/keyboardlayout.h"
#include "dialogs/keyboardstate.h"
#include "dialogs/keyfield.h"
#include "dialogs/kvkeyboard.h"
#include "dialogs/touchkeyboard.h"
#include "dialogs/wordsetsearch.h"

#include "framework/form.h"
#include "framework/getkey.h"
#include "framework/stextbox.h"
#include "framework/stdforms.h"
#include "framework/touch.h"

#include "platform/db/big5.h"
#include "platform/db/cursor.h"

#include <QApplication>
#include <QProcess>
#include <QSet>
#include <QTimer>

using namespace kv::dialogs;
using kv::db::Value;

Q_DECLARE_METATYPE(kv::dialogs::KeyLayout)

namespace {

// The seventeen words read ㄅㄚ (any tone), in Big5 order, and the rows around them that the
// matching rule must tell apart.
const char16_t* const kBa[] = {u"八", u"巴", u"叭", u"扒", u"吧", u"把", u"拔", u"爸", u"芭",
                               u"疤", u"捌", u"笆", u"跋", u"鈸", u"靶", u"罷", u"霸"};

void addWords(kv::db::DataSession& s)
{
    const QStringList tones = {"", "", "", "", "˙", "ˇ", "ˊ", "ˋ", "", "", "", "", "ˊ", "ˊ", "ˇ", "ˋ", "ˋ"};
    QList<QStringList> rows;
    // Stored out of order, so that only the look-up's own order can put them in place.
    for (int i = 16; i >= 0; --i)
        rows << QStringList{QString::fromUtf16(kBa[i]), "ㄅ", "ㄚ", tones[i]};
    rows << QStringList{"波", "ㄅ", "ㄛ", ""} << QStringList{"怕", "ㄆ", "ㄚ", "ˋ"}
         << QStringList{"ㄅ", "ㄅ", "", ""}       // a blank s2 matches no symbol
         << QStringList{"冰", "ㄅㄧ", "ㄥ", ""}    // s1 holds more after its first symbol
         << QStringList{"空", "", "", ""};
    for (const QStringList& r : rows) {
        QString e;
        QCOMPARE(s.exec("INSERT INTO wordset(wdname, s1, s2, s3) VALUES(?, ?, ?, ?)",
                        {Value::text(r[0]), Value::text(r[1]), Value::text(r[2]), Value::text(r[3])}, &e),
                 1);
    }
}

QString joined(const QStringList& words)
{
    QStringList trimmed;
    for (const QString& w : words)
        trimmed << w.trimmed();
    return trimmed.join(QString());
}

// What a table holds, row by row, to tell that nothing changed it.
QString contents(kv::db::DataSession& s, const QString& table)
{
    QString out;
    kv::db::Query q(s, QStringLiteral("SELECT * FROM %1 ORDER BY _recno").arg(table));
    while (q.next()) {
        for (int c = 0; c < q.columnCount(); ++c)
            out += q.value(c).toText() + u'|';
        out += u'\n';
    }
    return out;
}

kvkeyboard* openKeyboard()
{
    auto* form = qobject_cast<kv::framework::Form*>(QApplication::activeModalWidget());
    return form ? qobject_cast<kvkeyboard*>(form->formSet()) : nullptr;
}

// Runs `play` on the keyboard once it shows, then closes it as a user would not (so that a
// test never waits) when `play` left it open.
void whenOpen(std::function<void(kvkeyboard&)> play)
{
    QTimer::singleShot(0, [play] {
        kvkeyboard* kb = openKeyboard();
        if (!kb) {
            qWarning("no keyboard is open");
            if (QWidget* w = QApplication::activeModalWidget())
                w->close();
            return;
        }
        play(*kb);
        if (!kb->released())
            kb->release();
    });
}

// A click on key `n` of the layout shown, on its area.
void press(kvkeyboard& kb, int n)
{
    KeyArea* area = kb.field(kb.state().layout())->area(n);
    QVERIFY2(area, qPrintable(QStringLiteral("no key %1").arg(n)));
    area->click();
}

void press(kvkeyboard& kb, const QList<int>& keys)
{
    for (int n : keys)
        press(kb, n);
}

QString candidates(const kvkeyboard& kb)
{
    return joined(kb.state().phonetic().candidates());
}

// The words of the grid's rows as the view holds them, one text per row.
QStringList gridRows(kvkeyboard& kb)
{
    QStringList rows;
    kv::framework::CursorTableModel* m = kb.grid()->model();
    for (int r = 0; m && r < m->rowCount(); ++r) {
        QString row;
        for (int c = 0; c < 8; ++c)
            row += m->value(r, c).toText().trimmed();
        rows << row;
    }
    return rows;
}

} // namespace

class TestKvkeyboard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // No installation names a touch keyboard unless a test does.
        setTouchKeyboardConfig({});
    }

    // --- the key table, without a window -----------------------------------------------------

    void keys_data()
    {
        QTest::addColumn<KeyLayout>("layout");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("text");
        const int type = int(KeyAction::Type), phonetic = int(KeyAction::Phonetic);
        QTest::newRow("upper Q") << KeyLayout::Upper << 17 << type << "Q";
        QTest::newRow("lower q") << KeyLayout::Lower << 17 << type << "q";
        QTest::newRow("closing quote, not apostrophe") << KeyLayout::Upper << 41 << type << "\u2019";
        QTest::newRow("symbols vertical bar") << KeyLayout::Symbols << 21 << type << "|";
        QTest::newRow("symbols backslash") << KeyLayout::Symbols << 22 << type << "\\";
        QTest::newRow("symbols .tw") << KeyLayout::Symbols << 62 << type << ".tw";
        QTest::newRow("symbols 57 does nothing") << KeyLayout::Symbols << 57 << int(KeyAction::None) << "";
        QTest::newRow("phonetic ㄅ") << KeyLayout::Phonetic << 4 << phonetic << "ㄅ";
        QTest::newRow("phonetic tone ˇ") << KeyLayout::Phonetic << 6 << phonetic << "ˇ";
        QTest::newRow("phonetic ㄥ") << KeyLayout::Phonetic << 53 << phonetic << "ㄥ";
        QTest::newRow("phonetic types 8") << KeyLayout::Phonetic << 27 << type << "8";
        QTest::newRow("phonetic types colon") << KeyLayout::Phonetic << 41 << type << ":";
        QTest::newRow("phonetic 62 clears its input") << KeyLayout::Phonetic << 62 << int(KeyAction::ClearPhonetic) << "";
        QTest::newRow("candidate 5") << KeyLayout::Phonetic << 67 << int(KeyAction::Candidate) << "";
        QTest::newRow("grid") << KeyLayout::Phonetic << 68 << int(KeyAction::CandidateGrid) << "";
        QTest::newRow("no key 63 on Latin") << KeyLayout::Upper << 63 << int(KeyAction::None) << "";
        QTest::newRow("touch keyboard") << KeyLayout::Lower << 43 << int(KeyAction::TouchKeyboard) << "";
    }
    void keys()
    {
        QFETCH(KeyLayout, layout);
        QFETCH(int, key);
        QFETCH(int, action);
        QFETCH(QString, text);
        const Key k = keyOf(layout, key);
        QCOMPARE(int(k.action), action);
        QCOMPARE(k.text, text);
    }

    // The phonetic layout hands on the 37 symbols and four tone marks, each from one key, from
    // exactly keys 4 to 14, 17 to 26, 31 to 40 and 44 to 53; every key of every layout has a
    // place on its field.
    void phoneticKeysAndPlaces()
    {
        QSet<QString> symbols;
        QList<int> numbers;
        for (int n = 1; n <= 68; ++n)
            if (const Key k = keyOf(KeyLayout::Phonetic, n); k.action == KeyAction::Phonetic) {
                symbols.insert(k.text);
                numbers << n;
            }
        QCOMPARE(symbols.size(), 41);
        QList<int> expected;
        for (const auto& [from, to] : {std::pair{4, 14}, {17, 26}, {31, 40}, {44, 53}})
            for (int n = from; n <= to; ++n)
                expected << n;
        QCOMPARE(numbers, expected);
        for (int n = 1; n <= 62; ++n)
            QVERIFY2(!keyPlace(n).isEmpty(), qPrintable(QString::number(n)));
    }

    void switches_data()
    {
        QTest::addColumn<KeyLayout>("layout");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("target"); // -1 no switch
        QTest::addColumn<bool>("focus");
        QTest::addColumn<int>("width"); // 0 kept
        const int upper = int(KeyLayout::Upper), lower = int(KeyLayout::Lower), symbols = int(KeyLayout::Symbols),
                  phonetic = int(KeyLayout::Phonetic);
        QTest::newRow("upper 54 keeps the width") << KeyLayout::Upper << 54 << symbols << true << 0;
        QTest::newRow("upper 58 keeps the width") << KeyLayout::Upper << 58 << symbols << true << 0;
        QTest::newRow("lower 54 sets 794") << KeyLayout::Lower << 54 << symbols << true << 794;
        QTest::newRow("upper 55 to phonetic") << KeyLayout::Upper << 55 << phonetic << true << 429;
        QTest::newRow("lower 57 to phonetic") << KeyLayout::Lower << 57 << phonetic << true << 429;
        QTest::newRow("upper 62 only the case") << KeyLayout::Upper << 62 << lower << false << 0;
        QTest::newRow("lower 62 only the case") << KeyLayout::Lower << 62 << upper << false << 0;
        QTest::newRow("symbols 54 to upper") << KeyLayout::Symbols << 54 << upper << true << 794;
        QTest::newRow("symbols 58 to phonetic") << KeyLayout::Symbols << 58 << phonetic << true << 429;
        QTest::newRow("symbols 59 to upper") << KeyLayout::Symbols << 59 << upper << true << 794;
        QTest::newRow("symbols 57 no switch") << KeyLayout::Symbols << 57 << -1 << false << 0;
        QTest::newRow("phonetic 55 to upper") << KeyLayout::Phonetic << 55 << upper << true << 794;
        QTest::newRow("phonetic 58 to symbols") << KeyLayout::Phonetic << 58 << symbols << true << 794;
        QTest::newRow("phonetic 62 no switch") << KeyLayout::Phonetic << 62 << -1 << false << 0;
    }
    void switches()
    {
        QFETCH(KeyLayout, layout);
        QFETCH(int, key);
        QFETCH(int, target);
        QFETCH(bool, focus);
        QFETCH(int, width);
        const std::optional<KeyLayout> to = switchTarget(layout, key);
        QCOMPARE(to ? int(*to) : -1, target);
        const SwitchRule rule = switchRule(layout, key);
        QCOMPARE(rule.focusAndCursorToEnd, focus);
        QCOMPARE(rule.editWidth.value_or(0), width);
    }

    void startAndResult_data()
    {
        QTest::addColumn<Value>("given");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Value>("result");
        QTest::newRow("text trimmed") << Value::text("  abc  ") << "abc" << " Q " << Value::text("Q");
        QTest::newRow("number rounded") << Value::number(12.6, 1) << "13" << "13" << Value::number(13);
        QTest::newRow("half away from zero") << Value::number(-2.5, 1) << "-3" << "-3" << Value::number(-3);
        QTest::newRow("zero starts empty") << Value::number(0, 2) << "" << "" << Value::number(0);
        QTest::newRow("number from the leading digits") << Value::integer(7) << "7" << " 12.5kg" << Value::number(12.5, 1);
        QTest::newRow("no number is 0") << Value::integer(7) << "7" << "abc" << Value::number(0);
        QTest::newRow("date round trip") << Value::date(QDate(2024, 5, 1)) << "2024.05.01" << "2024.05.01"
                                         << Value::date(QDate(2024, 5, 1));
        QTest::newRow("empty date") << Value::date(QDate()) << "" << "" << Value::date(QDate());
        QTest::newRow("no date is the empty date") << Value::date(QDate(2024, 5, 1)) << "2024.05.01" << "ABC"
                                                   << Value::date(QDate());
    }
    void startAndResult()
    {
        QFETCH(Value, given);
        QFETCH(QString, start);
        QFETCH(QString, typed);
        QFETCH(Value, result);
        kvtest::KeyboardFixture f;
        QCOMPARE(keyboardStartText(given), start);
        QCOMPARE(keyboardResult(keyboardValueType(given), typed), result);
    }

    // The phonetic input over a dictionary that answers with the slots it was asked for: a
    // fifth symbol only joins the line; picking a candidate clears the input; the grid opens
    // only on symbols and keeps its list while open.
    void phoneticInput()
    {
        QList<PhoneticSlots> asked;
        KeyboardState s([&](const PhoneticSlots& symbols, int limit) {
            asked << symbols;
            return limit == 0 ? QStringList{"全", "部"} : QStringList{"甲", "乙"};
        });
        s.press(55);
        QCOMPARE(s.layout(), KeyLayout::Phonetic);
        QVERIFY(s.press(68).op == EditOp::None);
        QVERIFY(!s.gridOpen());
        QVERIFY(asked.isEmpty());
        for (int key : {4, 11, 6, 12, 13}) // ㄅ ㄚ ˇ ㄞ, then ㄢ past the four slots
            QVERIFY(s.press(key).op == EditOp::None);
        QCOMPARE(s.phonetic().line(), QStringLiteral("ㄅㄚˇㄞㄢ"));
        QVERIFY(s.phonetic().phoneticSlots() == (PhoneticSlots{"ㄅ", "ㄚ", "ˇ", "ㄞ"}));
        QCOMPARE(asked.size(), 5);
        QVERIFY(asked[4] == asked[3]);
        QCOMPARE(s.phonetic().candidates(), (QStringList{"甲", "乙", "", "", ""}));

        QVERIFY(s.press(68).op == EditOp::None && s.gridOpen());
        QCOMPARE(s.gridWords(), (QStringList{"全", "部"}));
        const KeyEffect picked = s.press(64);
        QVERIFY(picked.op == EditOp::Type);
        QCOMPARE(picked.text, QStringLiteral("乙"));
        QVERIFY(s.phonetic().allFree());
        QCOMPARE(s.phonetic().line(), QString());
        // The open grid stays open with its list.
        QVERIFY(s.gridOpen());
        QCOMPARE(s.gridWords(), (QStringList{"全", "部"}));
        const int fills = s.gridFills();
        s.press(68);
        QVERIFY(!s.gridOpen());
        QCOMPARE(s.gridFills(), fills);
        // An empty candidate types nothing and still clears.
        s.press(4);
        const KeyEffect empty = s.press(67);
        QCOMPARE(empty.text, QString());
        QVERIFY(s.phonetic().allFree());
    }

    // --- the dictionary ----------------------------------------------------------------------

    void matches_data()
    {
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("words");
        QTest::newRow("ㄅ: s1 begins with it") << QStringList{"ㄅ"} << 0 << "ㄅ八巴叭扒冰吧把拔波爸芭疤捌笆跋鈸靶罷霸";
        QTest::newRow("ㄅㄚ, first five in Big5 order") << QStringList{"ㄅ", "ㄚ"} << 5 << "八巴叭扒吧";
        QTest::newRow("ㄅㄚ, every match") << QStringList{"ㄅ", "ㄚ"} << 0 << "八巴叭扒吧把拔爸芭疤捌笆跋鈸靶罷霸";
        QTest::newRow("with the tone") << QStringList{"ㄅ", "ㄚ", "ˋ"} << 0 << "爸罷霸";
        QTest::newRow("a free slot imposes nothing") << QStringList{"", "ㄚ"} << 0 << "八巴叭扒吧把怕拔爸芭疤捌笆跋鈸靶罷霸";
        QTest::newRow("no match") << QStringList{"ㄇ"} << 5 << "";
    }
    void matches()
    {
        QFETCH(QStringList, taken);
        QFETCH(int, limit);
        QFETCH(QString, words);
        kvtest::KeyboardFixture f;
        addWords(*f.session);
        PhoneticSlots symbols;
        for (qsizetype i = 0; i < taken.size(); ++i)
            symbols[size_t(i)] = taken[i];
        QString error;
        QCOMPARE(joined(wordsetMatches(*f.session, symbols, limit, &error)), words);
        QCOMPARE(error, QString());
    }

    // Seventeen words make rows of 8, 8 and 1 in the view; wordset8 keeps its own rows.
    void gridFilling()
    {
        kvtest::KeyboardFixture f;
        addWords(*f.session);
        QString e;
        QCOMPARE(f.session->exec("INSERT INTO wordset8(wdname1, line_no) VALUES('stored', 1)", {}, &e), 1);
        const QString before = contents(*f.session, "wordset8");
        kv::db::ViewOptions o;
        o.buffering = kv::db::Buffering::Table;
        kv::db::Cursor* view = f.session->openView("wordset8_tv", {}, o, &e);
        QVERIFY2(view, qPrintable(e));
        const QStringList words = wordsetMatches(*f.session, {"ㄅ", "ㄚ"}, 0);
        QVERIFY2(fillGrid(*view, words, &e), qPrintable(e));
        QVERIFY2(fillGrid(*view, words, &e), qPrintable(e)); // filled again, not added to
        QCOMPARE(view->recCount(), 3);
        QStringList rows;
        for (view->goTop(); !view->eof(); view->skip()) {
            QString row;
            for (int k = 1; k <= 8; ++k)
                row += view->field(QStringLiteral("wdname%1").arg(k)).toText().trimmed();
            rows << row;
            QCOMPARE(view->field(QStringLiteral("line_no")).toInt(), 0);
        }
        QCOMPARE(rows, (QStringList{"八巴叭扒吧把拔爸", "芭疤捌笆跋鈸靶罷", "霸"}));
        view->tableUpdate(true, true);
        f.session->close("wordset8_tv");
        QCOMPARE(contents(*f.session, "wordset8"), before);
    }

    // The dictionary the build generates: 八 under ㄅ ㄚ (first tone, no mark), every word one
    // Big5 character, every reading one to three symbols and perhaps a tone mark last.
    void generatedDictionary()
    {
        QFile file(qEnvironmentVariable("KV_BINARY_DIR") + QStringLiteral("/schema/wordset.txt"));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const QString tones = QStringLiteral("ˊˇˋ˙");
        QSet<QString> symbols;
        for (int n = 1; n <= 68; ++n)
            if (const Key k = keyOf(KeyLayout::Phonetic, n); k.action == KeyAction::Phonetic)
                symbols.insert(k.text);
        QSet<QString> readingsOfBa;
        int rows = 0;
        for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
            if (line.startsWith(u'#'))
                continue;
            ++rows;
            const QStringList f = line.split(u'\t');
            QVERIFY2(f.size() >= 2 && f.size() <= 5, qPrintable(line));
            const QString word = f[0];
            QVERIFY2(word.size() == 1 && word[0].unicode() >= 0x80 && kv::db::toBig5(word) != "?", qPrintable(line));
            for (qsizetype i = 1; i < f.size(); ++i) {
                QVERIFY2(symbols.contains(f[i]), qPrintable(line));
                QVERIFY2(!tones.contains(f[i]) || i == f.size() - 1, qPrintable(line));
            }
            if (word == u"八")
                readingsOfBa.insert(f.mid(1).join(u' '));
        }
        QVERIFY(readingsOfBa.contains(QStringLiteral("ㄅ ㄚ")));
        QVERIFY2(rows > 10000, qPrintable(QString::number(rows)));
    }

    // --- the window --------------------------------------------------------------------------

    void results_data()
    {
        QTest::addColumn<QVariant>("given");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<Value>("answer");
        QTest::newRow("typing replaces the selection") << QVariant("abc  ") << "abc" << QList<int>{17, 42}
                                                       << Value::text("Q");
        QTest::newRow("0 shows empty, gives 0") << QVariant(0.0) << "" << QList<int>{42} << Value::number(0);
        QTest::newRow("12.6 gives 13") << QVariant(12.6) << "13" << QList<int>{42} << Value::number(13);
        QTest::newRow("date round trip") << QVariant(QDate(2024, 5, 1)) << "2024.05.01" << QList<int>{42}
                                         << Value::date(QDate(2024, 5, 1));
        QTest::newRow("clear, then the empty date") << QVariant(QDate(2024, 5, 1)) << "2024.05.01" << QList<int>{30, 42}
                                                    << Value::date(QDate());
        QTest::newRow("letters, then the empty date") << QVariant(QDate(2024, 5, 1)) << "2024.05.01"
                                                      << QList<int>{31, 32, 42} << Value::date(QDate());
        QTest::newRow("backspace and cursor") << QVariant("abc") << "abc" << QList<int>{61, 60, 3, 42}
                                              << Value::text("ac");
        QTest::newRow("space and lower case") << QVariant("x") << "x" << QList<int>{62, 17, 56, 62, 17, 42}
                                              << Value::text("q Q");
        QTest::newRow("close empties text") << QVariant("abc") << "abc" << QList<int>{17, 2} << Value::text("");
        QTest::newRow("close gives 0") << QVariant(12.0) << "12" << QList<int>{2} << Value::number(0);
        QTest::newRow("close gives the empty date") << QVariant(QDate(2024, 5, 1)) << "2024.05.01" << QList<int>{2}
                                                    << Value::date(QDate());
    }
    // The caller's `lcRetvalue` after the keys, in the type of the value passed in.
    void results()
    {
        QFETCH(QVariant, given);
        QFETCH(QString, shown);
        QFETCH(QList<int>, keys);
        QFETCH(Value, answer);
        kvtest::KeyboardFixture f;
        kv::runtime::globals().declare("lcRetvalue", Value::text("before"));
        QString seen, selected;
        bool closed = false;
        whenOpen([&](kvkeyboard& kb) {
            seen = kb.editLine()->text();
            selected = kb.editLine()->selectedText();
            press(kb, keys);
            closed = kb.released();
        });
        kvkeyboard kb;
        kb.run({given});
        QVERIFY(closed);
        QCOMPARE(seen, shown);
        QCOMPARE(selected, shown);
        QCOMPARE(kv::runtime::globals().value("lcRetvalue"), answer);
    }

    // The first switch to the phonetic layout puts the cursor at the end, so a picked word
    // joins the text; the layouts, the width and the phonetic input through switches.
    void phoneticWindow()
    {
        kvtest::KeyboardFixture f;
        addWords(*f.session);
        kv::runtime::globals().declare("lcRetvalue", Value::text(""));
        whenOpen([&](kvkeyboard& kb) {
            QCOMPARE(kb.editLine()->width(), 794);
            press(kb, 55);
            QCOMPARE(kb.state().layout(), KeyLayout::Phonetic);
            QVERIFY(kb.field(KeyLayout::Phonetic)->isVisible() && !kb.field(KeyLayout::Upper)->isVisible());
            QCOMPARE(kb.editLine()->width(), 429);
            press(kb, {4, 11});
            QCOMPARE(candidates(kb), QStringLiteral("八巴叭扒吧"));
            QCOMPARE(kb.prop("ps2").toString(), QStringLiteral("ㄚ"));
            QCOMPARE(kb.prop("ps3").toString(), QString());
            QCOMPARE(kb.prop("pvaluetype").toString(), QStringLiteral("C"));
            auto* line = kb.field(KeyLayout::Phonetic)->findChild<kv::framework::stextbox*>("Stextbox1");
            QCOMPARE(line->text(), QStringLiteral("ㄅㄚ"));
            QCOMPARE(kb.field(KeyLayout::Phonetic)->findChild<kv::framework::stextbox*>("txWord3")->text(),
                     QStringLiteral("叭"));
            // Away and back: the same symbols and candidates.
            press(kb, 58);
            QCOMPARE(kb.editLine()->width(), 794);
            press(kb, 58);
            QCOMPARE(candidates(kb), QStringLiteral("八巴叭扒吧"));
            QCOMPARE(line->text(), QStringLiteral("ㄅㄚ"));
            // Clear (30) empties the edit line and keeps the phonetic input ...
            press(kb, 30);
            QCOMPARE(kb.editLine()->text(), QString());
            QCOMPARE(candidates(kb), QStringLiteral("八巴叭扒吧"));
            press(kb, {27, 64}); // "8", then 巴
            QCOMPARE(kb.editLine()->text(), QStringLiteral("8巴"));
            QCOMPARE(line->text(), QString());
            // ... 62 empties the phonetic input and keeps the edit line.
            press(kb, {4, 62});
            QCOMPARE(line->text(), QString());
            QCOMPARE(candidates(kb), QString());
            QCOMPARE(kb.editLine()->text(), QStringLiteral("8巴"));
            press(kb, 42);
        });
        kvkeyboard kb;
        kb.run({QStringLiteral("AB")});
        QCOMPARE(kv::runtime::globals().value("lcRetvalue"), Value::text("8巴"));

        whenOpen([&](kvkeyboard& kb) {
            press(kb, {55, 4, 11, 63, 42});
        });
        kvkeyboard again;
        again.run({QStringLiteral("AB")});
        QCOMPARE(kv::runtime::globals().value("lcRetvalue"), Value::text("AB八"));
    }

    // The candidate grid over seventeen matches: rows of 8, 8 and 1; a word clicked is typed;
    // an empty cell types nothing, clears and closes; symbols typed while it is open change
    // the candidates, not the grid; neither dictionary table changes.
    void candidateGrid()
    {
        kvtest::KeyboardFixture f;
        addWords(*f.session);
        QString e;
        QCOMPARE(f.session->exec("INSERT INTO wordset8(wdname1, line_no) VALUES('stored', 1)", {}, &e), 1);
        const QString wordset = contents(*f.session, "wordset"), wordset8 = contents(*f.session, "wordset8");
        kv::runtime::globals().declare("lcRetvalue", Value::text(""));
        whenOpen([&](kvkeyboard& kb) {
            press(kb, 55);
            press(kb, 68); // nothing typed: nothing opens
            QVERIFY(!kb.grid()->isVisible());
            press(kb, {4, 11, 68});
            QVERIFY(kb.grid()->isVisible());
            QVERIFY(kb.field(KeyLayout::Phonetic)->findChild<QWidget*>("Image1")->isVisible());
            QCOMPARE(gridRows(kb), (QStringList{"八巴叭扒吧把拔爸", "芭疤捌笆跋鈸靶罷", "霸"}));
            QCOMPARE(kb.grid()->activeRow(), 0);
            kb.grid()->findChild<QAbstractButton*>("Image6")->click();
            QCOMPARE(kb.grid()->activeRow(), 2);
            kb.grid()->findChild<QAbstractButton*>("Image5")->click();
            QCOMPARE(kb.grid()->activeRow(), 0);
            // A candidate picked leaves the grid open with its list; new symbols too.
            press(kb, 65);
            QCOMPARE(kb.editLine()->text(), QStringLiteral("叭"));
            press(kb, {4, 12});
            QCOMPARE(candidates(kb), QString());
            QVERIFY(kb.grid()->isVisible());
            QCOMPARE(gridRows(kb).size(), 3);
            emit kb.grid()->cellClicked(1, 2);
            QCOMPARE(kb.editLine()->text(), QStringLiteral("叭捌"));
            QVERIFY(!kb.grid()->isVisible());
            QVERIFY(kb.state().phonetic().allFree());
            // Open again; an empty cell of the last row.
            press(kb, {4, 11, 68});
            press(kb, 68);
            QVERIFY(!kb.grid()->isVisible());
            QCOMPARE(candidates(kb), QStringLiteral("八巴叭扒吧"));
            press(kb, 68);
            emit kb.grid()->cellClicked(2, 5);
            QCOMPARE(kb.editLine()->text(), QStringLiteral("叭捌"));
            QVERIFY(!kb.grid()->isVisible());
            QCOMPARE(candidates(kb), QString());
            press(kb, 42);
        });
        kvkeyboard kb;
        kb.run({QString()});
        QCOMPARE(kv::runtime::globals().value("lcRetvalue"), Value::text("叭捌"));
        QVERIFY(!f.session->used("wordset8_tv"));
        QCOMPARE(contents(*f.session, "wordset"), wordset);
        QCOMPARE(contents(*f.session, "wordset8"), wordset8);
    }

    // The symbol layout: 57 does nothing, 62 types ".tw".
    void symbolKeys()
    {
        kvtest::KeyboardFixture f;
        kv::runtime::globals().declare("lcRetvalue", Value::text(""));
        whenOpen([&](kvkeyboard& kb) { press(kb, {54, 57, 62, 21, 22, 42}); });
        kvkeyboard kb;
        kb.run({QStringLiteral("www")});
        QCOMPARE(kv::runtime::globals().value("lcRetvalue"), Value::text("www.tw|\\"));
    }

    // Opened on a box that hides its characters, the edit line shows one "*" for each; the
    // text itself is unchanged.
    void hiddenText()
    {
        kvtest::KeyboardFixture f;
        f.ui().runRegisteredForms = true;
        registerKeyboardAndAdjust(kv::runtime::ui().forms());
        kv::framework::stdforms w(QStringLiteral("funsi"));
        auto* password = new kv::framework::getkey(w.form1());
        password->setObjectName(QStringLiteral("getkey2"));
        password->Text1()->setEchoMode(QLineEdit::Password);
        password->Text1()->setValue(Value::text(QStringLiteral("abc")));
        w.declareProp(QStringLiteral("pobjname"), QStringLiteral("form1.getkey2.text1"));
        QString shown;
        // The button is clicked while its window is open, as a user does.
        QTimer::singleShot(0, [&] {
            whenOpen([&](kvkeyboard& kb) {
                shown = kb.editLine()->displayText();
                press(kb, {62, 17, 42});
            });
            kv::framework::keyboardButton(w);
            w.release();
        });
        w.run();
        QCOMPARE(shown, QStringLiteral("***"));
        QCOMPARE(password->Text1()->value(), Value::text("q"));
    }

    // The touch window's keyboard button with the keyboard closed: the box holds the empty
    // value of its kind.
    void keyboardButtonClosed()
    {
        kvtest::KeyboardFixture f;
        f.ui().runRegisteredForms = true;
        registerKeyboardAndAdjust(kv::runtime::ui().forms());
        kv::framework::stdforms w(QStringLiteral("touchwin"));
        auto* field = new kv::framework::getkey(w.form1());
        field->setObjectName(QStringLiteral("getkey1"));
        field->Text1()->setValue(Value::number(12, 2));
        w.declareProp(QStringLiteral("pobjname"), QStringLiteral("form1.getkey1.text1"));
        whenOpen([&](kvkeyboard& kb) { press(kb, 2); });
        kv::framework::keyboardButton(w);
        QCOMPARE(f.ui().formsOpened(), QStringList{"kvkeyboard"});
        QCOMPARE(field->Text1()->value(), Value::number(0, 2));
    }

    // Key 43 without a touch keyboard named: the message, and the keyboard stays as it was.
    // With one named, it starts that program; kybclose ends it and no other process.
    void touchKeyboard()
    {
        kvtest::KeyboardFixture f;
        kv::runtime::globals().declare("lcRetvalue", Value::text(""));
        whenOpen([&](kvkeyboard& kb) {
            press(kb, 43);
            QVERIFY(!kb.released());
            QCOMPARE(kb.editLine()->text(), QStringLiteral("abc"));
            press(kb, 42);
        });
        kvkeyboard kb;
        kb.run({QStringLiteral("abc")});
        QCOMPARE(f.ui().messages(), QStringList{"S無法啟動WINDOWS鍵盤!"});
        QCOMPARE(kv::runtime::globals().value("lcRetvalue"), Value::text("abc"));

        QProcess other;
        other.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        QVERIFY(other.waitForStarted());
        setTouchKeyboardConfig({{QStringLiteral("sleep"), QStringLiteral("30")}});
        whenOpen([&](kvkeyboard& kb) { press(kb, {43, 43, 42}); });
        kvkeyboard started;
        started.run({QStringLiteral("abc")});
        QCOMPARE(f.ui().messages().size(), 1);
        QVERIFY(touchKeyboardRunning());
        registerKeyboardAndAdjust(kv::runtime::ui().forms());
        f.ui().runRegisteredForms = true;
        kv::runtime::doForm(QStringLiteral("kybclose"));
        QTRY_VERIFY(!touchKeyboardRunning());
        QCOMPARE(other.state(), QProcess::Running);
        other.kill();
        other.waitForFinished();
        setTouchKeyboardConfig({});
    }
};

QTEST_MAIN(TestKvkeyboard)
#include "tst_kvkeyboard.moc"
