// swipe/decimals.cpp
#include "swipe/decimals.h"

#include "runtime/globals.h"
#include "runtime/sysmark.h"

#include "platform/db/value.h"

namespace kv::swipe {

namespace {

QString mask(int whole, int decimals)
{
    if (decimals <= 0)
        return QString(whole, u'9');
    return QString(std::max(0, whole - 1 - decimals), u'9') + u'.' + QString(decimals, u'9');
}

} // namespace

void setDecimalPublics()
{
    using kv::db::Value;
    auto& g = kv::runtime::globals();
    const QString qty = kv::runtime::getmark(264, 1), day = kv::runtime::getmark(267, 1);
    const int q = int(kv::db::textToNumber(qty)), d = int(kv::db::textToNumber(day));
    // Declared by the start-up; a window opened without it (a test) keeps them for its run.
    auto put = [&](const char* name, const QString& v) {
        if (!g.set(QString::fromLatin1(name), Value::text(v)))
            g.assign(QString::fromLatin1(name), Value::text(v), kv::runtime::Scope::Working);
    };
    put("cQtydec", qty);
    put("cDaydec", day);
    put("cQtypic", mask(13, q));
    put("cDaypic", mask(10, d));
}

} // namespace kv::swipe
