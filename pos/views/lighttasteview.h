// pos/views/lighttasteview.h: the light screen's taste page, its buttons and its pager
#pragma once
#include "pos/views/pageview.h"

namespace kv::pos {

class SaleHost;

// A taste button of the light screen: the picture `Image1` (hidden unless `pimgmk`), the add
// price `gprice` ("+10", "-5"), the name `gname`, the mark `selimg` (only with `pselmk`),
// raised or sunken by its mark, and the touch surface `Shape1` over them. A touch on the
// name only redraws the button (its look returns to the mark).
class tamenubtn : public PageButtonView
{
    Q_OBJECT
public:
    tamenubtn(QWidget* parent, const QString& name);
    QLabel* Image1() const { return image_; }
    QLabel* gprice() const { return price_; }
    QLabel* selimg() const { return mark_; }
    void show(const PageButton& button) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* image_;
    QLabel* price_;
    QLabel* mark_;
};

// The taste page `menuctn` with its buttons `mbtn`1 ... and the pager `point1` of class
// `tapointbtn` ("PgUp"/"PgDn" in bold Arial in English mode, set at every redraw), wired to
// the press and the turns.
class LightTastePageView : public PageView
{
    Q_OBJECT
public:
    LightTastePageView(QWidget* parent, PageHost& host, SaleHost& sale);
    void refresh();
    // The caption label of the pager's back or next button.
    QLabel* pagerCaption(bool next) const;
};

} // namespace kv::pos
