// Views, buffering, write-back and transactions.
#include "fixture.h"

#include "tests/support/stored.h"

#include "platform/db/cursor.h"

#include <QTemporaryDir>

using namespace kv::db;

// Checks how edits held in view cursors reach the tables, and what is left in buffer and table
// after a conflict, a rollback or a revert. For each test init makes a new data folder and opens
// s_ on it, and cleanup closes that session. Most tests insert documents by SQL, open the header
// view and then the detail view, edit through the cursors, call tableUpdate, and read the tables
// back by SQL. The header has to come first, because the detail takes its parameter from the
// header's current row. A second DataSession on the same folder plays another workstation.
class TestBuffer : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void documentSavedInOneTransaction();
    void conflictFailsUnlessForced();
    void rollbackKeepsTheEdits();
    void detailFollowsHeader();
    void pickViewStartValue_data();
    void pickViewStartValue();
    void viewWithoutUpdatesNeverWrites();
    void revertRestoresStoredValues();
    void writeThroughRolledBack();
    void nestedLevels_data();
    void nestedLevels();
    void conflictStopsTheMove_data();
    void conflictStopsTheMove();

private:
    // Inserts one header and the given number of lines; with 0 rows there is a header alone.
    void addDocument(const QString& no, int rows);
    Cursor* openHeader(DataSession& s);
    Cursor* openDetail(DataSession& s);
    // Gives one string for each result row with its columns joined by a bar, so a line reads like
    // 1.0|1|X1| when its last column is blank.
    QStringList stored(const QString& sql) { return kvtest::stored(*s_, sql); }
    // Declared before s_ and so destroyed after it: the session is closed by the time the folder
    // is removed.
    QTemporaryDir dir_;
    QString data_;
    std::unique_ptr<DataSession> s_;
};

void TestBuffer::init()
{
    // dir_ lives as long as the test object, so a random name keeps the rows of one test, or of
    // one data row, out of the next.
    data_ = dir_.filePath(QStringLiteral("data%1").arg(QRandomGenerator::global()->generate()));
    fixture::makeDataFolder(data_);
    s_ = std::make_unique<DataSession>(data_);
    QVERIFY2(s_->isOpen(), qPrintable(s_->lastError()));
}

void TestBuffer::cleanup()
{
    s_.reset();
}

void TestBuffer::addDocument(const QString& no, int rows)
{
    QString e;
    // imaxno is one above the highest line number: 3 rows store 4. The lines then get pkno equal
    // to line_no, and salesno E1, E2 and so on.
    QCOMPARE(s_->exec(QStringLiteral("INSERT INTO dayin(tradeno, imaxno) VALUES(?, ?)"), {Value::text(no), Value::integer(rows + 1)}, &e), 1);
    for (int i = rows; i >= 1; --i) // stored out of order: the view orders them
        QCOMPARE(s_->exec(QStringLiteral("INSERT INTO dayitem(tradeno, line_no, pkno, salesno) VALUES(?, ?, ?, ?)"),
                          {Value::text(no), Value::number(i), Value::integer(i), Value::text(QStringLiteral("E%1").arg(i))}, &e),
                 1);
}

Cursor* TestBuffer::openHeader(DataSession& s)
{
    ViewOptions o;
    // Row buffering holds the edits of the current row; moving away from it writes them first,
    // which conflictStopsTheMove relies on.
    o.buffering = Buffering::Row;
    o.inNewSlot = true;
    return s.openView(QStringLiteral("dayin_v"), {}, o);
}

Cursor* TestBuffer::openDetail(DataSession& s)
{
    ViewOptions o;
    // Table buffering keeps edits of many rows pending while the pointer moves, until tableUpdate
    // or tableRevert.
    o.buffering = Buffering::Table;
    o.inNewSlot = true;
    // The empty lookup supplies no value, so the view's tradeno is taken from dayin_v; call
    // openHeader before this.
    return s.openView(QStringLiteral("dayitem_v"), {}, o);
}

void TestBuffer::documentSavedInOneTransaction()
{
    addDocument(QStringLiteral("A00001"), 3);
    Cursor* h = openHeader(*s_);
    Cursor* d = openDetail(*s_);
    QVERIFY2(h && d, qPrintable(s_->lastError()));
    QCOMPARE(d->recCount(), 3);
    QCOMPARE(d->field(u"line_no").toDouble(), 1.0);
    QVERIFY(h->replace(u"importfile", Value::text(QStringLiteral("edited.txt"))));
    // change row 1, delete row 2, add a copy of row 2 with the same key under a new number
    QVERIFY(d->replace(u"salesno", Value::text(QStringLiteral("X1"))));
    d->skip();
    QVERIFY(d->deleteRow());
    // The new row has pkno 2, the same key as the row just deleted. The save must remove the
    // stored row and still insert this one, so the two must not be taken for one row.
    QVERIFY(d->append({Value::text(QStringLiteral("A00001")), Value::date(QDate(2024, 5, 1)), Value::text(QStringLiteral("E2")),
                       Value::number(5), Value::number(7.5), Value::text(QStringLiteral("copy")), Value::integer(2)}));
    QCOMPARE(d->rowState(), RowState::Appended);
    // A row not yet written has a negative record number; once saved it has a positive one, as
    // checked after the commit.
    QVERIFY(d->recno() < 0);
    {
        // Header and lines are written inside one transaction, so one commit stores both.
        Transaction t(*s_);
        QVERIFY(t.ok());
        UpdateFailure f;
        QVERIFY2(h->tableUpdate(true, true, &f), qPrintable(f.message));
        QVERIFY2(d->tableUpdate(true, true, &f), qPrintable(f.message));
        QVERIFY(t.commit());
    }
    QVERIFY(!d->hasChanges());
    QVERIFY(d->recno() > 0);
    QCOMPARE(stored(QStringLiteral("SELECT importfile FROM dayin")), QStringList{QStringLiteral("edited.txt")});
    QCOMPARE(stored(QStringLiteral("SELECT line_no, pkno, salesno, rem FROM dayitem ORDER BY line_no")),
             (QStringList{QStringLiteral("1.0|1|X1|"), QStringLiteral("3.0|3|E3|"), QStringLiteral("5.0|2|E2|copy")}));
    QVERIFY(d->requery());
    QCOMPARE(d->recCount(), 3);
}

void TestBuffer::conflictFailsUnlessForced()
{
    addDocument(QStringLiteral("A00001"), 2);
    Cursor* h = openHeader(*s_);
    Cursor* d = openDetail(*s_);
    QVERIFY(h && d);
    // The buffer now holds 8 together with the value read from the table, which is what a later
    // save compares with the stored row.
    QVERIFY(d->replace(u"workno", Value::number(8)));
    // Another workstation changes the same row after it was read.
    DataSession other(data_);
    QCOMPARE(other.exec(QStringLiteral("UPDATE dayitem SET workno = 4 WHERE line_no = 1")), 1);
    {
        Transaction t(*s_);
        UpdateFailure f;
        // The header has no edits, so its update passes; the failure has to come from the detail.
        QVERIFY(h->tableUpdate(true, false, &f));
        QVERIFY(!d->tableUpdate(true, false, &f));
        QVERIFY(f.conflict);
        // The failure names the row that clashed by its record number, positive because the row is
        // a stored one.
        QVERIFY(f.recno > 0);
        t.rollback();
    }
    // The other station's 4 survives the refused save; N(7,2) shows it with two decimals.
    QCOMPARE(stored(QStringLiteral("SELECT workno FROM dayitem WHERE line_no = 1")), QStringList{QStringLiteral("4.00")});
    QVERIFY(d->hasChanges()); // the user's edit is still there to save again
    {
        Transaction t(*s_);
        UpdateFailure f;
        // The second argument forces the write, so 8 goes over the 4 without regard to what was
        // read.
        QVERIFY2(d->tableUpdate(true, true, &f), qPrintable(f.message));
        QVERIFY(t.commit());
    }
    QCOMPARE(stored(QStringLiteral("SELECT workno FROM dayitem WHERE line_no = 1")), QStringList{QStringLiteral("8.00")});
}

void TestBuffer::rollbackKeepsTheEdits()
{
    addDocument(QStringLiteral("A00001"), 1);
    Cursor* h = openHeader(*s_);
    Cursor* d = openDetail(*s_);
    QVERIFY(d->replace(u"rem", Value::text(QStringLiteral("edited"))));
    for (int i = 0; i < 3; ++i)
        QVERIFY(d->append({Value::text(QStringLiteral("A00001")), Value::date(QDate()), Value::text(QStringLiteral("N")),
                           Value::number(2 + i)}));
    QVERIFY(s_->begin());
    QVERIFY(h->tableUpdate());
    QVERIFY(d->tableUpdate());
    // The current row is the last one appended; the write has given it a real record number, which
    // the rollback must take back.
    QVERIFY(d->recno() > 0);
    s_->rollback();
    QCOMPARE(stored(QStringLiteral("SELECT count(*) FROM dayitem")), QStringList{QStringLiteral("1")});
    // One edited and three appended rows are pending again, although tableUpdate had already
    // reported them saved.
    QCOMPARE(d->changedRows().size(), size_t(4));
    QVERIFY(d->recno() < 0);
    d->goTop();
    QCOMPARE(d->field(u"rem").toText(), QStringLiteral("edited"));
    // The same edits are saved a second time, now with no transaction around them: 1 stored row
    // plus 3 new ones makes 4.
    QVERIFY(d->tableUpdate());
    QCOMPARE(stored(QStringLiteral("SELECT count(*) FROM dayitem")), QStringList{QStringLiteral("4")});
    QCOMPARE(stored(QStringLiteral("SELECT rem FROM dayitem WHERE line_no = 1")), QStringList{QStringLiteral("edited")});
}

void TestBuffer::detailFollowsHeader()
{
    Cursor* h = openHeader(*s_);
    Cursor* d = openDetail(*s_);
    QVERIFY(h && d);
    // With no document stored the header stands at its end, and the detail still opens, as an
    // empty list.
    QVERIFY(h->eof());
    QCOMPARE(d->recCount(), 0);
    s_->close(QStringLiteral("dayitem_v"));
    s_->close(QStringLiteral("dayin_v"));
    addDocument(QStringLiteral("A00001"), 2);
    // Twelve lines bring in two-digit numbers, so an order by plain text, which puts 10 before 2,
    // would show.
    addDocument(QStringLiteral("A00002"), 12);
    h = openHeader(*s_);
    d = openDetail(*s_);
    QCOMPARE(d->recCount(), 2);
    h->skip();
    // The detail is read again by this call, with tradeno taken anew from the row the header has
    // moved to.
    QVERIFY(d->requery());
    QCOMPARE(d->recCount(), 12);
    QList<double> lines;
    for (d->goTop(); !d->eof(); d->skip()) {
        QCOMPARE(d->field(u"tradeno").toText(), QStringLiteral("A00002"));
        lines << d->field(u"line_no").toDouble();
    }
    QCOMPARE(lines.mid(8, 3), (QList<double>{9, 10, 11}));
    h->goTop();
    QVERIFY(d->requery());
    QCOMPARE(d->recCount(), 2);
}

void TestBuffer::pickViewStartValue_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("empty lists all") << QString()
                                     << QStringList{QStringLiteral("A00001"), QStringLiteral("A00003"), QStringLiteral("B00001")};
    QTest::newRow("between keys") << QStringLiteral("A00002") << QStringList{QStringLiteral("A00003"), QStringLiteral("B00001")};
    // The start value is a lower bound and not a prefix: "B" sorts before "B00001", and both A
    // keys sort below it.
    QTest::newRow("one letter") << QStringLiteral("B") << QStringList{QStringLiteral("B00001")};
    QTest::newRow("a stored key") << QStringLiteral("A00003") << QStringList{QStringLiteral("A00003"), QStringLiteral("B00001")};
    QTest::newRow("above all") << QStringLiteral("C") << QStringList{};
}

void TestBuffer::pickViewStartValue()
{
    QFETCH(QString, start);
    QFETCH(QStringList, listed);
    for (const QString& no : {QStringLiteral("B00001"), QStringLiteral("A00003"), QStringLiteral("A00001")})
        addDocument(no, 0);
    // Answers for the view's parameter by name, without regard to case; nullopt means that this
    // lookup has no value for a name.
    auto lookup = [&](const QString& name) -> std::optional<Value> {
        if (name.compare(QStringLiteral("pkeyvalue"), Qt::CaseInsensitive) == 0)
            return Value::text(start);
        return std::nullopt;
    };
    Cursor* v = s_->openView(QStringLiteral("dayin_sv"), lookup);
    QVERIFY2(v, qPrintable(s_->lastError()));
    QStringList seen;
    for (v->goTop(); !v->eof(); v->skip())
        seen << v->field(u"tradeno").toText();
    QCOMPARE(seen, listed);
}

void TestBuffer::viewWithoutUpdatesNeverWrites()
{
    addDocument(QStringLiteral("A00001"), 0);
    addDocument(QStringLiteral("A00002"), 0);
    auto lookup = [](const QString&) -> std::optional<Value> { return Value::text(QString()); };
    Cursor* v = s_->openView(QStringLiteral("dayin_sv"), lookup);
    QVERIFY(v->deleteRow());
    // The pointer is still on the deleted row, so replace may be refused; either outcome is
    // accepted, and a refusal moves on to the next row.
    QVERIFY(v->replace(u"importfile", Value::text(QStringLiteral("x"))) || v->skip());
    QVERIFY(v->append({Value::text(QStringLiteral("Z99999"))}));
    // The update succeeds and clears the pending changes, yet the table is untouched, as the
    // SELECT below confirms.
    QVERIFY(v->tableUpdate(true, true));
    QVERIFY(!v->hasChanges());
    QCOMPARE(stored(QStringLiteral("SELECT tradeno, importfile FROM dayin ORDER BY tradeno")),
             (QStringList{QStringLiteral("A00001|"), QStringLiteral("A00002|")}));
    QCOMPARE(v->recCount(), 2); // its own rows: one deleted, one added
    QString e;
    // Neither a lookup nor an open cursor gives pkeyvalue here, so the view is refused and the
    // message names the parameter.
    QVERIFY(!s_->openView(QStringLiteral("dayin_sv"), {}, {}, &e)); // its parameter has no value
    QVERIFY(e.contains(QStringLiteral("pkeyvalue")));
}

void TestBuffer::revertRestoresStoredValues()
{
    addDocument(QStringLiteral("A00001"), 2);
    Cursor* h = openHeader(*s_);
    Cursor* d = openDetail(*s_);
    QVERIFY(h && d);
    QVERIFY(d->replace(u"salesno", Value::text(QStringLiteral("CHANGED"))));
    QVERIFY(d->fieldChanged(d->fieldIndex(u"salesno")));
    // The value first read stays available beside the edit, and revert goes back to it.
    QCOMPARE(d->oldValue(d->fieldIndex(u"salesno")).toText(), QStringLiteral("E1"));
    d->skip();
    QVERIFY(d->deleteRow());
    QVERIFY(d->appendBlank());
    d->tableRevert();
    QVERIFY(!d->hasChanges());
    QCOMPARE(d->recCount(), 2);
    d->goTop();
    QCOMPARE(d->field(u"salesno").toText(), QStringLiteral("E1"));
    // Changing a field back to what was read leaves the row unchanged.
    QVERIFY(d->replace(u"salesno", Value::text(QStringLiteral("X"))));
    QVERIFY(d->replace(u"salesno", Value::text(QStringLiteral("E1"))));
    QCOMPARE(d->rowState(), RowState::Unchanged);
}

void TestBuffer::writeThroughRolledBack()
{
    fixture::addSales(*s_, {QStringLiteral("A1")});
    // Opened without buffering, so replace and appendBlank below go straight to the table, inside
    // the transaction.
    Cursor* c = s_->openTable(QStringLiteral("sales"));
    QVERIFY(s_->begin());
    QVERIFY(c->replace(u"salesname", Value::text(QStringLiteral("in transaction"))));
    QVERIFY(c->appendBlank());
    s_->rollback();
    // The rollback must correct the cursor as well as the file: the appended row leaves the list
    // and the old name is read again.
    QCOMPARE(c->recCount(), 1);
    c->goTop();
    QCOMPARE(c->field(u"salesname").toText(), QStringLiteral("name A1"));
}

void TestBuffer::nestedLevels_data()
{
    // Steps: b begin, e end, r rollback, a append a row, m change row 1's rem, o set it back
    // to blank, d delete the current row, u tableupdate. The buffer lists the rows the pointer
    // shows as line|rem|state (U, M, A); `changes` counts the rows pending, deleted ones too.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("buffer");
    QTest::addColumn<int>("changes");
    QTest::newRow("append, inner write rolled back, outer committed")
        << "babure" << QStringList{"1|"} << QStringList{"1||U", "2|new|A"} << 1;
    QTest::newRow("inner write released, outer rolled back") << "bbmuer" << QStringList{"1|"} << QStringList{"1|m1|M"} << 1;
    // m1 is written at the outer level and m2 at the inner one, which is undone. The commit stores
    // m1, and the buffer holds m2 as a change still to save.
    QTest::newRow("outer write kept, inner write rolled back")
        << "bmubmure" << QStringList{"1|m1"} << QStringList{"1|m2|M"} << 1;
    QTest::newRow("written twice at one level, the last edit pending")
        << "bmumur" << QStringList{"1|"} << QStringList{"1|m2|M"} << 1;
    QTest::newRow("back to what is stored is unchanged") << "bmubourr" << QStringList{"1|"} << QStringList{"1||U"} << 0;
    // The pending deletion counts as one change, though the pointer shows no row.
    QTest::newRow("inner delete rolled back") << "bbdure" << QStringList{"1|"} << QStringList{} << 1;
    // The row was both created and deleted inside the transaction, so after the rollback there is
    // nothing to restore or to save.
    QTest::newRow("appended, written, deleted, rolled back") << "baudur" << QStringList{"1|"} << QStringList{"1||U"} << 0;
    // The writes of levels 3 and 2 were each passed outward by an end, so the one rollback at
    // level 1 must bring back both.
    QTest::newRow("released twice into the outermost, rolled back")
        << "bbbauemuer" << QStringList{"1|"} << QStringList{"1|m1|M", "2|new|A"} << 2;
}

void TestBuffer::nestedLevels()
{
    QFETCH(QString, steps);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, buffer);
    QFETCH(int, changes);
    addDocument(QStringLiteral("A00001"), 1);
    Cursor* h = openHeader(*s_);
    Cursor* d = openDetail(*s_);
    QVERIFY(h && d);
    int line = 1, edit = 0;
    auto rem = [&](const QString& text) {
        QVERIFY(d->locate([](const Cursor& c) { return c.field(u"line_no").toDouble() == 1.0; }));
        QVERIFY(d->replace(u"rem", Value::text(text)));
    };
    for (QChar step : steps) {
        switch (step.unicode()) {
        case 'b': QVERIFY(s_->begin()); break;
        case 'e': QVERIFY2(s_->end(), qPrintable(s_->lastError())); break;
        case 'r': s_->rollback(); break;
        case 'a':
            QVERIFY(d->append({Value::text(QStringLiteral("A00001")), Value::date(QDate()), Value::text(QStringLiteral("N")),
                               Value::number(++line), Value::number(0), Value::text(QStringLiteral("new"))}));
            break;
        case 'm': rem(QStringLiteral("m%1").arg(++edit)); break;
        case 'o': rem(QString()); break;
        case 'd': QVERIFY(d->deleteRow()); break;
        case 'u': {
            UpdateFailure f;
            QVERIFY2(d->tableUpdate(true, true, &f), qPrintable(f.message));
            break;
        }
        }
    }
    // Each sequence must close as many levels as it opens, or the check of the table below would
    // read an unfinished transaction.
    QCOMPARE(s_->transactionLevel(), 0);
    // this-> is needed because the fetched column stored hides the method. The cast prints the
    // line as 1 and not 1.0.
    QCOMPARE(this->stored(QStringLiteral("SELECT CAST(line_no AS INTEGER), rem FROM dayitem ORDER BY line_no")), stored);
    QStringList seen;
    // Indexed by the number of the RowState, so the letters must keep the order of that enum.
    const char states[] = "UMAD";
    for (d->goTop(); !d->eof(); d->skip())
        seen << QStringLiteral("%1|%2|%3").arg(d->field(u"line_no").toInt()).arg(d->field(u"rem").toText()).arg(QChar(states[int(d->rowState())]));
    QCOMPARE(seen, buffer);
    QCOMPARE(int(d->changedRows().size()), changes);
    // What is pending can still be saved, and then the buffer and the table agree.
    UpdateFailure f;
    QVERIFY2(d->tableUpdate(true, true, &f), qPrintable(f.message));
    QVERIFY(!d->hasChanges());
    QCOMPARE(this->stored(QStringLiteral("SELECT count(*) FROM dayitem")).value(0).toInt(), d->recCount());
}

void TestBuffer::conflictStopsTheMove_data()
{
    QTest::addColumn<QString>("move");
    // Each name is a branch of the lambda moved below; an unknown name would fall through to
    // append.
    for (const char* m : {"goTop", "goBottom", "skip", "go", "seek", "locate", "locateValues", "append"})
        QTest::newRow(m) << QString::fromLatin1(m);
}

void TestBuffer::conflictStopsTheMove()
{
    QFETCH(QString, move);
    for (const QString& no : {QStringLiteral("A00001"), QStringLiteral("A00002"), QStringLiteral("A00003")})
        addDocument(no, 0);
    Cursor* h = openHeader(*s_); // row buffered
    // The pointer goes to A00002, the middle of three, so that there is a row to move to on either
    // side.
    QVERIFY(h && h->skip());
    const qint64 row = h->recno();
    QVERIFY(h->replace(u"importfile", Value::text(QStringLiteral("mine.txt"))));
    // Another workstation changes the same row meanwhile.
    DataSession other(data_);
    QCOMPARE(other.exec(QStringLiteral("UPDATE dayin SET importfile = 'theirs.txt' WHERE tradeno = 'A00002'")), 1);
    auto moved = [&]() -> bool {
        if (move == u"goTop")
            return h->goTop();
        if (move == u"goBottom")
            return h->goBottom();
        if (move == u"skip")
            return h->skip();
        // Counts on the third document having the next record number; the three are inserted one
        // after another into an empty table.
        if (move == u"go")
            return h->go(row + 1);
        if (move == u"seek")
            return h->seek({Value::text(QStringLiteral("A00003"))});
        if (move == u"locate")
            return h->locate([](const Cursor& c) { return c.field(u"tradeno").toText() == u"A00003"; });
        if (move == u"locateValues")
            return h->locateValues({h->fieldIndex(u"tradeno")}, {Value::text(QStringLiteral("A00003"))});
        return h->append({Value::text(QStringLiteral("A00004"))});
    };
    // Leaving the row makes the cursor write it unforced, and that write meets the other station's
    // change. The move is refused, so the edit and the pointer stay where they were.
    QVERIFY(!moved());
    QCOMPARE(h->recno(), row);
    QCOMPARE(h->rowState(), RowState::Modified);
    QCOMPARE(h->field(u"importfile").toText(), QStringLiteral("mine.txt"));
    QVERIFY2(h->lastError().contains(QStringLiteral("dayin_v")) && h->lastError().contains(QString::number(row)),
             qPrintable(h->lastError()));
    QCOMPARE(stored(QStringLiteral("SELECT importfile FROM dayin WHERE tradeno = 'A00002'")), QStringList{QStringLiteral("theirs.txt")});
    // Once the row is saved (here by force), the same move goes.
    UpdateFailure f;
    QVERIFY2(h->tableUpdate(false, true, &f), qPrintable(f.message));
    // The row has nothing pending any more, so the same call runs again and must end on another
    // row.
    QVERIFY(moved());
    QVERIFY(h->recno() != row);
}

QTEST_GUILESS_MAIN(TestBuffer)
#include "test_buffer.moc"
