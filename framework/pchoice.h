// framework/pchoice.h: the range panels, a from-to pair of boxes with their labels
#pragma once
#include "framework/bgetkey.h"
#include "framework/control.h"
#include "framework/stextbox.h"

#include <QLabel>
#include <QWidget>

#include <functional>

namespace kv::framework {

// A label of a range panel: a right click on it runs the panel's copy.
class RangeLabel : public QLabel
{
    Q_OBJECT
public:
    RangeLabel(const QString& caption, QWidget* parent);
    std::function<void()> RightClick;

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;
};

// A value box of `pchoice_x`: at its Init, with `pdispvalue` 1 or 2, it takes the lowest or
// highest `pdispkey` over all rows of `pdispselect` (nothing, shown empty, when the table has
// no rows); with 0 it keeps what it holds.
class RangeValueBox : public stextbox
{
    Q_OBJECT
public:
    explicit RangeValueBox(QWidget* parent = nullptr) : stextbox(parent) {}
    void Init() override;
};

// A code box of `pchoice_w`: at its Init, after the lookup box's own, with `pdispvalue` 1 or 2:
// on the server (`psqlview`, on `_xConnectionid`) the lowest or highest `pshowkey` of
// `pshowselect`, a single blank when it has no rows, or, when the server cannot be asked, the
// message that the connection cannot be established, keeping its value;
// with position 61 of `_xSysmark` at "1" the lowest or highest `pshowkey` of `pshowselect` by a
// query over all rows, a single blank when it has none; otherwise the table `pshowselect`, open
// in the window, goes to its first or last row in its current order and stays there, and the
// box takes that row's key.
class RangeCodeBox : public bgetkey
{
    Q_OBJECT
public:
    explicit RangeCodeBox(QWidget* parent = nullptr) : bgetkey(parent) {}
    void Init() override;
};

// What both panels share: `Slabel1`, `xbeginno`, `Slabel2`, `xendno`. A right click on either
// label or on the end box sets the end box's value to the begin box's.
class RangePanel : public QWidget, public ControlEvents
{
    Q_OBJECT
public:
    void copyBeginToEnd();
    RangeLabel* Slabel1() const { return label1_; }
    RangeLabel* Slabel2() const { return label2_; }

protected:
    RangePanel(QWidget* parent, const QString& caption);
    void place(TextBox* begin, TextBox* end);
    TextBox* begin_ = nullptr;
    TextBox* end_ = nullptr;

private:
    RangeLabel* label1_;
    RangeLabel* label2_;
};

// The value range (dates in every window of this program): two framework text boxes. A right
// click on the begin box opens its edit menu.
class pchoice_x : public RangePanel
{
    Q_OBJECT
public:
    explicit pchoice_x(QWidget* parent = nullptr);
    RangeValueBox* xbeginno() const { return static_cast<RangeValueBox*>(begin_); }
    RangeValueBox* xendno() const { return static_cast<RangeValueBox*>(end_); }
};

// The code range (employee or department codes): two code-lookup boxes, each typed, checked
// and picked as lookup boxes are. A right click on the begin box does nothing.
class pchoice_w : public RangePanel
{
    Q_OBJECT
public:
    explicit pchoice_w(QWidget* parent = nullptr);
    RangeCodeBox* xbeginno() const { return static_cast<RangeCodeBox*>(begin_); }
    RangeCodeBox* xendno() const { return static_cast<RangeCodeBox*>(end_); }
};

} // namespace kv::framework
