// attendance/gridparts.h: what the grids of the attendance windows show beyond their cursor
#pragma once
#include <QHash>
#include <QStyledItemDelegate>

namespace kv::framework {
class FormSet;
}

namespace kv::attendance {

// A number column shown and typed by its mask (cQtypic, cDaypic): as many decimals as the mask
// has, no more digits than it holds.
class MaskColumn : public QStyledItemDelegate
{
public:
    MaskColumn(const QString& mask, QObject* parent);
    QString displayText(const QVariant& value, const QLocale& locale) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;

private:
    int decimals_;
    QString pattern_;
};

// The employee's name beside the employee column `codeColumn` (from 0), looked up in `sales`
// of the window's session for the rows on screen, each code once until clear().
class NameColumn : public QStyledItemDelegate
{
public:
    NameColumn(kv::framework::FormSet* set, int codeColumn, QObject* parent);
    void clear() { names_.clear(); }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    kv::framework::FormSet* set_;
    int codeColumn_;
    mutable QHash<QString, QString> names_;
};

} // namespace kv::attendance
