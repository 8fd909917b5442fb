// tests/employees/typing.h: typing into the boxes of a record window and reading them back
#pragma once
#include "framework/textbox.h"

#include <QString>
#include <QTest>

namespace kvtest {

// Replaces what the box holds with `text`, key by key, as a user types it.
inline void type(kv::framework::TextBox* box, const QString& text)
{
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
    QTest::keyClicks(box, text);
}

// What the window's box for `column` shows, trimmed.
template <typename Window>
QString shown(Window& w, const QString& column)
{
    return w.box(column)->value().toText().trimmed();
}

} // namespace kvtest
