// swipe/brcardlines.cpp
#include "swipe/brcardlines.h"

#include "framework/recordmenu.h"

#include "runtime/caller.h"
#include "runtime/docnumber.h"

#include "platform/db/cursor.h"
#include "platform/db/session.h"

#include <vector>

namespace kv::swipe {

using kv::db::Value;

namespace {

// Holds the document-number and line operations the swipe window uses. Peeking and taking share
// one call to getbotno and differ only in its last argument. The line functions work directly on
// the cursor they are given, so the changes stay with the caller to save.
Value number(kv::db::DataSession& s, const QString& prefix, const QString& type)
{
    kv::runtime::Caller c(s);
    return kv::runtime::getbotno(c, QStringLiteral("seqno"), QStringLiteral("bcrseqno"), prefix, type);
}

} // namespace

QString peekDocumentNumber(kv::db::DataSession& s, const QString& prefix)
{
    return number(s, prefix, QStringLiteral("0")).toText();
}

std::optional<QString> takeDocumentNumber(kv::db::DataSession& s, const QString& prefix)
{
    const Value v = number(s, prefix, QStringLiteral("1"));
    // A null or empty answer becomes nullopt, so the save can stop instead of storing a blank
    // number.
    if (v.isNull() || v.toText().isEmpty())
        return std::nullopt;
    return v.toText();
}

bool prepareLinesForSave(kv::db::Cursor& lines, const QString& brcno, QString* error)
{
    // Unfilled rows go first, so that they are not given the document's number and saved with it.
    kv::framework::purgeUnfilledRows(lines);
    return kv::framework::writeKeyIntoRows(lines, QStringLiteral("brcno"), Value::text(brcno), error);
}

void clearMarks(kv::db::Cursor& lines)
{
    const int f = lines.fieldIndex(u"chkmk");
    if (f < 0)
        return;
    // The scan moves the cursor, so its record is remembered and restored, unless it stood past
    // the end, where there is no record to return to.
    const bool atEnd = lines.eof();
    const qint64 at = lines.recno();
    for (bool more = lines.goTop(); more; more = lines.skip())
        if (lines.field(f).toInt() != 0)
            lines.replace(f, Value::integer(0));
    if (!atEnd)
        lines.go(at);
}

bool copyLastLines(kv::db::Cursor& lines)
{
    // An empty set of lines has nothing to copy and returns false.
    if (!lines.goBottom() || lines.eof())
        return false;
    const int f = lines.fieldIndex(u"line_no");
    std::vector<std::vector<Value>> copies;
    double last = 0;
    if (f < 0) {
        copies.push_back(lines.row());
    } else {
        last = lines.field(f).toDouble();
        for (bool more = lines.goTop(); more; more = lines.skip())
            if (lines.field(f).toDouble() == last)
                copies.push_back(lines.row());
        copies.front()[size_t(f)] = Value::number(last + 1, 1);
    }
    for (const std::vector<Value>& copy : copies)
        lines.append(copy);
    lines.goBottom();
    return true;
}

void numberUnnumberedLine(kv::db::Cursor& lines, int row)
{
    const int f = lines.fieldIndex(u"line_no");
    // A number of 0 means unnumbered; any other number is kept, even if it differs from the row.
    if (f >= 0 && !lines.eof() && lines.field(f).toDouble() == 0)
        lines.replace(f, Value::number(row, 1));
}

} // namespace kv::swipe
