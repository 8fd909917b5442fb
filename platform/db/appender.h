// platform/db/appender.h
#pragma once
#include "platform/db/field.h"
#include "platform/db/value.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <vector>


namespace kv::db {

namespace sql {
class Statement;
}

class DataSession;

// Appends many rows to a table of the session, for imports: each value fitted to its field as
// a cursor would store it, the columns not named left to their blanks, the rows written in the
// order they are added, inside the session's transaction when one is open.
//
// A row is built column by column with the typed setters (no Value per field) and then added.
// Rows are held and written several to a statement, which costs the engine far less per row
// than one statement each; finish() writes the rows still held, so an import calls it before
// its commit. A destroyed appender drops what it still holds. When a write fails, the rows of
// its statement before the failing one stay written: the caller rolls back.
class Appender
{
public:
    Appender(DataSession& s, const QString& table, const QStringList& columns);
    ~Appender();
    Appender(const Appender&) = delete;
    Appender& operator=(const Appender&) = delete;

    bool ok() const { return stmt_ != nullptr; }
    QString error() const { return error_; }

    // The column `col` (its place in `columns`) of the row being built. Text is cut to the
    // field's width and right-trimmed; a number is rounded to the field's decimals, and one whose
    // whole part does not fit refuses the row when it is added.
    void setText(int col, QStringView text);
    // Text already in the form the field stores: UTF-8 that fits the width, without trailing
    // blanks (what storedText() gives, or plain ASCII no longer than the width).
    void setStoredText(int col, QByteArrayView utf8);
    QByteArray storedText(int col, QStringView text) const;
    void setNumber(int col, double v);
    void setInteger(int col, qint64 v);
    void setDate(int col, const QDate& d);
    void setValue(int col, const Value& v);
    // Adds the row built so far (a column not set holds its blank) and starts the next.
    // False when a value was refused or a write failed; error() says which and why.
    bool addRow();
    // Writes the rows still held.
    bool finish();

    // One row, its values in the order of the columns; refused whole when a value does not fit.
    bool append(const std::vector<Value>& values);

    // How many rows one statement writes.
    static int rowsPerStatement(int columns);

private:
    struct Cell
    {
        enum Kind : quint8 { Null, Text, Blob, Real, Int } kind = Null;
        quint32 batch = 0;        // a cell not set for the batch being built holds its blank
        union {
            double real;
            qint64 integer;
            struct { int offset, size; } bytes; // in held_
        };
        Cell() : integer(0) {}
    };
    Cell& cell(int col);
    void putBytes(Cell& c, Cell::Kind kind, const char* data, qsizetype n);
    void refuse(int col, const Value& v);
    bool write(int rows);
    std::unique_ptr<sql::Statement> statementFor(int rows);

    DataSession& s_;
    QString table_;
    FieldList fields_;
    std::vector<double> wholeLimit_; // whole numbers below it fit a numeric field unchanged
    QString insertHead_;        // "INSERT INTO ... (...) VALUES "
    std::vector<Cell> cells_;   // the rows held, row after row
    std::vector<char> held_;    // their texts: the first `heldSize_` bytes
    size_t heldSize_ = 0;
    int rows_ = 0;              // rows held
    quint32 batchNo_ = 1;       // counts the statements written
    int batch_ = 1;             // rows a full statement writes
    std::unique_ptr<sql::Statement> stmt_; // for a full batch
    std::unique_ptr<sql::Statement> tail_; // for the last rows
    int tailRows_ = 0;
    QString refused_;           // why the row being built cannot be added
    QString error_;
};

} // namespace kv::db
