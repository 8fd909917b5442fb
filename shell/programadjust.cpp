// shell/programadjust.cpp
#include "shell/programadjust.h"

#include "dialogs/programtools.h"

#include "runtime/language.h"
#include "runtime/msgbox.h"

#include "platform/script/programfiles.h"

namespace kv::shell {

void adjustImportProgram()
{
    const QString name = QStringLiteral("getimpfile");
    const QString shown = QStringLiteral("prg\\") + name + kv::script::programExtension;
    const QString file = kv::dialogs::programFile(name);
    if (file.isEmpty()) {
        kv::runtime::msgbox(kv::runtime::localText(QStringLiteral("S欄位名稱調整檔(") + shown + QStringLiteral("),不存在"),
                                                   QStringLiteral("SThe program file (") + shown
                                                       + QStringLiteral(") does not exist")));
        return;
    }
    kv::dialogs::editProgram(file);
    kv::runtime::msgbox(kv::runtime::localText(QStringLiteral("S請按確定鈕開始編譯程式!"),
                                               QStringLiteral("SPress OK to compile the program!")));
    // The check runs on the file as last saved, whether or not the editor saved it; a user
    // who asked for the compile is told when it fails, not only the log.
    const kv::script::ScriptResult r = kv::dialogs::compileProgram(name);
    if (!r.ok())
        kv::runtime::msgbox(u'W' + r.error.text());
}

} // namespace kv::shell
