// reports/worktable.cpp
#include "reports/worktable.h"

#include "runtime/caller.h"
#include "runtime/globals.h"
#include "runtime/tables.h"
#include "runtime/tempfile.h"

#include "platform/db/cursor.h"
#include "platform/db/session.h"
#include "platform/db/sqlutil.h"

#include <QDebug>
#include <QFileInfo>

namespace kv::reports {

// Holds one temporary table by its path and session alias, and looks the cursor up by that alias
// on each use, so no pointer to it is kept. create() has to succeed before append(), zap() or
// reload(), which otherwise fail with a message. Rows arrive through append(), or from SQL
// addressed with sqlName() and followed by reload(). erase() forgets path and alias, so a second
// call returns at once.
WorkTable::WorkTable(kv::db::DataSession& session) : session_(session) {}

WorkTable::~WorkTable()
{
    erase();
}

bool WorkTable::create(const kv::db::FieldList& fields, QString* error)
{
    // One object holds one table at a time: the earlier one goes first, even when making the new
    // one then fails.
    erase();
    kv::runtime::Caller c(session_);
    c.nFldn = int(fields.size());
    for (const kv::db::FieldDef& f : fields)
        c.cFld << f.clause();
    const QString path = kv::runtime::tempfile(QStringLiteral("F"));
    const QString alias = kv::runtime::globals().text(QStringLiteral("_xAlias"));
    if (!kv::runtime::createdbf(c, path, error))
        return false;
    // Set only once the table exists, so after a failed create() isOpen() is false and erase() has
    // nothing to do.
    path_ = path;
    alias_ = alias;
    // A work table lives for one window and is erased with it: waiting for the disk on every
    // commit buys nothing there. Its own file only; the databases keep their rules.
    const QString name = sqlName();
    if (const qsizetype dot = name.indexOf(u'.'); dot > 0)
        session_.exec(QStringLiteral("PRAGMA %1.synchronous = OFF").arg(name.left(dot)));
    return true;
}

void WorkTable::erase()
{
    if (path_.isEmpty())
        return;
    QString error;
    if (!kv::runtime::erasetemp(session_, path_, &error))
        qWarning().noquote() << "work table:" << error;
    path_.clear();
    alias_.clear();
}

bool WorkTable::isOpen() const
{
    return cursor() != nullptr;
}

kv::db::Cursor* WorkTable::cursor() const
{
    return alias_.isEmpty() ? nullptr : session_.cursor(alias_);
}

QString WorkTable::sqlName() const
{
    kv::db::Cursor* c = cursor();
    if (!c || c->path().isEmpty())
        return QString();
    // Both sides are compared in canonical form, so a link or a relative spelling does not hide
    // the match.
    const QString file = QFileInfo(c->path()).canonicalFilePath();
    kv::db::Query q(session_, QStringLiteral("PRAGMA database_list"));
    while (q.next()) {
        const QString schema = q.value(1).toText();
        if (!schema.isEmpty() && QFileInfo(q.value(2).toText()).canonicalFilePath() == file)
            return kv::db::sql::quoteId(schema) + u'.' + kv::db::sql::quoteId(c->baseTable());
    }
    return QString();
}

bool WorkTable::append(const std::vector<kv::db::Value>& values, QString* error)
{
    kv::db::Cursor* c = cursor();
    if (!c) {
        if (error)
            *error = QStringLiteral("The work table is not open.");
        return false;
    }
    return c->append(values, error);
}

bool WorkTable::zap(QString* error)
{
    const QString name = sqlName();
    if (name.isEmpty()) {
        if (error)
            *error = QStringLiteral("The work table is not open.");
        return false;
    }
    // Zero deleted rows is still success; only a negative result is a failure, and then the cursor
    // is not reloaded.
    return session_.exec(QStringLiteral("DELETE FROM ") + name, {}, error) >= 0 && reload(error);
}

bool WorkTable::reload(QString* error)
{
    kv::db::Cursor* c = cursor();
    if (!c) {
        if (error)
            *error = QStringLiteral("The work table is not open.");
        return false;
    }
    return c->requery(error);
}

} // namespace kv::reports
