// runtime/gengraph.h
#pragma once
#include <QString>
#include <QStringList>

namespace kv::db {
class Cursor;
class DataSession;
}

namespace kv::runtime {

// The data text a chart takes: a first line of a blank, a tab and the x caption; then, for
// every row from the top, the x column's text followed, for each series, by a tab and the
// series column's value as a whole number (rounded half away from zero); every line ends with
// a carriage return and a line feed. The cursor's pointer is put back where it was.
QString chartDataText(kv::db::Cursor& data, const QString& xCaption, const QString& xColumn,
                      const QStringList& yColumns);

// Fills a table of charts: the rows of the chart template `graphxy` are copied to the table at
// `outputPath`, which stays open under `outputAlias` (its file's bare name); with `chartKind`
// not 0 only the row of that number is kept; each remaining row's chart `olegraph` receives
// the data text of the series named in `yColumns` (names separated by commas, `seriesCount`
// of them) over the rows of the table open under `dataAlias`. The chart in this program is
// its data: `olegraph` holds the data text (UTF-8) for the chart view that shows it. The
// caller's selected table stays selected.
bool Gengraph(kv::db::DataSession& s, const QString& dataAlias, int seriesCount, const QString& xCaption,
              const QString& xColumn, const QString& yColumns, const QString& outputPath, const QString& outputAlias,
              int chartKind, QString* error = nullptr);

} // namespace kv::runtime
