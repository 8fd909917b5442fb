// shell/funsi.cpp
#include "shell/funsi.h"

#include "shell/picturekey.h"
#include "shell/settingswindow.h"
#include "shell/shellpictures.h"

#include "framework/plaincontrols.h"
#include "framework/stextbox.h"

#include "runtime/language.h"
#include "runtime/msgbox.h"
#include "runtime/sysmark.h"
#include "runtime/uiservice.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>

#include <algorithm>

using kv::runtime::localText;

namespace kv::shell {

namespace {

// Shows the start form: a login panel with keypad and a menu panel with icons, one visible at a
// time over a painted background. The constructor builds the parts, Load prepares logic_, and Init
// places everything for the given size and lets logic_ choose the panel. A successful login
// switches to the menu; cancelling or an icon that neither refuses nor opens a form releases the
// form. The icons and keypad keys are kept in maps under lower-case names, through which icon()
// and key() find them.
const QSize kLoginPanel(500, 320);
const QSize kMenuPanel(780, 400);
constexpr int kToolbarIcon = 72;
constexpr int kToolbarGap = 8;

// The place is part of the key, so the same object can have an icon in more than one place. Place
// 2 with object "Ebook" gives "2.ebook".
QString iconKey(IconPlace place, const QString& object)
{
    return QString::number(int(place)) + u'.' + object.toLower();
}

QFrame* panel(QWidget* parent, const QString& name, const QSize& size)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->resize(size);
    // The selector names the frame itself, so the border and the background do not spread to the
    // labels and boxes inside. An alpha of 210 out of 255 lets the form's picture shine through.
    frame->setStyleSheet(QStringLiteral("#%1 { background: rgba(255, 255, 255, 210); border: 1px solid #7f9cc4;"
                                        " border-radius: 14px; }")
                             .arg(name));
    return frame;
}

QLabel* caption(QWidget* parent, const QString& name, const QString& text, int pixels, bool bold = true)
{
    auto* l = new kv::framework::slabel(parent, name);
    l->setText(text);
    QFont f = l->font();
    f.setPixelSize(pixels);
    f.setBold(bold);
    l->setFont(f);
    // Has to follow the font change: callers place other widgets by the width of the label.
    l->adjustSize();
    return l;
}

} // namespace

funsi::funsi()
    : stdforms(QStringLiteral("funsi"))
{
    // The login boxes take input only in the edit mode.
    pcondflag = 3;
    // Holds the path of the box the keypad types into; blank means that there is no target yet.
    declareProp(QStringLiteral("pobjname"), QString());
    kv::framework::Form* form = form1();
    form->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    form->setWindowTitle(menuCaption());
    // The background is painted from eventFilter, so the form has to be watched by this object.
    form->installEventFilter(this);

    buildTopBar();
    buildLoginPanel();
    buildMenuPanel();

    // Takes the focus after a login, so no box is left under the user's typing; it does nothing.
    focusButton_ = new kv::framework::scmdbtn(form, QStringLiteral("Scmdbtn1"));
    focusButton_->setFlat(true);
    focusButton_->resize(2, 2);
}

// The click handler keeps a pointer to `icon` and no copy, so the entry has to outlive the key.
// Pass an element of a lasting list, not a temporary.
PictureKey* funsi::makeIcon(QWidget* parent, const MenuIcon& icon, const QSize& size)
{
    auto* key = new PictureKey(icon.object, icon.picture, parent);
    key->setSymbol(icon.symbol);
    key->setCaption(localText(icon.chinese, icon.english));
    key->resize(size);
    const MenuIcon* entry = &icon;
    connect(key, &QAbstractButton::clicked, this, [this, entry] { iconClick(*entry); });
    // A second icon with the same place and object would replace this one in the map, and icon()
    // would no longer find the first.
    icons_.insert(iconKey(icon.place, icon.object), key);
    return key;
}

void funsi::buildTopBar()
{
    auto* title = new QLabel(form1());
    title->setObjectName(QStringLiteral("Image14"));
    title->setPixmap(QPixmap::fromImage(shellPicture(QStringLiteral("kvlumotitle.png"), QSize(420, 56))));
    title->setGeometry(16, 8, 420, 56);
    for (const MenuIcon& icon : menuIcons()) {
        if (icon.place == IconPlace::TopBar) {
            PictureKey* key = makeIcon(form1(), icon, QSize(56, 56));
            // The small key has a tooltip in place of the caption that makeIcon set.
            key->setCaption(QString());
            key->setToolTip(localText(icon.chinese, icon.english));
            // 8 pixels right of the title, which ends at 16 + 420 = 436. The spot is fixed, so
            // there is room for one icon of this place.
            key->move(444, 8);
        } else if (icon.place == IconPlace::Toolbar) {
            // Left without a position here, because the place depends on the size that Init
            // receives.
            makeIcon(form1(), icon, QSize(kToolbarIcon, kToolbarIcon));
        }
    }
}

void funsi::buildLoginPanel()
{
    loginPanel_ = panel(form1(), QStringLiteral("Container9"), kLoginPanel);
    QWidget* p = loginPanel_;
    auto* picture = new QLabel(p);
    picture->setObjectName(QStringLiteral("Image13"));
    picture->setPixmap(QPixmap::fromImage(shellPicture(QStringLiteral("login.png"), QSize(90, 90))));
    picture->setGeometry(20, 24, 90, 90);

    QLabel* accountLabel = caption(p, QStringLiteral("Slabel1"), localText(QStringLiteral("帳號:"), QStringLiteral("Account:")), 18);
    accountLabel->move(130, 30);
    QLabel* passwordLabel = caption(p, QStringLiteral("Slabel2"), localText(QStringLiteral("密碼:"), QStringLiteral("Password:")), 18);
    passwordLabel->move(130, 76);
    account_ = new kv::framework::stextbox(p);
    account_->setObjectName(QStringLiteral("Stextbox1"));
    password_ = new kv::framework::stextbox(p);
    password_->setObjectName(QStringLiteral("Stextbox2"));
    hideCharacters(password_);
    for (kv::framework::stextbox* box : {account_, password_}) {
        // Makes both boxes targets of the keypad and the keyboard.
        box->setRecordsFocus(true);
        QFont f = box->font();
        f.setPixelSize(18);
        box->setFont(f);
    }
    // The boxes start after the wider label (the English ones are wider) and end before the
    // keyboard picture.
    const int boxLeft = std::max(220, 130 + std::max(accountLabel->width(), passwordLabel->width()) + 10);
    // The right edge stays at 386, 10 pixels before the keyboard picture. A label 80 wide puts the
    // left edge at 220 and leaves 166 for the box; one 110 wide gives 250 and 136.
    account_->setGeometry(boxLeft, 26, 386 - boxLeft, 32);
    password_->setGeometry(boxLeft, 72, 386 - boxLeft, 32);

    auto* keyboard = new PictureKey(QStringLiteral("keyboardbtn"), QStringLiteral("keyboard.png"), p);
    keyboard->setGeometry(396, 36, 80, 60);
    connect(keyboard, &QAbstractButton::clicked, this, &funsi::keyboardClick);

    struct Pad
    {
        const char* name;
        const char16_t* symbol;
        KeypadKey key;
        char digit;
    };
    // Rows and columns here are those on the screen. The last cell has a null name and stays a
    // gap; its other values are never used.
    const Pad pad[4][4] = {
        {{"Key7", u"7", KeypadKey::Digit, '7'}, {"Key8", u"8", KeypadKey::Digit, '8'}, {"Key9", u"9", KeypadKey::Digit, '9'},
         {"KeyBack", u"←", KeypadKey::Backspace, 0}},
        {{"Key4", u"4", KeypadKey::Digit, '4'}, {"Key5", u"5", KeypadKey::Digit, '5'}, {"Key6", u"6", KeypadKey::Digit, '6'},
         {"KeyClear", u"C", KeypadKey::Clear, 0}},
        {{"Key1", u"1", KeypadKey::Digit, '1'}, {"Key2", u"2", KeypadKey::Digit, '2'}, {"Key3", u"3", KeypadKey::Digit, '3'},
         {"KeyA", u"A", KeypadKey::LetterA, 0}},
        {{"Key0", u"0", KeypadKey::Digit, '0'}, {"KeyPrev", u"◀", KeypadKey::Previous, 0},
         {"KeyNext", u"▶", KeypadKey::Next, 0}, {nullptr, nullptr, KeypadKey::Clear, 0}},
    };
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            const Pad& k = pad[row][col];
            if (!k.name)
                continue;
            const QString name = QString::fromLatin1(k.name);
            // Cuts off "Key" and lowers the rest: "Key7" gives "pad7.png" and "pad7_d.png",
            // "KeyBack" gives "padback.png". A new key name therefore needs the prefix and
            // pictures to match.
            const QString picture = QStringLiteral("pad") + name.mid(3).toLower();
            auto* key = new PictureKey(name, picture + QStringLiteral(".png"), p);
            key->setPressedPicture(picture + QStringLiteral("_d.png"));
            key->setSymbol(QString::fromUtf16(k.symbol));
            // Steps of 50 and 46 leave 4 pixels between keys of 46 by 42. "Key6" in row 1, column
            // 2 lands at 230, 166.
            key->setGeometry(130 + col * 50, 120 + row * 46, 46, 42);
            // Copied for the click handler, since `k` refers to the local table, which is gone
            // when this method ends.
            const KeypadKey which = k.key;
            const QChar digit = QChar::fromLatin1(k.digit);
            connect(key, &QAbstractButton::clicked, this, [this, which, digit] { keypadClick(which, digit); });
            keys_.insert(name.toLower(), key);
        }
    }

    auto* ok = new PictureKey(QStringLiteral("okbtn"), QStringLiteral("okbtn.png"), p);
    ok->setPressedPicture(QStringLiteral("okbtn_d.png"));
    ok->setSymbol(localText(QStringLiteral("確定"), QStringLiteral("OK")));
    ok->setGeometry(350, 134, 120, 54);
    connect(ok, &QAbstractButton::clicked, this, &funsi::okClick);
    auto* cancel = new PictureKey(QStringLiteral("cancelbtn"), QStringLiteral("cancelbtn.png"), p);
    cancel->setPressedPicture(QStringLiteral("cancelbtn_d.png"));
    cancel->setSymbol(localText(QStringLiteral("取消"), QStringLiteral("Cancel")));
    cancel->setGeometry(350, 206, 120, 54);
    connect(cancel, &QAbstractButton::clicked, this, &funsi::cancelClick);
}

void funsi::buildMenuPanel()
{
    // Built after the top bar and the login panel, so it lies above them where they overlap.
    menuPanel_ = panel(form1(), QStringLiteral("Container12"), kMenuPanel);
    QLabel* system = caption(menuPanel_, QStringLiteral("Slabel1"), localText(QStringLiteral("系統:"), QStringLiteral("System:")), 18);
    system->move(24, 14);
    caption(menuPanel_, QStringLiteral("Slabel2"),
            localText(QStringLiteral("朗築考勤管理系統[澄瀾版]"), QStringLiteral("Time and attendance")), 18)
        ->move(std::max(90, 24 + system->width() + 12), 14);
    int n = 0;
    for (const MenuIcon& icon : menuIcons()) {
        if (icon.place != IconPlace::Menu)
            continue;
        PictureKey* key = makeIcon(menuPanel_, icon, QSize(112, 150));
        // Six icons to a row, counting just those of the menu: the eighth has n = 7 and goes to
        // column 1, row 1, at 148, 222. Two rows end at 372 of the panel's 400 pixels, so a
        // thirteenth icon would need a taller panel.
        key->move(24 + (n % 6) * 124, 52 + (n / 6) * 170);
        ++n;
    }
}

PictureKey* funsi::icon(IconPlace place, const QString& object) const
{
    // An unknown object gives a null pointer.
    return icons_.value(iconKey(place, object));
}

PictureKey* funsi::key(const QString& name) const
{
    return keys_.value(name.toLower());
}

void funsi::Load()
{
    stdforms::Load();
    // Init asks logic_ which panel to show, so its state has to be loaded by then.
    logic_.load();
}

void funsi::Init(const QVariantList& args)
{
    // The caller passes the width and the height in this order; a missing argument counts as 0.
    const int width = args.value(0).toInt();
    const int height = args.value(1).toInt();
    form1()->resize(width, height);
    stdforms::Init(args);
    // Top 0, and left 0, over the main window: the window places are relative to it.
    QWidget* main = kv::framework::mainWindow();
    form1()->move(main ? main->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0));
    // On 1024 by 768 the login panel goes to 262, 224 and the menu panel to 122, 184.
    loginPanel_->move((width - kLoginPanel.width()) / 2, (height - kLoginPanel.height()) / 2);
    menuPanel_->move((width - kMenuPanel.width()) / 2, (height - kMenuPanel.height()) / 2);
    // This setting changes just the height of the menu panel; the centring from left to right
    // stays.
    if (kv::runtime::getmark(328, 1) == u'1')
        menuPanel_->move(menuPanel_->x(), 132);
    // The toolbar along the bottom edge, centred.
    int n = 0;
    // Nine icons and the eight gaps between them: 648 + 64 = 712 pixels. On a width of 1024 the
    // first stands at 156 and the next at 236. The nine is fixed, so another number of toolbar
    // icons in the list would put the row off centre.
    const int bar = 9 * kToolbarIcon + 8 * kToolbarGap;
    for (const MenuIcon& entry : menuIcons()) {
        if (entry.place != IconPlace::Toolbar)
            continue;
        // Uses the result unchecked: buildTopBar has made a key for each toolbar entry of the same
        // list.
        icon(IconPlace::Toolbar, entry.object)
            ->move((width - bar) / 2 + n * (kToolbarIcon + kToolbarGap), height - kToolbarIcon - 10);
        ++n;
    }
    focusButton_->move(2, height - 10);
    logic_.place(0, 0);

    // When logic_ asks for no login, the menu comes up at once and the focus goes to the idle
    // button, not to a hidden box.
    if (logic_.loginPanel()) {
        logic_.enterLoginPanel();
        menuPanel_->hide();
        loginPanel_->show();
        account_->setFocus(Qt::OtherFocusReason);
    } else {
        loginPanel_->hide();
        menuPanel_->show();
        focusButton_->setFocus(Qt::OtherFocusReason);
    }
}

QVariant funsi::Unload()
{
    return ended_;
}

bool funsi::eventFilter(QObject* watched, QEvent* event)
{
    // The filter runs before the form handles its own paint event, so the picture lies beneath
    // whatever is drawn later. The painter ends with this block, before the event goes on, because
    // a widget can have one active painter at a time.
    if (watched == form1() && event->type() == QEvent::Paint) {
        QPainter p(form1());
        const QImage background = shellPicture(QStringLiteral("kvlumobg.jpg"), form1()->size());
        p.drawImage(form1()->rect(), background);
    }
    return stdforms::eventFilter(watched, event);
}

void funsi::showMenu()
{
    loginPanel_->hide();
    menuPanel_->show();
    focusButton_->setFocus(Qt::OtherFocusReason);
}

void funsi::okClick()
{
    const LoginOutcome outcome = checkLogin(account_->text(), password_->text());
    switch (outcome) {
    // Nothing was compared, so the boxes, the panel and the focus stay as they are.
    case LoginOutcome::NotChecked:
        return;
    case LoginOutcome::Refused:
        kv::runtime::msgbox(localText(QStringLiteral("W密碼/帳號不符;請重新輸入"),
                                      QStringLiteral("WThe password or the account is wrong; please enter them again")));
        account_->clear();
        password_->clear();
        account_->setFocus(Qt::OtherFocusReason);
        account_->end(false);
        return;
    case LoginOutcome::Administrator:
    case LoginOutcome::User:
        // logic_ learns the level before the menu appears, so an icon clicked there already meets
        // the new state.
        logic_.loggedIn(loginLevel(outcome));
        // The typed password goes with the box; nothing else keeps it.
        password_->clear();
        showMenu();
        return;
    }
}

void funsi::cancelClick()
{
    // Stored before release(), as Unload returns it as the form's result.
    ended_ = logic_.cancelLogin();
    release();
}

void funsi::keypadClick(KeypadKey key, QChar digit)
{
    const QString path = prop(QStringLiteral("pobjname")).toString();
    // No box has been recorded as the target, so the key does nothing.
    if (path.trimmed().isEmpty())
        return;
    // Gives null when the path leads to something other than a line edit, for instance after the
    // focus was on another kind of control.
    auto* box = qobject_cast<QLineEdit*>(resolve(path));
    if (!box)
        return;
    // keypadText works out the whole new text from the old one. The focus then returns to the box,
    // with the cursor at the end and nothing selected, so typing goes on behind the new character.
    box->setText(keypadText(box->text(), key, digit));
    box->setFocus(Qt::OtherFocusReason);
    box->end(false);
}

void funsi::keyboardClick()
{
    keyboardEdit(*this);
}

void funsi::iconClick(const MenuIcon& entry)
{
    const IconAnswer answer = iconAnswer(entry);
    // Checked first, so a refusal wins even if the answer also names a form.
    if (!answer.refusal.isEmpty()) {
        kv::runtime::msgbox(answer.refusal);
        return;
    }
    if (answer.open) {
        // The menu form is not released here, so the user comes back to it.
        kv::runtime::doForm(answer.form, answer.args);
        return;
    }
    // What is neither refused nor opened is the exit: logic_ is told first, then the form goes.
    logic_.exitFromMenu();
    release();
}

} // namespace kv::shell
