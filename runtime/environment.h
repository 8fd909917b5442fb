// runtime/environment.h
#pragma once
#include <QDate>
#include <QPageLayout>
#include <QString>
#include <QStringList>

namespace kv::runtime {

// How dates are written and read: the layouts of position 31 of `_xSysmark`.
enum class DateLayout
{
    YearMonthDayDot, // "0" and any other value: 2024.05.01 (read by some windows with ROC years)
    MonthDayYear,    // "1": 05/01/2024
    YearMonthDay,    // "2": 2024/05/01
    DayMonthYear,    // "3": 01/05/2024
};

// The printer the program prints on, and the page set up for it.
struct PrinterSetup
{
    QString printer;  // empty: the system's default printer
    QPageLayout page; // invalid: the printer's own page
};

// The runtime's settings in force beside the session rules of the data sessions: the date
// layout, the status bar, the null display, the help and the search path. Start-up and each
// window's set-up (`Init`) change them; they are no global variables and are never saved.
struct Environment
{
    DateLayout dateLayout = DateLayout::MonthDayYear;
    bool century = false;    // four-digit years
    bool statusBar = true;   // the runtime's status bar on the main window
    bool nullBlank = false;  // null values shown blank
    QString help;            // the help in force: empty, or the help table's name ("helpkv")
    QStringList searchPath;  // folders in the system's notation, searched in this order
    PrinterSetup printer;    // chosen in the printer dialogs (`getPrn`)
};

DateLayout dateLayoutFor(const QString& position31);

// A date as text in the layout in force (four-digit years when `century`); a blank date gives
// the blanks of its width. Built from the date's numbers, never from a locale.
QString dateText(const QDate& date, const Environment& env);

// A date text read in the layout in force (two-digit years belong to the 1900s); an invalid
// date when the text is blank or does not read as a date of that layout.
QDate dateFromText(const QString& text, const Environment& env);

} // namespace kv::runtime
