// framework/recordpointer.h: the record pointer's steps, without its window
#pragma once
#include "framework/menucodes.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace kv::framework {

class FormSet;

// The record pointer `fpointer`: first, previous, next and last over the window's main cursor
// in that cursor's order, the detail cursors following each move, and the state of its five
// buttons. The window (fpointer) shows the buttons; a record menu reaches the pointer through
// the form set's `ppointer` and switches its buttons.
//
// Three ways of finding the neighbouring record: the local mode (a table moved directly, a
// view re-queried first and the shown record found again by key), the local-query mode (the
// form set's `pcsview`: the key asked of the local table `psqlmaindbf`, then the header view,
// parameterised on `pdispkey`, re-queried) and the server mode (`psqlview`).
class RecordPointer
{
public:
    virtual ~RecordPointer();

    // --- properties (the class defaults name objects this program does not have) -------------
    QString ptablename = QStringLiteral("outp_v");
    QString pmainkey = QStringLiteral("ctmno");
    QString pitemtable = QStringLiteral("opitem_v");
    QString pitemtable2, pitemtable3, pitemtable4, pitemtable5, pitemtable6, pitemtable7, pitemtable8,
        pitemtable9, pitemtablea;
    bool potom = false;
    bool pviewdbf = false;
    bool psqlview = false;
    QString psqlmaindbf = QStringLiteral("outp");
    QString psqlwhere; // a complete where clause, or blank
    // The expression whose value is the key the window shows (the local-query steps read it).
    QString psqlpkobj = QStringLiteral("thisform.fgetkey1.text1.value");

    QStringList detailNames() const;

    // --- buttons -------------------------------------------------------------------------------
    const PointerButtons& buttons() const { return buttons_; }
    void setButtons(const PointerButtons& buttons);
    // Every control of the pointer, the browse button included.
    void setAllEnabled(bool on);
    // The button state by position: 1 at the first record, 2 at the last, 3 between.
    virtual void onoffbtn(int lopmode);
    // Called after every change of the buttons (the touch pictures follow them).
    void onButtonsChanged(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }

    // --- the steps -----------------------------------------------------------------------------
    virtual void topbtnClick();
    virtual void backbtnClick();
    virtual void nextbtnClick();
    virtual void endbtnClick();

    // The form set the pointer works for; null when it stands on no window.
    virtual FormSet* formSet() const = 0;

protected:
    enum class Step { Top, Back, Next, End };
    // The window side: the buttons' states are shown, the bell sounds.
    virtual void showButtons() {}
    virtual void bell() {}
    // The server mode: the key asked of `psqlmaindbf` on `_xConnectionid` (with the company
    // condition when `_xCpymk` is 1; the largest-below and smallest-above forms when position
    // 21 of `_xSysmark` is "2"), put in `pdispkey`, and the header view read again. True when
    // the main cursor was positioned and the step goes on with state `*state`.
    virtual bool serverStep(Step step, int* state);

private:
    void run(Step step);
    bool localStep(FormSet& set, Step step, int* state);
    bool localQueryStep(FormSet& set, Step step, int* state);
    void notify();

    PointerButtons buttons_{true, true, true, true, true};
    std::vector<std::function<void()>> listeners_;
};

// The message boxes of the pointer: exclamation-style, an OK button, titled "訊息視窗".
void pointerBox(const QString& chinese, const QString& english);

} // namespace kv::framework
