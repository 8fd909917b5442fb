// shell/formatlist.cpp
#include "shell/formatlist.h"

#include "shell/settingrules.h"

namespace kv::shell {

namespace {

// Translates between the stored two-character format codes and the names in the list, and works
// out what a new choice does to the card-number boxes. kPlus serves both directions, so a new "+"
// format needs one pair there and its name in formatEntries(). The functions change no state;
// formatChanged returns an altered copy.
const QString kComposite = QStringLiteral("複合式");

struct Pair
{
    const char* code;
    const char* entry;
};
constexpr Pair kPlus[] = {{"11", "T1+"}, {"12", "T2+"}, {"13", "T3+"}, {"14", "T7+"}};

} // namespace

const QStringList& formatEntries()
{
    static const QStringList entries{QStringLiteral("T1"), QStringLiteral("T1+"), QStringLiteral("T2"),
                                     QStringLiteral("T2+"), QStringLiteral("T3"), QStringLiteral("T3+"),
                                     QStringLiteral("T5"), QStringLiteral("T7"), QStringLiteral("T7+"), kComposite};
    return entries;
}

QString formatEntryFor(const QString& code)
{
    for (const Pair& p : kPlus)
        if (code == QLatin1String(p.code))
            return QString::fromLatin1(p.entry);
    if (code == u"CB")
        return kComposite;
    return code;
}

QString formatCodeFor(const QString& entry)
{
    const QString e = trimBlanks(entry);
    for (const Pair& p : kPlus)
        if (e == QLatin1String(p.entry))
            return QString::fromLatin1(p.code);
    if (e == kComposite)
        return QStringLiteral("CB");
    // "T5" stays "T5", while a single "X" becomes "X" and a blank.
    return fittedText(e, 2);
}

CardFill formatChanged(const QString& entry, const CardFill& current)
{
    CardFill next = current;
    const QString e = trimBlanks(entry);
    next.showComposite = e == kComposite;
    if (e == u"T2+" || e == u"T3+") {
        // A mark already filled in keeps the user's own length and zero fill.
        if (trimBlanks(current.enableMark).isEmpty()) {
            next.enableMark = QStringLiteral("!");
            next.cardLength = QStringLiteral("8");
            next.zeroFill = 1;
        }
    } else if (e != kComposite && trimBlanks(current.enableMark) != u"!") {
        // Going from "T2+" to "T1" with "!" set changes nothing here; with a blank mark all three
        // are reset.
        next.enableMark.clear();
        next.cardLength.clear();
        next.zeroFill = 0;
    }
    return next;
}

} // namespace kv::shell
