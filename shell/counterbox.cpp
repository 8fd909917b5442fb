// shell/counterbox.cpp
#include "shell/counterbox.h"

#include "framework/stextbox.h"

#include "runtime/msgbox.h"

#include <QLineEdit>

namespace kv::shell {

// Links a counter row to the box that shows it. The window opens the row, shows its number, keeps
// the returned text and passes it back to writeCounterBox when the box is left. Only a differing
// text is written, and a refused write leaves `shown` alone, so the next leaving tries again.
kv::framework::stextbox* counterNumberBox(QWidget* page, std::function<void()> left)
{
    auto* number = new kv::framework::stextbox(page);
    number->setObjectName(QStringLiteral("Stextbox2"));
    number->setMaxLength(10);
    number->setRecordsFocus(true);
    number->replaced.LostFocus = std::move(left);
    return number;
}

std::unique_ptr<CounterRow> openCounterRow(kv::db::DataSession& s, const QString& field)
{
    auto counter = std::make_unique<CounterRow>(s, field);
    QString error;
    if (!counter->open(&error))
        kv::runtime::msgbox(u'W' + error);
    return counter;
}

QString showCounter(const CounterRow* counter, QLineEdit* box)
{
    // An unopened row gives an empty text, an open table without rows ten blanks.
    const QString shown = counter && counter->isOpen() ? counter->value() : QString();
    box->setText(shown);
    return shown;
}

void writeCounterBox(CounterRow* counter, const QLineEdit* box, QString& shown)
{
    if (!counter || box->text() == shown)
        return;
    QString error;
    if (counter->write(box->text(), &error))
        shown = box->text();
    else
        kv::runtime::msgbox(u'W' + error);
}

} // namespace kv::shell
