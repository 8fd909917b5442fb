// employees/getaddr.cpp
#include "employees/getaddr.h"

#include "dialogs/picturebutton.h"

#include "framework/aids.h"
#include "framework/plaincontrols.h"
#include "framework/stextbox.h"

#include "runtime/msgbox.h"
#include "runtime/uiservice.h"

#include "platform/db/session.h"

#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

using kv::db::Value;

namespace kv::employees {

namespace {

// The key takes no focus, so a click leaves the cursor in the text box and the user can go on
// typing.
QToolButton* key(const QString& name, const QString& caption, QWidget* parent, QSize size)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(size);
    return b;
}

} // namespace

const QStringList& getaddr::characters()
{
    // Built once, at the first call. A character's place in this list is its key number less one,
    // so reordering the groups changes what each key adds.
    static const QStringList keys = [] {
        QStringList k;
        for (const char* group : {"縣市鄉鎮區村里", "街路段巷弄號樓室之", "一二三四五六七八九十拾零佰仟", "0123456789"})
            for (const QChar c : QString::fromUtf8(group))
                k << QString(c);
        return k;
    }();
    return keys;
}

getaddr::getaddr() : stdforms(QStringLiteral("getaddr"))
{
    pcondflag = 3;
    kv::framework::Form* form = form1();
    form->setWindowTitle(QStringLiteral("地址輸入法"));
    form->setWindowFlag(Qt::FramelessWindowHint, true);

    auto* heading = new kv::framework::slabel(form, QStringLiteral("Slabel1"));
    heading->setText(QStringLiteral("地址輸入法"));
    heading->setAlignment(Qt::AlignCenter);
    QFont f = heading->font();
    f.setPointSizeF(f.pointSizeF() * 1.3);
    f.setBold(true);
    heading->setFont(f);

    text_ = new kv::framework::stextbox(form);
    text_->setObjectName(QStringLiteral("Text1"));
    text_->setValue(Value::text(QString()));

    auto* levels = new QHBoxLayout;
    const char* const levelCaptions[] = {"縣市", "鄉鎮市區", "村里街路"};
    for (int i = 0; i < 3; ++i) {
        QToolButton* b = key(QStringLiteral("Level%1").arg(i + 1), QString::fromUtf8(levelCaptions[i]), form, QSize(110, 40));
        // Relies on the enumerators running County, District, Place from 0, in step with the
        // captions; levelKey indexes levels_ by the same number.
        const auto level = AddressPad::Level(i);
        connect(b, &QToolButton::clicked, this, [this, level] { levelClick(level); });
        levels->addWidget(b);
        levels_ << b;
    }
    levels->addStretch();

    auto* grid = new QGridLayout;
    grid->setSpacing(3);
    const QStringList& chars = characters();
    // The row lengths must add up to the size of characters(): 7 + 9 + 14 + 10 = 40. n runs on
    // across the rows, so a larger sum would read past the end of the list.
    const int rows[] = {7, 9, 14, 10}; // the place words, street words, numerals, digits
    int n = 0;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < rows[row]; ++col, ++n) {
            // The number is padded to two digits: n = 0 gives Key01, n = 39 gives Key40. The
            // handler copies n + 1, since n itself goes on counting.
            QToolButton* b = key(QStringLiteral("Key%1").arg(n + 1, 2, 10, QLatin1Char('0')), chars[n], form, QSize(38, 38));
            connect(b, &QToolButton::clicked, this, [this, number = n + 1] { characterClick(number); });
            grid->addWidget(b, row, col);
            keys_ << b;
        }
    }

    auto* ok = new kv::dialogs::PictureButton(QStringLiteral("Image4"), QStringLiteral("ok.png"), form);
    auto* cancel = new kv::dialogs::PictureButton(QStringLiteral("Image3"), QStringLiteral("del.png"), form);
    for (kv::dialogs::PictureButton* b : {ok, cancel})
        b->setFixedSize(44, 44);
    connect(ok, &QAbstractButton::clicked, this, [this] { okClick(); });
    connect(cancel, &QAbstractButton::clicked, this, [this] { cancelClick(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addWidget(heading);
    layout->addWidget(text_);
    layout->addLayout(levels);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    form->resize(640, 360);
}

getaddr::~getaddr() = default;

QToolButton* getaddr::levelKey(AddressPad::Level level) const
{
    return levels_.value(int(level));
}

// value() answers null for a number outside the keys, 0 included.
QToolButton* getaddr::characterKey(int number) const
{
    return keys_.value(number - 1);
}

// Setting the text is followed by clearing any selection and moving the cursor to the end, so the
// next typed character is appended and does not replace the text.
void getaddr::showText()
{
    text_->setValue(Value::text(pad_.text()));
    text_->setFocus(Qt::OtherFocusReason);
    text_->deselect();
    text_->end(false);
}

// The box is copied into the pad first, since the user may have typed since the last key. With 中山
// in the box, key 8 takes entry 7 of the list, 街, and the box then shows 中山街.
void getaddr::characterClick(int number)
{
    if (number < 1 || number > characters().size())
        return;
    pad_.setText(text_->text());
    pad_.addCharacter(characters()[number - 1]);
    showText();
}

// Takes over the typed text, asks the pad for the parent node, fills the scratch list with its
// children, runs the picker over that list and gives its answer to the pad. The list must be
// filled before the picker opens.
void getaddr::levelClick(AddressPad::Level level)
{
    pad_.setText(text_->text());
    QString message;
    const std::optional<QString> parent = pad_.parentOf(level, &message);
    // The level above has not been chosen yet: the pad's message is shown and no picker opens.
    if (!parent) {
        kv::runtime::msgbox(message);
        return;
    }
    QString e;
    if (!fillLevelList(session(), *parent, &e)) {
        qWarning().noquote() << "getaddr:" << e;
        return;
    }
    QVariant answer;
    {
        kv::framework::SelectionGuard keep(session());
        answer = kv::runtime::doForm(QStringLiteral("seekcity1"));
    }
    // A picker that could not be opened answers nothing, which changes nothing.
    pad_.applyAnswer(level, answer.isValid() ? answer.toString() : QStringLiteral("NOSHOW"));
    // The box is rewritten only here, so the early returns above leave the typed text and the
    // cursor as they were.
    showText();
}

// The answer must be in pkeyvalue before release, because Unload hands that value back. The text
// goes out as it stands in the box, with whatever was typed after the last key.
void getaddr::okClick()
{
    pkeyvalue = text_->text();
    release();
}

void getaddr::cancelClick()
{
    pkeyvalue = QString();
    release();
}

// Closes the scratch list, which fillLevelList leaves open in the session shared with the opening
// window; otherwise it would stay there after the pad is gone.
QVariant getaddr::Unload()
{
    session().close(kScratchList);
    return pkeyvalue;
}

// The placement asked for is ignored and a centred one passed on, so the pad opens centred
// whatever its opener requests.
void getaddr::applyPlacement(const kv::framework::Placement&)
{
    kv::framework::Placement centred;
    centred.kind = kv::framework::Placement::Centred;
    stdforms::applyPlacement(centred);
}

} // namespace kv::employees
