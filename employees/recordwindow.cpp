// employees/recordwindow.cpp
#include "employees/recordwindow.h"

#include "dialogs/listtable.h"

#include "framework/aids.h"
#include "framework/boxvalue.h"
#include "framework/entryrules.h"
#include "framework/menubutton.h"
#include "framework/textbox.h"

#include "runtime/sysmark.h"
#include "runtime/uiservice.h"

#include "platform/db/value.h"

using kv::db::Value;

namespace kv::employees {

void WindowMenu::seekprg()
{
    // The menu calls the hook only once the window has set it; calling an empty std::function
    // would throw std::bad_function_call.
    if (query)
        query();
}

void WindowMenu::printprg()
{
    if (print)
        print();
}

bool WindowMenu::beforeSave()
{
    // A window that sets no check lets every save go on.
    return checkSave ? checkSave() : true;
}

void WindowMenu::afterNew()
{
    if (afterNewStep)
        afterNewStep();
}

void WindowMenu::afterEdit()
{
    if (afterEditStep)
        afterEditStep();
}

void WindowMenu::showButtons()
{
    // The framework's step must run first: it switches print and adjust together, so enabling
    // adjust before it could be undone.
    cmdmenu::showButtons();
    if (kv::framework::MenuButtonWidget* adjust = button(kv::framework::ShowBtn))
        adjust->setEnabled(true);
}

void WindowPointer::onoffbtn(int lopmode)
{
    fpointer::onoffbtn(lopmode);
    if (moved)
        moved();
}

kv::framework::Placement recordPlacement()
{
    kv::framework::Placement p;
    if (kv::runtime::getmark(328, 1) == u'1') {
        p.kind = kv::framework::Placement::At;
        p.at = QPointF(10, 70);
    } else {
        p.kind = kv::framework::Placement::Centred;
    }
    return p;
}

void focusAtEnd(kv::framework::TextBox* box)
{
    box->setFocus(Qt::OtherFocusReason);
    // The selection is dropped after the focus is given, so none made on entry survives, and
    // end(false) then moves the cursor without marking text.
    box->deselect();
    box->end(false);
}

void searchPicture(kv::framework::TextBox* box, const QString& pickForm, int blanks, bool recordKey)
{
    if (!kv::framework::keyEntryAllowed(box, recordKey))
        return;
    QVariant answer;
    if (kv::db::DataSession* s = kv::framework::sessionOf(box)) {
        // The guard lasts only for this block, so the earlier table is selected again before the
        // box receives the answer.
        kv::framework::SelectionGuard keep(*s);
        answer = kv::runtime::doForm(pickForm, {QString(blanks, u' ')});
    } else {
        answer = kv::runtime::doForm(pickForm, {QString(blanks, u' ')});
    }
    const QString code = answer.toString();
    // Trimming serves only the test for blank: the code goes into the box with its blanks, while
    // "NOSHOW" leaves the old value alone.
    if (!code.trimmed().isEmpty() && code != QStringLiteral("NOSHOW"))
        box->setBoxValue(Value::text(code));
    box->setFocus(Qt::OtherFocusReason);
}

void keyboardPicture(kv::framework::FormSet& set)
{
    const QString path = set.prop(QStringLiteral("pobjname")).toString();
    // An empty path, or one that leads to something other than a value box, gives null, and the
    // keyboard is then not opened.
    auto* target = path.trimmed().isEmpty() ? nullptr : dynamic_cast<kv::framework::ValueBox*>(set.resolve(path));
    if (!target)
        return;
    const Value before = target->boxValue();
    Value answer;
    {
        // The variable has to exist while the keyboard runs and be read before this block ends,
        // hence the copy into `answer`.
        kv::dialogs::CallerVariable lcRetvalue(QStringLiteral("lcRetvalue"), Value::text(QString()));
        kv::framework::SelectionGuard keep(set.session());
        kv::runtime::doForm(QStringLiteral("kvkeyboard"), {kv::framework::toVariant(before)});
        answer = lcRetvalue.value();
    }
    // A blank result counts as no answer, so the keyboard cannot be used to clear a box.
    if (answer.isNull() || kv::framework::convertLike(answer, before).isBlank())
        return;
    target->setBoxValue(answer);
}

} // namespace kv::employees
