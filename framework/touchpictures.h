// framework/touchpictures.h: the picture buttons of the record windows' touch bars
#pragma once
#include <QString>

namespace kv::framework {

// The touch pictures and the menu or pointer button each stands for.
enum class TouchButton {
    Top, Back, Next, End, Browse,                 // the pointer's
    New, Query, Edit, Delete, Save, Undo, Close, Print, // the menu's
    Adjust,
};

// Its name on the bar ("itopbtn" ...) and the name of its pictures ("topbtn" ...).
QString touchName(TouchButton b);
QString pictureName(TouchButton b);

// The picture file in the folder jpg: the name with ".jpg" when enabled, with "f.jpg" when
// disabled ("topbtn.jpg", "topbtnf.jpg").
QString pictureFile(const QString& name, bool enabled);

// Whether a picture passes its click on in a mode: the pointer's four, new, query, edit,
// delete, close and print only in browse mode (2); save and undo only in modes 1 and 3; adjust
// in every mode; the browse picture never.
bool touchAllowed(TouchButton b, int mode);

} // namespace kv::framework
