// shell/settingswindow.h: what the settings windows share on screen
#pragma once
#include "shell/settingsform.h"

#include "framework/stdforms.h"

#include <QHash>

class QGridLayout;
class QPushButton;
class QLabel;

namespace kv::framework {
class FormSet;
class stdpage;
}

namespace kv::shell {

class PictureKey;

// The keyboard picture of the touch windows: when `pobjname` names a box, `lcRetvalue` is set
// to the empty text, the on-screen keyboard opens with the box's text (masked when the box
// hides its characters) and an answer is written into the box; the keyboard closed without
// one (`lcRetvalue` still empty) leaves the box unchanged. The selected table is selected
// again afterwards. With `pobjname` blank nothing happens.
void keyboardEdit(kv::framework::FormSet& set);

// A text, a password box or a path box has its length as its limit; a password box shows one
// "*" per character.
void hideCharacters(QWidget* box);

// The general and advanced settings windows: a label repeating the caption over a page frame,
// the OK button `Scmdbtn1` and the pictures OK `Image4`, cancel `Image3` and keyboard
// `keyboardbtn` below it. The window opens in form mode 3; its controls are made from the
// window's table of settings and bound to it by name.
class SettingsWindow : public kv::framework::stdforms
{
    Q_OBJECT
public:
    SettingsWindow(const QString& name, const QString& caption, const QList<SettingControl>& controls);

    kv::framework::stdpage* pages() const { return pages_; }
    // The control of a table entry ("Page3.Combo1"); null when there is none.
    QWidget* control(const QString& key) const { return controls_.value(key.toLower()); }
    // What the controls hold now, by the table's keys.
    SettingValues values() const;
    void showValues(const SettingValues& values);

    // OK and cancel: the window's save, then closing; cancel closes at once.
    void okClick();
    void cancelClick();
    QPushButton* okButton() const { return ok_; }

protected:
    // The window's save; false keeps it open.
    virtual bool save() = 0;
    // Before OK or cancel act: the box that still has the focus is left (its own write runs).
    virtual void leaving() {}
    void Init(const QVariantList& args) override;

    // A page of the frame with a grid of rows; the page objects are "Page1" ...
    QGridLayout* page(int number, const QString& chinese, const QString& english);
    // Makes the control of a table entry on its page (option groups with their options,
    // horizontally; text boxes of the entry's length) and returns it.
    QWidget* make(const QString& key, const QStringList& chineseOptions = {}, const QStringList& englishOptions = {});
    // A caption label on a page.
    QLabel* label(QWidget* page, const QString& chinese, const QString& english, const QString& name = QString());

    PictureKey* addPicture(const QString& name, const QString& picture, const QString& chinese, const QString& english);

private:
    QList<SettingControl> table_;
    QHash<QString, QWidget*> controls_; // by lower-case key
    kv::framework::stdpage* pages_ = nullptr;
    QHash<int, QGridLayout*> grids_;
    QWidget* buttonRow_ = nullptr;
    QPushButton* ok_ = nullptr;
};

} // namespace kv::shell
