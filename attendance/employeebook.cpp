// attendance/employeebook.cpp
#include "attendance/employeebook.h"

#include "platform/db/big5.h"
#include "platform/db/session.h"

namespace kv::attendance {

bool EmployeeBook::load(kv::db::DataSession& s, QString* error)
{
    rows_.clear();
    byCode_.clear();
    cardCache_.clear();
    kv::db::Query q(s, QStringLiteral("SELECT salesno, incardno, deptno, worktype, kclock FROM sales ORDER BY _recno"));
    if (!q.ok()) {
        if (error)
            *error = q.error();
        return false;
    }
    while (q.next())
        add(Employee{q.value(0).toText(), q.value(1).toText(), q.value(2).toText(), q.value(3).toText(), q.value(4).toBool()});
    return q.error().isEmpty();
}

void EmployeeBook::add(const Employee& e)
{
    rows_.push_back(e);
    const QString key = kv::db::rtrim(e.salesno);
    if (!byCode_.contains(key))
        byCode_.insert(key, int(rows_.size()) - 1);
}

const Employee* EmployeeBook::find(const QString& salesno) const
{
    auto it = byCode_.constFind(kv::db::rtrim(salesno));
    return it == byCode_.constEnd() ? nullptr : &rows_[size_t(*it)];
}

QString EmployeeBook::matchCard(const QString& card) const
{
    auto hit = cardCache_.constFind(card);
    if (hit != cardCache_.constEnd())
        return *hit;
    QString found;
    if (paddedCards_.size() != rows_.size()) {
        paddedCards_.clear();
        for (const Employee& e : rows_)
            paddedCards_.push_back(kv::db::padToWidth(e.incardno, 10));
    }
    for (size_t i = 0; i < rows_.size(); ++i) {
        const QString& stored = paddedCards_[i];
        const qsizetype n = std::min(stored.size(), card.size());
        if (n > 0 && QStringView(stored).left(n) == QStringView(card).left(n)) {
            found = rows_[i].salesno;
            break;
        }
    }
    cardCache_.insert(card, found);
    return found;
}

} // namespace kv::attendance
