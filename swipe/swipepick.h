// swipe/swipepick.h: the swipe document picker and the two look windows of the search
#pragma once
#include "framework/showgrid.h"
#include "framework/stdforms.h"

#include <functional>

class QToolButton;

namespace kv::swipe {

// The list of the pick and look windows: the handlers that choose call the window's choice.
class SwipeGrid : public kv::framework::showgrid
{
public:
    explicit SwipeGrid(QWidget* parent);
    std::function<void()> choose;
    bool enterChooses = true;

    void Column1Text1DblClick() override;
    void Column2Text1DblClick() override;
    bool Column1Text1KeyPress(QKeyEvent* event) override;
    void Command1Click() override;
};

// What the three windows share: the list, the pictures "最前", "上頁", "下頁", "最後", OK and
// cancel.
class swipelist : public kv::framework::stdforms
{
    Q_OBJECT
public:
    swipelist(const QString& name, const QString& caption, const QString& title);
    SwipeGrid* grid() const { return grid_; }
    QToolButton* picture(const QString& name) const;
    void go(int step); // 0 first, -1 a page up, 1 a page down, 2 last
    virtual void chooseCurrent() = 0;
    void cancel();

protected:
    SwipeGrid* grid_;
};

// The document number picker (form-set name `seekdayin`): `brcard_sv` from the start number;
// a click on a row chooses it; Enter does not. The result is the number, empty on cancel.
class seekbrc : public swipelist
{
    Q_OBJECT
public:
    seekbrc();
    void chooseCurrent() override;

protected:
    void OpenTables() override {}
    void Init(const QVariantList& args) override;
    QVariant Unload() override;
};

// The look window over the documents (`lookbrcard`) or the lines (`lookdayin`) the search
// found: the cursor selected when it opens; a choice writes the row's `brcno` into the
// caller's `lcBrcno`.
class lookbrcard : public swipelist
{
    Q_OBJECT
public:
    explicit lookbrcard(bool lines = false);
    void chooseCurrent() override;

protected:
    void Init(const QVariantList& args) override;

private:
    bool lines_;
};

class lookbrcardi : public lookbrcard
{
    Q_OBJECT
public:
    lookbrcardi() : lookbrcard(true) {}
};

} // namespace kv::swipe
