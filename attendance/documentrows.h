// attendance/documentrows.h
#pragma once
#include <QString>

namespace kv::db {
class Cursor;
class DataSession;
}

namespace kv::attendance {

// The rows of the open attendance document (`dayitem_v`, table-buffered) and its header
// (`dayin_v`), as the document window's row tools and save change them. Every row carries a
// row id `pkno`, unique within its document and never reused: a new id is the header's counter
// `imaxno` + 1, which the header then takes.

// Column 1 of the current row became active: an item number of 0 becomes `place` (the row's
// place in the grid, from 1), a row id of 0 the next id.
bool numberRow(kv::db::Cursor& header, kv::db::Cursor& rows, int place, QString* error = nullptr);
// A copy of the current row after the last row, with the next id and the last row's item
// number + 1; the copy becomes current.
bool copyRow(kv::db::Cursor& header, kv::db::Cursor& rows, QString* error = nullptr);

// Inside the save's transaction, before anything is written: the header's counter as stored
// now. When another station has raised it since this one read the document (`readImaxno`), the
// rows this window numbered above `readImaxno` take ids after the stored counter, in their
// order, so that no id is stored twice; the header keeps the highest id handed out.
bool claimRowIds(kv::db::DataSession& s, kv::db::Cursor& header, kv::db::Cursor& rows, qint64 readImaxno,
                 QString* error = nullptr);

// The employee cell was left: the row's department becomes the employee's (blank when the code
// is not on file) and a blank shift code the employee's.
bool fillFromEmployee(kv::db::DataSession& s, kv::db::Cursor& rows, QString* error = nullptr);

} // namespace kv::attendance
