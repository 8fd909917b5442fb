// employees/shiftrules.cpp
#include "employees/shiftrules.h"

#include "runtime/sysmark.h"

namespace kv::employees {

// Turns settings and rule values into decisions for the shift-rule windows without touching a
// control or a table. The marks are read afresh through `getNmark` on each call, the rule's values
// arrive as arguments, and the window applies what is returned.
bool crossNightEditable()
{
    return kv::runtime::getNmark(QStringLiteral("5"), 1, 1) == u'1';
}

NoonControls noonControls(int chknoon)
{
    NoonControls c;
    c.checkBox = kv::runtime::getNmark(QStringLiteral("5"), 139, 1) == u'1';
    // With the feature on and `chknoon` 0 the check box shows alone, ready to be ticked; with it
    // off, a stored 1 shows nothing.
    c.window = c.checkBox && chknoon == 1;
    return c;
}

std::optional<QString> crossNightConflict(CrossFlag ticked, int dayout, int ivradchk)
{
    if (ticked == CrossFlag::Dayout && ivradchk == 1)
        return QStringLiteral("S 此功能不可與上班跨夜同時勾選!");
    if (ticked == CrossFlag::Ivradchk && dayout == 1)
        return QStringLiteral("S 此功能不可與跨夜同時勾選!");
    return std::nullopt;
}

const QStringList& shiftColumns(ShiftModel model)
{
    // Static, so the returned reference outlives the call.
    static const QStringList single{
        "worktype", "workname", "sttime", "endtime", "worktime", "lbtime", "letime", "addtime", "outtime",
        "chkadd", "dayout", "crosstime", "chkbfor", "chkaftr", "chklate", "chkpre", "lastno", "ablate",
        "ivradchk", "begintime", "chknoon", "noonout", "noonin"};
    static const QStringList slotModel{
        "worktype", "workname", "bstime1", "estime1", "bstime2", "estime2", "bstime3", "estime3",
        "chkshift1", "chkshift2", "chkshift3", "chkadd1", "chkadd2", "chkadd3", "driftmk", "tolerance",
        "lowadd", "lastno", "ablate", "chklate", "chkpre", "chkbfor", "chkaftr", "dayout", "crosstime",
        "ivradchk", "begintime"};
    return model == ShiftModel::Single ? single : slotModel;
}

} // namespace kv::employees
