// schema/autondxpictures.h: the pictures of the data-maintenance window
#pragma once
#include <QImage>
#include <QSize>
#include <QString>

namespace kv::schema {

// The picture file `name` of the installation ("maintain.jpg"), looked for in the folder jpg
// of the working folder and then in the framework's jpg, found without case; when neither
// holds it, the program's own drawing at `size`: the background "autondx.jpg", the heading
// "autondxh.jpg", the buttons "maintain.jpg", "stru.jpg" and "quitbtn.jpg" (each with its
// caption in the language in force) and "keyboard.jpg". Null for any other name.
QImage autondxPicture(const QString& name, const QSize& size);

// The drawing alone, whatever the installation holds.
QImage drawnAutondxPicture(const QString& name, const QSize& size);

} // namespace kv::schema
