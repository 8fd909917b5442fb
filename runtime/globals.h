// runtime/globals.h
#pragma once
#include "runtime/environment.h"

#include "platform/db/value.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace kv::runtime {

// Who a variable belongs to, and so whether the settings file keeps it.
enum class Scope
{
    Global,  // a global variable of the program; saved in the settings file
    Secret,  // a global that is never saved: the server password, connection handles
    Working, // a working variable of the main program (`nChoice`, `lReadok`); never saved
};

// An array variable: rows by columns of values, elements numbered from 1. A new array holds
// logical false in every element.
class ValueArray
{
public:
    ValueArray(int rows = 1, int cols = 1);
    int rows() const { return rows_; }
    int cols() const { return cols_; }
    bool contains(int row, int col) const;
    kv::db::Value at(int row, int col) const; // null outside the array
    bool set(int row, int col, const kv::db::Value& v);

private:
    int rows_ = 1;
    int cols_ = 1;
    std::vector<kv::db::Value> cells_;
};

struct Variable
{
    QString name; // as declared
    Scope scope = Scope::Global;
    bool isArray = false;
    kv::db::Value value;
    ValueArray array;
};

// The registry of the program's variables by name, names compared without case. This is the
// program's one store of state shared between windows; the runtime's settings in force
// (Environment) live beside the variables.
class Globals
{
public:
    // Declares (or declares again) a variable; one declared without a value holds false.
    void declare(const QString& name, const kv::db::Value& v = kv::db::Value::logical(false),
                 Scope scope = Scope::Global);
    void declareArray(const QString& name, int rows, int cols, Scope scope = Scope::Global);
    void release(const QString& name);
    // Releases every variable of the scope.
    void releaseScope(Scope scope);
    void clear();

    bool exists(const QString& name) const;
    bool isArray(const QString& name) const;
    const Variable* find(const QString& name) const;
    QStringList names() const; // as declared, in no particular order

    // The value of a plain variable; null when not declared or an array.
    kv::db::Value value(const QString& name) const;
    // Sets a declared plain variable, keeping its scope; false (nothing changed) when the name
    // is not declared or names an array.
    bool set(const QString& name, const kv::db::Value& v);
    // Sets a variable, declaring it in `scope` when it does not exist yet.
    void assign(const QString& name, const kv::db::Value& v, Scope scope);

    // Typed reads: text of a textual value ("" otherwise), a number (0 otherwise), a date
    // (invalid otherwise), a logical (false otherwise).
    QString text(const QString& name) const;
    double number(const QString& name) const;
    QDate date(const QString& name) const;
    bool logical(const QString& name) const;
    bool isText(const QString& name) const;

    // Elements of an array variable, from 1; null when there is no such element.
    kv::db::Value element(const QString& name, int row, int col) const;
    bool setElement(const QString& name, int row, int col, const kv::db::Value& v);

    Environment& environment() { return env_; }
    const Environment& environment() const { return env_; }

    // A number larger than every one handed out before in this run (for unique names).
    qint64 nextStamp(qint64 atLeast);
    // The run's own part of unique names for the given round of their time part: a random
    // number below `limit`, drawn anew for each new round and never the same as one drawn
    // before in this run.
    quint32 nameTag(qint64 round, quint32 limit);

private:
    static QString key(const QString& name) { return name.toLower(); }
    QHash<QString, Variable> vars_;
    Environment env_;
    qint64 lastStamp_ = 0;
    qint64 tagRound_ = -1;
    quint32 tag_ = 0;
    QSet<quint32> usedTags_;
};

// The program's registry.
Globals& globals();

// A variable of the calling procedure that a called window or dialog sets (`lcRetvalue`,
// `lnYearno`): declared with its start value for as long as this object lives; a variable of
// that name that existed before is put back afterwards.
class CallerVariable
{
public:
    explicit CallerVariable(const QString& name, const kv::db::Value& start = kv::db::Value::text(QString()));
    ~CallerVariable();
    CallerVariable(const CallerVariable&) = delete;
    CallerVariable& operator=(const CallerVariable&) = delete;

    kv::db::Value value() const;

private:
    QString name_;
    std::optional<Variable> saved_;
};

} // namespace kv::runtime
