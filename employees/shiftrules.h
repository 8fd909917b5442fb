// employees/shiftrules.h: what the two shift-rule windows decide from the settings and the rule
#pragma once
#include <QString>
#include <QStringList>

#include <optional>

namespace kv::employees {

// The two shift models: one start and one end a day (`witem`), or up to three slots (`witem2`).
enum class ShiftModel { Single, Slots };

// "跨夜" and "跨夜終止" take input only with the cross-night feature on (position 1 of
// `_xSysmark5` is "1"); they show the stored values either way.
bool crossNightEditable();

// The noon controls of the single-shift window: the check box "計中午遲到" with the
// noon-lateness feature on (position 139 of `_xSysmark5` is "1"), the noon punch window's two
// boxes only then and while the shown rule has `chknoon` 1.
struct NoonControls
{
    bool checkBox = false;
    bool window = false;
};
NoonControls noonControls(int chknoon);

// The two cross-night flags of the single-shift window exclude each other: ticking one while
// the rule holds the other is refused with the message returned. Nothing when the tick stands.
enum class CrossFlag { Dayout, Ivradchk };
std::optional<QString> crossNightConflict(CrossFlag ticked, int dayout, int ivradchk);

// The columns each model's window shows and writes; the rest of a rule stays as stored.
const QStringList& shiftColumns(ShiftModel model);

} // namespace kv::employees
