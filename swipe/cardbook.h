// swipe/cardbook.h: the employees by card number, as the swipe imports match them
#pragma once
#include <QHash>
#include <QString>

namespace kv::db {
class DataSession;
}

namespace kv::swipe {

// The card numbers of `sales` as the swipe imports match them: a card equals a stored card
// number when both read alike over their whole width (trailing blanks aside; leading blanks
// count), so a card never matches as the beginning of a longer one. The first employee in
// stored order wins; a blank card matches nobody.
class CardBook
{
public:
    bool load(kv::db::DataSession& s, QString* error);
    void add(const QString& salesno, const QString& incardno);
    // The employee of the card; blank when none.
    QString employee(const QString& card) const;

private:
    QHash<QString, QString> byCard_;
};

} // namespace kv::swipe
