// shell/settingsform.h: the controls of the settings windows and their places in the settings
#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

namespace kv::shell {

enum class SettingKind
{
    Option,   // an option group: its option number (0 none chosen)
    Check,    // a check box: true ticked
    Spin,     // a spinner: its value
    Text,     // a text box: its text
    Password, // a login password box: opens empty; a typed password is stored as its digest
    Path,     // a path global (`_xBkdisk`, `_xBkdir`): shown at 30 characters, stored trimmed
    TempPath, // `_xTemppath`: as a path, stored with "\" at its end
    Format,   // the clock-file format list: its entry ("T1+", "複合式" ...)
};

// One control of a settings window and the place it edits: `length` characters of the settings
// string named by its suffix (`mark` "" `_xSysmark`, "2" `_xSysmark2`, "5" `_xSysmark5`) from
// `position` on; a path control names its global in `mark`.
struct SettingControl
{
    QString page;      // the page it stands on ("Page1")
    QString name;      // its name on the page ("Opkey1")
    SettingKind kind;
    QString mark;
    int position = 0;
    int length = 1;
    int range = 0;     // an option group's options; a spinner's highest value (from 0)
    int accepts = 0;   // characters a text box takes when typing; 0: its length

    QString key() const { return page + u'.' + name; }
    int typable() const { return accepts > 0 ? accepts : length; }
};

using SettingValues = QHash<QString, QVariant>;

// What each control shows when its window opens, by the loading rules, keyed by key().
SettingValues loadSettings(const QList<SettingControl>& controls);
// Stores each control's value at its place in memory, by the storing rules; nothing is
// validated. Only the controls' own places change.
void storeSettings(const QList<SettingControl>& controls, const SettingValues& values);
const SettingControl* findControl(const QList<SettingControl>& controls, const QString& key);

// Writes the settings file; a failed write shows a stop message and gives false, the values in
// memory staying as they are.
bool writeSettingsFile();

} // namespace kv::shell
