// pos/views/lightview.h: the light ordering screen's widgets, thin views over its page data
#pragma once
#include "pos/views/pageview.h"

namespace kv::pos {

// A menu button of the light screen: border 3, the name `gname`, the picture `Image1`
// (hidden unless `pimgmk`), the touch surface `Shape1`; "Arial" in English.
class tmenubtn : public PageButtonView
{
    Q_OBJECT
public:
    tmenubtn(QWidget* parent, const QString& name);
    QLabel* Image1() const { return image_; }
    void show(const PageButton& button) override;

private:
    QLabel* image_;
};

// A goods button of the light screen: `gname`, the note `gnote`, the price `gprice`
// ("NT$35" from `pprice`), the picture `Image1` and the touch surface `Shape3`; a row's text
// colour colours all three texts; "Arial" in English.
class tgmenubtn : public gmenubtn
{
    Q_OBJECT
public:
    tgmenubtn(QWidget* parent, const QString& name);
    QLabel* gnote() const { return note_; }
    QLabel* Image1() const { return image_; }
    void show(const PageButton& button) override;

private:
    QLabel* note_;
    QLabel* image_;
};

// The light screen's menu page `kindctn` and goods page `goodctn`, each with its pager
// `point1` of class `pointbtnt` ("PgUp", "PgDn" in bold Arial in English), wired to their
// clicks. A goods touch is the host's (`onGoods`); a turn ends with `gridStep`.
class LightScreenView : public QWidget
{
    Q_OBJECT
public:
    LightScreenView(QWidget* parent, PageHost& host);
    PageView* menus() const { return menus_; }
    PageView* goods() const { return goods_; }
    void refresh();

    std::function<void(const PageButton&)> onGoods;
    std::function<void()> gridStep;

private:
    PageHost& host_;
    PageView* menus_;
    PageView* goods_;
};

} // namespace kv::pos
