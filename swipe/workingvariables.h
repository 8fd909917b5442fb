// swipe/workingvariables.h: working values a window shares with the windows it opens
#pragma once
#include "runtime/globals.h"

#include <QString>

#include <optional>
#include <vector>

namespace kv::swipe {

// Working variables that live for one step of a window (the import's paths and dates, the
// search's answer): each is set when the step begins, the windows the step opens read and write
// it by name, and what the name held before comes back when the step ends.
class WorkingVariables
{
public:
    WorkingVariables() = default;
    ~WorkingVariables();
    WorkingVariables(const WorkingVariables&) = delete;
    WorkingVariables& operator=(const WorkingVariables&) = delete;

    void set(const QString& name, const kv::db::Value& value);
    kv::db::Value value(const QString& name) const;
    QString text(const QString& name) const;

private:
    struct Saved
    {
        QString name;
        std::optional<kv::runtime::Variable> before;
    };
    std::vector<Saved> saved_;
};

} // namespace kv::swipe
