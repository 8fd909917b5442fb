// attendance/dayinquery.h
#pragma once
#include <QDate>
#include <QString>

namespace kv::db {
class DataSession;
}

namespace kv::attendance {

// The attendance search's query: the rows dated from `from` to `to` (both included), of one
// employee when `salesno` is not blank, each with the employee's name (empty when the code is
// not on file), ordered by document number and then by line. They go into a result cursor of
// the session under `alias` (selected), with the columns tradeno, salesno, salesname, datadate
// and incardno. The count of rows; -1 with the engine's message when the query failed.
qint64 queryDayinRows(kv::db::DataSession& s, const QDate& from, const QDate& to, const QString& salesno,
                      const QString& alias, QString* error = nullptr);

// The document number as the search answers it: padded with blanks or cut to ten characters.
QString tradenoAnswer(const QString& text);
// The answers of the search that are no document number.
QString cancelAnswer();  // "NOSHOW" and four blanks
QString nothingAnswer(); // ten blanks

} // namespace kv::attendance
