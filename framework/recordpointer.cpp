// framework/recordpointer.cpp
#include "framework/recordpointer.h"

#include "framework/boxvalue.h"
#include "framework/formset.h"
#include "framework/recordsteps.h"
#include "framework/serverpath.h"

#include "runtime/language.h"
#include "runtime/msgbox.h"
#include "runtime/serverquery.h"
#include "runtime/sysmark.h"
#include "runtime/uiservice.h"

#include "platform/db/cursor.h"
#include "platform/db/session.h"

#include <QDebug>

using kv::db::Cursor;
using kv::db::Value;
using kv::runtime::localText;
using kv::runtime::msgbox;

namespace kv::framework {

namespace {

void tellNoData()
{
    msgbox(localText(QStringLiteral("S檔內無任何資料"), QStringLiteral("WFile without any data")));
}

// The row the pointer stood on could not be written, so it stays there.
void tellRefusedMove(const Cursor& c)
{
    // moveRefused held here: the cursor reports neither end of file nor beginning of file after a
    // failed move, so its lastError is the reason worth logging. The user sees just the request to
    // save again.
    qWarning().noquote() << "pointer:" << c.lastError();
    msgbox(localText(QStringLiteral("S存檔不成功!請重存!"), QStringLiteral("SSave unsuccessful re-deposit!")));
}

// Whether the current row is the last one; the pointer stays on it.
bool onLastRow(Cursor& c)
{
    if (c.eof())
        return false;
    // A trial step: if it runs off the end, goBottom brings the pointer back to the last row,
    // otherwise skip(-1) undoes the step. Either way the caller finds the pointer on the row it
    // left.
    const bool last = !c.skip(1);
    if (last)
        c.goBottom();
    else
        c.skip(-1);
    return last;
}

} // namespace

// Unlike the texts given to msgbox, these carry no leading W or S; kind, title, buttons and icon
// are set field by field on the request instead.
void pointerBox(const QString& chinese, const QString& english)
{
    kv::runtime::MessageRequest r;
    r.kind = u'S';
    r.text = localText(chinese, english);
    r.title = localText(QStringLiteral("訊息視窗"), QStringLiteral("Message window"));
    r.buttons = kv::runtime::Buttons::Ok;
    r.icon = kv::runtime::Icon::Exclamation;
    kv::runtime::ui().message(r);
}

RecordPointer::~RecordPointer() = default;

// Blank properties stay in the list as empty entries, so a name's place tells which detail it is;
// requeryCursors skips the empty ones.
QStringList RecordPointer::detailNames() const
{
    return detailOrder(pitemtable, pitemtable2, pitemtable3, pitemtable4, pitemtable5, pitemtable6, pitemtable7,
                       pitemtable8, pitemtable9, pitemtablea);
}

// buttons_ must hold its new value before this runs, since the window and the listeners read it
// from here. A listener must not register another one during the loop: growing the vector would
// invalidate the iteration.
void RecordPointer::notify()
{
    showButtons();
    for (const auto& l : listeners_)
        l();
}

void RecordPointer::setButtons(const PointerButtons& buttons)
{
    buttons_ = buttons;
    notify();
}

void RecordPointer::setAllEnabled(bool on)
{
    buttons_.fill(on);
    notify();
}

// The new state is worked out from the present one and the position code, then passed through
// setButtons so that the window and the listeners hear of it.
void RecordPointer::onoffbtn(int lopmode)
{
    setButtons(applyOnoffbtn(buttons_, lopmode));
}

// The four click handlers differ just in the step they name; run holds the course they share.
void RecordPointer::topbtnClick()
{
    run(Step::Top);
}

void RecordPointer::backbtnClick()
{
    run(Step::Back);
}

void RecordPointer::nextbtnClick()
{
    run(Step::Next);
}

void RecordPointer::endbtnClick()
{
    run(Step::End);
}

// Asks the server for one key, puts it in pdispkey and reads the main view again. False comes back
// when there is no form set, when the query failed, or when a first or last step found no key; run
// then leaves buttons and details alone.
bool RecordPointer::serverStep(Step step, int* state)
{
    FormSet* set = formSet();
    if (!set)
        return false;
    // The shown key matters for Back and Next, which look for the nearest key below or above it.
    // Top and End ask for the smallest or largest key and need no starting point.
    Value shown = Value::text(QString());
    if (step == Step::Back || step == Step::Next) {
        if (const auto v = set->evaluate(psqlpkobj))
            shown = *v;
    }
    const KeyPick pick = step == Step::Top    ? KeyPick::Smallest
                         : step == Step::End  ? KeyPick::Largest
                         : step == Step::Back ? KeyPick::Below
                                              : KeyPick::Above;
    ServerKeyQuery q;
    q.table = psqlmaindbf;
    q.key = pmainkey;
    q.where = psqlwhere;
    // The company condition holds in the Oracle forms too: without it a step would show
    // another company's document.
    q.company = companyFilterOn();
    q.oracleForm = kv::runtime::getmark(21, 1) == u'2';
    const ServerAnswer found = serverKey(kv::runtime::connectionHandle(), q, pick, shown);
    // A failed query and an answer without a value are kept apart: the first ends the step with
    // the connection message, the second means that no key fits.
    if (found.failed) {
        qWarning().noquote() << "pointer:" << found.error;
        tellNoConnection(true);
        return false;
    }
    // For Top and End no key means no data, so the step stops. For Back and Next it means that the
    // shown record is at the edge: pdispkey keeps its value, the view is read again and the state
    // becomes 1 or 2.
    if (!found.value) {
        switch (step) {
        case Step::Top:
        case Step::End:
            tellNoData();
            return false;
        case Step::Back:
            msgbox(localText(QStringLiteral("W檔內無任何資料或已是最上筆資料"), QStringLiteral("WFile without any data or top data")));
            *state = 1;
            break;
        case Step::Next:
            msgbox(localText(QStringLiteral("W檔內無任何資料或已是最後筆資料"),
                             QStringLiteral("WFile without any data or Has been for the last data")));
            *state = 2;
            break;
        }
    } else {
        // Set before the view is read again, because a view parameter may be taken from this
        // property. A Next that finds a key gives state 3 even if that key is the largest; the
        // edge is noticed on the following press.
        set->pdispkey = toVariant(*found.value);
        *state = step == Step::Top ? 1 : step == Step::End ? 2 : 3;
    }
    if (Cursor* main = set->session().cursor(ptablename.trimmed())) {
        QString e;
        if (!requeryCursor(*set, *main, &e))
            qWarning().noquote() << "pointer:" << e;
    }
    return true;
}

// The order matters: the main cursor is positioned, the buttons follow, then the details are read,
// and the form is refreshed last so that it shows the finished state.
void RecordPointer::run(Step step)
{
    FormSet* set = formSet();
    if (!set)
        return;
    kv::db::DataSession& s = set->session();
    // Its destructor puts the selected work area back on the early return below as well.
    KeepSelection keep(s, ptablename);
    int state = 0;
    bool positioned = false;
    // pcsview is asked first, so it wins over psqlview when both are set.
    if (set->pcsview)
        positioned = localQueryStep(*set, step, &state);
    else if (!psqlview)
        positioned = localStep(*set, step, &state);
    else
        positioned = serverStep(step, &state);
    if (!positioned)
        return;
    onoffbtn(state);
    keep.restore();
    // Details are read after the main cursor has moved, since their view parameters may name
    // fields of its current row. The selection is restored once more because reading them may
    // change it.
    if (potom) {
        requeryCursors(*set, detailNames());
        keep.restore();
    }
    set->refreshForm();
}

bool RecordPointer::localStep(FormSet& set, Step step, int* state)
{
    kv::db::DataSession& s = set.session();
    Cursor* main = s.cursor(ptablename.trimmed());
    if (!main) {
        qWarning().noquote() << "pointer: no cursor" << ptablename;
        return false;
    }
    // With a blank or unknown key field this is -1, and Back and Next then move from the current
    // row without reading the view again.
    const int key = pmainkey.trimmed().isEmpty() ? -1 : main->fieldIndex(pmainkey.trimmed());
    // A view is read again before it moves, so that documents added or removed at other
    // workstations are seen, and the shown record is found again by its key.
    auto findShown = [&]() -> std::pair<bool, Value> {
        // Taken before the requery, which may replace the rows. With 105 shown and only 104 and
        // 106 left afterwards, findKeyAgain stops on 106 and still reports true.
        const Value shown = main->field(key);
        main->requery();
        return {findKeyAgain(*main, key, shown), shown};
    };

    switch (step) {
    case Step::Top:
    case Step::End: {
        // The target does not depend on the shown record, so no search by key follows this
        // requery.
        if (pviewdbf)
            main->requery();
        const bool ok = step == Step::Top ? main->goTop() : main->goBottom();
        if (!ok) {
            if (moveRefused(*main))
                tellRefusedMove(*main);
            else
                tellNoData();
            return false;
        }
        *state = step == Step::Top ? 1 : 2;
        return true;
    }
    case Step::Back: {
        // If the shown record is gone, the pointer stands on the next larger key, and one step
        // back is still right: with 105 removed between 104 and 106 it stands on 106 and goes to
        // 104.
        if (pviewdbf && key >= 0)
            findShown();
        if (main->eof()) {
            pointerBox(QStringLiteral("檔內無任何資料"), QStringLiteral("File without any data"));
            return false;
        }
        if (main->skip(-1)) {
            *state = 3;
            return true;
        }
        // A skip that failed while still on a row was refused, not stopped by the beginning of the
        // file, so the pointer stays and the state is not changed.
        if (moveRefused(*main)) {
            tellRefusedMove(*main);
            return false;
        }
        bell();
        pointerBox(QStringLiteral("已最上一筆"), QStringLiteral("The first data"));
        main->goTop();
        *state = 1;
        return true;
    }
    case Step::Next: {
        s.select(main->alias());
        bool removed = false;
        if (pviewdbf && key >= 0) {
            const auto [found, shown] = findShown();
            // findKeyAgain also accepts a larger key, so a comparison tells whether the shown
            // record itself was found. When nothing was found, removed stays false and the
            // end-of-file path below handles it.
            removed = found && kv::db::compareValues(main->field(key), shown) != 0;
        }
        // goTop below serves as the test for an empty cursor and loses the position, so both facts
        // are noted first. End of file has to be noted apart from the record number, as it is
        // rebuilt by stepping past the last row.
        const bool notedEof = main->eof();
        const qint64 noted = main->recno();
        if (!main->goTop()) {
            if (moveRefused(*main)) {
                tellRefusedMove(*main);
                return false;
            }
            bell();
            pointerBox(QStringLiteral("檔內無任何資料"), QStringLiteral("File without any data"));
            return false;
        }
        if (notedEof) {
            main->goBottom();
            main->skip(1);
        } else {
            main->go(noted);
        }
        // The shown record was removed at another workstation: the row found in its place is
        // the next one already.
        if (removed) {
            *state = onLastRow(*main) ? 2 : 3;
            return true;
        }
        // State 3 is given without looking whether this is the last row; the next press finds out.
        // From end of file the skip fails too, which leads to the last row and state 2.
        if (main->skip(1)) {
            *state = 3;
            return true;
        }
        if (moveRefused(*main)) {
            tellRefusedMove(*main);
            return false;
        }
        bell();
        main->goBottom();
        pointerBox(QStringLiteral("已最後一筆"), QStringLiteral("Has been for the last data"));
        *state = 2;
        return true;
    }
    }
    return false;
}

// The same course as serverStep, but the key comes from the local table through pickLocalKey. Top
// and End stop when there is none, while Back and Next go on with pdispkey unchanged.
bool RecordPointer::localQueryStep(FormSet& set, Step step, int* state)
{
    kv::db::DataSession& s = set.session();
    Value shown = Value::text(QString());
    if (step == Step::Back || step == Step::Next) {
        if (const auto v = set.evaluate(psqlpkobj))
            shown = *v;
    }
    const KeyPick pick = step == Step::Top    ? KeyPick::Smallest
                         : step == Step::End  ? KeyPick::Largest
                         : step == Step::Back ? KeyPick::Below
                                              : KeyPick::Above;
    QString error;
    const auto key = pickLocalKey(s, psqlmaindbf, pmainkey, psqlwhere, pick, shown, &error);
    // pickLocalKey returns nothing both on failure and when no key fits; the error text, which it
    // clears at its start, tells the two apart.
    if (!error.isEmpty()) {
        qWarning().noquote() << "pointer:" << error;
        msgbox(QStringLiteral("W") + error);
        return false;
    }
    if (!key) {
        switch (step) {
        case Step::Top:
        case Step::End:
            msgbox(localText(QStringLiteral("W檔內無任何資料"), QStringLiteral("WFile without any data")));
            return false;
        case Step::Back:
            msgbox(localText(QStringLiteral("W檔內無任何資料或已是最上筆資料"), QStringLiteral("WFile without any data or top data")));
            *state = 1;
            break;
        case Step::Next:
            msgbox(localText(QStringLiteral("W檔內無任何資料或已是最後筆資料"),
                             QStringLiteral("WFile without any data or Has been for the last data")));
            *state = 2;
            break;
        }
    } else {
        // Has to precede the requery below, which reads the header view by this key.
        set.pdispkey = toVariant(*key);
        *state = step == Step::Top ? 1 : step == Step::End ? 2 : 3;
    }
    if (Cursor* main = s.cursor(ptablename.trimmed()))
        main->requery();
    return true;
}

} // namespace kv::framework
