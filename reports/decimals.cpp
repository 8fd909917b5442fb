// reports/decimals.cpp
#include "reports/decimals.h"

#include "runtime/globals.h"
#include "runtime/sysmark.h"

#include "platform/db/value.h"

#include <algorithm>

namespace kv::reports {

namespace {

// The mask of `places` digits before the point in all, with the decimals the setting asks for.
QString mask(const QString& dec, int places)
{
    if (dec == u"0")
        return QString(places, u'9');
    const int d = std::clamp(int(kv::db::textToNumber(dec)), 0, places - 1);
    return QString(places - 1 - d, u'9') + u'.' + QString(d, u'9');
}

} // namespace

QString quantityMask(const QString& qtydec)
{
    return mask(qtydec, 13);
}

QString dayMask(const QString& daydec)
{
    return mask(daydec, 10);
}

DecimalPublics setDecimalPublics()
{
    DecimalPublics p;
    p.qtydec = kv::runtime::getmark(264, 1);
    p.daydec = kv::runtime::getmark(267, 1);
    p.qtypic = quantityMask(p.qtydec);
    p.daypic = dayMask(p.daydec);
    auto& g = kv::runtime::globals();
    using kv::db::Value;
    // Declared by the start-up; assign keeps the scope they were declared in.
    g.assign(QStringLiteral("cQtydec"), Value::text(p.qtydec), kv::runtime::Scope::Working);
    g.assign(QStringLiteral("cDaydec"), Value::text(p.daydec), kv::runtime::Scope::Working);
    g.assign(QStringLiteral("cQtypic"), Value::text(p.qtypic), kv::runtime::Scope::Working);
    g.assign(QStringLiteral("cDaypic"), Value::text(p.daypic), kv::runtime::Scope::Working);
    return p;
}

} // namespace kv::reports
