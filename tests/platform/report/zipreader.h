// A small reader of ZIP archives for the tests: the spreadsheet and word-processor outputs
// are ZIP files of XML parts.
#pragma once
#include <QByteArray>
#include <QMap>
#include <QString>

// Every member of the archive by name, inflated; empty when the file is no readable ZIP.
QMap<QString, QByteArray> readZip(const QString& path);
