// tests/dialogs/tst_calendar.cpp: the date picker as a user and its callers meet it
#include "tests/support/driven.h"

#include "tests/framework/fixture.h"
#include "tests/support/modaldriver.h"

#include "dialogs/calendar.h"
#include "dialogs/lookyear.h"
#include "dialogs/pickerforms.h"
#include "dialogs/picturebutton.h"

#include "framework/getkey.h"
#include "framework/plaincontrols.h"
#include "framework/showgrid.h"
#include "framework/touch.h"

#include "platform/db/cursor.h"

#include <QDir>
#include <QLabel>

using namespace kv::dialogs;
using Fill = CalendarModel::Fill;
using kv::db::Value;

namespace {

const QDate kToday(2024, 9, 18);

// A started program on `kToday`, with the caller's table `sales` current and the year box in
// the style given ("0" ROC years).
void startProgram(kvtest::Fixture& f, const QString& style = QStringLiteral("2"))
{
    kv::os::Clock::set(QDateTime(kToday, QTime(10, 0)));
    kvtest::Fixture::mark(QString(), 31, style);
    QVERIFY(f.session->openTable(QStringLiteral("sales")));
}

QString boxText(kv::framework::getkey* box)
{
    return box->Text1()->text().trimmed();
}

// What a cell shows: its day and the fill it is painted with.
QString look(DayCell* cell)
{
    QString fill = QStringLiteral("none");
    if (cell->autoFillBackground()) {
        const QColor c = cell->palette().color(QPalette::Window);
        fill = c == QColor(185, 233, 255) ? QStringLiteral("today")
            : c == QColor(235, 200, 255)  ? QStringLiteral("selected")
                                          : c.name();
    }
    return cell->Slabel1()->text() + u' ' + fill;
}

// The looks of the cells that show a day or a fill, as "cell:day fill".
QStringList marked(calendar& w)
{
    QStringList out;
    for (int n = 1; n <= CalendarModel::kCells; ++n)
        if (const QString l = look(w.Container(n)); l != QStringLiteral(" none"))
            out << QStringLiteral("%1:%2").arg(n).arg(l);
    return out;
}

void press(calendar& w, const QString& name)
{
    auto* b = w.form1()->findChild<QAbstractButton*>(name);
    QVERIFY2(b, qPrintable(name));
    b->click();
}

QString shown(calendar& w)
{
    return boxText(w.Getkey3()) + u'/' + boxText(w.Getkey4());
}

QStringList tempFiles(kvtest::Fixture& f)
{
    return QDir(f.path(QStringLiteral("temp"))).entryList(QDir::Files);
}

} // namespace

class TestCalendar : public QObject
{
    Q_OBJECT
private slots:
    void opening_data()
    {
        QTest::addColumn<QVariant>("given");
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("boxes");
        QTest::addColumn<QString>("selected"); // "cell:day"
        QTest::newRow("empty date: today's month, today selected") << QVariant(QDate()) << "2"
                                                                   << "2024/9"
                                                                   << "18:18";
        QTest::newRow("a date") << QVariant(QDate(2024, 6, 3)) << "2"
                                << "2024/6"
                                << "9:3";
        QTest::newRow("ROC year") << QVariant(QDate(2024, 6, 3)) << "0"
                                  << "113/6"
                                  << "9:3";
        QTest::newRow("ROC year before 1912") << QVariant(QDate(1905, 3, 1)) << "0"
                                              << "-6/3"
                                              << "4:1";
        QTest::newRow("not a date: today") << QVariant(QStringLiteral("2024.06.03")) << "2"
                                           << "2024/9"
                                           << "18:18";
    }
    // The picker opens on the month of the date given (or today's), with that day selected;
    // its year box is read-only, its month box only displays. It takes neither the settings'
    // colour nor an adjustment program.
    void opening()
    {
        QFETCH(QVariant, given);
        QFETCH(QString, style);
        QFETCH(QString, boxes);
        QFETCH(QString, selected);
        kvtest::Fixture f;
        startProgram(f, style);
        f.writeFile(QStringLiteral("prg/Scr_calendar.js"), "ooKey.windowTitle = 'adjusted';");
        kvtest::Driven<calendar> w([&](calendar& c) {
            QCOMPARE(shown(c), boxes);
            QVERIFY(!c.form1()->autoFillBackground());
            QVERIFY(c.Getkey3()->Text1()->isReadOnly());
            QVERIFY(!c.Getkey4()->Text1()->isEnabled());
            QVERIFY(c.form1()->windowFlags() & Qt::FramelessWindowHint);
            QCOMPARE(c.form1()->windowTitle(), QStringLiteral("萬年曆"));
            const QStringList cells = marked(c);
            QVERIFY2(cells.contains(selected + QStringLiteral(" selected")), qPrintable(cells.join(u',')));
            QCOMPARE(c.prop(QStringLiteral("pobjname")).toString(),
                QStringLiteral("Container") + selected.section(u':', 0, 0));
            press(c, QStringLiteral("Image3"));
        });
        w.run({ given });
        QCOMPARE(kv::runtime::globals().date(QStringLiteral("_xToday")), kToday);
    }

    void answers_data()
    {
        QTest::addColumn<QDate>("given");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QDate>("answer");
        QTest::newRow("OK on an empty date: today") << QDate() << QStringList { "Image4" } << kToday;
        QTest::newRow("cancel on an empty date: the empty date")
            << QDate() << QStringList { "Image3" } << QDate();
        QTest::newRow("cancel: the date given")
            << QDate(2024, 6, 3) << QStringList { "Scmdbtn7", "Image3" } << QDate(2024, 6, 3);
        QTest::newRow("OK after moving without a click: the date selected before")
            << QDate(2024, 6, 3) << QStringList { "Scmdbtn7", "Image6", "Scmdbtn5" } << QDate(2024, 6, 3);
    }
    void answers()
    {
        QFETCH(QDate, given);
        QFETCH(QStringList, buttons);
        QFETCH(QDate, answer);
        kvtest::Fixture f;
        startProgram(f);
        kvtest::Driven<calendar> w([&](calendar& c) {
            for (const QString& b : buttons)
                press(c, b);
        });
        const QVariant result = w.run({ given });
        QCOMPARE(result.metaType().id(), QMetaType::QDate);
        QCOMPARE(result.toDate(), answer);
    }

    // The arrows and buttons move the shown month across the turn of the year; the selection
    // shows again whenever its month is drawn.
    void moves()
    {
        kvtest::Fixture f;
        startProgram(f, QStringLiteral("0"));
        const QList<std::pair<QString, QString>> steps = { { "Scmdbtn6", "112/12" }, { "Image5", "111/12" },
            { "Image6", "112/12" }, { "Image2", "113/1" }, { "Image1", "112/12" }, { "Scmdbtn7", "113/1" },
            { "Image5", "112/1" }, { "Image6", "113/1" } };
        kvtest::Driven<calendar> w([&](calendar& c) {
            for (const auto& [button, boxes] : steps) {
                press(c, button);
                QCOMPARE(shown(c), boxes);
                // January 2024 starts on a Monday, in cell 2.
                QCOMPARE(
                    marked(c).contains(QStringLiteral("16:15 selected")), boxes == QStringLiteral("113/1"));
            }
            press(c, QStringLiteral("Image4"));
        });
        QCOMPARE(w.run({ QDate(2024, 1, 15) }).toDate(), QDate(2024, 1, 15));
    }

    // Clicks on the day cells: an empty cell and the selected cell change nothing; another day
    // takes the selection and the cell left behind shows its own look again (today's fill);
    // in another month the click selects there.
    void clicks()
    {
        kvtest::Fixture f;
        startProgram(f);
        kvtest::Driven<calendar> w([&](calendar& c) {
            auto click = [&](int cell) { QTest::mouseClick(c.Container(cell)->Shape1(), Qt::LeftButton); };
            const QStringList before = marked(c);
            QVERIFY(before.contains(QStringLiteral("10:10 selected")));
            QVERIFY(before.contains(QStringLiteral("18:18 today")));
            click(35);
            click(10);
            QCOMPARE(marked(c), before);
            click(18);
            QVERIFY(marked(c).contains(QStringLiteral("18:18 selected")));
            QCOMPARE(look(c.Container(10)), QStringLiteral("10 none"));
            click(5);
            QVERIFY(marked(c).contains(QStringLiteral("5:5 selected")));
            QCOMPARE(look(c.Container(18)), QStringLiteral("18 today"));
            QCOMPARE(c.prop(QStringLiteral("pobjname")).toString(), QStringLiteral("Container5"));
            press(c, QStringLiteral("Scmdbtn7"));
            // October 2024 starts on a Tuesday, in cell 3.
            click(5);
            QCOMPARE(look(c.Container(5)), QStringLiteral("3 selected"));
            QCOMPARE(c.prop(QStringLiteral("poldmonth")).toInt(), 10);
            press(c, QStringLiteral("Scmdbtn5"));
        });
        QCOMPARE(w.run({ QDate(2024, 9, 10) }).toDate(), QDate(2024, 10, 3));
    }

    // The month arrows light while pressed or under the mouse and go back when it leaves; the
    // OK and cancel pictures have no such feedback.
    void pictureFeedback()
    {
        kvtest::Fixture f;
        startProgram(f);
        kvtest::Driven<calendar> w([&](calendar& c) {
            const QList<std::pair<QString, QString>> pictures
                = { { "Image1", "left2.png" }, { "Image5", "left2.png" }, { "Image2", "right2.png" },
                      { "Image6", "right2.png" }, { "Image3", "" }, { "Image4", "" } };
            for (const auto& [name, lit] : pictures) {
                auto* p = c.form1()->findChild<PictureButton*>(name);
                const QString first = p->shownPicture();
                QTest::mousePress(p, Qt::LeftButton);
                const QString down = p->shownPicture();
                QEvent leave(QEvent::Leave);
                QCoreApplication::sendEvent(p, &leave);
                const QString left = p->shownPicture();
                // Released away from the picture: no click.
                QTest::mouseRelease(p, Qt::LeftButton, {}, QPoint(-5, -5));
                QCOMPARE(down, lit.isEmpty() ? first : lit);
                QCOMPARE(left, first);
            }
            QCOMPARE(shown(c), QStringLiteral("2024/9"));
            press(c, QStringLiteral("Image3"));
        });
        w.run({ QDate(2024, 9, 10) });
    }

    void yearList_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QDate>("given");
        QTest::addColumn<int>("pickRow"); // the row made current in the list; -1 none
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("boxes"); // after the list
        QTest::newRow("pick") << "2" << QDate(2024, 6, 3) << 50 << "Command1"
                              << "1950/6";
        QTest::newRow("pick under ROC years") << "0" << QDate(2024, 6, 3) << 50 << "Command1"
                                              << "39/6";
        QTest::newRow("pick a year before 1912 under ROC years") << "0" << QDate(2024, 6, 3) << 5 << "Image4"
                                                                 << "-6/6";
        QTest::newRow("cancel by the button") << "2" << QDate(2024, 6, 3) << 50 << "Command2"
                                              << "2024/6";
        QTest::newRow("cancel by the picture") << "2" << QDate(2024, 6, 3) << 50 << "Image3"
                                               << "2024/6";
        QTest::newRow("OK past the end picks nothing") << "2" << QDate(1850, 6, 3) << -1 << "Image4"
                                                       << "1850/6";
    }
    // A click on the year box opens the year list on the shown year; a pick shows the same
    // month of that year, a cancel changes nothing; the selection stays. Afterwards no year
    // table is left and the caller's table is current again.
    void yearList()
    {
        QFETCH(QString, style);
        QFETCH(QDate, given);
        QFETCH(int, pickRow);
        QFETCH(QString, button);
        QFETCH(QString, boxes);
        kvtest::Fixture f;
        startProgram(f, style);
        f.ui().runRegisteredForms = true;
        registerPickerForms(kv::runtime::ui().forms());
        int standsOn = 0;
        f.ui().onForm(QStringLiteral("lookyear"), [&](const QVariantList& args) {
            kvtest::Driven<lookyear> list([&](lookyear& l) {
                kv::db::Cursor* c = f.session->selected();
                standsOn = c->eof() ? 0 : int(c->field(u"yearno").toInt());
                if (pickRow >= 0)
                    l.Showgrid1()->setActiveRow(pickRow);
                l.form1()->findChild<QAbstractButton*>(button)->click();
            });
            return list.run(args);
        });
        kvtest::Driven<calendar> w([&](calendar& c) {
            QTest::mouseClick(c.Getkey3()->Text1(), Qt::LeftButton);
            QCOMPARE(shown(c), boxes);
            press(c, QStringLiteral("Image4"));
        });
        QCOMPARE(w.run({ given }).toDate(), given);
        QCOMPARE(f.ui().formsOpened(), QStringList { QStringLiteral("lookyear") });
        QCOMPARE(standsOn, given.year() >= 1900 ? given.year() : 0);
        QCOMPARE(tempFiles(f), QStringList());
        QCOMPARE(f.session->selectedAlias(), QStringLiteral("sales"));
        QVERIFY(!kv::runtime::globals().exists(QStringLiteral("lnYearno")));
    }

    void dateButton_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("box");
        QTest::newRow("cancel leaves the empty box empty") << "Image3"
                                                           << "";
        QTest::newRow("OK puts today in") << "Image4"
                                          << "2024/09/18";
    }
    // A touch window's date button opens the registered picker on its box and writes the
    // answer back.
    void dateButton()
    {
        QFETCH(QString, button);
        QFETCH(QString, box);
        kvtest::Fixture f;
        startProgram(f);
        f.ui().runRegisteredForms = true;
        registerPickerForms(kv::runtime::ui().forms());
        kv::framework::stdforms caller(QStringLiteral("touchwin"));
        auto* field = new kv::framework::getkey(caller.form1());
        field->Text1()->setValue(Value::date(QDate()));
        kvtest::ModalDriver driver({ { QStringLiteral("Form1"), button } });
        QVERIFY(kv::framework::dateButton(caller, field->Text1(), false));
        QCOMPARE(driver.seen, QStringList { QStringLiteral("form:Form1") });
        QCOMPARE(field->Text1()->text().trimmed(), box);
    }
};

QTEST_MAIN(TestCalendar)
#include "tst_calendar.moc"
