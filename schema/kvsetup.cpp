// schema/kvsetup.cpp: the installer's step that builds both databases, empty, in the folder
// data beneath the current working folder. Prints the progress notes; on failure prints the
// message and exits with 1, leaving the databases as they were.
#include "schema/index.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QString error;
    const bool ok = kv::schema::_index(
        QDir::currentPath(), [](const QString& text) { std::printf("%s\n", text.toUtf8().constData()); }, &error);
    if (!ok) {
        std::fprintf(stderr, "%s\n", error.toUtf8().constData());
        return 1;
    }
    return 0;
}
