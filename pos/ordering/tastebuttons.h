// pos/ordering/tastebuttons.h: the taste page's 35 toggle buttons (`gflavbtn`1-35)
#pragma once
#include "pos/ordering/choicebuttons.h"

namespace kv::pos {

// The page of taste buttons as the host holds it: a container named `gflavbtn` whose buttons
// 1 to 35 carry `ptasteno`, `pshowname`, `paddprice` and `pselect`.
inline const QString kTastePage = QStringLiteral("gflavbtn");
inline constexpr int kTasteButtons = 35;

// What `Refresh` of a taste button draws.
struct TasteFace
{
    QString name;
    QString price;   // the add-price text
    bool sunken = false;
    bool mark = false; // `selimg` (tselect.png) shown
    QString font;      // "Arial" in English mode, else the button's own
};
TasteFace tasteFace(const PageButton& button);

// `Shape3` of `gflavbtn`<n>: the taste is chosen or unchosen, every button follows the list,
// and the form set's `pmemo` (codes in touch order), `prem` (names in `tasteno` order) and
// `paddprice`, and `stextbox2`, are written. Reads the local `taste` table.
bool tasteTouch(ChoiceHost& host, int button);

} // namespace kv::pos
