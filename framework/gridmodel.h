// framework/gridmodel.h: a table model over a cursor, for the grids
#pragma once
#include "platform/db/value.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

namespace kv::db {
class Cursor;
class DataSession;
}

namespace kv::framework {

// The rows of a cursor as a grid shows them: one row per row shown in the cursor's order, one
// column per control source (a field of the cursor). The cursor is found by its alias each
// time, so a cursor closed and opened again under its alias is followed. Rows are read a page
// at a time as the grid reaches them, so a document of many rows opens with its first page.
//
// Reading a row other than the current one moves the cursor's pointer there and back, which
// is harmless except on a row-buffered cursor whose current row holds changes: leaving that row
// would store it. Such a row is never left for reading; the rows read before stay shown, and
// the cursor's own current row is always read from the cursor.
//
// An edit stores the typed text in the row's field, converted to the field's kind, after moving
// the pointer to that row (as a user moving to a row does); it is refused when the field does
// not take it or the row the pointer stood on could not be left.
class GridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Column
    {
        QString source;  // a field of the cursor ("salesno", or "dayitem_v.salesno")
        QString caption; // the header
    };

    explicit GridModel(QObject* parent = nullptr);

    void setSource(kv::db::DataSession* session, const QString& alias);
    QString alias() const { return alias_; }
    kv::db::Cursor* cursor() const;
    void setColumns(const QList<Column>& columns);
    const QList<Column>& columns() const { return columns_; }
    // Whether column n (from 1) takes input; none without it.
    std::function<bool(int column)> editable;

    // Reads the rows anew after they changed other than through the model (appended, deleted,
    // re-queried, reverted).
    void reload();

    // The record number of a row (0 for none) and the row of a record number (-1 for none).
    qint64 recnoAt(int row) const;
    int rowOf(qint64 recno) const;
    // The row the cursor's pointer stands on; -1 past the last row.
    int currentRow() const;
    // Moves the cursor's pointer to a row; false when the row it stood on could not be left.
    bool moveTo(int row);
    // The field index in the cursor of column n (from 0); -1 when the cursor has no such field.
    int fieldOf(int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The value of a cell as the cursor holds it; null when there is none.
    kv::db::Value value(int row, int column) const;

private:
    bool canLeaveRow(const kv::db::Cursor& c) const;
    bool ensureMapped(int row) const;
    const std::vector<kv::db::Value>* cachedRow(int row) const;
    std::vector<kv::db::Value> readColumns(const kv::db::Cursor& c) const;
    void remember(qint64 recno, std::vector<kv::db::Value> values) const;
    void fixFields();

    kv::db::DataSession* session_ = nullptr;
    QString alias_;
    QList<Column> columns_;
    std::vector<int> fields_;
    mutable std::vector<qint64> recnos_;
    mutable QHash<qint64, int> rows_;
    mutable bool complete_ = false;
    mutable QHash<qint64, std::vector<kv::db::Value>> cache_;
};

} // namespace kv::framework
