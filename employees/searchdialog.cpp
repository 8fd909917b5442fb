// employees/searchdialog.cpp
#include "employees/searchdialog.h"

#include "employees/padpicture.h"

#include "dialogs/picturebutton.h"

#include "framework/plaincontrols.h"
#include "framework/stextbox.h"

#include "runtime/globals.h"
#include "runtime/uiservice.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using kv::db::Value;

namespace kv::employees {

// Lets the user pick one code in a second window and hands it back through a variable instead of a
// return value. The constructor lays out the controls from a `Setup`, and the derived classes at
// the end supply nothing but that data. The clicks lead to `searchClick`, which fills the box, and
// then to `okClick` or `cancelClick`, which close the dialog. Until OK is clicked the picked code
// stays in the box, so cancelling leaves the caller's variable as it was.
SearchDialog::SearchDialog(const Setup& setup) : stdforms(QStringLiteral("stdforms")), setup_(setup)
{
    pcondflag = 3;
    kv::framework::Form* form = form1();
    form->setWindowTitle(setup.caption);
    form->setWindowFlag(Qt::FramelessWindowHint, true);

    auto* heading = new kv::framework::slabel(form, QStringLiteral("Slabel1"));
    heading->setText(setup.caption);
    heading->setAlignment(Qt::AlignCenter);
    QFont f = heading->font();
    f.setPointSizeF(f.pointSizeF() * 1.3);
    f.setBold(true);
    heading->setFont(f);

    auto* label = new kv::framework::slabel(form, QStringLiteral("Label1"));
    label->setText(setup.label);
    box_ = new kv::framework::stextbox(form);
    box_->setObjectName(QStringLiteral("Text1"));
    box_->setValue(Value::text(QString()));
    box_->setFieldWidth(setup.width);
    box_->setReadOnly(true);
    search_ = new PadPicture(QStringLiteral("Image1"), QStringLiteral("search2.png"), PadPicture::Drawing::Search, form);
    connect(search_, &QAbstractButton::clicked, this, [this] { searchClick(); });

    ok_ = new kv::dialogs::PictureButton(QStringLiteral("Image4"), QStringLiteral("ok.png"), form);
    cancel_ = new kv::dialogs::PictureButton(QStringLiteral("Image3"), QStringLiteral("del.png"), form);
    for (kv::dialogs::PictureButton* b : {ok_, cancel_})
        b->setFixedSize(44, 44);
    connect(ok_, &QAbstractButton::clicked, this, [this] { okClick(); });
    connect(cancel_, &QAbstractButton::clicked, this, [this] { cancelClick(); });

    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(box_, 1);
    row->addWidget(search_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addWidget(heading);
    layout->addLayout(row);
    layout->addLayout(buttons);
    form->resize(320, 150);
}

void SearchDialog::searchClick()
{
    // The one argument is a string of `blanks` spaces: 20 for `seeksales` and 10 for `seekwt`. It
    // is set apart from the box width, which is 10 and 4 for the same two dialogs.
    const QVariant answer = kv::runtime::doForm(setup_.pickForm, {QString(setup_.blanks, u' ')});
    const QString code = answer.toString();
    // A blank answer and the marker `NOSHOW` are not codes; on either one the box keeps the code
    // picked before.
    if (!code.trimmed().isEmpty() && code != QStringLiteral("NOSHOW"))
        box_->setBoxValue(Value::text(code));
    box_->setFocus(Qt::OtherFocusReason);
}

void SearchDialog::okClick()
{
    const QString code = box_->value().toText().trimmed();
    // A blank box skips the assignment, so OK without a pick ends like cancel. `witem::query`
    // presets its variable to empty text and reads both cases as "nothing chosen".
    if (!code.isEmpty())
        kv::runtime::globals().assign(setup_.variable, Value::text(code), kv::runtime::Scope::Working);
    release();
}

void SearchDialog::cancelClick()
{
    release();
}

void SearchDialog::applyPlacement(const kv::framework::Placement&)
{
    // The placement passed in is ignored, so a caller cannot move the dialog from the centre.
    kv::framework::Placement centred;
    centred.kind = kv::framework::Placement::Centred;
    stdforms::applyPlacement(centred);
}

salessfmt::salessfmt()
    : SearchDialog({QStringLiteral("員工查詢視窗"), QStringLiteral("員工代號"), QStringLiteral("seeksales"), 20,
                    QStringLiteral("cSalesno"), 10})
{
}

witemsfmt::witemsfmt()
    : SearchDialog({QStringLiteral("班別查詢視窗"), QStringLiteral("班別代號"), QStringLiteral("seekwt"), 10,
                    QStringLiteral("cWorktype"), 4})
{
}

} // namespace kv::employees
