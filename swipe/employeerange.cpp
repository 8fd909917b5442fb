// swipe/employeerange.cpp
#include "swipe/employeerange.h"

#include "framework/lookup.h"
#include "framework/pchoice.h"

namespace kv::swipe {

// Builds the employee range panel as a child of `parent` and sets up the employee lookup on both
// its boxes, so either end can be picked.
kv::framework::pchoice_w* makeEmployeeRange(QWidget* parent)
{
    auto* range = new kv::framework::pchoice_w(parent);
    range->setObjectName(QStringLiteral("Pchoice_w1"));
    range->Slabel1()->setText(QStringLiteral("員工代號 從"));
    for (kv::framework::RangeCodeBox* box : {range->xbeginno(), range->xendno()})
        kv::framework::lookEmployees(*box);
    return range;
}

} // namespace kv::swipe
