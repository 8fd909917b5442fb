// attendance/punchtable.h
#pragma once
#include "attendance/dayrow.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <span>
#include <vector>

namespace kv::attendance {

// The punches of one import, with each employee's punches in date, time-text and reading
// order, so that a day's candidates are a binary search away.
class PunchTable
{
public:
    void add(Punch p);
    std::vector<Punch>& all() { return punches_; }
    const std::vector<Punch>& all() const { return punches_; }
    qint64 size() const { return qint64(punches_.size()); }
    bool dropped(qint64 i) const { return dropped_[size_t(i)]; }

    // Builds the per-employee index; call after the reading and after a thinning.
    void index();
    // The employee's punches (indexes into all()) of one date, earliest time text first,
    // equal texts in reading order.
    std::span<const qint64> onDate(const QString& salesno, const QDate& date) const;
    // The employees with punches (in no particular order).
    QStringList employees() const { return byEmployee_.keys(); }
    // All the employee's punches in date and time order (punches without a date first).
    std::span<const qint64> ofEmployee(const QString& salesno) const;

    // Drops repeated punches: in employee, calendar date and reading order (or in reading order
    // alone), a punch of the same employee not later than the one before it (kept or dropped)
    // plus `minutes` goes. True when one was dropped.
    bool thin(int minutes, bool sorted = true);
    // Thins until nothing more drops: the table as the selection sees it once every pair has
    // thinned it again.
    void thinFully(int minutes, bool sorted = true);

private:
    std::vector<Punch> punches_;
    std::vector<bool> dropped_;
    QHash<QString, std::vector<qint64>> byEmployee_; // sorted by date, time, order
};

} // namespace kv::attendance
