// pos/display/screenstart.cpp
#include "pos/display/screenstart.h"

#include "pos/display/secondscreen.h"

#include "runtime/tempfile.h"

#include "platform/db/cursor.h"
#include "platform/db/schema.h"
#include "platform/db/session.h"
#include "platform/os/pathmap.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

using kv::db::FieldDef;
using kv::db::Value;

namespace kv::pos {

namespace {

// Decides from the summary table's `Autoexit` whether the second screen's program has to be
// started, and starts it. `startSecondScreen` checks the program name first, makes the table when
// it is missing, then opens it shared to read the mark. When a start is wanted it marks and
// empties the rows, closes the table and only then runs the starter, so the program finds the
// summary already reset. The outcome goes back as a `ScreenStart`, with the reason in `error` for
// refusals and failures.
kv::db::FieldList summaryFields()
{
    return {FieldDef::of(QStringLiteral("DATADATE"), kv::db::FieldType::Date),
            FieldDef::character(QStringLiteral("scr_line1"), 100),
            FieldDef::character(QStringLiteral("scr_line2"), 100),
            FieldDef::character(QStringLiteral("scr_line3"), 100),
            FieldDef::of(QStringLiteral("ItemCount"), kv::db::FieldType::Integer),
            FieldDef::numeric(QStringLiteral("Tamount"), 14, 4),
            FieldDef::numeric(QStringLiteral("Cashpay"), 14, 4),
            FieldDef::numeric(QStringLiteral("Retcash"), 14, 4),
            FieldDef::of(QStringLiteral("Autoexit"), kv::db::FieldType::Integer)};
}

// The colon keeps out drive forms such as "C:x.exe"; ".." is refused anywhere, so "a..b" fails as
// well.
bool plainName(const QString& name)
{
    return !name.trimmed().isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && !name.contains(u':')
        && !name.contains(QStringLiteral(".."));
}

// The empty argument list keeps a path with blanks in one piece; true means the process was
// launched, not that its window is up.
bool startDetached(const QString& program, const QString& folder)
{
    return QProcess::startDetached(program, {}, folder);
}

} // namespace

ScreenStart startSecondScreen(kv::db::DataSession& s, const QString& program, QString* error,
                              const ScreenProgramStarter& starter)
{
    auto fail = [&](ScreenStart r, const QString& why) {
        if (error)
            *error = why;
        return r;
    };
    const QString folder = QDir::currentPath();
    const QString name = kv::os::entryNoCase(folder, program.trimmed());
    // The name check sees the text as the caller gave it, while the file check uses the name found
    // in the folder; `isFile` also turns down a folder of that name.
    if (!plainName(program) || name.isEmpty() || !QFileInfo(QDir(folder).filePath(name)).isFile())
        return fail(ScreenStart::Refused, QStringLiteral("no program %1 in the working folder").arg(program));

    const QString path = QDir::current().absoluteFilePath(kv::os::findPath(SecondScreen::summaryFile()));
    const int selected = s.selectedSlot();
    // The new table gets its -1 row and is closed again, so the code below opens it like an
    // existing one and finds a start wanted.
    if (!QFileInfo(path).isFile()) {
        QString e;
        kv::db::Cursor* made = s.createTable(path, summaryFields(), &e);
        if (!made)
            return fail(ScreenStart::Failed, e);
        const QString alias = made->alias();
        made->appendBlank();
        made->replace(QStringLiteral("Autoexit"), Value::integer(-1));
        s.close(alias);
        // A slot number of 0 or less cannot be selected again, so slot 1 stands in.
        s.selectSlot(selected > 0 ? selected : 1);
    }

    kv::db::OpenOptions o;
    o.mode = kv::db::OpenMode::Shared;
    o.alias = kv::runtime::uniqueName();
    o.inNewSlot = true;
    kv::db::Cursor* c = s.openTable(path, o);
    if (!c)
        return fail(ScreenStart::Failed, s.lastError());
    const int autoexit = c->fieldIndex(u"Autoexit");
    if (autoexit < 0) {
        s.close(o.alias);
        s.selectSlot(selected > 0 ? selected : 1);
        return fail(ScreenStart::Failed, QStringLiteral("the summary has no Autoexit"));
    }
    if (c->recCount() == 0) {
        c->appendBlank();
        c->replace(autoexit, Value::integer(-1));
    }
    c->goTop();
    // Only the first row decides: -1 asks for a start, while 0 or 1 returns `Running` with no row
    // changed.
    const bool wanted = c->field(autoexit).toInt() < 0;
    if (wanted) {
        for (bool more = c->goTop() && !c->eof(); more; more = c->skip() && !c->eof()) {
            // Written before the program starts, so another call in the meantime reads 1 and does
            // not start it twice.
            c->replace(autoexit, Value::integer(1));
            for (const char* f : {"scr_line1", "scr_line2", "scr_line3"})
                if (const int i = c->fieldIndex(QString::fromLatin1(f)); i >= 0)
                    c->replace(i, Value::text(QString()));
            for (const char* f : {"ItemCount", "Tamount", "Cashpay", "Retcash"})
                if (const int i = c->fieldIndex(QString::fromLatin1(f)); i >= 0)
                    c->replace(i, Value::number(0));
        }
    }
    s.close(o.alias);
    s.selectSlot(selected > 0 ? selected : 1);
    if (!wanted)
        return ScreenStart::Running;
    const QString full = QDir(folder).absoluteFilePath(name);
    // An empty `starter` tests false and gives way to the detached start.
    if (!(starter ? starter(full, folder) : startDetached(full, folder)))
        return fail(ScreenStart::Failed, QStringLiteral("%1 did not start").arg(program));
    return ScreenStart::Started;
}

} // namespace kv::pos
