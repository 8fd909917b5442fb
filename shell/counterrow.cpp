// shell/counterrow.cpp
#include "shell/counterrow.h"

#include "shell/settingrules.h"

#include "platform/db/cursor.h"
#include "platform/db/session.h"

using kv::db::Value;

namespace kv::shell {

namespace {

// Reads and writes one column of the counter table through a cursor of its own. open() has to
// succeed first; until then value() gives blanks and write() does nothing. The cursor belongs to
// the session, so the object keeps the alias and closes the table by it.
constexpr int kCounterWidth = 10;

} // namespace

CounterRow::CounterRow(kv::db::DataSession& session, const QString& field)
    : session_(session)
    , field_(field)
{ }

CounterRow::~CounterRow()
{
    if (cursor_)
        session_.close(alias_);
}

bool CounterRow::open(QString* error)
{
    // A second call keeps the open cursor.
    if (cursor_)
        return true;
    kv::db::OpenOptions o;
    o.mode = kv::db::OpenMode::Shared;
    o.buffering = kv::db::Buffering::None;
    o.inNewSlot = true;
    // An alias of its own, so the caller's `seqno` (if open) is left alone.
    o.alias = QStringLiteral("seqno_") + field_;
    cursor_ = session_.openTable(QStringLiteral("seqno"), o, error);
    if (cursor_) {
        alias_ = cursor_->alias();
        cursor_->goTop();
    }
    return cursor_ != nullptr;
}

bool CounterRow::addRowWhenEmpty(QString* error)
{
    if (!cursor_)
        return false;
    // An existing row is success too, so this can be called without a check before it.
    if (cursor_->recCount() > 0)
        return true;
    if (!cursor_->lockFile(true))
        return false;
    const bool ok = cursor_->appendBlank(error);
    cursor_->unlock();
    cursor_->goTop();
    return ok;
}

QString CounterRow::value() const
{
    if (!cursor_ || cursor_->recCount() == 0)
        return QString(kCounterWidth, u' ');
    // Past the end there is no row to read, so the cursor goes back to the first.
    if (cursor_->eof())
        cursor_->goTop();
    return fittedText(cursor_->field(field_).toText(), kCounterWidth);
}

bool CounterRow::write(const QString& text, QString* error)
{
    // No row counts as success, so the caller shows no message.
    if (!cursor_ || cursor_->recCount() == 0)
        return true;
    if (cursor_->eof())
        cursor_->goTop();
    // The lock has to surround the replace, and it is released after a failed one as well.
    cursor_->lockRecord(true);
    const bool ok = cursor_->replace(field_, Value::text(text), error);
    cursor_->unlock();
    return ok;
}

} // namespace kv::shell
