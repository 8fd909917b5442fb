// tests/reports/fixture.h: a working folder with both databases, the shipped report layouts,
// the settings of a started program, the test message sink and a capturing stand-in of the
// report driver
#pragma once
#include "tests/support/startedprogram.h"

#include "reports/handover.h"

#include "dialogs/xreport2.h"

#include "framework/formset.h"

#include "runtime/globals.h"
#include "runtime/init.h"
#include "runtime/sysmark.h"
#include "runtime/uiservice.h"

#include "platform/db/cursor.h"
#include "platform/db/session.h"
#include "platform/os/clock.h"
#include "platform/os/pathmap.h"
#include "platform/script/variables.h"
#include "schema/index.h"

#include <QDir>
#include <QFile>
#include <QPdfDocument>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <memory>
#include <vector>

namespace kvtest {

using kv::db::Value;

// What the report driver was handed in one call: the selected table whole, the arguments, and
// the window's working values at that moment.
struct Handed
{
    // kind, layout, begin, end and exportProgram are the driver's first five arguments in that
    // order. The fields below them stay empty when no handover is current.
    int kind = 0;
    QString layout;
    int begin = 0;
    int end = 0;
    QString exportProgram;
    QString alias;
    kv::db::FieldList fields;
    std::vector<std::vector<Value>> rows;
    kv::script::VariableMap values;
    QString pdf; // the PDF rendered from the handed table, when the fixture renders

    int column(const QString& name) const { return kv::db::findField(fields, name); }
    // Both steps are checked by vector::at, so a row beyond the handed table throws
    // std::out_of_range and never reads stray memory.
    Value at(int row, const QString& name) const { return rows.at(size_t(row)).at(size_t(column(name))); }
    // Trailing blanks are cut, so a padded field compares equal to a plain literal. Use at() where
    // the blanks matter.
    QString text(int row, const QString& name) const { return kv::db::rtrim(at(row, name).toText()); }
    double number(int row, const QString& name) const { return at(row, name).toDouble(); }
    // A name that was not among the variables gives an empty Value, so this cannot tell a missing
    // variable from an empty one.
    Value value(const QString& name) const { return values.value(name).value_or(Value()); }
};

// The constructor builds the world in order: folders and tables, settings and the fixed day,
// layouts, the driver's replacement, and last the session. A test then adds rows, runs a report
// and reads handed. Any check that fails in the constructor returns from it at once, so the later
// steps are not done.
class ReportFolder : public StartedProgram
{
public:
    ReportFolder()
    {
        // Relative paths, so the working folder has to be the current directory by now.
        for (const char* d : {"rpt", "prg"})
            QDir().mkpath(QString::fromLatin1(d));
        QString e;
        // The tables have to exist before the session is opened at the end of the constructor.
        QVERIFY2(kv::schema::_index(folder(), [](const QString&) {}, &e), qPrintable(e));

        auto& g = kv::runtime::globals();
        // These are only declared here and get no value.
        for (const char* name : {"cPridec", "cQtydec", "cAmodec", "cDaydec", "cPripic", "cQtypic", "cAmopic", "cDaypic"})
            g.declare(QString::fromLatin1(name));
        g.set(QStringLiteral("_xTouchmode"), Value::text(QStringLiteral("!")));
        g.set(QStringLiteral("_xTitle"), Value::text(QStringLiteral("測試科技股份有限公司")));
        // The same day as the clock set below; change both together, or the program's date and the
        // clock's date disagree. Fixing them keeps results independent of the day the tests run.
        g.set(QStringLiteral("_xToday"), Value::date(QDate(2024, 5, 20)));
        g.environment().searchPath = {QStringLiteral("rpt"), QStringLiteral("prg")};
        dotDates();
        mark(QString(), 31, QStringLiteral("2"));
        mark(QString(), 264, QStringLiteral("2"));
        mark(QString(), 267, QStringLiteral("1"));
        mark(QString(), 61, QStringLiteral("1"));
        slot(false);
        kv::os::Clock::set(QDateTime(QDate(2024, 5, 20), QTime(9, 0)));

        // The layouts are copied from the source tree, so KV_SOURCE_DIR has to point at it. They
        // are needed when render is on; capturing alone uses just their names.
        const QDir shipped(QDir(qEnvironmentVariable("KV_SOURCE_DIR")).filePath(QStringLiteral("install/rpt")));
        for (const QString& f : shipped.entryList({QStringLiteral("*.kvr")}, QDir::Files))
            QFile::copy(shipped.filePath(f), path(QStringLiteral("rpt/") + f));

        // Calls of the xReport2 window land in capture(). The handler keeps this object's address,
        // so the fixture has to stay where it was built.
        ui().onForm(QStringLiteral("xReport2"), [this](const QVariantList& args) { return capture(args); });

        session = std::make_unique<kv::db::DataSession>(data());
        QVERIFY2(session->isOpen(), qPrintable(session->lastError()));
        // The default session is a bare pointer; ownership stays with the fixture, and the
        // destructor takes it back.
        kv::framework::FormSet::setDefaultSession(session.get());
    }
    ~ReportFolder()
    {
        // Withdrawn before the session is destroyed, so that no form set is left with a dangling
        // default.
        kv::framework::FormSet::setDefaultSession(nullptr);
        session.reset();
    }

    // Writes chars into the settings string with this suffix, starting at pos. A refused write
    // fails the test instead of leaving the old setting unnoticed.
    static void mark(const QString& suffix, int pos, const QString& chars) { QVERIFY(kv::runtime::putMark(suffix, pos, chars)); }
    // The shift system: "0" one shift a day, "1" slots.
    static void slot(bool on) { mark(QStringLiteral("2"), 2, on ? QStringLiteral("1") : QStringLiteral("0")); }

    // Files of the temporary folder (work tables leave theirs there while they are open).
    QStringList tempFiles() const { return QDir(path(QStringLiteral("temp"))).entryList(QDir::Files | QDir::Hidden); }

    // --- rows of the databases --------------------------------------------------------------
    void insert(const QString& table, const std::map<QString, Value>& row)
    {
        // Names, placeholders and values are gathered in one pass over the map, so the three lists
        // stay in step. A row with a and b becomes "(a,b) VALUES(?,?)". Values are bound, but the
        // table and column names go into the SQL as they are.
        QStringList names, marks;
        std::vector<Value> params;
        for (const auto& [name, v] : row) {
            names << name;
            marks << QStringLiteral("?");
            params.push_back(v);
        }
        QString e;
        // Exactly one row must have been written; any other count fails the test.
        QCOMPARE(session->exec(QStringLiteral("INSERT INTO %1(%2) VALUES(%3)").arg(table, names.join(u','), marks.join(u',')),
                               params, &e),
                 1);
        QVERIFY2(e.isEmpty(), qPrintable(e));
    }
    // With no name given, the row gets the code followed by 員工, so "E02" becomes "E02員工". An
    // employee without a name cannot be made through this helper.
    void employee(const QString& code, const QString& name = QString(), const QString& dept = QString(),
                  const QString& shift = QString(), bool swipes = true, bool paidOtherwise = false)
    {
        insert(QStringLiteral("sales"), {{QStringLiteral("salesno"), Value::text(code)},
                                         {QStringLiteral("salesname"), Value::text(name.isEmpty() ? code + QStringLiteral("員工") : name)},
                                         {QStringLiteral("deptno"), Value::text(dept)},
                                         {QStringLiteral("worktype"), Value::text(shift)},
                                         {QStringLiteral("posin"), Value::text(QStringLiteral("作業員"))},
                                         {QStringLiteral("kclock"), Value::logical(swipes)},
                                         {QStringLiteral("npaytype"), Value::logical(paidOtherwise)}});
    }
    void rule(const QString& shift, const QString& st, const QString& end, const QString& lb = QString(),
              const QString& le = QString(), double hours = 8)
    {
        insert(QStringLiteral("witem"), {{QStringLiteral("worktype"), Value::text(shift)},
                                         {QStringLiteral("sttime"), Value::text(st)},
                                         {QStringLiteral("endtime"), Value::text(end)},
                                         {QStringLiteral("lbtime"), Value::text(lb)},
                                         {QStringLiteral("letime"), Value::text(le)},
                                         {QStringLiteral("worktime"), Value::number(hours, 2)}});
    }
    // An attendance row: the document number, the employee, the date, then any further columns.
    void day(const QString& tradeno, const QString& code, const QDate& date, std::map<QString, Value> more = {})
    {
        // These three overwrite columns of the same name passed in more; the map is a copy, so the
        // caller's own stays as it was.
        more[QStringLiteral("tradeno")] = Value::text(tradeno);
        more[QStringLiteral("salesno")] = Value::text(code);
        more[QStringLiteral("datadate")] = Value::date(date);
        // The number runs on over all documents of the fixture and does not restart with a new
        // tradeno: after three rows of A1 the first row of A2 gets 4. A line_no passed in is kept
        // and uses up no number.
        if (!more.count(QStringLiteral("line_no")))
            more[QStringLiteral("line_no")] = Value::number(++line_, 1);
        insert(QStringLiteral("dayitem"), more);
    }

    // --- the report driver's stand-in --------------------------------------------------------
    std::vector<Handed> handed;
    // Renders each handed table to PDF through the layout it names (the real layouts).
    bool render = false;
    // Runs before each call is recorded (to press F4 during a run, say).
    std::function<void()> onHandover;

    // Returns -1 when the file cannot be loaded, which no page count can be; firstPageText is then
    // left untouched.
    static int pdfPages(const QString& file, QString* firstPageText = nullptr)
    {
        QPdfDocument pdf;
        if (pdf.load(file) != QPdfDocument::Error::None)
            return -1;
        if (firstPageText)
            *firstPageText = pdf.getAllText(0).text();
        return pdf.pageCount();
    }

    std::unique_ptr<kv::db::DataSession> session;

private:
    // Missing arguments read as 0 or as an empty text, because value() gives an empty QVariant
    // beyond the end of the list.
    QVariant capture(const QVariantList& args)
    {
        Handed h;
        h.kind = args.value(0).toInt();
        h.layout = args.value(1).toString();
        h.begin = args.value(2).toInt();
        h.end = args.value(3).toInt();
        h.exportProgram = args.value(4).toString();
        // Without a current handover there is no table to copy: the arguments alone are recorded,
        // and neither rendering nor onHandover takes place.
        const kv::reports::Handover* now = kv::reports::currentHandover();
        if (!now) {
            handed.push_back(h);
            return QVariant();
        }
        // A copy, so the test sees the values as they were at this call even if the report goes on
        // changing them.
        h.values = now->variables;
        kv::db::Cursor* c = now->session.selected();
        if (c) {
            h.alias = c->alias();
            h.fields = c->fields();
            const qint64 at = c->recno();
            // Copying the rows moves the caller's own cursor to the end. It is put back on the
            // first row afterwards, where rendering then begins.
            for (c->goTop(); !c->eof(); c->skip())
                h.rows.push_back(c->row());
            c->goTop();
            Q_UNUSED(at);
        }
        if (render && c) {
            // The number of calls recorded so far keeps the files apart when one layout is used
            // twice: the first call with rpdaycard gives rpdaycard_0.pdf, the next one
            // rpdaycard_1.pdf.
            h.pdf = path(QStringLiteral("%1_%2.pdf").arg(h.layout).arg(handed.size()));
            kv::dialogs::bz_rpt2pdf(kv::dialogs::ReportCaller{now->session, &now->variables}, QString(), h.layout, h.pdf);
        }
        // The table is already copied but the call is not yet in handed, so inside the hook
        // handed.size() counts the earlier calls only.
        if (onHandover)
            onHandover();
        handed.push_back(std::move(h));
        return QVariant();
    }

    // The last line number day() gave out; each fixture starts again from 0.
    int line_ = 0;
};

} // namespace kvtest
