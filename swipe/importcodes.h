// swipe/importcodes.h: the format codes of the composite import settings
#pragma once
#include <QString>
#include <QStringList>

namespace kv::swipe {

// The list the format boxes offer: "T1", "T1+", "T2", "T2+", "T3", "T3+", "T5", "T7", "T7+".
const QStringList& formatChoices();

// A stored code as a box shows it: "11" "T1+", "12" "T2+", "13" "T3+", "14" "T7+", any other
// text unchanged.
QString shownFormat(const QString& code);

// A box's text as the code stored: the trimmed text of a "+" entry as its code, any other
// trimmed text as its first two characters, blank-padded to two ("t1" stays "t1").
QString storedFormat(const QString& shown);

// Positions 79 to 84 of `_xSysmark2` replaced by the three codes, the rest kept.
QString withFormatCodes(const QString& sysmark2, const QString& code1, const QString& code2, const QString& code3);

} // namespace kv::swipe
