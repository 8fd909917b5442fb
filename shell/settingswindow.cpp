// shell/settingswindow.cpp
#include "shell/settingswindow.h"

#include "shell/formatlist.h"
#include "shell/picturekey.h"

#include "framework/aids.h"
#include "framework/entrycontrols.h"
#include "framework/plaincontrols.h"
#include "framework/stdpage.h"
#include "framework/stextbox.h"

#include "runtime/globals.h"
#include "runtime/language.h"
#include "runtime/sysmark.h"
#include "runtime/uiservice.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QVBoxLayout>

#include <optional>

using kv::db::Value;
using kv::framework::Placement;
using kv::runtime::globals;
using kv::runtime::localText;

namespace kv::shell {

namespace {

// Builds a settings window from a table of SettingControl entries and moves values between its
// controls and a SettingValues map. The constructor makes the title, the page frame and the button
// row; page() then adds a page, and make() puts a table entry's control on it, so page() has to
// run first. make() records each control in controls_, and values() and showValues() reach the
// controls through that map. OK and cancel both run leaving() first, and OK closes the window only
// when the derived window's save() succeeds.
constexpr int kPathWidth = 30;

// The style of a box that hides its characters: one "*" for each.
class StarStyle : public QProxyStyle
{
public:
    // QLineEdit asks its style for the masking character through this hint. The other hints go on
    // to the proxied style, so the box otherwise looks like its neighbours.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == QStyle::SH_LineEdit_PasswordCharacter)
            return u'*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void keyboardEdit(kv::framework::FormSet& set)
{
    const QString path = set.prop(QStringLiteral("pobjname")).toString();
    if (path.trimmed().isEmpty())
        return;
    // The cast gives null both for a path that resolves to nothing and for a control that is not a
    // line edit, such as a check box; either way the click does nothing.
    auto* box = qobject_cast<QLineEdit*>(set.resolve(path));
    if (!box)
        return;
    const bool masked = box->echoMode() != QLineEdit::Normal;
    // Declared outside the inner block because the answer is read from it after that block has
    // ended.
    kv::runtime::CallerVariable lcRetvalue(QStringLiteral("lcRetvalue"));
    {
        // The block ends the guard before the answer is written, so the selected table is back by
        // the time the box's change signals run.
        kv::framework::SelectionGuard keep(set.session());
        QVariantList args{box->text()};
        // The second argument is passed only for a masked box; a plain box opens the keyboard with
        // its text alone.
        if (masked)
            args << true;
        kv::runtime::doForm(QStringLiteral("kvkeyboard"), args);
    }
    const Value answer = lcRetvalue.value();
    // setText cuts the answer to the box's maximum length and emits textChanged but not
    // textEdited.
    if (answer.isTextual() && !answer.toText().isEmpty())
        box->setText(answer.toText());
}

void hideCharacters(QWidget* box)
{
    auto* line = qobject_cast<QLineEdit*>(box);
    if (!line)
        return;
    auto* style = new StarStyle;
    // QWidget::setStyle does not take ownership, so the box is made the parent and the style is
    // deleted with it.
    style->setParent(line);
    line->setStyle(style);
    line->setEchoMode(QLineEdit::Password);
}

SettingsWindow::SettingsWindow(const QString& name, const QString& caption, const QList<SettingControl>& controls)
    : stdforms(name)
    , table_(controls)
{
    pcondflag = 3;
    declareProp(QStringLiteral("pobjname"), QString());
    kv::framework::Form* form = form1();
    form->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    form->setWindowTitle(caption);

    auto* layout = new QVBoxLayout(form);
    auto* title = new kv::framework::slabel(form, QStringLiteral("Slabel1"));
    title->setText(caption);
    QFont f = title->font();
    f.setPixelSize(20);
    f.setBold(true);
    title->setFont(f);
    layout->addWidget(title);
    pages_ = new kv::framework::stdpage(form, QStringLiteral("Stdpage1"));
    layout->addWidget(pages_, 1);

    // The row and its layout have to exist before the addPicture() calls below, which add to that
    // layout.
    buttonRow_ = new QWidget(form);
    auto* row = new QHBoxLayout(buttonRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    layout->addWidget(buttonRow_);

    auto* ok = new kv::framework::scmdbtn(buttonRow_, QStringLiteral("Scmdbtn1"));
    ok_ = ok;
    row->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, [this] { okClick(); });
    connect(addPicture(QStringLiteral("Image4"), QStringLiteral("ok.png"), QStringLiteral("確定"), QStringLiteral("OK")),
            &QAbstractButton::clicked, this, [this] { okClick(); });
    connect(addPicture(QStringLiteral("Image3"), QStringLiteral("cancel.png"), QStringLiteral("放棄"),
                       QStringLiteral("Cancel")),
            &QAbstractButton::clicked, this, [this] { cancelClick(); });
    // Unlike OK and cancel, this picture does not call leaving(); the edit works on the box that
    // `pobjname` names at the moment of the click.
    connect(addPicture(QStringLiteral("keyboardbtn"), QStringLiteral("keyboard.png"), QStringLiteral("鍵盤"),
                       QStringLiteral("Keyboard")),
            &QAbstractButton::clicked, this, [this] { keyboardEdit(*this); });
}

// Appends to the right end of the row, so the order of the calls is the order on screen: Scmdbtn1,
// Image4, Image3, keyboardbtn. The static cast relies on buttonRow_ holding a QHBoxLayout.
PictureKey* SettingsWindow::addPicture(const QString& name, const QString& picture, const QString& chinese,
                                       const QString& english)
{
    auto* key = new PictureKey(name, picture, buttonRow_);
    key->setCaption(localText(chinese, english));
    key->setFixedSize(64, 64);
    static_cast<QHBoxLayout*>(buttonRow_->layout())->addWidget(key);
    return key;
}

// Numbers count from 1. Missing pages are added up to the number asked for, so page(3) on an empty
// frame makes three, the first two untitled until their own calls. A repeated call sets the title
// again and returns the same grid.
QGridLayout* SettingsWindow::page(int number, const QString& chinese, const QString& english)
{
    while (pages_->count() < number)
        pages_->addPage(QString());
    QWidget* p = pages_->widget(number - 1);
    pages_->setTabText(number - 1, localText(chinese, english));
    // A widget can hold only one layout, so a grid made earlier is reused instead of a second
    // being installed.
    if (QGridLayout* grid = grids_.value(number))
        return grid;
    auto* grid = new QGridLayout(p);
    grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(4);
    grids_.insert(number, grid);
    return grid;
}

// Labels made without a name share the object name "Slabel", so one that must be found by name
// needs its own. The caller places the label in the grid.
QLabel* SettingsWindow::label(QWidget* page, const QString& chinese, const QString& english, const QString& name)
{
    auto* l = new kv::framework::slabel(page, name.isEmpty() ? QStringLiteral("Slabel") : name);
    l->setText(localText(chinese, english));
    return l;
}

// Gives null and records nothing when the key is not in the table. The new control is not put into
// a layout; the caller adds it to the grid that page() returned.
QWidget* SettingsWindow::make(const QString& key, const QStringList& chineseOptions, const QStringList& englishOptions)
{
    const SettingControl* c = findControl(table_, key);
    if (!c)
        return nullptr;
    // The number follows the four letters of "Page": "Page3" gives 3 and so the widget at index 2.
    // That page must already have been added.
    const int number = c->page.mid(4).toInt();
    QWidget* p = pages_->widget(number - 1);
    // value(i) gives an empty string past the end of a list, so a missing caption shows blank
    // instead of failing.
    auto caption = [&](int i) { return localText(chineseOptions.value(i), englishOptions.value(i)); };
    QWidget* w = nullptr;
    switch (c->kind) {
    case SettingKind::Option: {
        auto* group = new kv::framework::opkey(p, c->name);
        group->optionLayout()->setDirection(QBoxLayout::LeftToRight);
        // A row of options as tall as a text box, so the pages fit the fixed layout.
        group->optionLayout()->setContentsMargins(0, 0, 0, 0);
        group->setFrameShape(QFrame::NoFrame);
        // Buttons the group already has are relabelled and only the rest are added. With a range
        // of 3 and two buttons present, options 1 and 2 get new captions and the third is added;
        // option() counts from 1, i from 0.
        for (int i = 0; i < c->range; ++i) {
            if (i < group->buttonCount())
                group->option(i + 1)->setText(caption(i));
            else
                group->addOption(caption(i));
        }
        w = group;
        break;
    }
    case SettingKind::Check: {
        auto* box = new kv::framework::chkbox(p, c->name);
        box->setText(caption(0));
        w = box;
        break;
    }
    case SettingKind::Spin: {
        auto* s = new kv::framework::spin(p, c->name);
        s->setRange(0, c->range);
        w = s;
        break;
    }
    case SettingKind::Format: {
        auto* list = new kv::framework::combo(p, c->name);
        // Editable, so that showValues() can display a stored format that is not in the list; a
        // fixed list would ignore such a text. NoInsert below keeps typed text from becoming a new
        // entry.
        list->setEditable(true);
        list->addItems(formatEntries());
        list->setInsertPolicy(QComboBox::NoInsert);
        w = list;
        break;
    }
    default: {
        auto* box = new kv::framework::stextbox(p);
        box->setObjectName(c->name);
        const bool path = c->kind == SettingKind::Path || c->kind == SettingKind::TempPath;
        // A path box takes 30 characters whatever the entry's length says; other boxes take the
        // entry's typable() count.
        const int chars = path ? kPathWidth : c->typable();
        box->setMaxLength(chars);
        const QFontMetrics m(box->font());
        // Wide enough for a full box of digits (addresses, times, columns) or half as many
        // wide letters.
        const int wide = m.horizontalAdvance(QString(std::max(chars, 2), u'W')) / 2;
        const int digits = m.horizontalAdvance(QString(std::max(chars, 2), u'0'));
        // With a "W" of 15 pixels and a "0" of 8, a box of 4 characters compares 30 with 32 and
        // becomes 48 wide; one of 70 would need 576 and stops at 420. A one-character box is
        // measured as two.
        box->setFixedWidth(std::min(420, std::max(wide, digits) + 16));
        box->setRecordsFocus(true);
        if (c->kind == SettingKind::Password)
            hideCharacters(box);
        w = box;
        break;
    }
    }
    // Stored in lower case because control() lowers the key it looks up.
    controls_.insert(key.toLower(), w);
    return w;
}

// An entry whose control was never made is left out of the result instead of getting an empty
// value, since every cast fails on null. The variant's type follows the control: a number for
// option groups and spinners, a bool for check boxes, otherwise text.
SettingValues SettingsWindow::values() const
{
    SettingValues v;
    for (const SettingControl& c : table_) {
        QWidget* w = control(c.key());
        if (auto* group = qobject_cast<kv::framework::opkey*>(w))
            v.insert(c.key(), group->value());
        else if (auto* box = qobject_cast<kv::framework::chkbox*>(w))
            v.insert(c.key(), box->isChecked());
        else if (auto* s = qobject_cast<kv::framework::spin*>(w))
            v.insert(c.key(), s->value());
        else if (auto* list = qobject_cast<kv::framework::combo*>(w))
            v.insert(c.key(), list->currentText());
        else if (auto* line = qobject_cast<QLineEdit*>(w))
            v.insert(c.key(), line->text());
    }
    return v;
}

// Touches only controls named in the map; keys without a control are skipped. The hash has no
// fixed order, so code reacting to one control's change must not count on another being filled
// already. A value that does not convert shows as 0, unticked or empty.
void SettingsWindow::showValues(const SettingValues& values)
{
    for (auto it = values.begin(); it != values.end(); ++it) {
        QWidget* w = control(it.key());
        if (auto* group = qobject_cast<kv::framework::opkey*>(w))
            group->setValue(it.value().toInt());
        else if (auto* box = qobject_cast<kv::framework::chkbox*>(w))
            box->setChecked(it.value().toBool());
        else if (auto* s = qobject_cast<kv::framework::spin*>(w))
            s->setValue(it.value().toInt());
        else if (auto* list = qobject_cast<kv::framework::combo*>(w))
            list->setCurrentText(it.value().toString());
        else if (auto* line = qobject_cast<QLineEdit*>(w))
            line->setText(it.value().toString());
    }
}

void SettingsWindow::okClick()
{
    leaving();
    if (save())
        release();
}

// The controls' contents are dropped, as save() is not called.
void SettingsWindow::cancelClick()
{
    leaving();
    release();
}

void SettingsWindow::Init(const QVariantList& args)
{
    stdforms::Init(args);
    pages_->setCurrentIndex(0);
    // The size has to be settled before the placement, because centring depends on it.
    form1()->adjustSize();
    Placement at;
    // Only "1" at this settings position puts the window at (10, 70); any other character, a blank
    // included, centres it.
    if (kv::runtime::getmark(328, 1) == u'1') {
        at.kind = Placement::At;
        at.at = QPointF(10, 70);
    } else {
        at.kind = Placement::Centred;
    }
    applyPlacement(at);
}

} // namespace kv::shell
