// tests/swipe/tst_documents.cpp: the stored side of the swipe documents: numbering, the lines
// a save keeps, copying lines, the import driver over a document's line buffer, the searches
// and the period report's work table
#include "swipefixture.h"

#include "swipe/brcardlines.h"
#include "swipe/brcsearch.h"
#include "swipe/periodswipes.h"
#include "swipe/swipeimport.h"

#include "runtime/globals.h"

#include "platform/db/cursor.h"

using namespace kv::swipe;
using kvtest::SwipeFolder;
using kv::db::Value;

namespace {

// The document views as the swipe window opens them, on a blank new document.
kv::db::Cursor* openLines(kv::db::DataSession& s)
{
    // The header goes first with row buffering and the lines second with table buffering, so many
    // edited lines can wait together in one buffer. Each view asks for its own slot, so opening
    // the lines doesn't take the header's place.
    kv::db::ViewOptions h;
    h.inNewSlot = true;
    h.buffering = kv::db::Buffering::Row;
    kv::db::Cursor* header = s.openView(QStringLiteral("brcard_v"), {}, h);
    // QVERIFY2 leaves its function with a bare return, which can't stand in a function that
    // returns a pointer. The lambda called on the spot takes that return, so a failure is recorded
    // here but the helper runs on.
    [&] { QVERIFY2(header, qPrintable(s.lastError())); }();
    kv::db::ViewOptions d;
    d.inNewSlot = true;
    d.buffering = kv::db::Buffering::Table;
    kv::db::Cursor* lines = s.openView(QStringLiteral("brcitem_v"), {}, d);
    [&] { QVERIFY2(lines, qPrintable(s.lastError())); }();
    return lines;
}

QStringList lineTexts(kv::db::Cursor& c)
{
    QStringList out;
    for (bool more = c.goTop(); more; more = c.skip())
        out << QStringLiteral("%1|%2|%3|%4").arg(c.field(u"line_no").toDouble()).arg(c.field(u"salesno").toText().trimmed(),
                                                                                      c.field(u"brtime").toText().trimmed())
                   .arg(c.field(u"chkmk").toInt());
    return out;
}

// Appends one line to the buffer. A failed QVERIFY in here returns from this helper alone; the
// calling test goes on and fails at its next comparison.
void addLine(kv::db::Cursor& c, double lineNo, const QString& salesno, const QString& time, int chkmk = 0)
{
    // The values are passed by field position, so the row starts as the blank of every column in
    // field order and the four named ones are then overwritten. A column this test doesn't know of
    // still gets a value of its own type.
    std::vector<Value> v;
    for (const kv::db::FieldDef& f : c.fields())
        v.push_back(f.blank());
    v[size_t(c.fieldIndex(u"line_no"))] = Value::number(lineNo, 1);
    v[size_t(c.fieldIndex(u"salesno"))] = Value::text(salesno);
    v[size_t(c.fieldIndex(u"brtime"))] = Value::text(time);
    v[size_t(c.fieldIndex(u"chkmk"))] = Value::integer(chkmk);
    QVERIFY(c.append(v));
}

} // namespace

// Qt Test runs the private slots as tests and pairs numbering with numbering_data by its name.
// Each test builds its own SwipeFolder, so rows stored by one are not there for the next.
class TestDocuments : public QObject
{
    Q_OBJECT
private slots:
    void numbering_data();
    void numbering();
    void saveKeepsFilledLines();
    void copyLastLines();
    void importFile();
    void importRefusals();
    void importFromClocks();
    void search();
    void periodReport();
};

// The counter holds a whole number, prefix included. Only the digits behind the first character
// count on: A00041 taken with prefix B gives B00042, and 000009 with prefix 0 gives 000010, still
// six characters long.
void TestDocuments::numbering_data()
{
    QTest::addColumn<QString>("stored"); // blank: no counter row
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("next");
    QTest::newRow("empty counter") << "" << "B" << "B00001";
    QTest::newRow("a change of prefix counts on") << "A00041" << "B" << "B00042";
    QTest::newRow("the prefix 0 of filled settings") << "000009" << "0" << "000010";
}

void TestDocuments::numbering()
{
    QFETCH(QString, stored);
    QFETCH(QString, prefix);
    QFETCH(QString, next);
    SwipeFolder w;
    if (!stored.isEmpty())
        QCOMPARE(w.session->exec(QStringLiteral("INSERT INTO seqno(bcrseqno) VALUES(?)"), {Value::text(stored)}), 1);
    // A look takes nothing; each take stores its number, so another station's save gets the next.
    QCOMPARE(peekDocumentNumber(*w.session, prefix), next);
    QCOMPARE(peekDocumentNumber(*w.session, prefix), next);
    // A take can come back without a number. value_or turns that into an empty text, which fails
    // the comparison instead of reading an empty optional.
    QCOMPARE(takeDocumentNumber(*w.session, prefix).value_or(QString()), next);
    // A second session on the same data folder plays the other station. It sees the first
    // session's take only if that was really stored, not just remembered in the session.
    kv::db::DataSession other(w.data());
    // Works out the follower by hand: B00042 splits into B and 42, 42 + 1 is 43, and filling to
    // five digits gives B00043.
    const QString after = next.left(1) + QString::number(next.mid(1).toInt() + 1).rightJustified(5, u'0');
    QCOMPARE(peekDocumentNumber(other, prefix), after);
    QCOMPARE(takeDocumentNumber(other, prefix).value_or(QString()), after);
    // A single row is left whether the counter started empty or filled, and it holds the last
    // number taken, not the next one to give.
    QCOMPARE(w.rows(QStringLiteral("SELECT bcrseqno FROM seqno")), QStringList{after});
}

// Of four lines the two incomplete ones must go. The survivors keep the numbers 1 and 4, so saving
// closes no gaps in the numbering.
void TestDocuments::saveKeepsFilledLines()
{
    SwipeFolder w;
    kv::db::Cursor* lines = openLines(*w.session);
    addLine(*lines, 1, QStringLiteral("E01"), QStringLiteral("0800"));
    addLine(*lines, 0, QStringLiteral("E01"), QStringLiteral("0900")); // no item number
    // Two blanks stand for the employee here, so the test for a filled line has to ignore blanks
    // and not just look for a zero length.
    addLine(*lines, 3, QStringLiteral("  "), QStringLiteral("1000"));  // no employee
    addLine(*lines, 4, QStringLiteral("E02"), QStringLiteral("1700"));
    QString e;
    QVERIFY2(prepareLinesForSave(*lines, QStringLiteral("B00001"), &e), qPrintable(e));
    QCOMPARE(lineTexts(*lines), (QStringList{QStringLiteral("1|E01|0800|0"), QStringLiteral("4|E02|1700|0")}));
    // lineTexts has run the cursor to its end, so the walk starts again from the top. The document
    // number must be on every line that stays, as it ties the lines to their header.
    for (bool more = lines->goTop(); more; more = lines->skip())
        QCOMPARE(lines->field(u"brcno").toText(), QStringLiteral("B00001"));
}

void TestDocuments::copyLastLines()
{
    SwipeFolder w;
    kv::db::Cursor* lines = openLines(*w.session);
    // The slot has the same name as the function it tests, and inside the class the plain name
    // would find the slot. The full qualification reaches the function in the namespace.
    QVERIFY(!kv::swipe::copyLastLines(*lines)); // nothing to copy
    QCOMPARE(lines->recCount(), 0);
    addLine(*lines, 1, QStringLiteral("E01"), QStringLiteral("0800"));
    // Number 5 is given to E02 and again to E04, with E03's number 2 between them. The group is
    // therefore found by comparing numbers over all lines, not by taking neighbours of the last
    // line.
    addLine(*lines, 5, QStringLiteral("E02"), QStringLiteral("1700"), 1);
    addLine(*lines, 2, QStringLiteral("E03"), QStringLiteral("1200"));
    addLine(*lines, 5, QStringLiteral("E04"), QStringLiteral("1800"));
    lines->goTop(); // the current line does not matter: the last line's number group is copied
    QVERIFY(kv::swipe::copyLastLines(*lines));
    QCOMPARE(lines->field(u"salesno").toText().trimmed(), QStringLiteral("E04")); // on the last line
    // Accepts both ways of being on the last record: skip reports that there is no next line, or
    // it moves on and the cursor then stands at its end.
    QVERIFY(!lines->skip() || lines->eof());
    // The four original lines are skipped by mid(4), leaving the copies alone. They follow the
    // order of their sources and carry employee, time and check mark along; E02 keeps its mark 1.
    QCOMPARE(lineTexts(*lines).mid(4), (QStringList{QStringLiteral("6|E02|1700|1"), QStringLiteral("5|E04|1800|0")}));
}

void TestDocuments::importFile()
{
    SwipeFolder w;
    kv::db::Cursor* lines = openLines(*w.session);
    addLine(*lines, 1, QStringLiteral("E03"), QStringLiteral("0600"));
    // Each line is a ten-character card, an eight-character date and a four-character time. The
    // middle card belongs to no employee, so two of the three punches are expected back.
    const QString path = w.big5File(QStringLiteral("in.txt"), {QStringLiteral("0000012345202403050800"), QStringLiteral("9999999999202403050900"),
                                                               QStringLiteral("0000012345202403051700")});
    QString seenDate;
    // Plays the file dialog while run is under way. The import and its dialog talk through the
    // runtime globals: ldBrdate must be set before the form opens, and lcFilepath carries the
    // chosen path back.
    w.ui().onForm(QStringLiteral("brcardfl"), [&](const QVariantList&) {
        seenDate = kv::runtime::globals().value(QStringLiteral("ldBrdate")).toDate().toString(Qt::ISODate);
        kv::runtime::globals().set(QStringLiteral("lcFilepath"), Value::text(path));
        return QVariant();
    });
    // No: nothing changes and no dialog opens.
    w.ui().answer({kv::runtime::AnswerNo});
    SwipeImport imp(*w.session);
    // The buffer already holds a line, so the import asks before replacing it. The answer has to
    // be queued before run, because the question is raised inside the call.
    QVERIFY(!imp.run(1, *lines, QDate(2024, 3, 6)).ran);
    QCOMPARE(w.ui().formsOpened(), QStringList{});
    QCOMPARE(lineTexts(*lines), QStringList{QStringLiteral("1|E03|0600|0")});
    // Outside modes 1 and 3 nothing at all.
    QVERIFY(!imp.run(2, *lines, QDate(2024, 3, 6)).ran);
    // Yes: the lines are the file's punches now, in the buffer only.
    w.ui().answer({kv::runtime::AnswerYes});
    const SwipeImportResult r = imp.run(3, *lines, QDate(2024, 3, 6));
    // The old E03 line is gone and the numbers start again at 1: an import replaces the lines and
    // doesn't add to them.
    QVERIFY(r.replaced);
    QCOMPARE(seenDate, QStringLiteral("2024-03-06"));
    QCOMPARE(lineTexts(*lines), (QStringList{QStringLiteral("1|E01|0800|0"), QStringLiteral("2|E01|1700|0")}));
    lines->goTop();
    // The punches are dated 5 March in the file, yet brdate is 6 March: with the fixed-position
    // format this column takes the document date handed to run.
    QCOMPARE(lines->field(u"brdate").toDate(), QDate(2024, 3, 6));
    // Two questions for three runs: the No and the Yes each asked once, and the run in mode 2 left
    // before asking.
    QCOMPARE(w.ui().messages(), (QStringList{QStringLiteral("Y明細有資料是否代入資料?"), QStringLiteral("Y明細有資料是否代入資料?"),
                                             QStringLiteral("S匯入完畢!")}));
    QCOMPARE(w.rows(QStringLiteral("SELECT count(*) FROM brcitem")), QStringList{QStringLiteral("0")});
    // The working values are gone after the press.
    QVERIFY(!kv::runtime::globals().find(QStringLiteral("lcFilepath")));
}

void TestDocuments::importRefusals()
{
    SwipeFolder w;
    kv::db::Cursor* lines = openLines(*w.session);
    addLine(*lines, 1, QStringLiteral("E03"), QStringLiteral("0600"));
    // The form handler holds this by reference, so assigning a new path between runs changes what
    // the same dialog "chooses". Until the first assignment it plays the cancelled dialog.
    QString give;
    w.ui().onForm(QStringLiteral("brcardfl"), [&](const QVariantList&) {
        kv::runtime::globals().set(QStringLiteral("lcFilepath"), Value::text(give));
        return QVariant();
    });
    SwipeImport imp(*w.session);
    // Cancelled dialog: nothing said.
    w.ui().answer({kv::runtime::AnswerYes});
    imp.run(1, *lines, QDate(2024, 3, 6));
    // The one message is the question about the existing line; the cancel itself adds none.
    QCOMPARE(w.ui().messages().size(), 1);
    // A file removed after the dialog: said, nothing changes.
    give = w.path(QStringLiteral("gone.txt"));
    w.ui().answer({kv::runtime::AnswerYes});
    imp.run(1, *lines, QDate(2024, 3, 6));
    QCOMPARE(w.ui().messages().last(), QStringLiteral("W檔案無法讀取:") + give);
    // Nothing an employee's: no data, the lines stay.
    give = w.big5File(QStringLiteral("none.txt"), {QStringLiteral("9999999999202403050800")});
    // The line of E03 has survived the runs so far, so each new run asks again and needs its own
    // answer.
    w.ui().answer({kv::runtime::AnswerYes});
    imp.run(1, *lines, QDate(2024, 3, 6));
    QCOMPARE(w.ui().messages().last(), QStringLiteral("S匯入無資料!"));
    QCOMPARE(lineTexts(*lines), QStringList{QStringLiteral("1|E03|0600|0")});
    // Composite mode with no file named.
    SwipeFolder::mark(u"2", 66, "1");
    // The two marks switch to the composite mode. The handler still sets lcFilepath to none.txt,
    // but that single path doesn't count as a choice here, so the run ends with "no file chosen".
    SwipeFolder::mark(u"2", 67, "CB");
    w.ui().answer({kv::runtime::AnswerYes});
    imp.run(1, *lines, QDate(2024, 3, 6));
    QCOMPARE(w.ui().messages().last(), QStringLiteral("S未選取檔案!"));
    // Special formats: the lines of an employee without a readable time are told of.
    SwipeFolder::mark(u"2", 67, "T3");
    // The special format takes the card from the third value and the date-time from the seventh.
    // Line one is complete, line two has a date but no time, and the heading has "No" for a card,
    // which is nobody's. Only line two is counted, hence the 1 in the message.
    give = w.big5File(QStringLiteral("t3.txt"), {QStringLiteral("1\t2\t33501\t4\t5\t6\t2024/03/05 08:00"),
                                                 QStringLiteral("1\t2\t33501\t4\t5\t6\t2024/03/05"),
                                                 QStringLiteral("Card\tx\tNo\tx\tx\tx\tDate")});
    w.ui().answer({kv::runtime::AnswerYes});
    QVERIFY(imp.run(1, *lines, QDate(2024, 3, 6)).replaced);
    // Both messages come from one successful run: the finish first, then the count of lines left
    // out. Unreadable lines do not stop the import.
    QCOMPARE(w.ui().messages().mid(w.ui().messages().size() - 2),
             (QStringList{QStringLiteral("S匯入完畢!"), QStringLiteral("W1行無法讀取日期或時間,未匯入")}));
    QCOMPARE(lineTexts(*lines), QStringList{QStringLiteral("1|E02|0800|0")});
    lines->goTop();
    QCOMPARE(lines->field(u"brdate").toDate(), QDate(2024, 3, 5)); // the special reader's punch date
}

void TestDocuments::importFromClocks()
{
    SwipeFolder w;
    // This setting sends the import to the clock download form instead of the file dialog, as the
    // opened form's name shows below.
    SwipeFolder::mark(u"5", 138, "1");
    kv::db::Cursor* lines = openLines(*w.session);
    SwipeImport imp(*w.session);
    // The stand-in closes without rows.
    imp.run(1, *lines, QDate(2024, 3, 6));
    QCOMPARE(w.ui().formsOpened(), QStringList{QStringLiteral("getworkdata")});
    QCOMPARE(w.ui().messages(), QStringList{QStringLiteral("S匯入無資料!")});
    // A download appends to the result table under its alias and hands back each clock's mark.
    w.ui().onForm(QStringLiteral("getworkdata"), [&](const QVariantList&) {
        auto& g = kv::runtime::globals();
        kv::db::Cursor* t = w.session->cursor(g.text(QStringLiteral("cAliast")));
        [&] { QVERIFY(t); }();
        // The later time is appended first on purpose: the order in the result then tells whether
        // the import sorted the punches or kept them as they came.
        for (const char* time : {"1700", "0800"}) {
            std::vector<Value> v;
            for (const kv::db::FieldDef& f : t->fields())
                v.push_back(f.blank());
            v[size_t(t->fieldIndex(u"salesno"))] = Value::text(QStringLiteral("E02"));
            v[size_t(t->fieldIndex(u"brtime"))] = Value::text(QString::fromLatin1(time));
            v[size_t(t->fieldIndex(u"brdate"))] = g.value(QStringLiteral("ldBrdate"));
            t->append(v);
        }
        // The form can return only one QVariant, so the clock marks are packed into it; run
        // unpacks them into its result's marks in the same order.
        return clockMarksResult({ClockMark{1, 4711}, ClockMark{3, 12}});
    });
    const SwipeImportResult r = imp.run(1, *lines, QDate(2024, 3, 6));
    QCOMPARE(r.marks, (QList<ClockMark>{ClockMark{1, 4711}, ClockMark{3, 12}}));
    // Under these settings the rows stay as the download appended them, 1700 before 0800, and are
    // numbered in that order.
    QCOMPARE(lineTexts(*lines), (QStringList{QStringLiteral("1|E02|1700|0"), QStringLiteral("2|E02|0800|0")}));
    // With the composite settings too the clocks' punches are ordered.
    SwipeFolder::mark(u"2", 66, "1");
    SwipeFolder::mark(u"2", 67, "CB");
    w.ui().answer({kv::runtime::AnswerYes});
    imp.run(1, *lines, QDate(2024, 3, 6));
    QCOMPARE(lineTexts(*lines), (QStringList{QStringLiteral("1|E02|0800|0"), QStringLiteral("2|E02|1700|0")}));
}

void TestDocuments::search()
{
    SwipeFolder w;
    // The two documents sit exactly on the ends of the range searched below, 1 and 9 March, so an
    // exclusive comparison at either end would lose one.
    QCOMPARE(w.session->exec(QStringLiteral("INSERT INTO brcard(brcno, brdate) VALUES('B00001', '2024-03-01'), ('B00002', '2024-03-09')")), 2);
    QCOMPARE(w.session->exec(QStringLiteral("INSERT INTO brcitem(brcno, line_no, incardno, salesno, datadate, brtime) VALUES"
                                            "('B00002', 1, '33501', 'E02', '2024-03-05', '0800'),"
                                            " ('B00001', 1, '33501', 'E02', '2024-03-05', '1700'),"
                                            " ('B00001', 2, '3350', 'E09', '2024-03-06', '0800')")),
             3);
    // B00009 is in neither table and the detail search is switched on, and the answer is still
    // Number: the typed number is reported without being looked up.
    SwipeSearch r;
    r.number = QStringLiteral("B00009");
    r.detail = true;
    QString e;
    QCOMPARE(searchSwipes(*w.session, r, QStringLiteral("found"), &e), SearchFound::Number); // a typed number wins
    r.number.clear();
    r.detail = false;
    r.from = QDate(2024, 3, 1);
    r.to = QDate(2024, 3, 9);
    QCOMPARE(searchSwipes(*w.session, r, QStringLiteral("found"), &e), SearchFound::Documents);
    QCOMPARE(w.session->cursor(QStringLiteral("found"))->recCount(), 2); // both ends included
    // The result stays open under its alias, so it is closed before a later search opens a new one
    // with the same name.
    w.session->close(QStringLiteral("found"));
    // The upper end is still 9 March, so the range is now reversed. That counts as finding
    // nothing, not as an error.
    r.from = QDate(2024, 3, 10);
    QCOMPARE(searchSwipes(*w.session, r, QStringLiteral("found"), &e), SearchFound::Nothing);
    r.detail = true;
    r.from = QDate(2024, 3, 5);
    r.salesFrom = QStringLiteral("E01");
    r.salesTo = QStringLiteral("E99");
    r.card = QStringLiteral("3350");
    QCOMPARE(searchSwipes(*w.session, r, QStringLiteral("found"), &e), SearchFound::Lines);
    kv::db::Cursor* c = w.session->cursor(QStringLiteral("found"));
    QCOMPARE(c->recCount(), 1); // 3350 is not 33501
    QCOMPARE(c->field(u"salesno").toText().trimmed(), QStringLiteral("E09"));
    w.session->close(QStringLiteral("found"));
    // Pads the card to 50 characters, as a fixed-width field would hand it over. Trailing blanks
    // must not matter, while 3350 above must not match 33501 by its beginning.
    r.card = QStringLiteral("33501") + QString(45, u' ');
    QCOMPARE(searchSwipes(*w.session, r, QStringLiteral("found"), &e), SearchFound::Lines);
    c = w.session->cursor(QStringLiteral("found"));
    QCOMPARE(c->recCount(), 2);
    // B00002's line was inserted first and has the earlier time, 0800 against 1700, so neither
    // insertion order nor time could put B00001 in front.
    QCOMPARE(c->field(u"brcno").toText().trimmed(), QStringLiteral("B00001")); // by document first
}

void TestDocuments::periodReport()
{
    SwipeFolder w;
    w.employee(QStringLiteral("E05"), QStringLiteral("555"), QStringLiteral("離職"), QDate(2030, 1, 1));
    // The rows are out of order on purpose and differ in one respect each: blanks before the
    // status, an employee marked as left, no employee at all, and a date in April outside the
    // range.
    QCOMPARE(w.session->exec(QStringLiteral("INSERT INTO brcitem(brcno, line_no, salesno, datadate, brtime, status) VALUES"
                                            "('B1', 1, 'E02', '2024-03-05', '0800', '  上班簽到'),"
                                            " ('B1', 2, 'E01', '2024-03-05', '0900', '上班簽到'),"
                                            " ('B1', 3, 'E05', '2024-03-04', '0800', '上班簽到'),"
                                            " ('B1', 4, '', '2024-03-06', '0800', '外出'),"
                                            " ('B1', 5, 'E01', '2024-04-01', '0800', '上班簽到')")),
             5);
    auto run = [&](const PeriodSwipes& r) -> QStringList {
        QStringList out;
        QString e;
        kv::db::Cursor* c = periodSwipes(*w.session, r, QStringLiteral("work"), &e);
        [&] { QVERIFY2(c, qPrintable(e)); }();
        // A null cursor has already been recorded as a failure in the lambda above, which doesn't
        // end this function, so the loop and the column check test for it again.
        for (bool more = c && c->goTop(); more; more = c->skip())
            out << c->field(u"salesno").toText().trimmed() + u'|' + c->field(u"datadate").toDate().toString(QStringLiteral("MMdd"))
                    + u'|' + c->field(u"leftdate").toDate().toString(QStringLiteral("yyyy"));
        // A wrong column count becomes an extra entry in the list, so the comparison at the caller
        // fails and shows the count that was found.
        if (c && c->fields().size() != 18)
            out << QStringLiteral("columns: %1").arg(c->fields().size());
        // Every run builds its work table under the same alias, so it is closed before the next
        // run.
        w.session->close(QStringLiteral("work"));
        return out;
    };
    PeriodSwipes r;
    r.from = QDate(2024, 3, 1);
    r.to = QDate(2024, 3, 31);
    // Ordered by date and then employee: E05 on the 4th leads although its code is the highest,
    // and E01 comes before E02 on the 5th although it was stored after it. An empty leave date
    // prints as nothing.
    QCOMPARE(run(r), (QStringList{QStringLiteral("E05|0304|2030"), QStringLiteral("E01|0305|"), QStringLiteral("E02|0305|"),
                                  QStringLiteral("|0306|")}));
    r.excludeLeft = true; // a future leave date counts; the blank employee stays
    // The filter ends in a blank and E02's stored status starts with two; both are ignored in the
    // match. The line without an employee has another status, so this filter is what drops it
    // here.
    r.status = QStringLiteral("上班簽到 ");
    QCOMPARE(run(r), (QStringList{QStringLiteral("E01|0305|"), QStringLiteral("E02|0305|")}));
    r.status.clear();
    // "E0" is no employee's code, only a lower bound that sorts before E01. The blank employee
    // lies below it and E02 above the upper end, which leaves E01.
    r.salesFrom = QStringLiteral("E0");
    r.salesTo = QStringLiteral("E01");
    QCOMPARE(run(r), (QStringList{QStringLiteral("E01|0305|")}));
    // Starting from a fresh request clears the employee range and excludeLeft, so the empty list
    // comes from the reversed dates alone. The run still has to give a cursor, not a null one.
    r = PeriodSwipes();
    r.from = QDate(2024, 3, 31);
    r.to = QDate(2024, 3, 1);
    QCOMPARE(run(r), QStringList{});
}

// Runs the tests with a core application, so no display is needed. The moc file is included below
// because the Q_OBJECT class is declared in this source and not in a header.
QTEST_GUILESS_MAIN(TestDocuments)
#include "tst_documents.moc"
