// shell/formatlist.h: the clock-file format list of the general settings window
#pragma once
#include <QString>
#include <QStringList>

namespace kv::shell {

// The entries of the list, in order.
const QStringList& formatEntries();

// The entry a stored code shows: "11" "T1+", "12" "T2+", "13" "T3+", "14" "T7+", "CB" "複合式";
// any other code as its two characters (a fresh string shows "00", which is no entry).
QString formatEntryFor(const QString& code);
// The code an entry stores: the reverse of the above; any other text its first two characters
// after trimming, padded with a blank.
QString formatCodeFor(const QString& entry);

// The card-number boxes of the same page that a change of the entry fills or empties.
struct CardFill
{
    QString enableMark;  // position 78: "!" switches the normalisation on
    QString cardLength;  // positions 75-76
    int zeroFill = 0;    // the option of position 77 ("否" 1, "是" 2); 0 none chosen
    bool showComposite = false; // the "..." button of the composite formats
};

// What a change to `entry` (picked or typed) does: "T2+" and "T3+" fill a blank enable mark
// with "!", the card length with "8" and the zero fill with "否"; "複合式" shows the "..." button;
// any other entry empties the enable mark and the card length and leaves the zero fill without
// a choice, unless the enable mark holds "!". Only "複合式" leaves the button shown.
CardFill formatChanged(const QString& entry, const CardFill& current);

} // namespace kv::shell
