// runtime/formregistry.h
#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace kv::runtime {

// Runs one named window modally with the arguments its caller passes, and gives back the
// window's result (empty when it returns nothing).
using FormRunner = std::function<QVariant(const QVariantList& args)>;

// The windows (and the few modal procedures such as the exit backup) that the program opens
// by name. Each part of the program registers its windows here at start-up; registering a
// name again replaces the earlier window, which is how a real window takes over from its
// stand-in. Names are compared without case.
class FormRegistry
{
public:
    void add(const QString& name, FormRunner runner);
    bool contains(const QString& name) const;
    FormRunner runner(const QString& name) const; // empty when unknown
    QStringList names() const;

private:
    QHash<QString, std::pair<QString, FormRunner>> forms_;
};

} // namespace kv::runtime
