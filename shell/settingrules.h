// shell/settingrules.h: how the settings windows load a position into a control and store it
#pragma once
#include <QString>

namespace kv::shell {

// The numeric value of a stored character as the settings read it: a digit its value, anything
// else (a blank, a letter, "*") 0.
int markValue(const QString& chars);

// An option group shows the option one more than the stored value ("0" or a blank the first);
// a value past its last option chooses none (0).
int optionFromMark(const QString& chars, int options);
// Its option number minus one as one character; "*" with no option chosen.
QString markFromOption(int option);

// A check box is ticked when the stored value is 1; it stores "1" or "0".
bool checkFromMark(const QString& chars);
QString markFromCheck(bool ticked);

// A spinner shows the stored value within its range and stores its value as one digit.
int spinFromMark(const QString& chars, int low, int high);
QString markFromSpin(int value);

// A text box stores its text without leading and trailing blanks, padded with blanks or cut
// to the length of its position.
QString markFromText(const QString& text, int length);
// The text padded with blanks or cut to a length (what a box of that length shows).
QString fittedText(const QString& text, int length);
// The text without leading and trailing blanks (other white space stays, as typed).
QString trimBlanks(const QString& text);

} // namespace kv::shell
