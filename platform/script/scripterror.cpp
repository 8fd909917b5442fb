// platform/script/scripterror.cpp
#include "platform/script/scripterror.h"

#include <QUrl>

namespace kv::script {

QString ScriptError::text() const
{
    QString where = file;
    if (line > 0)
        where += where.isEmpty() ? QStringLiteral("line %1").arg(line) : QStringLiteral(", line %1").arg(line);
    return where.isEmpty() ? message : where + QStringLiteral(": ") + message;
}

int lineInFile(const QStringList& stackTrace, const QString& file)
{
    // The engine names a file by the URL it makes of the name it was given.
    const QString url = QUrl::fromLocalFile(file).toString();
    for (const QString& frame : stackTrace) {
        // The function name holds no colon; the URL may.
        const int a = frame.indexOf(QLatin1Char(':'));
        const int b = a < 0 ? -1 : frame.indexOf(QLatin1Char(':'), a + 1);
        const int c = b < 0 ? -1 : frame.indexOf(QLatin1Char(':'), b + 1);
        if (c < 0)
            continue;
        if (frame.mid(c + 1) != url)
            continue;
        bool ok = false;
        const int line = frame.mid(a + 1, b - a - 1).toInt(&ok);
        if (ok && line > 0)
            return line;
    }
    return 0;
}

} // namespace kv::script
