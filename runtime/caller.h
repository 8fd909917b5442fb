// runtime/caller.h
#pragma once
#include <QString>
#include <QStringList>

namespace kv::db {
class DataSession;
}

namespace kv::runtime {

// The working variables a window or procedure hands to the table procedures and finds there
// afterwards, with the data session they act in. Each calling window keeps one; nothing of it
// is global.
struct Caller
{
    explicit Caller(kv::db::DataSession& s) : session(s) {}
    kv::db::DataSession& session;
    QString cTablename;   // the table `openfile` and `openonly` open; left by `getbotno`
    int nFldn = 0;        // the number of column clauses `createdbf` reads
    QStringList cFld;     // the clauses cFld1, cFld2 ...
    QString cOldalias;    // left by `getbotno`: the alias selected when it was called
};

} // namespace kv::runtime
