// platform/script/dynamicmembers.h
#pragma once
#include <QJSValue>
#include <QString>

namespace kv::script {

// An object handed to programs whose members are not all known to its class: a cursor's
// fields. The host asks it for a name the object's own properties and methods do not have.
class DynamicMembers
{
public:
    virtual ~DynamicMembers() = default;
    virtual bool hasMember(const QString& name) const = 0;
    // Undefined when there is no such member.
    virtual QJSValue member(const QString& name) = 0;
    // False with a message when there is no such member or it refuses the value.
    virtual bool setMember(const QString& name, const QJSValue& value, QString* error) = 0;
};

} // namespace kv::script
