// pos/sale/posnumbers.cpp
#include "pos/sale/posnumbers.h"

#include "runtime/globals.h"

#include "platform/db/field.h"
#include "platform/db/value.h"

#include <algorithm>
#include <cmath>

namespace kv::pos {

// Gives the sale code its rounding and its number and text conversions, mostly as thin wrappers
// over the database layer's routines, and reads the sale's decimal counts from the host's
// variables.
double ROUND(double x, int d)
{
    return kv::db::roundHalfAway(x, d);
}

QString STR(double x, int w, int d)
{
    if (w <= 0)
        return QString();
    return kv::db::numberToText(x, w, std::max(0, d));
}

double INT(double x)
{
    return std::trunc(x);
}

double VAL(const QString& t)
{
    return kv::db::textToNumber(t);
}

QByteArray CHR(int n)
{
    // Only the low byte counts: 321 gives the same byte as 65.
    return QByteArray(1, char(n & 0xff));
}

namespace {

int digitOf(const QString& name)
{
    // The host may hold the digit as text or, by a slip, as a number.
    const kv::db::Value v = kv::runtime::globals().value(name);
    const int d = int(v.isNumeric() ? v.toInt() : std::lround(VAL(v.toText())));
    // Keeps the count to one digit: 12 becomes 9 and -1 becomes 0.
    return std::clamp(d, 0, 9);
}

} // namespace

SaleDecimals SaleDecimals::fromGlobals()
{
    return {digitOf(QStringLiteral("cPridec")), digitOf(QStringLiteral("cQtydec")), digitOf(QStringLiteral("cAmodec"))};
}

} // namespace kv::pos
