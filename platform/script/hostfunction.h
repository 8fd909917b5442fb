// platform/script/hostfunction.h
#pragma once
#include "platform/db/value.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace kv::script {

// A function the caller gives programs: it takes the arguments as values and returns a value,
// or nothing with a message, which the program sees as an error on the line of the call.
using HostFunction = std::function<std::optional<db::Value>(const std::vector<db::Value>& args, QString* error)>;

} // namespace kv::script
