// runtime/settingsfile.h
#pragma once
#include <QByteArray>
#include <QString>

#include <functional>

namespace kv::runtime {

class Globals;

// The settings file `sysinit.ovl`: a save of the registry's global variables.
//
// Layout: UTF-8 JSON, one object
//   {"format": "sysinit", "version": 1,
//    "variables": {"_xSysmark": {"type": "C", "value": "0010..."}, ...}}
// where each variable has its type letter and value: C text and M memo (the text exactly as
// held, trailing blanks included), N number (a JSON number, with "decimals"), I integer (its
// digits as text, so no digit is lost), D date ("YYYY-MM-DD", "" blank), T date-time
// ("YYYY-MM-DD HH:MM:SS", "" blank), L logical (true/false), G binary (base64), X null.
//
// Saved are the plain variables of scope Global; working variables, secrets (the server
// password `_xNowpwd`, connection handles) and arrays never are, and the clock passwords of
// `_xSysmark5` are saved as blanks (their place is the credentials file, mailcredentials.h). A save writes a temporary
// file beside the old one, flushes it to the disk and renames it over the old one (mode
// 0600), so a save is whole or not at all.
class SettingsFile
{
public:
    // Points of a save at which a test can make it fail, as a crash or a full disk would.
    enum class Stage
    {
        PartWritten, // half of the content is in the temporary file
        Flushed,     // the temporary file is complete and on the disk, not yet renamed
    };
    using FaultInjector = std::function<bool(Stage)>; // false fails the save at that stage

    explicit SettingsFile(const QString& localPath);
    QString path() const { return path_; }

    bool save(const Globals& g, QString* error = nullptr) const;
    // Replaces the value of every declared variable that the file holds (names without case);
    // variables of other names are ignored. A missing or unreadable file is an error, and so
    // is, naming the variable, one held in a form this program does not know, with a value
    // that is not of its type letter (a "C" holding a number, a date that is no date), or of
    // another type than the program reads it as (the settings strings, the company data and
    // the paths as text, `_xCpymk` as a number). Nothing changes on an error.
    bool restore(Globals& g, QString* error = nullptr) const;

    static QByteArray encode(const Globals& g);

    void setFaultInjector(FaultInjector injector) { fault_ = std::move(injector); }

private:
    QString path_;
    FaultInjector fault_;
};

// The settings file of the working folder.
QString settingsPath();
// Saves the program's registry to the settings file of the working folder: first the step set
// below, then the clock passwords to the credentials file (one this station may not read is
// left untouched, with a stop message), then the settings file.
bool saveSettings(QString* error = nullptr);
// The step every save of the program's settings file runs first on the registry (the login
// windows turn passwords still held as readable text into digests there). Empty: none.
using SettingsSaveStep = std::function<void(Globals&)>;
void setSettingsSaveStep(SettingsSaveStep step);

} // namespace kv::runtime
