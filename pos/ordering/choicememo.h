// pos/ordering/choicememo.h: the choice keys and memo strings of the order-item dialogs
#pragma once
#include <QString>
#include <QStringList>

namespace kv::pos {

// A group code as the choice tables compare it: padded with blanks or cut to 20 characters.
QString groupCode(const QString& code);
// The 30-character choice key: the group code and the item's number right-aligned in 10.
QString choiceKey(const QString& group, double pkno);
// Whether a memo string that is not blank holds the key.
bool memoHas(const QString& memo, const QString& key);
// The quantity in the 5 characters after the first occurrence of the key (0 when absent).
double memoQuantity(const QString& memo, const QString& key);

// `lcSmemo`: one size, its number right-aligned in 10.
QString sizeMemo(double pkno);
// `lcOmemo` entries: a comma and the key; appended once, removed wherever they are.
QString addFlavour(const QString& memo, const QString& key);
QString removeFlavour(const QString& memo, const QString& key);
// `lcPmemo` entries: a comma, the key and the quantity right-aligned in 5; a key held
// already gets the new quantity in place; removing takes the first entry of the key.
QString putSetItem(const QString& memo, const QString& key, double qty);
QString removeSetItem(const QString& memo, const QString& key);

// The keys of a memo string's entries in order (entries of 31 characters in `lcOmemo`, of 36
// in `lcPmemo`), and those of one group.
QStringList memoKeys(const QString& memo, int entryWidth);
QStringList groupKeys(const QString& memo, int entryWidth, const QString& group);

} // namespace kv::pos
