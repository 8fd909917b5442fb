// attendance/windowhead.h: the head of the attendance search and adjustment windows
#pragma once
#include <QString>

class QLabel;
class QWidget;

namespace kv::framework {
class Form;
class fgetkey;
}

namespace kv::attendance {

// Names the frameless form `Form1` with its window title, and adds its heading `Title`: the
// heading text bold, four points larger than the form's own.
QLabel* makeHeading(kv::framework::Form* form, const QString& windowTitle, const QString& heading);

// The document number box `Fgetkey1` and the employee box `Fgetkey2` that follows it, ten
// places each, with their lookups.
kv::framework::fgetkey* makeNumberKey(QWidget* parent);
kv::framework::fgetkey* makeEmployeeKey(QWidget* parent);

} // namespace kv::attendance
