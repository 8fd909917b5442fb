// employees/fieldbinding.h: the entry controls of a record window bound to its cursor's fields
#pragma once
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QAbstractButton;

namespace kv::db {
class Cursor;
}

namespace kv::framework {
class FormSet;
class TextBox;
class opkey;
class textget;
} // namespace kv::framework

namespace kv::employees {

// The controls of a record window, each bound to a field of the window's main cursor: show()
// puts the current row's values into them (at every redraw), and a value the user gives a
// control (typed, picked, chosen in a dialog) is stored in the current row at once, so that
// the buffered row always holds what the window shows. Values are stored only in the modes
// that take input (1 and 3) and only while the cursor stands on a row; a value the field
// refuses is not stored and the control shows the stored value again.
class FieldBinding : public QObject
{
    Q_OBJECT
public:
    FieldBinding(kv::framework::FormSet& set, const QString& alias, QObject* parent);

    // A one-line box: text of the field's width, a number with the field's decimals, a date.
    void text(kv::framework::TextBox* box, const QString& field);
    void memo(kv::framework::textget* box, const QString& field);
    // A check box over a logical field or a flag of one digit (1 ticked, 0 clear).
    void check(QAbstractButton* box, const QString& field);
    // An option group over a number field: option n stores n; 0 shows no option chosen.
    void option(kv::framework::opkey* group, const QString& field);

    void show();
    kv::db::Cursor* cursor() const;
    QString alias() const { return alias_; }

    // Runs after a control's value was stored in its field.
    std::function<void(const QString& field)> stored;

private:
    struct Bound
    {
        enum Kind { Text, Memo, Check, Option } kind;
        QObject* control;
        QString field;
    };
    bool storable() const;
    void store(const Bound& b);
    void showOne(const Bound& b, kv::db::Cursor* c);

    kv::framework::FormSet& set_;
    QString alias_;
    QList<Bound> bound_;
    bool showing_ = false;
};

} // namespace kv::employees
