// employees/employeerules.h: the save rules of the employee and shift-rule windows, and where
// an employee's photo is kept
#pragma once
#include <QString>
#include <QStringList>

#include <optional>

namespace kv::employees {

// What a window's save checks say before the record menu stores the row: the messages to
// show, in order, and whether the save stops.
struct SaveVerdict
{
    bool stop = false;
    QStringList messages;
};

// The employee window, on the values in its boxes: a blank number stops the save; a blank
// card number, then a blank shift code, are told and the employee is stored all the same,
// since the attendance import cannot take an employee without them.
SaveVerdict checkEmployee(const QString& salesno, const QString& incardno, const QString& worktype);

// Both shift-rule windows: a blank shift code stops the save.
SaveVerdict checkShiftRule(const QString& worktype);

// The width of `photopath`, in bytes of the code page.
constexpr int kPhotoPathWidth = 30;

// The path to store for a photo file chosen in the file dialog (a full path of this machine):
// a file inside the working folder by its path relative to it, in the system's notation
// ("photo\e001.jpg"), any other file by its full path. Nothing, with the message to show,
// when that path does not fit `photopath`: a cut path would name another file.
std::optional<QString> photoPathToStore(const QString& chosen, const QString& workingFolder, QString* refusal);

} // namespace kv::employees
