// framework/touchbar.h: the touch bars of the record windows
#pragma once
#include "framework/touchpictures.h"

#include <QHash>
#include <QObject>
#include <QString>

class QFrame;
class QLabel;
class QToolButton;
class QWidget;

namespace kv::framework {

class FormSet;
class RecordMenu;
class RecordPointer;

// The two bars of picture buttons beside a record window's menu and pointer: `toolbar1` with
// itopbtn, ibackbtn, inextbtn, iendbtn, inewbtn, iseabtn, ieditbtn, idelbtn, isavebtn and
// iabortbtn (and, in the document windows, a hidden ibrowbtn without action), and `funbar` with
// iclosebtn, iprnbtn (where the window prints from it), ishowbtn and the window's title.
//
// Each picture shows "<name>.jpg" from the folder jpg while its button is enabled and
// "<name>f.jpg" while it is not, following every change the menu (onoffcmd), the pointer
// (onoffbtn) and the menu's switching of the pointer (onoffpor) make; the adjust picture never
// changes. A click is passed on to its button's step only in that button's mode; the edit
// picture first repeats the edit step's empty-table test.
class TouchBars : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        bool browsePicture = false; // the document windows' hidden ibrowbtn
        bool printPicture = true;   // iprnbtn shown
        QString title;              // the title label on funbar
        QString restingFocus;       // the control (a path) given the focus after save, undo, delete
    };

    TouchBars(FormSet& set, RecordMenu& menu, RecordPointer& pointer, QWidget* parent, const Options& options);

    QFrame* toolbar1() const { return toolbar_; }
    QFrame* funbar() const { return funbar_; }
    QToolButton* picture(TouchButton b) const { return pictures_.value(int(b)); }
    // The picture file a picture shows now ("newbtnf.jpg").
    QString shownPicture(TouchButton b) const;

    // A user's click on a picture.
    void click(TouchButton b);
    // Every picture set from the states of the buttons it stands for.
    void sync();

private:
    void add(TouchButton b, QFrame* bar);
    void show(TouchButton b, bool enabled);

    FormSet& set_;
    RecordMenu& menu_;
    RecordPointer& pointer_;
    Options options_;
    QFrame* toolbar_;
    QFrame* funbar_;
    QLabel* title_;
    QHash<int, QToolButton*> pictures_;
};

} // namespace kv::framework
