// shell/login.cpp
#include "shell/login.h"

#include "shell/passworddigest.h"
#include "shell/settingrules.h"

#include "runtime/sysmark.h"

using kv::runtime::getmark;

namespace kv::shell {

namespace {

// Compares a typed account and password with the pairs held at fixed places of the settings marks,
// and turns the outcome into a level. Accounts are compared as fitted plain text, passwords
// through passwordMatches, which takes both stored forms. The keypad part stands apart and keeps
// no state: it takes a box's text and returns the new one.
constexpr int kAccountLength = 10;

bool matches(const QString& account, const QString& password, int accountAt, int passwordAt)
{
    // Both are compared whatever the account gives, so a refusal takes as long either way.
    const bool accountOk = fittedText(account, kAccountLength) == getmark(accountAt, kAccountLength);
    const bool passwordOk = passwordMatches(password, getmark(passwordAt, kPasswordLength));
    return accountOk && passwordOk;
}

} // namespace

LoginOutcome checkLogin(const QString& account, const QString& password)
{
    if (getmark(40, 1) != u'1')
        return LoginOutcome::NotChecked;
    if (matches(account, password, 268, kAdminPasswordAt))
        return LoginOutcome::Administrator;
    // The account's place ends where its password begins: 298 plus 10 characters is 308,
    // kUserPasswordAt.
    if (matches(account, password, 298, kUserPasswordAt))
        return LoginOutcome::User;
    return LoginOutcome::Refused;
}

bool checkAdministrator(const QString& account, const QString& password)
{
    return matches(account, password, 268, kAdminPasswordAt);
}

int loginLevel(LoginOutcome outcome)
{
    switch (outcome) {
    case LoginOutcome::Administrator:
        return 1;
    case LoginOutcome::User:
        return 2;
    default:
        return 0;
    }
}

QString keypadText(const QString& text, KeypadKey key, QChar digit)
{
    QString t = trimBlanks(text);
    switch (key) {
    case KeypadKey::Digit:
        return t + digit;
    case KeypadKey::LetterA:
        return t + u'A';
    case KeypadKey::Previous:
        // "1B" becomes "1A", while a lone "B" and a last character below "B" stay as they are.
        if (t.size() >= 2 && t.back().unicode() >= u'B')
            t.back() = QChar(char16_t(t.back().unicode() - 1));
        return t;
    case KeypadKey::Next:
        if (!t.isEmpty() && t.back().unicode() < u'Z')
            t.back() = QChar(char16_t(t.back().unicode() + 1));
        return t;
    case KeypadKey::Backspace:
        // On an empty text chop does nothing, so no length test is needed.
        t.chop(1);
        return t;
    case KeypadKey::Clear:
        return QString();
    }
    return t;
}

} // namespace kv::shell
