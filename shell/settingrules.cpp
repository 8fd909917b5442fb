// shell/settingrules.cpp
#include "shell/settingrules.h"

#include <algorithm>

namespace kv::shell {

// Converts between stored characters and the values controls show, without touching any setting
// itself. Options, check boxes and spinners all read through markValue, which skips leading blanks
// and stops at the first character that is no digit: " 7a" gives 7, "*" gives 0.
int markValue(const QString& chars)
{
    int value = 0;
    qsizetype i = 0;
    while (i < chars.size() && chars[i] == u' ')
        ++i;
    for (; i < chars.size() && chars[i] >= u'0' && chars[i] <= u'9'; ++i)
        value = value * 10 + (chars[i].unicode() - u'0');
    return value;
}

int optionFromMark(const QString& chars, int options)
{
    // With 4 options, "3" gives 4, while "4" would give 5 and so chooses none.
    const int option = markValue(chars) + 1;
    return option <= options ? option : 0;
}

QString markFromOption(int option)
{
    return option >= 1 ? QString::number(option - 1) : QStringLiteral("*");
}

bool checkFromMark(const QString& chars)
{
    return markValue(chars) == 1;
}

QString markFromCheck(bool ticked)
{
    return ticked ? QStringLiteral("1") : QStringLiteral("0");
}

int spinFromMark(const QString& chars, int low, int high)
{
    return std::clamp(markValue(chars), low, high);
}

QString markFromSpin(int value)
{
    // Clamped because a second digit would not fit the single position.
    return QString::number(std::clamp(value, 0, 9));
}

QString fittedText(const QString& text, int length)
{
    return (text + QString(length, u' ')).left(length);
}

QString trimBlanks(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text[from] == u' ')
        ++from;
    while (to > from && text[to - 1] == u' ')
        --to;
    return text.mid(from, to - from);
}

QString markFromText(const QString& text, int length)
{
    return fittedText(trimBlanks(text), length);
}

} // namespace kv::shell
