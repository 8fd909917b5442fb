// Shift rules the tests measure against.
#pragma once
#include "attendance/shiftrule.h"

namespace rules {

using kv::attendance::ShiftRule;

// 08:00 to 17:00, lunch 12:00 to 13:00, 8 hours, grace 5, cap 30, late and early checks on.
inline ShiftRule dayShift()
{
    ShiftRule r;
    r.worktype = QStringLiteral("S1");
    r.sttime = QStringLiteral("0800");
    r.endtime = QStringLiteral("1700");
    r.lbtime = QStringLiteral("1200");
    r.letime = QStringLiteral("1300");
    r.worktime = 8;
    r.lastno = 5;
    r.ablate = 30;
    r.chklate = 1;
    r.chkpre = 1;
    return r;
}

// 22:00 to 06:00 the next morning, lunch 02:00 to 03:00.
inline ShiftRule nightShift()
{
    ShiftRule r = dayShift();
    r.worktype = QStringLiteral("N1");
    r.sttime = QStringLiteral("2200");
    r.endtime = QStringLiteral("0600");
    r.lbtime = QStringLiteral("0200");
    r.letime = QStringLiteral("0300");
    r.dayout = 1;
    r.crosstime = QStringLiteral("1000");
    return r;
}

// Slots 08:00-12:00 and 13:00-17:00 (and 18:00-20:00 when three are asked for).
inline ShiftRule slotRule(int used = 2)
{
    ShiftRule r;
    r.worktype = QStringLiteral("T1");
    r.bstime = {QStringLiteral("0800"), QStringLiteral("1300"), QStringLiteral("1800")};
    r.estime = {QStringLiteral("1200"), QStringLiteral("1700"), QStringLiteral("2000")};
    for (int k = 0; k < used; ++k)
        r.chkshift[size_t(k)] = 1;
    r.lastno = 5;
    r.ablate = 30;
    r.chklate = 1;
    r.chkpre = 1;
    return r;
}

} // namespace rules
