// runtime/language.cpp
#include "runtime/language.h"

#include "runtime/sysmark.h"

namespace kv::runtime {

bool isEnglish()
{
    return getNmark(QStringLiteral("0"), 97, 1) == u'!';
}

QString localText(const QString& chinese, const QString& english)
{
    return isEnglish() ? english : chinese;
}

} // namespace kv::runtime
