// pos/light/lighttaste.h: the light screen's taste page (`menuctn`, buttons `tamenubtn`) and
// its pager `tapointbtn`
#pragma once
#include "pos/pages/buttonpage.h"

namespace kv::pos {

// The taste page: `mbtn`1 ... N in `menuctn` (N in `pmtotbtn`), page count `ptsmpage`, current
// page `ptsmpagen`, default back colour `lnTmbtn_default_color`. A reset blanks `ptasteno`
// and `pshowname` and clears `paddprice` and `pselect`.
const PageFamily& lightTasteFamily();
// Every taste, local `taste` or server `ts_taste`, in `tasteno` order on both paths (the
// light edition's code plays no part here).
PageList lightTasteList();

// A taste code as a taste list holds it: a comma and the code cut or padded to 10.
QString tasteEntry(const QString& code);
// A taste list as read from a line or a variable, its last entry padded back to its 10
// characters (stored texts lose their trailing blanks), so every entry can be found and
// removed whole. A blank list stays empty.
QString tasteList(const QString& stored);
// Whether the list holds the code ("T0" is not held by ",T01       ").
bool holdsTaste(const QString& list, const QString& code);

// The light screen's per-record looks: from the row only when it carries the font field;
// position 136 or 138 of `_xSysmark8` at "0" drops the font colour and font string, 136 or
// 137 at "0" the back colour.
RowLooks lightLooks(const SourceRow& row, const char* back, const char* fore, const char* font);

// The host's first fill of the taste page (page 1, `ptsmpage`, `ptsmpagen` 1), the tastes of
// `lcGnow_omemo` marked. Redraws the page. False after a failed server query.
bool fillLightTastePage(PageHost& host);
// `backbtn` (Back) and `nextbtn` (Next) of `tapointbtn`: the previous or next taste page, its
// tastes of `lcGnow_omemo` marked. Back refreshes the whole form set; Next only redraws the
// taste page, whose buttons refreshed themselves. False after a failed server query (the page
// left empty, the current page already moved).
bool lightTastePagerClick(PageHost& host, Turn turn);

// What `Refresh` of `tamenubtn` draws.
struct LightTasteFace
{
    QString name;
    QString price;      // "+10", "-5", or empty for 0
    bool sunken = false;
    bool mark = false;  // `selimg` shown (only on a button whose `pselmk` is set)
    bool image = false; // `Image1` shown (`pimgmk`)
    QString font;       // "Arial" in English mode, else the button's own
};
LightTasteFace lightTasteFace(const PageButton& button);
// The surcharge of a light taste button: "+" before a positive amount, a negative one with
// its minus sign, 0 as the empty text.
QString signedAddPriceText(double amount);

// The captions of `tapointbtn` (and `pointbtnt`): "PgUp" and "PgDn" in bold Arial in English
// mode, else "上頁" and "下頁" in the pager's own font.
struct LightPagerFace
{
    QString back;
    QString next;
    bool bold = false;
    QString font;
};
LightPagerFace lightPagerFace();

} // namespace kv::pos
