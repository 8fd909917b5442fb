// pos/views/pageview.h: the widgets of the button pages, thin views over their page data
#pragma once
#include "pos/ordering/choicebuttons.h"
#include "pos/pages/buttonpage.h"

#include <QFrame>

#include <functional>

class QCheckBox;
class QLabel;

namespace kv::pos {

class HostShape;

// A touch button of a page: the caption `gname` over the touch surface `Shape1`, drawn from
// its `PageButton`. The border width tells the levels apart (menus 1, kinds 3). A touch on
// `Shape1` runs `onTouch`; a touch on the caption runs `onCaption`.
class PageButtonView : public QFrame
{
    Q_OBJECT
public:
    PageButtonView(QWidget* parent, const QString& name, int border,
                   const QString& surface = QStringLiteral("Shape1"));

    QLabel* gname() const { return caption_; }
    HostShape* Shape1() const { return surface_; }
    virtual void show(const PageButton& button);

    std::function<void()> onTouch;
    std::function<void()> onCaption;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    QLabel* caption_;
    HostShape* surface_;
};

// A menu button of the ordering screen.
class mmenubtn : public PageButtonView
{
    Q_OBJECT
public:
    explicit mmenubtn(QWidget* parent, const QString& name) : PageButtonView(parent, name, 1) {}
};

// A kind button of the ordering screen.
class kmenubtn : public PageButtonView
{
    Q_OBJECT
public:
    explicit kmenubtn(QWidget* parent, const QString& name) : PageButtonView(parent, name, 3) {}
};

// A goods button of the ordering screen: the name `gname`, the price `gprice` ("NT$35") and
// the touch surface `Shape3`.
class gmenubtn : public PageButtonView
{
    Q_OBJECT
public:
    gmenubtn(QWidget* parent, const QString& name);
    QLabel* gprice() const { return price_; }
    HostShape* Shape3() const { return surface_; }
    void show(const PageButton& button) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* price_;
};

// A group button of the order-item dialogs: flavour groups (`gmenubtno`) and set-meal
// groups (`gmenubtnp`), both as a menu button.
class gmenubtno : public PageButtonView
{
    Q_OBJECT
public:
    gmenubtno(QWidget* parent, const QString& name) : PageButtonView(parent, name, 1) {}
};
class gmenubtnp : public PageButtonView
{
    Q_OBJECT
public:
    gmenubtnp(QWidget* parent, const QString& name) : PageButtonView(parent, name, 1) {}
};

// A choice button of the order-item dialogs: the check box `Chkbox1`, the name `gname`, the
// quantity note `gnote` ("X2"), the price `gprice` and the touch surface `Shape3` over them.
class gmenubtns : public PageButtonView
{
    Q_OBJECT
public:
    gmenubtns(QWidget* parent, const QString& name);
    QCheckBox* Chkbox1() const { return check_; }
    QLabel* gnote() const { return note_; }
    QLabel* gprice() const { return price_; }
    HostShape* Shape3() const { return surface_; }
    void show(const PageButton& button) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QCheckBox* check_;
    QLabel* note_;
    QLabel* price_;
};

// A taste button: the name `gname`, the add price `gprice`, the mark `selimg` (tselect.png)
// of a chosen taste, raised or sunken, and the touch surface `Shape3`.
class gflavbtn : public PageButtonView
{
    Q_OBJECT
public:
    gflavbtn(QWidget* parent, const QString& name);
    QLabel* gprice() const { return price_; }
    QLabel* selimg() const { return mark_; }
    HostShape* Shape3() const { return surface_; }
    void show(const PageButton& button) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* price_;
    QLabel* mark_;
};

// The pager `point1` of a container: `backbtn` ("上頁") and `nextbtn` ("下頁") with the
// pictures `kvback.bmp` and `kvnext.bmp` of the program folder when they are there.
class PagerView : public QFrame
{
    Q_OBJECT
public:
    PagerView(QWidget* parent, const QString& className);
    HostShape* backbtn() const { return back_; }
    HostShape* nextbtn() const { return next_; }
    void show(const Pager& pager);

    std::function<void(Turn)> onTurn;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    HostShape* back_;
    HostShape* next_;
};

// A page container of the host's first form: its buttons `prefix`1 ... N and the pager. It
// holds no state of its own; `refresh` draws it from the host's container of the same name.
class PageView : public QFrame
{
    Q_OBJECT
public:
    using MakeButton = std::function<PageButtonView*(QWidget* parent, const QString& name)>;
    // The container `name` of `host`, made with a button per button of the host's container.
    PageView(QWidget* parent, PageHost& host, const QString& name, const MakeButton& make,
             const QString& pagerClass = QStringLiteral("pointbtn"));

    PageButtonView* button(int number) const; // 1-based; null outside the page
    PagerView* pager() const { return pager_; }
    int count() const { return int(buttons_.size()); }
    void refresh();

    // Told the touched button's number.
    std::function<void(int)> onTouch;
    std::function<void(int)> onCaption;
    std::function<void(Turn)> onTurn;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    PageHost& host_;
    std::vector<PageButtonView*> buttons_;
    PagerView* pager_;
};

// The ordering screen's menu, kind and goods containers (`menuctn`, `kindctn`, `goodctn`)
// wired to their clicks; a goods button's touch is the host's (`onGoods`, told the button).
class OrderingScreenView : public QWidget
{
    Q_OBJECT
public:
    OrderingScreenView(QWidget* parent, PageHost& host);
    PageView* menus() const { return menus_; }
    PageView* kinds() const { return kinds_; }
    PageView* goods() const { return goods_; }
    // Draws the named containers, or all of them.
    void refresh(const QStringList& containers = {});

    std::function<void(const PageButton&)> onGoods;

private:
    PageHost& host_;
    PageView* menus_;
    PageView* kinds_;
    PageView* goods_;
};

// The order-item dialogs' pages: the size-and-flavour dialog (sizes `menuctn`, flavour groups
// `menuctno`, flavour items `menuctnoi`, pagers `pointbtns`) or the set-meal dialog (groups
// `menuctnp`, items `menuctnpi`, pagers `pointbtnp`), each wired to its clicks. The host's
// containers that are missing are left out.
class ChoiceDialogView : public QWidget
{
    Q_OBJECT
public:
    ChoiceDialogView(QWidget* parent, ChoiceHost& host, bool setMeal);
    PageView* page(const QString& container) const; // null when the host has none
    void refresh();

private:
    ChoiceHost& host_;
    std::vector<PageView*> pages_;
};

// The taste page `gflavbtn` of 35 taste buttons, wired to their touches.
class TastePageView : public PageView
{
    Q_OBJECT
public:
    TastePageView(QWidget* parent, ChoiceHost& host);
};

} // namespace kv::pos
