// pos/ordering/choicememo.cpp
#include "pos/ordering/choicememo.h"

#include "pos/sale/posnumbers.h"

namespace kv::pos {

QString groupCode(const QString& code)
{
    // The fixed width keeps the item number at the same place in every key and lets keys be
    // compared as plain text.
    return code.left(20).leftJustified(20, u' ');
}

QString choiceKey(const QString& group, double pkno)
{
    return groupCode(group) + STR(pkno, 10, 0);
}

bool memoHas(const QString& memo, const QString& key)
{
    return !memo.trimmed().isEmpty() && memo.contains(key);
}

double memoQuantity(const QString& memo, const QString& key)
{
    const qsizetype at = memo.indexOf(key);
    // Reads "    3" after the key as 3.
    return at < 0 ? 0 : VAL(memo.mid(at + key.size(), 5).trimmed());
}

QString sizeMemo(double pkno)
{
    return STR(pkno, 10, 0);
}

QString addFlavour(const QString& memo, const QString& key)
{
    return memo.contains(key) ? memo : memo + u',' + key;
}

QString removeFlavour(const QString& memo, const QString& key)
{
    QString out = memo;
    // The comma goes with the key, so no empty entry stays behind.
    out.remove(u',' + key);
    return out;
}

QString putSetItem(const QString& memo, const QString& key, double qty)
{
    const QString q = STR(ROUND(qty, 0), 5, 0);
    const qsizetype at = memo.indexOf(key);
    if (at < 0)
        return memo + u',' + key + q;
    QString out = memo;
    // The new quantity has the old one's width, so the entries after it keep their places.
    out.replace(at + key.size(), 5, q);
    return out;
}

QString removeSetItem(const QString& memo, const QString& key)
{
    const qsizetype at = memo.indexOf(u',' + key);
    if (at < 0)
        return memo;
    QString out = memo;
    out.remove(at, 1 + key.size() + 5);
    return out;
}

QStringList memoKeys(const QString& memo, int entryWidth)
{
    QStringList keys;
    // A last entry too short for a full key is skipped. Stepping by 36 through 31-character
    // entries would miss every second key, so the width must match the memo.
    for (qsizetype at = memo.indexOf(u','); at >= 0 && at + 31 <= memo.size(); at = memo.indexOf(u',', at + entryWidth))
        keys << memo.mid(at + 1, 30);
    return keys;
}

QStringList groupKeys(const QString& memo, int entryWidth, const QString& group)
{
    const QString g = groupCode(group);
    QStringList keys;
    // The padded code keeps group "A1" from taking the keys of "A10".
    for (const QString& k : memoKeys(memo, entryWidth))
        if (k.startsWith(g))
            keys << k;
    return keys;
}

} // namespace kv::pos
