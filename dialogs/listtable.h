// dialogs/listtable.h: the short-lived table a list window shows, and the caller's variable it
// answers in
#pragma once
#include "runtime/globals.h"

#include "platform/db/value.h"

#include <QList>
#include <QString>

#include <optional>

namespace kv::db {
class Cursor;
class DataSession;
} // namespace kv::db

namespace kv::dialogs {

// A variable of the calling procedure that a list window sets (`lnYearno`, `lcNowpdfname`).
using kv::runtime::CallerVariable;

// A work table of one column in the temporary folder under a new unique name, made current for
// a list window. When it goes, the table is closed, its files are erased and the table slot that
// was current before it was made is current again.
class ListTable
{
public:
    // `column` is one column clause ("yearno N(5)").
    ListTable(kv::db::DataSession& session, const QString& column);
    ~ListTable();
    ListTable(const ListTable&) = delete;
    ListTable& operator=(const ListTable&) = delete;

    // Appends one row for each value, in order, in one transaction (a list of a few hundred
    // rows would otherwise wait for the disk once per row). False, with error(), when a row
    // could not be written; the table then holds none of them.
    bool appendRows(const QList<kv::db::Value>& values);

    // Null when the table could not be made; error() says why.
    kv::db::Cursor* cursor() const;
    QString error() const { return error_; }
    QString path() const { return path_; } // in the system's notation
    QString alias() const { return alias_; }

private:
    kv::db::DataSession& session_;
    int notedSlot_ = 0;
    QString path_;
    QString alias_;
    QString error_;
};

} // namespace kv::dialogs
