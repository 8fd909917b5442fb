// platform/script/variables.h
#pragma once
#include "platform/db/value.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace kv::script {

// Variables a program sees by name: the runtime's registry of global variables, or the
// variables of the window or procedure that runs the program. Names are compared without case.
class Variables
{
public:
    virtual ~Variables() = default;
    // The names as declared; a program reaches each under that spelling and in lower case.
    virtual QStringList names() const = 0;
    virtual std::optional<db::Value> value(const QString& name) const = 0;
    // False with a message when the variable refuses the value (or does not exist).
    virtual bool setValue(const QString& name, const db::Value& value, QString* error) = 0;
};

// A plain set of variables: a caller's own variables (`nTotpage`, `cTfilepath` ...) handed to
// the programs it runs, and tests.
class VariableMap : public Variables
{
public:
    // Declares the variable, or replaces its value.
    void insert(const QString& name, const db::Value& value);
    void remove(const QString& name);
    bool contains(const QString& name) const;

    QStringList names() const override;
    std::optional<db::Value> value(const QString& name) const override;
    bool setValue(const QString& name, const db::Value& value, QString* error) override;

private:
    QHash<QString, QString> spelling_; // lower case -> as declared
    QHash<QString, db::Value> values_; // lower case -> value
};

} // namespace kv::script
