// pos/display/secondscreen.h: the tables the second customer screen reads
#pragma once
#include "platform/db/value.h"

#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace kv::db {
class Cursor;
class DataSession;
}

namespace kv::pos {

using ScreenFields = std::vector<std::pair<QString, kv::db::Value>>;

// One sale line as the screen's line table `scr2_datai` holds it, found by its key.
struct ScreenLine
{
    qint64 pkno = 0;
    ScreenFields fields; // goodname2, okind, tradeqty, saleprice (rem, tunitqty ...)
};

// The second customer screen's free tables in the working folder, found by name without case:
// `Scr2_data.dbf` (one summary row) and `scr2_datai.dbf` (one row per sale line). The screen's
// program reads them while the tiles write, so each write opens its table shared, writes and
// closes it again; nothing stays open between touches. The tiles never create, clear or remove
// rows of either table: a missing table skips the write (false) and the sale goes on. Columns
// are matched without case; a column a table lacks is not written.
class SecondScreen
{
public:
    explicit SecondScreen(kv::db::DataSession& session);

    // Every row of `Scr2_data` takes the values.
    bool writeSummary(const ScreenFields& values);
    // A row per new line.
    bool appendLines(const std::vector<ScreenLine>& lines);
    // The rows of lines that have one are rewritten; a line without a row gets none.
    bool refreshLines(const std::vector<ScreenLine>& lines);
    // Every line is rewritten or appended; then each row's `delmark` is 1 when no line of the
    // sale has its key, else 0.
    bool syncLines(const std::vector<ScreenLine>& lines);

    static QString summaryFile();
    static QString linesFile();

private:
    bool withTable(const QString& file, const std::function<void(kv::db::Cursor&)>& work);
    kv::db::DataSession& s_;
};

} // namespace kv::pos
