// swipe/importcodes.cpp
#include "swipe/importcodes.h"

namespace kv::swipe {

namespace {

// Translates between the format names shown to the user and the two-character codes kept in the
// settings. The plus formats have codes of their own in this table, read in both directions; the
// other names serve as their own code.
const std::pair<const char*, const char*> kPlus[] = {{"T1+", "11"}, {"T2+", "12"}, {"T3+", "13"}, {"T7+", "14"}};

} // namespace

const QStringList& formatChoices()
{
    static const QStringList list{QStringLiteral("T1"), QStringLiteral("T1+"), QStringLiteral("T2"),
                                  QStringLiteral("T2+"), QStringLiteral("T3"), QStringLiteral("T3+"),
                                  QStringLiteral("T5"), QStringLiteral("T7"), QStringLiteral("T7+")};
    return list;
}

QString shownFormat(const QString& code)
{
    for (const auto& [shown, stored] : kPlus)
        if (code == QLatin1String(stored))
            return QString::fromLatin1(shown);
    return code;
}

QString storedFormat(const QString& shown)
{
    const QString t = shown.trimmed();
    for (const auto& [entry, stored] : kPlus)
        if (t == QLatin1String(entry))
            return QString::fromLatin1(stored);
    // A name outside the table is cut or padded to two characters, so a blank entry gives two
    // blanks.
    return t.left(2).leftJustified(2, u' ');
}

QString withFormatCodes(const QString& sysmark2, const QString& code1, const QString& code2, const QString& code3)
{
    // Padding to 84 guarantees that the codes land on positions 79 to 84, whatever the text's
    // length.
    const QString s = sysmark2.leftJustified(84, u' ');
    return s.left(78) + code1.leftJustified(2, u' ', true) + code2.leftJustified(2, u' ', true)
        + code3.leftJustified(2, u' ', true) + s.mid(84);
}

} // namespace kv::swipe
