// shell/advmarkmodel.h: what the advanced settings window edits and how it saves
#pragma once
#include "shell/settingsform.h"

namespace kv::shell {

// The controls of the four pages with settings, positions 1 to 142 of `_xSysmark5` in the order
// the save rebuilds them; positions 143 to 500 are left.
const QList<SettingControl>& advmarkControls();

QString advmarkCaption();

// The save: the controls stored, the settings file written (the clock passwords go to the
// credentials file, never into the settings file), then the message asking for a restart. No
// change-log entry. A failed write shows a stop message and gives false.
bool saveAdvmark(const SettingValues& values);

} // namespace kv::shell
