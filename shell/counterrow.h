// shell/counterrow.h: the document counter that the settings windows let the user overwrite
#pragma once
#include <QString>

namespace kv::db {
class Cursor;
class DataSession;
}

namespace kv::shell {

// One column of the one-row counter table `seqno` (`dayseqno`, `bcrseqno`), opened shared and
// without buffering in a window's data session, so a write reaches the table at once, under
// the row's lock (retried until it is free). Closed with the object.
class CounterRow
{
public:
    CounterRow(kv::db::DataSession& session, const QString& field);
    ~CounterRow();
    CounterRow(const CounterRow&) = delete;
    CounterRow& operator=(const CounterRow&) = delete;

    bool open(QString* error = nullptr);
    bool isOpen() const { return cursor_ != nullptr; }
    // Appends a blank row when the table holds none.
    bool addRowWhenEmpty(QString* error = nullptr);
    // The column of the row, 10 characters; blanks when there is no row.
    QString value() const;
    // Writes the column of the row (cut to its width); with no row there is nothing to write.
    bool write(const QString& text, QString* error = nullptr);

private:
    kv::db::DataSession& session_;
    QString field_;
    QString alias_;
    kv::db::Cursor* cursor_ = nullptr;
};

} // namespace kv::shell
