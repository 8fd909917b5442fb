// swipe/employeerange.h: the employee range of the swipe windows
#pragma once

class QWidget;

namespace kv::framework {
class pchoice_w;
}

namespace kv::swipe {

// The range panel `Pchoice_w1`, "員工代號 從", whose two boxes pick employees from `sales`.
kv::framework::pchoice_w* makeEmployeeRange(QWidget* parent);

} // namespace kv::swipe
