// pos/ordering/grouppages.h: the order-item dialogs' group and item pages
#pragma once
#include "pos/pages/buttonpage.h"

namespace kv::pos {

// The four paged containers of the order-item dialogs: flavour groups `menuctno` (`gbtno`,
// level 2) and flavour items `menuctnoi` (`gbtnoi`, level 3) of the size-and-flavour dialog,
// set-meal groups `menuctnp` (`gbtnp`, level 2) and set-meal items `menuctnpi` (`gbtnpi`,
// level 3) of the set-meal dialog.
const PageFamily& flavourGroupFamily();
const PageFamily& flavourItemFamily();
const PageFamily& setGroupFamily();
const PageFamily& setItemFamily();

// The dialog's current values: menu code (10), kind, goods item and group code (20).
struct ChoiceContext
{
    QString menu;
    double kind = 0;
    double item = 0;
    QString group;
    bool kindGroups = false; // `podatatype` not "0": the kind's flavour groups apply
    static ChoiceContext of(const PageHost& host);
};

// The lists: the goods item's flavour groups (`tsmmgt`, or the kind's in `tsmmkt`), a flavour
// group's items (`tststm`), the goods item's set-meal groups (`tsmmgp`), a set-meal group's
// items (`tststgi`); all in `line_no` order.
PageList flavourGroupList(const ChoiceContext& c);
PageList flavourItemList(const QString& group);
PageList setGroupList(const ChoiceContext& c);
PageList setItemList(const QString& group);

// `Shape1` of the group buttons `gmenubtno` (`gbtno`<n>) and `gmenubtnp` (`gbtnp`<n>): the
// group becomes current (`ptsgsno`) and its items fill page 1 of the item page, marked from
// `lcOmemo` or `lcPmemo`; `ptsgxno` takes the first item's number.
bool flavourGroupClick(PageHost& host, int button);
bool setGroupClick(PageHost& host, int button);
// `point1` of the flavour pages (`pointbtns`: 1 the size page, nothing to turn; 2 groups;
// 3 items) and of the set-meal pages (`pointbtnp`: 2 groups, 3 items).
bool flavourPagerClick(PageHost& host, const QString& container, Turn turn);
bool setMealPagerClick(PageHost& host, const QString& container, Turn turn);
// `gname` of a group button: sunken from now on.
void groupCaptionClick(PageHost& host, const QString& container, int button);

// Marks the buttons of an item page from the memo strings again (`pselect`, and `pqty` of
// set-meal items).
void markItems(ButtonPage& page, const QString& group, bool setMeal);

} // namespace kv::pos
