// shell/setmarkmodel.cpp
#include "shell/setmarkmodel.h"

#include "runtime/changelog.h"
#include "runtime/language.h"
#include "runtime/msgbox.h"
#include "runtime/sysmark.h"

#include <QFileInfo>

namespace kv::shell {

namespace {

using K = SettingKind;

// Describes every stored control of the general settings window as a table and runs its save. The
// three small builders turn a line of the table into a SettingControl, makeControls collects them,
// and setmarkControls hands out the one list that the window, loadSettings and storeSettings
// share. The mark "" stands for the main settings string and "2" for the second one. saveSetmark
// goes through the list once and then writes the settings file, with a log entry on either side.
SettingControl option(const char* page, const char* name, const char* mark, int pos, int options)
{
    return {QString::fromLatin1(page), QString::fromLatin1(name), K::Option, QString::fromLatin1(mark), pos, 1, options};
}

SettingControl text(const char* page, const char* name, const char* mark, int pos, int len, K kind = K::Text)
{
    return {QString::fromLatin1(page), QString::fromLatin1(name), kind, QString::fromLatin1(mark), pos, len, 0};
}

SettingControl path(const char* name, const char* global, K kind = K::Path)
{
    // A path has no position: the mark field carries the name of the global instead, and the 0 is
    // not used when it is loaded or stored.
    return {QStringLiteral("Page1"), QString::fromLatin1(name), kind, QString::fromLatin1(global), 0, 30, 0};
}

QList<SettingControl> makeControls()
{
    // The ranges must not overlap, since each entry overwrites its full length. The account fields
    // lie end to end: 268 + 10 = 278, 278 + 20 = 298, 298 + 10 = 308 and 308 + 20 = 328, where
    // Opkey4 begins. Lengthening one would run into the next.
    QList<SettingControl> c{
        option("Page1", "Opkey1", "", 31, 4),
        path("Stextbox1", "_xTemppath", K::TempPath),
        path("Stextbox12", "_xBkdisk"),
        path("Stextbox13", "_xBkdir"),
        option("Page1", "Opkey3", "2", 1, 2),
        option("Page1", "Opkey4", "", 328, 2),
        {QStringLiteral("Page1"), QStringLiteral("Spin1"), K::Spin, QString(), 264, 1, 4},
        {QStringLiteral("Page1"), QStringLiteral("Spin4"), K::Spin, QString(), 267, 1, 3},
        option("Page1", "Opkey7", "", 104, 2),
        option("Page1", "Opkey2", "", 40, 2),
        text("Page1", "Stextbox2", "", 268, 10),
        text("Page1", "Stextbox3", "", 278, 20, K::Password),
        text("Page1", "Stextbox5", "", 298, 10),
        text("Page1", "Stextbox4", "", 308, 20, K::Password),

        option("Page2", "Opkey1", "2", 2, 2),
        {QStringLiteral("Page2"), QStringLiteral("Chkbox1"), K::Check, QStringLiteral("2"), 3, 1, 0},
        {QStringLiteral("Page2"), QStringLiteral("Chkbox2"), K::Check, QStringLiteral("2"), 4, 1, 0},
        {QStringLiteral("Page2"), QStringLiteral("Chkbox3"), K::Check, QStringLiteral("2"), 5, 1, 0},
        text("Page2", "Stextbox1", "2", 6, 3),
        text("Page2", "Stextbox2", "2", 9, 2),
        text("Page2", "Stextbox3", "2", 11, 2),

        text("Page3", "Stextbox1", "2", 48, 2),
        text("Page3", "Stextbox2", "2", 50, 2),
        text("Page3", "Stextbox3", "2", 52, 2),
        text("Page3", "Stextbox4", "2", 54, 2),
        text("Page3", "Stextbox5", "2", 56, 2),
        text("Page3", "Stextbox6", "2", 58, 2),
        text("Page3", "Stextbox7", "2", 60, 2),
        text("Page3", "Stextbox8", "2", 62, 2),
        option("Page3", "Opkey3", "2", 64, 2),
        {QStringLiteral("Page3"), QStringLiteral("Chkbox1"), K::Check, QStringLiteral("2"), 65, 1, 0},
        option("Page3", "Opkey1", "2", 66, 2),
        text("Page3", "Combo1", "2", 67, 2, K::Format),
        option("Page5", "Opkey1", "2", 69, 2),
        text("Page5", "Stextbox1", "2", 70, 1),
        text("Page3", "Stextbox10", "2", 71, 2),
        text("Page3", "Stextbox11", "2", 73, 2),
        text("Page3", "Stextbox9", "2", 75, 2),
        option("Page3", "Opkey2", "2", 77, 2),
        text("Page3", "Stextbox12", "2", 78, 1),
        option("Page3", "Opkey4", "2", 85, 2),

        option("Page4", "Opkey8", "", 329, 3),
        text("Page4", "Stextbox10", "", 330, 4),
    };
    // The five off-duty windows, "from" before "to": Stextbox4/5 for window 1 ... 12/13 for 5.
    for (int n = 0; n < 10; ++n)
        c.append({QStringLiteral("Page2"), QStringLiteral("Stextbox%1").arg(4 + n), K::Text, QStringLiteral("2"),
                  86 + 4 * n, 4, 0});
    return c;
}

} // namespace

const QList<SettingControl>& setmarkControls()
{
    // Built on the first call and kept until the program ends, so the reference and pointers into
    // the list stay valid.
    static const QList<SettingControl> controls = makeControls();
    return controls;
}

QString setmarkCaption()
{
    return kv::runtime::localText(QStringLiteral("一般參數設定處理"), QStringLiteral("General settings"));
}

bool saveSetmark(kv::db::DataSession& session, const SettingValues& values)
{
    // Taken once, so both log entries carry the same name.
    const QString sysname = setmarkCaption();
    kv::runtime::insertlog(session, sysname, QString(), QStringLiteral("s參數設定-START"));
    storeSettings(setmarkControls(), values);
    // Leaving here skips the closing entry, so a START without an END in the log marks a save that
    // did not finish.
    if (!writeSettingsFile())
        return false;
    // "1" is the second choice of Opkey7, "啟動記錄". The test comes after storeSettings, so it sees
    // the choice just made, and before the END entry, which needs the table.
    if (kv::runtime::getmark(104, 1) == u'1' && !QFileInfo(kv::runtime::changeLogFile()).isFile())
        kv::runtime::Crtkvlog(session);
    kv::runtime::insertlog(session, sysname, QString(), QStringLiteral("s參數設定-END"));
    kv::runtime::msgbox(kv::runtime::localText(QStringLiteral("S系統參數更新完成,請關閉本系統,重新進入"),
                                               QStringLiteral("SThe settings are updated; please close the system and "
                                                              "start it again")));
    return true;
}

} // namespace kv::shell
