// shell/settitle.cpp
#include "shell/settitle.h"

#include "shell/picturekey.h"
#include "shell/settingrules.h"
#include "shell/settitlemodel.h"

#include "framework/getkey.h"
#include "framework/plaincontrols.h"

#include "runtime/language.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using kv::framework::Placement;
using kv::runtime::localText;

namespace kv::shell {

// Shows the company data in a frameless dialog with one labelled box per entry of titleBoxes(),
// and stores it on OK. The constructor makes the boxes in that list's order and keeps them in
// boxes_; initControls() fills them from loadTitles(), and okClick() hands their texts to
// saveTitles(). Both exchanges go by index, so the boxes must stay in the order of titleBoxes().
// Typed text stays in the boxes until OK, and cancel drops it.
settitle::settitle()
    : stdforms(QStringLiteral("stdforms"))
{
    pcondflag = 3;
    kv::framework::Form* form = form1();
    form->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    form->setWindowTitle(settitleCaption());

    auto* layout = new QVBoxLayout(form);
    auto* title = new kv::framework::slabel(form, QStringLiteral("Slabel1"));
    title->setText(settitleCaption());
    QFont f = title->font();
    f.setPixelSize(20);
    f.setBold(true);
    title->setFont(f);
    layout->addWidget(title);

    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    int row = 0;
    for (const TitleBox& b : titleBoxes()) {
        auto* box = new kv::framework::getkey(form);
        box->setObjectName(b.name);
        box->Label1()->setText(localText(b.chinese, b.english));
        box->Text1()->setMaxLength(b.width);
        const QFontMetrics m(box->Text1()->font());
        // Half the width of a row of "M": a box of 60 characters is at least 30 of them wide. It
        // is a minimum, so the layout may widen the box.
        box->Text1()->setMinimumWidth(m.horizontalAdvance(QString(b.width, u'M')) / 2);
        grid->addWidget(box, row++, 0);
        boxes_ << box;
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new kv::framework::scmdbtn(form, QStringLiteral("Scmdbtn1"));
    ok->setText(localText(QStringLiteral("確定"), QStringLiteral("OK")));
    auto* cancel = new kv::framework::scmdbtn(form, QStringLiteral("Scmdbtn2"));
    cancel->setText(localText(QStringLiteral("放棄"), QStringLiteral("Cancel")));
    auto* okPicture = new PictureKey(QStringLiteral("Image1"), QStringLiteral("ok.png"), form);
    auto* cancelPicture = new PictureKey(QStringLiteral("Image2"), QStringLiteral("cancel.png"), form);
    for (PictureKey* k : {okPicture, cancelPicture})
        k->setFixedSize(40, 40);
    buttons->addWidget(okPicture);
    buttons->addWidget(ok);
    buttons->addWidget(cancelPicture);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &settitle::okClick);
    connect(okPicture, &QAbstractButton::clicked, this, &settitle::okClick);
    connect(cancel, &QPushButton::clicked, this, &settitle::cancelClick);
    connect(cancelPicture, &QAbstractButton::clicked, this, &settitle::cancelClick);
}

void settitle::initControls()
{
    stdforms::initControls();
    const QStringList values = loadTitles();
    // value(i) gives an empty text if the list is shorter than the row of boxes.
    for (qsizetype i = 0; i < boxes_.size(); ++i)
        boxes_[i]->Text1()->setText(values.value(i));
}

void settitle::Init(const QVariantList& args)
{
    stdforms::Init(args);
    // Sized before it is placed, because centring needs the final size.
    form1()->adjustSize();
    Placement centred;
    centred.kind = Placement::Centred;
    applyPlacement(centred);
}

void settitle::okClick()
{
    QStringList values;
    // The texts go over as typed; saveTitles() brings them to full width.
    for (kv::framework::getkey* box : boxes_)
        values << box->Text1()->text();
    // When the file cannot be written the window stays open with the typed texts, so OK can be
    // pressed again.
    if (saveTitles(values))
        release();
}

void settitle::cancelClick()
{
    release();
}

} // namespace kv::shell
