// shell/shellpictures.h: the pictures of the menu window and the settings windows
#pragma once
#include <QImage>
#include <QSize>
#include <QString>

namespace kv::shell {

// The picture file `name` of the program's picture folder `jpg`, found without case; when the
// installation has none, the program's own drawing of it at `size`: the menu's icon tiles
// (`f01.png` ...) and toolbar icons (`tb01.png` ...) with `symbol` drawn on them, the keypad's
// keys and their pressed form (a name ending in "_d"), the background `kvlumobg.jpg`, the title
// `kvlumotitle.png`, the key, keyboard, login, OK, cancel and help pictures.
QImage shellPicture(const QString& name, const QSize& size, const QString& symbol = QString());

} // namespace kv::shell
