// tests/employees/tst_addr.cpp: the sample address tree, the address pad's steps and the pad
// as a user works it, its level picker answered as the picker answers
#include "fixture.h"

#include "employees/addresspad.h"
#include "employees/getaddr.h"
#include "employees/pickwindow.h"

#include "dialogs/picturebutton.h"

#include "framework/stextbox.h"

#include "schema/addrfill.h"

#include "tests/support/driven.h"

#include "platform/db/big5.h"

#include <QToolButton>

using namespace kv::employees;
using kv::db::Value;
using kvtest::Driven;
using kvtest::EmployeeFolder;

namespace {

using Level = AddressPad::Level;

// The answer the level picker gives for the row of the scratch list named `name`; "NOSHOW"
// for "cancel", the blank answer for "".
QString pickerAnswer(kv::db::DataSession& s, const QString& name)
{
    if (name == u"cancel")
        return QStringLiteral("NOSHOW");
    // The list must already have been made in the same session. Without it the helper answers a
    // text of its own instead of reading through a null cursor.
    kv::db::Cursor* list = s.cursor(kScratchList);
    if (!list)
        return QStringLiteral("no list");
    // goTop is false on an empty list, so the body is then skipped. The first row of that name
    // decides the answer.
    for (bool more = list->goTop(); more; more = list->skip())
        if (list->field(u"name").toText() == name)
            return levelAnswer(name, list->field(u"serno").toText(), list->field(u"areano").toText());
    // A name the list lacks ends here just as "" does, so a misspelt step behaves like a blank
    // pick and shows up in the expected text.
    return levelAnswer(QString(), QString(), QString());
}

} // namespace

// Each test makes its own folder and databases, so no rows carry over and the tests can run in any
// order. The pad is tested first as a plain object and then inside its window.
class TestAddr : public QObject
{
    Q_OBJECT
private slots:
    // The shipped tree goes in once; a second fill leaves it; a line that is no row adds
    // nothing.
    void fill()
    {
        EmployeeFolder f;
        f.shippedAddresses();
        const QStringList counties = f.stored(QStringLiteral("SELECT name FROM addr WHERE fatherno = '' ORDER BY serno"));
        QCOMPARE(counties, (QStringList{"臺北市", "新竹縣"}));
        // Starting from -1 proves that the second fill itself wrote the 0.
        qint64 added = -1;
        QString e;
        QVERIFY(kv::schema::fillAddr(f.data(), f.source(QStringLiteral("install/addr.txt")), &added, &e));
        QCOMPARE(added, 0);

        // The second folder has an empty address table. From here on the current directory,
        // settings and message sink are those of g. It is destroyed before f, so the working
        // directory goes back step by step.
        EmployeeFolder g;
        QFile bad(g.path(QStringLiteral("bad.txt")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("000001\t\t臺北市\n000002\t000001\t名字太長太長太長太長太長\t100\n");
        bad.close();
        QVERIFY(!kv::schema::fillAddr(g.data(), bad.fileName(), &added, &e));
        QVERIFY2(e.contains(QStringLiteral("line 2")), qPrintable(e));
        QVERIFY(g.stored(QStringLiteral("SELECT serno FROM addr")).isEmpty());
    }

    void pad_data()
    {
        // "start" is the text before the first step. "messages" collects what refused steps told,
        // in order; a refusal does not end the row.
        QTest::addColumn<QString>("start");
        QTest::addColumn<QStringList>("steps"); // "c:<name>", "d:<name>", "p:<name>", "k:<char>"
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("county, district, place") << "" << QStringList{"c:臺北市", "d:中正區", "p:重慶南路一段"}
                                                 << "10045臺北市中正區重慶南路一段" << QStringList{};
        // The code takes five places in front of the address, so 106 is followed by two blanks.
        QTest::newRow("a three-digit code keeps its two blanks")
            << "" << QStringList{"c:臺北市", "d:大安區", "p:和平東路二段"} << "106  臺北市大安區和平東路二段" << QStringList{};
        QTest::newRow("the county twice") << "" << QStringList{"c:臺北市", "c:新竹縣"} << "臺北市新竹縣" << QStringList{};
        // The blanks around the starting text are gone before the first character is added: "  中正路
        // " and 5 give "中正路5".
        QTest::newRow("a character right after the text") << "  中正路 " << QStringList{"k:5", "k:號"} << "中正路5號"
                                                          << QStringList{};
        QTest::newRow("a district before a county") << "" << QStringList{"d:中正區"} << "" << QStringList{"S 請先選擇縣市"};
        QTest::newRow("a place before a district") << "" << QStringList{"c:新竹縣", "p:光明六路"} << "新竹縣"
                                                   << QStringList{"S 請先選擇鄉鎮市區"};
        // The second district pick still works under 臺北市, so cancelling has not cleared the
        // county. No code stands in front yet, since it comes with the place answer.
        QTest::newRow("a cancelled pick changes nothing")
            << "" << QStringList{"c:臺北市", "d:cancel", "d:信義區"} << "臺北市信義區" << QStringList{};
        // The places are still those of 中正區 although 新竹縣 was added after it, so 南海路 is found and
        // brings its code 100.
        QTest::newRow("a new county keeps the district")
            << "" << QStringList{"c:臺北市", "d:中正區", "c:新竹縣", "p:南海路"} << "100  臺北市中正區新竹縣南海路"
            << QStringList{};
        // The blank county answer leaves the text alone but clears the chosen county, so the
        // district step after it is refused.
        QTest::newRow("a childless node answers blanks")
            << "" << QStringList{"c:臺北市", "d:中正區", "p:重慶南路一段", "c:", "d:中正區"}
            << "10045臺北市中正區重慶南路一段" << QStringList{"S 請先選擇縣市"};
        QTest::newRow("a blank place answer puts five blanks in front")
            << "" << QStringList{"c:臺北市", "d:中正區", "p:"} << "     臺北市中正區" << QStringList{};
    }
    // The pad's steps over the shipped tree, each level picked from the list the step made.
    void pad()
    {
        QFETCH(QString, start);
        QFETCH(QStringList, steps);
        QFETCH(QString, text);
        QFETCH(QStringList, messages);
        EmployeeFolder f;
        f.shippedAddresses();
        kv::db::DataSession s(f.data());
        AddressPad pad;
        pad.setText(start);
        QStringList told;
        for (const QString& step : steps) {
            // The letter and the colon are cut off: "p:南海路" leaves 南海路.
            const QString what = step.mid(2);
            if (step.startsWith(u'k')) {
                pad.addCharacter(what);
                continue;
            }
            const Level level = step.startsWith(u'c') ? Level::County : step.startsWith(u'd') ? Level::District : Level::Place;
            QString message;
            const auto parent = pad.parentOf(level, &message);
            // A missing upper level gives no parent. The step then ends with its message, and
            // neither the list nor the text is touched.
            if (!parent) {
                told << message;
                continue;
            }
            QString e;
            // The list has to be filled before the answer is looked up, because pickerAnswer reads
            // the rows this call leaves in the same session.
            QVERIFY2(fillLevelList(s, *parent, &e), qPrintable(e));
            pad.applyAnswer(level, pickerAnswer(s, what));
        }
        QCOMPARE(pad.text(), text);
        QCOMPARE(told, messages);
    }

    // The pad as a user works it: keys, the level picker opened by name over the scratch list,
    // OK answering the text; cancel answering nothing; the scratch list gone afterwards.
    void window()
    {
        EmployeeFolder f;
        f.shippedAddresses();
        kv::db::DataSession s(f.data());
        // The pad and the handler below must share one session, as the handler looks for its
        // answer in the scratch list the pad fills.
        kv::framework::FormSet::setDefaultSession(&s);
        // One answer for each expected opening. The first place key is refused and must not use
        // one up, which the count of 3 confirms.
        QStringList picks{"臺北市", "中正區", "南海路"};
        int opened = 0;
        f.ui().onForm(QStringLiteral("seekcity1"), [&](const QVariantList&) {
            ++opened;
            return QVariant(pickerAnswer(s, picks.takeFirst()));
        });
        Driven<getaddr> pad([&](getaddr& w) {
            QCOMPARE(w.form1()->windowTitle(), QStringLiteral("地址輸入法"));
            QCOMPARE(w.characterKey(1)->text(), QStringLiteral("縣"));
            QCOMPARE(w.characterKey(40)->text(), QStringLiteral("9"));
            w.levelKey(Level::Place)->click();
            // The refusal reaches the sink without the blank that follows the S in the pad's own
            // message.
            QCOMPARE(f.ui().messages(), QStringList{"S請先選擇鄉鎮市區"});
            w.levelKey(Level::County)->click();
            w.levelKey(Level::District)->click();
            w.levelKey(Level::Place)->click();
            for (int key : {17, 36, 13}) // 一, 5 and 號
                w.characterKey(key)->click();
            QCOMPARE(w.Text1()->text(), QStringLiteral("100  臺北市中正區南海路一5號"));
            // The cursor stands behind the last character, so typing goes on at the end of the
            // address.
            QCOMPARE(w.Text1()->cursorPosition(), int(w.Text1()->text().size()));
            w.form1()->findChild<kv::dialogs::PictureButton*>(QStringLiteral("Image4"))->click();
        });
        QCOMPARE(pad.run().toString(), QStringLiteral("100  臺北市中正區南海路一5號"));
        QCOMPARE(opened, 3);
        QVERIFY(!s.used(kScratchList));

        // A character is entered first, so the empty answer shows that cancelling drops text
        // already there.
        Driven<getaddr> cancelled([&](getaddr& w) {
            w.characterKey(2)->click();
            w.form1()->findChild<kv::dialogs::PictureButton*>(QStringLiteral("Image3"))->click();
        });
        QCOMPARE(cancelled.run().toString(), QString());
    }
};

// The macro makes the main function. The moc file is included after it because the Q_OBJECT class
// stands in a source file.
QTEST_MAIN(TestAddr)
#include "tst_addr.moc"
