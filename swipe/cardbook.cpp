// swipe/cardbook.cpp
#include "swipe/cardbook.h"

#include "platform/db/session.h"
#include "platform/db/value.h"

namespace kv::swipe {

// Loads the employees' card numbers into a hash in _recno order and looks a card up by its exact
// text, trailing blanks removed on both sides.
bool CardBook::load(kv::db::DataSession& s, QString* error)
{
    byCard_.clear();
    kv::db::Query q(s, QStringLiteral("SELECT salesno, incardno FROM sales ORDER BY _recno"));
    while (q.next())
        add(q.value(0).toText(), q.value(1).toText());
    // Asked after the loop, because a read that breaks off ends it just as the last row does. The
    // cards read until then stay in the book.
    if (!q.error().isEmpty()) {
        if (error)
            *error = q.error();
        return false;
    }
    return true;
}

void CardBook::add(const QString& salesno, const QString& incardno)
{
    const QString card = kv::db::rtrim(incardno);
    // insert would replace an earlier entry; the contains test is what keeps the first employee.
    if (!card.isEmpty() && !byCard_.contains(card))
        byCard_.insert(card, kv::db::rtrim(salesno));
}

QString CardBook::employee(const QString& card) const
{
    const QString c = kv::db::rtrim(card);
    return c.isEmpty() ? QString() : byCard_.value(c);
}

} // namespace kv::swipe
