// reports/shiftsystem.cpp
#include "reports/shiftsystem.h"

#include "runtime/sysmark.h"

namespace kv::reports {

// Tells the two shift systems apart; an empty mark means slots.
bool slotSystem()
{
    return kv::runtime::get2mark(2, 1) != u"0";
}

} // namespace kv::reports
