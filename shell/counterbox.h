// shell/counterbox.h: the counter box the settings windows show on a page of theirs
#pragma once
#include "shell/counterrow.h"

#include <QString>

#include <functional>
#include <memory>

class QLineEdit;
class QWidget;

namespace kv::db {
class DataSession;
}

namespace kv::framework {
class stextbox;
}

namespace kv::shell {

// The box `Stextbox2` on `page` for the counter's number: ten characters, a target of the
// keyboard; `left` runs as the box loses the focus.
kv::framework::stextbox* counterNumberBox(QWidget* page, std::function<void()> left);

// The counter row of column `field` of `seqno`, opened; one that does not open is told why, and
// the window shows no number then.
std::unique_ptr<CounterRow> openCounterRow(kv::db::DataSession& s, const QString& field);

// Puts the counter's number in the box (blank without a row) and returns it: the number shown.
QString showCounter(const CounterRow* counter, QLineEdit* box);

// Writes the box's number when it is another than `shown` and makes it the number shown; a
// refused write is told why. Leaving the box untouched must not put back a number another
// station has taken since.
void writeCounterBox(CounterRow* counter, const QLineEdit* box, QString& shown);

} // namespace kv::shell
