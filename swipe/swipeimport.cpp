// swipe/swipeimport.cpp
#include "swipe/swipeimport.h"

#include "swipe/cardbook.h"
#include "swipe/fixedimport.h"
#include "swipe/getimpfile2.h"
#include "swipe/swipetail.h"
#include "swipe/workingvariables.h"

#include "runtime/language.h"
#include "runtime/msgbox.h"
#include "runtime/tempfile.h"
#include "runtime/uiservice.h"

#include "platform/db/cursor.h"
#include "platform/db/session.h"
#include "platform/os/pathmap.h"

#include <QDebug>

namespace kv::swipe {

using kv::db::Value;
using kv::runtime::localText;
using kv::runtime::msgbox;

// Fills the lines of the open swipe document from the networked clocks or from text files, as the
// settings decide. The run method publishes working variables, opens a window that reads or fills
// them by name, and gathers the punches as SwipeRows. Those rows pass through finishRows and then
// replaceLines, whichever source they came from. The variables must be set before the window
// opens, and the document's lines are touched only in the last step, so a return before it leaves
// them as they were.
QString importvars::filepath(int slot)
{
    return QStringLiteral("lcFilepath%1").arg(slot);
}

namespace {

void unreadableFile(const QString& path)
{
    msgbox(localText(QStringLiteral("W檔案無法讀取:") + path, QStringLiteral("WCannot read the file: ") + path));
}

// The rows the clock window left in the result table.
SwipeRows rowsOf(kv::db::Cursor& c)
{
    SwipeRows rows;
    // The column positions are looked up once, before the loop, instead of by name for each row.
    const int fLine = c.fieldIndex(u"line_no"), fCard = c.fieldIndex(u"incardno"), fSales = c.fieldIndex(u"salesno"),
              fBrdate = c.fieldIndex(u"brdate"), fTime = c.fieldIndex(u"brtime"), fDate = c.fieldIndex(u"datadate"),
              fStatus = c.fieldIndex(u"status");
    // When goTop finds no row the loop body never runs and the result is an empty list.
    for (bool more = c.goTop(); more; more = c.skip()) {
        SwipeRow r;
        r.line_no = c.field(fLine).toDouble();
        r.incardno = kv::db::rtrim(c.field(fCard).toText());
        r.salesno = kv::db::rtrim(c.field(fSales).toText());
        r.brdate = c.field(fBrdate).toDate();
        r.brtime = kv::db::rtrim(c.field(fTime).toText());
        r.datadate = c.field(fDate).toDate();
        r.status = kv::db::rtrim(c.field(fStatus).toText());
        rows.push_back(std::move(r));
    }
    return rows;
}

} // namespace

SwipeImport::SwipeImport(kv::db::DataSession& s) : s_(s) {}

// Gives the clock window a scratch table to fill and copies its rows out before the table goes.
// False means the table could not be made and the user has been told; a window that brought
// nothing still returns true, with no rows.
bool SwipeImport::readClocks(SwipeRows* rows, QList<ClockMark>* marks, const QDate& importDate)
{
    Q_UNUSED(importDate);
    const std::optional<kv::db::TableDef> def = s_.tableDef(QStringLiteral("brcitem"));
    if (!def) {
        msgbox(QStringLiteral("W") + s_.lastError());
        return false;
    }
    // Remembered because the select below moves the session to the scratch table; the caller's
    // selection is put back at the end.
    const QString before = s_.selectedAlias();
    const QString path = kv::runtime::tempfile(QStringLiteral("F"));
    const QString alias = kv::runtime::globals().text(QStringLiteral("_xAlias"));
    QString e;
    kv::db::Cursor* table = s_.createTable(kv::os::findPath(path), def->fields, &e, true);
    if (!table) {
        msgbox(QStringLiteral("W") + e);
        return false;
    }
    WorkingVariables vars;
    vars.set(importvars::cTfilet, Value::text(path));
    vars.set(importvars::cAliast, Value::text(table->alias()));
    Q_UNUSED(alias);
    table->goTop();
    s_.select(table->alias());
    const QVariant answer = kv::runtime::doForm(QStringLiteral("getworkdata"));
    // The table is looked up again by alias instead of through the old pointer, since the window
    // may have closed it; then the rows simply stay empty.
    if (kv::db::Cursor* t = s_.cursor(vars.text(importvars::cAliast)))
        *rows = rowsOf(*t);
    *marks = clockMarksOf(answer);
    // The table is closed before its file is erased, and its rows have been copied by now.
    s_.close(vars.text(importvars::cAliast));
    kv::runtime::erasetemp(s_, path);
    if (!before.isEmpty())
        s_.select(before);
    return true;
}

// Each early return hands back a result with ran still false, so the caller can tell a stopped
// import from one that read its source.
SwipeImportResult SwipeImport::run(int mode, kv::db::Cursor& lines, const QDate& importDate)
{
    SwipeImportResult result;
    if (mode != 1 && mode != 3)
        return result;
    // The question comes before anything is read, and a document without lines is never asked
    // about.
    if (shownLines(lines) > 0 && msgbox(QStringLiteral("Y明細有資料是否代入資料?")) != kv::runtime::AnswerYes)
        return result;
    // Read afresh on each press, and used from here to the end so that one import works with one
    // set of settings.
    settings_ = SwipeSettings::current();
    WorkingVariables vars;
    vars.set(importvars::ldBrdate, Value::date(importDate));
    if (settings_.composite())
        for (int i = 1; i <= 3; ++i)
            vars.set(importvars::filepath(i), Value::text(QString()));
    else
        vars.set(importvars::lcFilepath, Value::text(QString()));

    SwipeRows rows;
    int unreadable = 0;
    if (settings_.clocks) {
        if (!readClocks(&rows, &result.marks, importDate))
            return result;
    } else {
        kv::runtime::doForm(QStringLiteral("brcardfl"));
        QStringList paths;
        if (settings_.composite()) {
            for (int i = 1; i <= 3; ++i)
                paths << vars.text(importvars::filepath(i));
            // The three paths are joined before the test, so one filled box is enough to go on.
            if (paths.join(QString()).trimmed().isEmpty()) {
                msgbox(QStringLiteral("S未選取檔案!"));
                return result;
            }
        } else {
            paths << vars.text(importvars::lcFilepath);
            if (paths[0].trimmed().isEmpty())
                return result;
        }
        // Both file readers take the card book, so it is loaded before the format is chosen; a
        // failure here stops the import with the lines unchanged.
        CardBook cards;
        QString e;
        if (!cards.load(s_, &e)) {
            msgbox(QStringLiteral("W") + e);
            return result;
        }
        if (settings_.fixedFormat()) {
            if (!readFixedFile(paths[0].trimmed(), settings_.fixed, cards, importDate, &rows, &e)) {
                // The technical reason goes to the log only; the user is shown the path.
                qWarning().noquote() << "brcard import:" << e;
                unreadableFile(paths[0].trimmed());
                return result;
            }
        } else {
            SpecialRead read;
            QString failed;
            vars.set(importvars::cTfilet, Value::text(kv::runtime::tempfile(QStringLiteral("F"))));
            vars.set(importvars::cAliast, Value::text(kv::runtime::globals().text(QStringLiteral("_xAlias"))));
            if (!getimpfile2(s_, SpecialFiles::of(paths, settings_), settings_, cards, &read, &failed, &e)) {
                qWarning().noquote() << "brcard import:" << e;
                // An empty failed path means the error belongs to no particular file, so its own
                // text is shown in place of a path.
                if (failed.isEmpty())
                    msgbox(QStringLiteral("W") + e);
                else
                    unreadableFile(failed);
                return result;
            }
            rows = std::move(read.rows);
            unreadable = read.unreadable;
        }
    }
    // Set once a source has been read, even if no punch survives the next step.
    result.ran = true;
    finishRows(rows, settings_.composite(), settings_.dates);
    if (!rows.empty()) {
        QString e;
        if (!replaceLines(lines, rows, &e)) {
            msgbox(QStringLiteral("W") + e);
            return result;
        }
        result.replaced = true;
        result.rows = int(rows.size());
        msgbox(QStringLiteral("S匯入完畢!"));
    } else {
        // No lines were stored, so there is nothing to confirm to the clocks: keeping the marks
        // would confirm records that no document holds.
        result.marks.clear();
        msgbox(QStringLiteral("S匯入無資料!"));
    }
    // Only the special formats count such lines; for the other sources the number stays 0 and
    // nothing is shown.
    if (unreadable > 0)
        msgbox(localText(QStringLiteral("W%1行無法讀取日期或時間,未匯入").arg(unreadable),
                         QStringLiteral("W%1 lines had no readable date or time and were not imported").arg(unreadable)));
    return result;
}

} // namespace kv::swipe
