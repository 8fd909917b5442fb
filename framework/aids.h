// framework/aids.h: the double-click aids of the entry boxes and the windows they open
#pragma once
#include "platform/db/value.h"

#include <QString>
#include <QVariantList>

#include <optional>

namespace kv::db {
class DataSession;
}

namespace kv::framework {

// Whether a window of that name is there to open. The phrase, calendar and photo windows are
// no part of this program: an aid whose window is missing does nothing.
bool formAvailable(const QString& name);

// Keeps the caller's selected table across a window that may select another: the alias that
// was selected is selected again (and, when asked, moved back to the record it was on, or to
// its first record when that record is gone).
class SelectionGuard
{
public:
    explicit SelectionGuard(kv::db::DataSession& s, bool keepRecord = false);
    ~SelectionGuard();
    SelectionGuard(const SelectionGuard&) = delete;
    SelectionGuard& operator=(const SelectionGuard&) = delete;

private:
    kv::db::DataSession& s_;
    QString alias_;
    qint64 recno_ = 0;
    bool keepRecord_ = false;
};

// A stop box with an OK button, titled "訊息視窗" ("Message window" under the English switch).
void stopBox(const QString& text);

// The phrase aid of a box.
struct PhraseAid
{
    QString seekForm = QStringLiteral("seekphra");   // used when position 106 of `_xSysmark` is "0"
    QString lookForm = QStringLiteral("lookphrase"); // used otherwise, over the phrases gathered
    QString group;                                   // the box's phrase group
    QString publicGroup;                             // the public group ("共用片語" or "Common")
    QString serverTable;                             // empty: pub_phrase
    bool sqlQuery = false;                           // the phrases of the server
    std::optional<kv::db::Value> refData;            // narrows the server's phrases by `phrefdata`
    int row = 5;
    int col = 20;
    bool trimAnswer = true;                          // false: the answer is appended as returned
    // The server failure text: the framework's own in each language, or always the Chinese one.
    bool chineseFailureText = false;
};

// Runs the phrase aid on a box holding `text`: the phrase chosen is appended to the text
// without its surrounding blanks. The new text, or nothing when the box stays as it is (an
// answer "NOSHOW", a missing window or phrase table, a failed server query).
std::optional<QString> runPhraseAid(kv::db::DataSession& s, const PhraseAid& aid, const QString& text);

// The calendar aid: the window opened with the box's value; the date it answers, or nothing
// when it answers nothing or the empty date.
std::optional<kv::db::Value> runCalendarAid(kv::db::DataSession& s, const QString& form, const kv::db::Value& value);

// The photo aid of `getkey`: the file named in the box, or one chosen in the open-file dialog
// when the box is empty, shown in the photo window, whose trimmed answer becomes the value
// unless it is "NOSHOW". Nothing when the box stays.
std::optional<QString> runPhotoAid(kv::db::DataSession& s, const QString& form, const QString& text, int row, int col,
                                   int photoType);

// The spreadsheet aid of `getkey`: the workbook named in the box, or one chosen in the
// open-file dialog, opened in the spreadsheet application through `excelopen` with its
// gridlines shown. The box's new value: the file name, empty when none was chosen.
QString runSpreadsheetAid(kv::db::DataSession& s, const QString& text);

} // namespace kv::framework
