// pos/display/secondscreen.cpp
#include "pos/display/secondscreen.h"

#include "runtime/tempfile.h"

#include "platform/db/cursor.h"
#include "platform/db/session.h"
#include "platform/os/pathmap.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

using kv::db::Value;

namespace kv::pos {

namespace {

void writeFields(kv::db::Cursor& c, const ScreenFields& values)
{
    for (const auto& [name, v] : values) {
        const int i = c.fieldIndex(name);
        if (i >= 0)
            c.replace(i, v);
    }
}

bool findKey(kv::db::Cursor& c, int pk, qint64 key)
{
    return c.locate([pk, key](const kv::db::Cursor& x) { return x.field(pk).toInt() == key; });
}

} // namespace

SecondScreen::SecondScreen(kv::db::DataSession& session) : s_(session) {}

QString SecondScreen::summaryFile()
{
    return QStringLiteral("Scr2_data.dbf");
}

QString SecondScreen::linesFile()
{
    return QStringLiteral("scr2_datai.dbf");
}

bool SecondScreen::withTable(const QString& file, const std::function<void(kv::db::Cursor&)>& work)
{
    const QString path = QDir::current().absoluteFilePath(kv::os::findPath(file));
    if (!QFileInfo(path).isFile())
        return false;
    const int selected = s_.selectedSlot();
    kv::db::OpenOptions o;
    o.mode = kv::db::OpenMode::Shared;
    o.alias = kv::runtime::uniqueName();
    o.inNewSlot = true;
    // Buffered: a row goes to the file in one statement with the fields that changed, and not
    // at all when none did.
    o.buffering = kv::db::Buffering::Table;
    kv::db::Cursor* c = s_.openTable(path, o);
    if (!c) {
        s_.selectSlot(selected);
        return false;
    }
    {
        // One transaction for the table's rows: a full sync rewrites every row, and a row
        // written by itself waits for the disk each time. The peer only reads these tables, so
        // the rows are written as this touch has them.
        kv::db::Transaction t(s_, {path});
        work(*c);
        if (c->tableUpdate(true, true) && t.ok())
            t.commit();
    }
    s_.close(o.alias);
    s_.selectSlot(selected);
    return true;
}

bool SecondScreen::writeSummary(const ScreenFields& values)
{
    return withTable(summaryFile(), [&](kv::db::Cursor& c) {
        for (bool more = c.goTop() && !c.eof(); more; more = c.skip() && !c.eof())
            writeFields(c, values);
    });
}

bool SecondScreen::appendLines(const std::vector<ScreenLine>& lines)
{
    return withTable(linesFile(), [&](kv::db::Cursor& c) {
        for (const ScreenLine& l : lines) {
            if (!c.appendBlank())
                return;
            writeFields(c, l.fields);
            writeFields(c, {{QStringLiteral("pkno"), Value::integer(l.pkno)}});
        }
    });
}

bool SecondScreen::refreshLines(const std::vector<ScreenLine>& lines)
{
    return withTable(linesFile(), [&](kv::db::Cursor& c) {
        const int pk = c.fieldIndex(u"pkno");
        if (pk < 0)
            return;
        for (const ScreenLine& l : lines)
            if (findKey(c, pk, l.pkno))
                writeFields(c, l.fields);
    });
}

bool SecondScreen::syncLines(const std::vector<ScreenLine>& lines)
{
    return withTable(linesFile(), [&](kv::db::Cursor& c) {
        const int pk = c.fieldIndex(u"pkno");
        if (pk < 0)
            return;
        // Each key's first row, found once rather than by a search per line.
        QHash<qint64, qint64> rowOf;
        for (bool more = c.goTop() && !c.eof(); more; more = c.skip() && !c.eof())
            if (const qint64 k = c.field(pk).toInt(); !rowOf.contains(k))
                rowOf.insert(k, c.recno());
        QSet<qint64> keys;
        for (const ScreenLine& l : lines) {
            keys.insert(l.pkno);
            const auto at = rowOf.constFind(l.pkno);
            if (at == rowOf.constEnd() || !c.go(*at)) {
                if (!c.appendBlank())
                    return;
                c.replace(pk, Value::integer(l.pkno));
                rowOf.insert(l.pkno, c.recno());
            }
            writeFields(c, l.fields);
        }
        const int del = c.fieldIndex(u"delmark");
        if (del < 0)
            return;
        for (bool more = c.goTop() && !c.eof(); more; more = c.skip() && !c.eof())
            c.replace(del, Value::integer(keys.contains(c.field(pk).toInt()) ? 0 : 1));
    });
}

} // namespace kv::pos
