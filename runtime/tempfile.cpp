// runtime/tempfile.cpp
#include "runtime/tempfile.h"

#include "runtime/globals.h"

#include "platform/os/clock.h"

namespace kv::runtime {

QString uniqueName()
{
    // Milliseconds since 2000 in base 36: nine places last beyond the year 5000.
    static const QDateTime epoch(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
    const qint64 ms = epoch.msecsTo(kv::os::Clock::now().toUTC());
    quint64 n = quint64(globals().nextStamp(std::max<qint64>(ms, 0)));
    QString digits(9, u'0');
    static const char alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (int i = 8; i >= 0; --i) {
        digits[i] = QChar::fromLatin1(alphabet[n % 36]);
        n /= 36;
    }
    return u'_' + digits;
}

QString tempfile(const QString& kind)
{
    const QString name = uniqueName();
    globals().assign(QStringLiteral("_xAlias"), kv::db::Value::text(name), Scope::Global);
    if (kind.trimmed().compare(QStringLiteral("F"), Qt::CaseInsensitive) == 0)
        return globals().text(QStringLiteral("_xTemppath")) + name;
    return name;
}

} // namespace kv::runtime
