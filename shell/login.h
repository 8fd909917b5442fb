// shell/login.h: the login comparison and the touch keypad of the login panel
#pragma once
#include <QString>

namespace kv::shell {

// What the login panel's OK gives.
enum class LoginOutcome
{
    NotChecked, // position 40 of `_xSysmark` is not "1": nothing is compared, nothing shown
    Refused,
    Administrator, // level 1
    User,          // level 2
};

// The account brought to 10 characters and the password to 20 (padded with blanks or cut, not
// trimmed first), compared character for character, case counting, with the administrator's
// pair (positions 268 and 278 of `_xSysmark`) and then the general user's (298 and 308). A pair
// stored for both levels gives the administrator.
LoginOutcome checkLogin(const QString& account, const QString& password);
// The administrator's pair only: the start-up's check before the data maintenance.
bool checkAdministrator(const QString& account, const QString& password);

// The level an outcome gives `_xPassok`: 1, 2, or 0.
int loginLevel(LoginOutcome outcome);

// The keys of the touch keypad.
enum class KeypadKey
{
    Digit,      // with the digit
    LetterA,
    Previous,   // the last character one code lower, from "B" on, on a text of 2 or more
    Next,       // the last character one code higher, below "Z"
    Backspace,
    Clear,
};

// A box's text after a key: leading and trailing blanks are removed first.
QString keypadText(const QString& text, KeypadKey key, QChar digit = QChar());

} // namespace kv::shell
