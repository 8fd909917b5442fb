// schema/kvsetup.cpp: the installer's step that builds both databases, empty, in the folder
// data beneath the current working folder, and, when given the files, fills the keyboard
// dictionary and the address tree from them:
//     kvsetup [DICTIONARY [ADDRESSES]]
// Prints the progress notes; on failure prints the message and exits with 1, leaving the
// databases as they were.
#include "schema/addrfill.h"
#include "schema/index.h"
#include "schema/wordsetfill.h"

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
    const QString data = kv::schema::dataFolderOf(QDir::currentPath());
    if (argc > 1) {
        qint64 added = 0;
        if (!kv::schema::fillWordset(data, QString::fromLocal8Bit(argv[1]), &added, &error)) {
            std::fprintf(stderr, "%s\n", error.toUtf8().constData());
            return 1;
        }
        std::printf("Filled table WORDSET: %lld rows.\n", qlonglong(added));
    }
    if (argc > 2) {
        qint64 added = 0;
        if (!kv::schema::fillAddr(data, QString::fromLocal8Bit(argv[2]), &added, &error)) {
            std::fprintf(stderr, "%s\n", error.toUtf8().constData());
            return 1;
        }
        std::printf("Filled table ADDR: %lld rows.\n", qlonglong(added));
    }
    return 0;
}
