// attendance/punchtable.cpp
#include "attendance/punchtable.h"

#include "platform/db/value.h"

#include <algorithm>
#include <limits>

namespace kv::attendance {

void PunchTable::add(Punch p)
{
    p.order = qint64(punches_.size());
    punches_.push_back(std::move(p));
    dropped_.push_back(false);
}

void PunchTable::index()
{
    byEmployee_.clear();
    for (qint64 i = 0; i < qint64(punches_.size()); ++i) {
        if (dropped_[size_t(i)] || punches_[size_t(i)].salesno.isEmpty())
            continue;
        byEmployee_[punches_[size_t(i)].salesno].push_back(i);
    }
    for (auto& list : byEmployee_) {
        std::stable_sort(list.begin(), list.end(), [this](qint64 a, qint64 b) {
            const Punch& x = punches_[size_t(a)];
            const Punch& y = punches_[size_t(b)];
            if (x.date != y.date)
                return x.date.isValid() ? (y.date.isValid() && x.date < y.date) : y.date.isValid();
            return compareTime(x.time, y.time) < 0;
        });
    }
}

std::span<const qint64> PunchTable::ofEmployee(const QString& salesno) const
{
    auto it = byEmployee_.constFind(salesno);
    if (it == byEmployee_.constEnd())
        return {};
    return std::span<const qint64>(it->data(), it->size());
}

std::span<const qint64> PunchTable::onDate(const QString& salesno, const QDate& date) const
{
    const auto list = ofEmployee(salesno);
    auto key = [this](qint64 i) -> qint64 {
        const QDate& d = punches_[size_t(i)].date;
        return d.isValid() ? d.toJulianDay() : std::numeric_limits<qint64>::min();
    };
    const qint64 want = date.isValid() ? date.toJulianDay() : std::numeric_limits<qint64>::min();
    auto lo = std::lower_bound(list.begin(), list.end(), want, [&](qint64 i, qint64 v) { return key(i) < v; });
    auto hi = std::upper_bound(lo, list.end(), want, [&](qint64 v, qint64 i) { return v < key(i); });
    return std::span<const qint64>(lo, hi);
}

void PunchTable::thinFully(int minutes, bool sorted)
{
    while (thin(minutes, sorted)) {
    }
}

bool PunchTable::thin(int minutes, bool sorted)
{
    if (minutes <= 0)
        return false;
    std::vector<qint64> order;
    order.reserve(punches_.size());
    for (qint64 i = 0; i < qint64(punches_.size()); ++i)
        if (!dropped_[size_t(i)])
            order.push_back(i);
    if (sorted)
        std::stable_sort(order.begin(), order.end(), [this](qint64 a, qint64 b) {
            const Punch& x = punches_[size_t(a)];
            const Punch& y = punches_[size_t(b)];
            if (x.salesno != y.salesno)
                return x.salesno < y.salesno;
            if (x.date != y.date)
                return x.date.isValid() ? (y.date.isValid() && x.date < y.date) : y.date.isValid();
            return false; // reading order within a day
        });
    bool any = false;
    for (size_t k = 1; k < order.size(); ++k) {
        const Punch& prev = punches_[size_t(order[k - 1])];
        const Punch& cur = punches_[size_t(order[k])];
        if (cur.salesno != prev.salesno)
            continue;
        const Instant p = prev.at.value_or(instantOf(prev.date, prev.time));
        const Instant c = cur.at.value_or(instantOf(cur.date, cur.time));
        if (c <= p + minutes) {
            dropped_[size_t(order[k])] = true;
            any = true;
        }
    }
    if (any)
        index();
    return any;
}

} // namespace kv::attendance
