// shell/settingsform.cpp
#include "shell/settingsform.h"

#include "shell/formatlist.h"
#include "shell/passworddigest.h"
#include "shell/settingrules.h"

#include "runtime/globals.h"
#include "runtime/msgbox.h"
#include "runtime/settingsfile.h"
#include "runtime/sysmark.h"

using kv::db::Value;
using kv::runtime::globals;

namespace kv::shell {

namespace {

// Moves settings between the stored marks and globals and a map of control values, in both
// directions and driven by the kind of each control. loadSettings fills the map a window shows,
// storeSettings takes it back, and both change or read memory only; writeSettingsFile is the
// separate step that saves to disk.
constexpr int kPathWidth = 30;

QString stored(const SettingControl& c)
{
    return kv::runtime::getNmark(c.mark, c.position, c.length);
}

void put(const SettingControl& c, const QString& chars)
{
    // Always writes the full length: a shorter text clears the rest of an older one, and a longer
    // text cannot reach the next position. "AB" at length 4 is written as "AB" and two blanks.
    kv::runtime::putMark(c.mark, c.position, fittedText(chars, c.length));
}

} // namespace

SettingValues loadSettings(const QList<SettingControl>& controls)
{
    SettingValues values;
    for (const SettingControl& c : controls) {
        QVariant v;
        switch (c.kind) {
        case SettingKind::Option:
            v = optionFromMark(stored(c), c.range);
            break;
        case SettingKind::Check:
            v = checkFromMark(stored(c));
            break;
        case SettingKind::Spin:
            v = spinFromMark(stored(c), 0, c.range);
            break;
        case SettingKind::Text:
            v = fittedText(stored(c), c.length);
            break;
        case SettingKind::Password:
            // The empty value also works on the way back, where storeSettings takes an empty box
            // as "no change".
            v = QString(); // a stored password is never shown, not even as its digest
            break;
        case SettingKind::Path:
        case SettingKind::TempPath:
            v = fittedText(globals().text(c.mark), kPathWidth);
            break;
        case SettingKind::Format:
            v = formatEntryFor(stored(c));
            break;
        }
        values.insert(c.key(), v);
    }
    return values;
}

void storeSettings(const QList<SettingControl>& controls, const SettingValues& values)
{
    for (const SettingControl& c : controls) {
        // A key missing from the map gives an empty value, not a skipped control: an option is
        // stored as "*", a check box as "0" and a text as blanks. The map has to cover the whole
        // list.
        const QVariant v = values.value(c.key());
        switch (c.kind) {
        case SettingKind::Option:
            put(c, markFromOption(v.toInt()));
            break;
        case SettingKind::Check:
            put(c, markFromCheck(v.toBool()));
            break;
        case SettingKind::Spin:
            put(c, markFromSpin(v.toInt()));
            break;
        case SettingKind::Text:
            put(c, markFromText(v.toString(), c.length));
            break;
        case SettingKind::Password: {
            // An empty box keeps the stored password; the save turns one still held as text
            // into its digest.
            const QString typed = markFromText(v.toString(), kPasswordLength);
            // The digest is taken over the text trimmed and padded to kPasswordLength, so blanks
            // typed around a password make no difference.
            if (!trimBlanks(typed).isEmpty())
                put(c, passwordDigest(typed));
            break;
        }
        case SettingKind::Path:
            globals().assign(c.mark, Value::text(trimBlanks(v.toString())), kv::runtime::Scope::Global);
            break;
        case SettingKind::TempPath: {
            QString path = trimBlanks(v.toString());
            // Adds the closing backslash only when it is missing: "C:\TEMP" becomes "C:\TEMP\",
            // and a path that has one stays as it is.
            if (!path.endsWith(u'\\'))
                path += u'\\';
            globals().assign(c.mark, Value::text(path), kv::runtime::Scope::Global);
            break;
        }
        case SettingKind::Format:
            put(c, formatCodeFor(v.toString()));
            break;
        }
    }
}

const SettingControl* findControl(const QList<SettingControl>& controls, const QString& key)
{
    // The result points into the caller's list, so it is valid only while that list lives
    // unchanged; nullptr means no such key.
    for (const SettingControl& c : controls)
        if (c.key().compare(key, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

bool writeSettingsFile()
{
    QString error;
    if (kv::runtime::saveSettings(&error))
        return true;
    kv::runtime::msgbox(u'W' + error);
    return false;
}

} // namespace kv::shell
