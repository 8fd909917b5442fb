// shell/advmarkmodel.cpp
#include "shell/advmarkmodel.h"

#include "runtime/language.h"
#include "runtime/msgbox.h"

namespace kv::shell {

namespace {

// Describes which positions of the settings string each control of the advanced window edits, and
// saves them. makeControls() builds the list through option() and plain entries; the window reads
// it to lay out and fill its controls, and saveAdvmark uses the same list to store them. An option
// takes one position and has two choices, matching the two captions the window gives it.
SettingControl option(const char* page, const char* name, int pos)
{
    return {QString::fromLatin1(page), QString::fromLatin1(name), SettingKind::Option, QStringLiteral("5"), pos, 1, 2};
}

QList<SettingControl> makeControls()
{
    // The ranges join without gap or overlap: 1 to 5 here, addresses 6 to 85, ports 86 to 105,
    // passwords 106 to 137, then 138 to 142. Widening one field would shift the ones behind it.
    QList<SettingControl> c{
        option("Page1", "Opkey1", 1),
        option("Page2", "Opkey1", 2),
        option("Page2", "Opkey2", 3),
        {QStringLiteral("Page2"), QStringLiteral("Stextbox1"), SettingKind::Text, QStringLiteral("5"), 4, 1},
        option("Page3", "Opkey1", 5),
    };
    // The four clocks: addresses of 20 characters, ports of 5 and passwords of 8; a port or a
    // password takes 25 characters as typed and is cut at the save.
    for (int n = 0; n < 4; ++n)
        c.append({QStringLiteral("Page3"), QStringLiteral("Stextbox%1").arg(1 + n), SettingKind::Text,
                  QStringLiteral("5"), 6 + 20 * n, 20});
    // The third port, with n = 2, starts at 86 + 10 = 96 and fills 96 to 100.
    for (int n = 0; n < 4; ++n)
        c.append({QStringLiteral("Page3"), QStringLiteral("Stextbox%1").arg(5 + n), SettingKind::Text,
                  QStringLiteral("5"), 86 + 5 * n, 5, 0, 25});
    for (int n = 0; n < 4; ++n)
        c.append({QStringLiteral("Page3"), QStringLiteral("Stextbox%1").arg(9 + n), SettingKind::Text,
                  QStringLiteral("5"), 106 + 8 * n, 8, 0, 25});
    c.append(option("Page3", "Opkey2", 138));
    c.append(option("Page4", "Opkey1", 139));
    c.append(option("Page4", "Opkey2", 140));
    c.append(option("Page4", "Opkey3", 141));
    c.append(option("Page4", "Opkey4", 142));
    return c;
}

} // namespace

const QList<SettingControl>& advmarkControls()
{
    // Built at the first call and kept, so the reference stays valid.
    static const QList<SettingControl> controls = makeControls();
    return controls;
}

QString advmarkCaption()
{
    return kv::runtime::localText(QStringLiteral("進階系統參數設定"), QStringLiteral("Advanced settings"));
}

bool saveAdvmark(const SettingValues& values)
{
    // The file is written from the stored values, so storing comes first.
    storeSettings(advmarkControls(), values);
    if (!writeSettingsFile())
        return false;
    kv::runtime::msgbox(kv::runtime::localText(QStringLiteral("S進階參數更新完成,請關閉本系統,重新進入"),
                                               QStringLiteral("SThe advanced settings are updated; please close the "
                                                              "system and start it again")));
    return true;
}

} // namespace kv::shell
