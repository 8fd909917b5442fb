// dialogs/keyboardlayout.h: the keys of the on-screen keyboard's four layouts
#pragma once
#include <QRectF>
#include <QString>

#include <optional>

namespace kv::dialogs {

// The four key fields, in the order of their containers (`Container1` to `Container4`).
enum class KeyLayout
{
    Upper,    // upper-case Latin letters
    Lower,    // lower-case Latin letters
    Symbols,
    Phonetic, // the Zhuyin symbols and tone marks, with the candidate keys
};

// What a key does.
enum class KeyAction
{
    None,            // a key the layout does not have, or one without an action
    Type,            // types its text into the edit line
    Phonetic,        // hands its phonetic symbol or tone mark to the phonetic input
    Close,           // leaves without a result
    Backspace,
    Clear,           // empties the edit line
    Enter,           // leaves with the edit line as the result
    TouchKeyboard,   // starts the installation's touch keyboard
    Space,
    Left,
    Right,
    ToUpper,
    ToLower,
    ToSymbols,
    ToPhonetic,
    ClearPhonetic,   // empties the phonetic input
    Candidate,       // picks candidate box `candidate` (1 to 5)
    CandidateGrid,   // opens or closes the candidate grid
};

struct Key
{
    int number = 0;
    KeyAction action = KeyAction::None;
    QString text;      // Type and Phonetic: what the key types or hands on
    int candidate = 0; // Candidate: 1 to 5
};

// The number of keys of a layout: 62 in the Latin and symbol layouts, 68 in the phonetic one.
int keyCount(KeyLayout layout);

// Key `number` of a layout; action None for a number the layout does not have.
Key keyOf(KeyLayout layout, int number);

// The layout a switch key leads to; nothing for a key that is no switch.
std::optional<KeyLayout> switchTarget(KeyLayout layout, int number);

// What a switch does to the edit line besides showing the target layout. Key 62 of the Latin
// layouts only exchanges the case; every other switch moves the focus to the edit line and the
// cursor to the end of its text and sets its width, except that keys 54 and 58 of the
// upper-case layout keep the width.
struct SwitchRule
{
    bool focusAndCursorToEnd = false;
    std::optional<int> editWidth; // pixels; nothing keeps the width
};
SwitchRule switchRule(KeyLayout layout, int number);

// Widths of the edit line, in pixels: beside the phonetic layout's own line and candidates,
// and over the whole key field.
inline constexpr int kPhoneticEditWidth = 429;
inline constexpr int kFullEditWidth = 794;

// Where a key lies on its field, in key units (one unit is a letter key's width and height;
// the field is 15 units wide and 5 high). Keys 63 to 68 lie beside the edit line, outside the
// field, and have no place here (an empty rectangle).
QRectF keyPlace(int number);

// The caption drawn on a key: its character, or the name of its action in the language in
// force.
QString keyCaption(const Key& key);

} // namespace kv::dialogs
