// pos/ordering/goodsbutton.h: the full ordering screen's goods button (`gmenubtn`)
#pragma once
#include "pos/engine/touchsupport.h"

#include <QString>

#include <functional>

namespace kv::pos {

class SaleHost;

// What the page fill gave the touched button.
struct GoodsButton
{
    QString goodno;
    QString goodname; // blank: an empty button
    QString menu;     // `ptsmenuno`
    double kind = 0;  // `ptskno`
    double item = 0;  // `ptsgno`
    double price = 0; // `pprice`
};

// What the promotion steps are given: the new goods line is current in `sale.lines`.
struct PromotionInput
{
    QString menu;
    double item = 0;
    qint64 lineKey = 0;
    QString sizeName; // `lcSmemon`
};
enum class PromotionOutcome
{
    Kept,          // the line stays (changed or not, with any promotion lines appended)
    RefusedSale,   // refused by the time-limited sale
    RefusedPromo,  // refused by the time promotion
    Failed         // a server read failed, its message shown
};
using PromotionSteps = std::function<PromotionOutcome(SaleHost&, const OpenSale&, const PromotionInput&)>;

// `Shape3.Click` of `gmenubtn`: asks the order-item dialogs for size, flavours or set-meal
// contents, appends the goods line with its attached set-meal lines, prices it for the
// customer, runs the promotion steps and refreshes the host's boxes and grid. False after a
// failed server read (its message shown).
bool goodsButtonTouch(SaleHost& host, const GoodsButton& button, const PromotionSteps& promotions = {});

} // namespace kv::pos
