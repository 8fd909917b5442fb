// tests/schema/fixture.h: helpers shared by the schema tests.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kv::schema::test {

// The whole content of a file; empty when it cannot be read.
QByteArray fileBytes(const QString& path);

// Runs statements on a built database file through the engine's container (exclusively, so
// the caller must hold nothing open); false with the message.
bool execOn(const QString& containerPath, const QString& sql, QString* error = nullptr);

// One row of blanks in every table of the database, and the counts of rows per table.
bool fillEveryTable(const QString& dataFolder, const QString& database, QString* error = nullptr);

// The progress notes of _indexsa and then _indexsi, as the user sees them.
QStringList expectedNotes();

} // namespace kv::schema::test
