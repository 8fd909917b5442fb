// swipe/swipepictures.cpp
#include "swipe/swipepictures.h"

#include "platform/os/pathmap.h"

#include <QFileInfo>
#include <QIcon>
#include <QToolButton>

namespace kv::swipe {

namespace {

// Makes the picture buttons of the swipe windows and switches their pictures with their state. Two
// properties on the button link the steps: pictureName keeps the name as given, from which
// showPictureState derives the plain or faded file, and picture keeps the file last asked for. A
// file that does not exist leaves the button without an icon.
void setPicture(QToolButton* b, const QString& file)
{
    b->setProperty("picture", file);
    const QString path = kv::os::findPath(QStringLiteral("\\kvtools\\jpg\\") + file);
    b->setIcon(QFileInfo::exists(path) ? QIcon(path) : QIcon());
}

} // namespace

QToolButton* pictureButton(QWidget* parent, const QString& name, const QString& picture, const QString& caption)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setProperty("pictureName", picture);
    b->setIconSize(QSize(36, 36));
    b->setAutoRaise(true);
    if (!caption.isEmpty()) {
        b->setText(caption);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    }
    setPicture(b, picture.contains(u'.') ? picture : picture + QStringLiteral(".jpg"));
    return b;
}

void showPictureState(QToolButton* b, bool enabled)
{
    const QString picture = b->property("pictureName").toString();
    // A name with a dot is a whole file name without a faded twin, so only the enabled state
    // changes.
    if (!picture.contains(u'.'))
        setPicture(b, picture + (enabled ? QStringLiteral(".jpg") : QStringLiteral("f.jpg")));
    b->setEnabled(enabled);
}

} // namespace kv::swipe
