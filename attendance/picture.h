// attendance/picture.h: the picture buttons of the attendance windows
#pragma once
#include <QString>
#include <QToolButton>

namespace kv::attendance {

// A picture that works as a button, named by the system (`Image7` ...): it shows `file` from
// the framework's picture folder `jpg` when the installation has it, with its caption below;
// without the file, the caption alone. It never takes the focus, so a box keeps it.
QToolButton* makePicture(QWidget* parent, const QString& name, const QString& file, const QString& caption);

} // namespace kv::attendance
