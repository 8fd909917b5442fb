// swipe/swipepictures.h: the picture buttons of the swipe windows
#pragma once
#include <QString>

class QToolButton;
class QWidget;

namespace kv::swipe {

// A picture button named `name` showing "<picture>.jpg" of the folder jpg (or the file given
// whole, "calendar.png"), with the caption beneath it when there is one.
QToolButton* pictureButton(QWidget* parent, const QString& name, const QString& picture, const QString& caption = QString());

// Shows the plain picture while enabled, the faded one ("<picture>f.jpg") while not.
void showPictureState(QToolButton* button, bool enabled);

} // namespace kv::swipe
