// dialogs/keyboardstate.h: what the on-screen keyboard holds while it is open, without its window
#pragma once
#include "dialogs/keyboardlayout.h"
#include "dialogs/wordsetsearch.h"

#include "platform/db/value.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <functional>

namespace kv::dialogs {

// --- the value edited -------------------------------------------------------------------------

// `pvaluetype` of a value passed in: "D" a date, "N" a number, "C" anything else, which the
// keyboard handles as text.
QChar keyboardValueType(const kv::db::Value& value);

// The edit line's start text: a date as its text in the date layout in force, trimmed; a
// number rounded to a whole number, empty when that is 0; any other value trimmed.
QString keyboardStartText(const kv::db::Value& value);

// The result Enter gives for the edit line's text: a date read in the date layout in force
// (the empty date when the trimmed text is none); the number the trimmed text begins with (0
// when it begins with none); otherwise the trimmed text.
kv::db::Value keyboardResult(QChar valueType, const QString& text);

// The result of the close key: the empty value of the type (empty text, 0, the empty date).
kv::db::Value keyboardEmptyResult(QChar valueType);

// --- the phonetic input -----------------------------------------------------------------------

// The phonetic symbols typed since the input was last cleared: the phonetic line, the four
// slots (the first four symbols) and the five candidates of the last search.
class PhoneticInput
{
public:
    QString line() const { return line_; }
    const PhoneticSlots& phoneticSlots() const { return slots_; }
    // Five texts, trimmed; blank past the last match.
    QStringList candidates() const { return candidates_; }
    bool allFree() const;

    // `sendchar`: the symbol joins the phonetic line and takes the first free slot; with all
    // four taken it only joins the line. The caller searches again afterwards.
    void add(const QString& symbol);
    void setCandidates(const QStringList& words);
    // The phonetic line, the slots and the candidates emptied.
    void clear();

private:
    QString line_;
    PhoneticSlots slots_;
    QStringList candidates_ = QStringList(5);
};

// --- keys -------------------------------------------------------------------------------------

// What a key asks of the edit line.
enum class EditOp
{
    None,
    Type,          // `text` at the cursor, replacing the selection
    Backspace,     // the character before the cursor, or the selection
    Clear,         // the whole line
    Left,
    Right,
    Enter,         // the result from the line, and the keyboard closes
    Close,         // the empty result, and the keyboard closes
    TouchKeyboard, // starts the installation's touch keyboard
};

struct KeyEffect
{
    EditOp op = EditOp::None;
    QString text;             // Type
    bool focusEdit = false;   // the edit line takes the focus first
    bool cursorToEnd = false; // after a switch: the cursor to the end, the selection ended
};

// The keyboard's state: the layout shown, the edit line's width, the phonetic input and the
// candidate grid. The dictionary is reached through `search` (slots, limit; 0 every match).
class KeyboardState
{
public:
    using Search = std::function<QStringList(const PhoneticSlots& symbols, int limit)>;
    explicit KeyboardState(Search search);

    KeyLayout layout() const { return layout_; }
    int editWidth() const { return editWidth_; }
    const PhoneticInput& phonetic() const { return phonetic_; }

    // The grid: open or closed, and the words it was opened with (it keeps that list while
    // open). `gridFills` counts the openings, so a window knows when to fill its rows again.
    bool gridOpen() const { return gridOpen_; }
    QStringList gridWords() const { return gridWords_; }
    int gridFills() const { return gridFills_; }

    // A click on key `number` of the layout shown.
    KeyEffect press(int number);
    // A click on a grid cell holding `word` (blank for an empty cell): the word is typed, the
    // phonetic input cleared and the grid closed.
    KeyEffect pickFromGrid(const QString& word);

private:
    void sendchar(const QString& symbol);
    void toggleGrid();

    Search search_;
    KeyLayout layout_ = KeyLayout::Upper;
    int editWidth_ = kFullEditWidth;
    PhoneticInput phonetic_;
    bool gridOpen_ = false;
    QStringList gridWords_;
    int gridFills_ = 0;
};

} // namespace kv::dialogs
