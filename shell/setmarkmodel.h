// shell/setmarkmodel.h: what the general settings window edits and how it saves
#pragma once
#include "shell/settingsform.h"

namespace kv::db {
class DataSession;
}

namespace kv::shell {

// The controls of the five pages, in the order the save reads them: positions 31, 40, 104,
// 264, 267-333 of `_xSysmark`, 1-12, 48-78, 85 and 86-125 of `_xSysmark2`, and the three path
// globals. Positions 13-47, 79-84 (the composite formats) and 126-500 of `_xSysmark2` are left.
const QList<SettingControl>& setmarkControls();

// The window's caption, which also names it in the change log.
QString setmarkCaption();

// The save: the change-log entry "s參數設定-START" (logged by position 104 as it was), the
// controls stored, the settings file written, the entry "s參數設定-END" (by the new 104; a log
// switched on here whose table is missing gets its table first), then the message asking for
// a restart. A failed write shows a stop message and gives false: the window stays open.
bool saveSetmark(kv::db::DataSession& session, const SettingValues& values);

} // namespace kv::shell
