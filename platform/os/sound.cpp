// platform/os/sound.cpp
#include "platform/os/sound.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace kv::os {

void playSound(const QString& localFile)
{
    if (localFile.isEmpty() || !QFileInfo(localFile).isFile())
        return;
    // Players of the usual Linux sound systems; started with an argument list, never a shell.
    for (const char* player : {"pw-play", "paplay", "aplay"}) {
        const QString exe = QStandardPaths::findExecutable(QString::fromLatin1(player));
        if (!exe.isEmpty()) {
            QProcess::startDetached(exe, {QFileInfo(localFile).absoluteFilePath()});
            return;
        }
    }
}

} // namespace kv::os
