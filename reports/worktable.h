// reports/worktable.h: the work table a print window builds for a request
#pragma once
#include "platform/db/field.h"
#include "platform/db/value.h"

#include <QString>

#include <vector>

namespace kv::db {
class Cursor;
class DataSession;
}

namespace kv::reports {

// A work table in a file of the temporary folder under a `tempfile` name, made with `createdbf`
// and open under that name; its columns, types and row order are the contract with the
// layouts. Erased with all its companion files when erase() is called or the object goes, so
// a request that ends early leaves nothing behind.
class WorkTable
{
public:
    explicit WorkTable(kv::db::DataSession& session);
    ~WorkTable();
    WorkTable(const WorkTable&) = delete;
    WorkTable& operator=(const WorkTable&) = delete;

    // Creates the empty table; the table selected before stays selected. False with why.
    bool create(const kv::db::FieldList& fields, QString* error);
    void erase();

    bool isOpen() const;
    QString path() const { return path_; }   // in the system's notation ("temp\_AB12...")
    QString alias() const { return alias_; }
    kv::db::Cursor* cursor() const;          // null when it is not open
    kv::db::DataSession& session() const { return session_; }
    // The table as SQL names it in the session ("f_x"."_ab12..."), for statements that fill it
    // from a query in one pass; empty when it is not open.
    QString sqlName() const;

    // Rows appended through the cursor: each value fitted to its field as a cursor stores it.
    bool append(const std::vector<kv::db::Value>& values, QString* error);
    // Every row removed at once.
    bool zap(QString* error);
    // The cursor reads the rows again after a statement wrote them; it stands on the first.
    bool reload(QString* error);

private:
    kv::db::DataSession& session_;
    QString path_;
    QString alias_;
};

} // namespace kv::reports
