// swipe/brcfmt.h: the swipe search dialog "刷卡記錄查詢視窗"
#pragma once
#include "framework/stdforms.h"

#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace kv::framework {
class TextBox;
class fgetkey;
class getkey;
class pchoice_w;
}

namespace kv::swipe {

// Finds a swipe document by its number, by import date, or with "查詢明細" by the punch date,
// employee range and card of its lines, and answers through the caller's `lcBrcno`: a number,
// "NOSHOW" when nothing was found, blank when cancelled.
class brcfmt : public kv::framework::stdforms
{
    Q_OBJECT
public:
    brcfmt();

    kv::framework::fgetkey* numberBox() const { return number_; }
    kv::framework::getkey* fromBox() const { return from_; }
    kv::framework::getkey* toBox() const { return to_; }
    QCheckBox* detailBox() const { return detail_; }
    kv::framework::pchoice_w* salesRange() const { return sales_; }
    QLineEdit* cardBox() const { return card_; }
    QLabel* dateLabel() const { return dateLabel_; }

    void okClick();
    void detailChanged();
    // The keyboard picture: the on-screen keyboard over the date or employee box that last had
    // the focus; closed without Enter, a date box keeps its date and an employee box empties.
    void keyboardClick();

protected:
    void Init(const QVariantList& args) override;

private:
    void enableFilters(bool on);

    kv::framework::fgetkey* number_;
    QLabel* dateLabel_;
    kv::framework::getkey* from_;
    kv::framework::getkey* to_;
    QCheckBox* detail_;
    kv::framework::pchoice_w* sales_;
    QLabel* cardLabel_;
    QLineEdit* card_;
    QPointer<kv::framework::TextBox> lastBox_;
};

} // namespace kv::swipe
