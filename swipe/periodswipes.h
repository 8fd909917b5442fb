// swipe/periodswipes.h: the work table of the period swipe report
#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

namespace kv::db {
class Cursor;
class DataSession;
}

namespace kv::swipe {

// The status list of the period report: the six words typed in swipe documents or sent that
// way by networked clocks, then the six words the clock-file formats store.
const QStringList& periodStatusChoices();

struct PeriodSwipes
{
    QDate from, to;             // the punch date, both included
    QString salesFrom, salesTo; // each compared over its own length: blank is no bound
    bool excludeLeft = false;   // drop the punches of employees with a leave date, whatever it is
    QString status;             // blank: every status; else the stored word without blanks around it
};

// The punches of the period into a work table under `alias` (selected on its first row): every
// column of `brcitem` in its stored order and the employee's `leftdate` (empty when there is no
// such employee), ordered by punch date, then employee, then as stored. Null with the engine's
// message when the tables cannot be read.
kv::db::Cursor* periodSwipes(kv::db::DataSession& s, const PeriodSwipes& request, const QString& alias, QString* error);

} // namespace kv::swipe
