// pos/ordering/choicebuttons.h: the choice buttons of the order-item dialogs (sizes, flavour
// items, set-meal items) and the memo strings, names and added prices they keep
#pragma once
#include "pos/pages/buttonpage.h"

#include "platform/db/value.h"

namespace kv::pos {

// The order-item dialog as its choice buttons see it: a page host with the text boxes of its
// first form (`stextbox1` ... `stextbox4`).
class ChoiceHost : public PageHost
{
public:
    virtual void setBoxValue(const QString& name, const kv::db::Value& value) = 0;
};

// What `Refresh` of a choice button draws: the price text (`gprice`), the quantity note
// (`gnote`) and the check mark.
struct ChoiceFace
{
    QString price;
    QString note;
    bool checked = false;
};
ChoiceFace choiceFace(const PageButton& button);

// `Shape3` of the choice button `container`.`button`, by its `pmode`: 0 a size (`menuctn`),
// 1 a flavour item (`menuctnoi`), 2 a set-meal item (`menuctnpi`). Changes the memo strings
// and results of the goods button (`lcSmemo`, `lcSmemon`, `lnSizeprice`, `lcOmemo`,
// `lcOmemon`, `lnOaddprice`, `lcPmemo`, `lcPmemon`, `lnPaddprice`), the marks of the page and
// the dialog's boxes. False after the at-most refusal, a refused pad answer or a failed
// server query (its message shown).
bool choiceTouch(ChoiceHost& host, const QString& container, int button);

} // namespace kv::pos
