// shell/programadjust.h: editing and compiling a user program from a settings window
#pragma once

namespace kv::shell {

// "程式調整" of the general settings: the program `getimpfile` of the folder `prg` opened in the
// program editor, then "S請按確定鈕開始編譯程式!" and its syntax check, whose error is shown as a
// stop message; a missing program gives "S欄位名稱調整檔(prg\getimpfile.js),不存在".
void adjustImportProgram();

} // namespace kv::shell
