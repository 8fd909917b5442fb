// swipe/getimpfile2.cpp
#include "swipe/getimpfile2.h"

#include "swipe/cardbook.h"
#include "swipe/cutoff.h"

#include <algorithm>

namespace kv::swipe {

// Turns the chosen paths into pairs of file and format code, and reads those files through
// readFormatFile. readSpecialFiles only passes on the readable rows, while getimpfile2 builds
// numbered punches with their employees and can then drop those the attendance rows have passed.
// Both stop at the first file that fails.
SpecialFiles SpecialFiles::of(const QStringList& paths, const SwipeSettings& settings)
{
    SpecialFiles f;
    if (settings.composite()) {
        for (int i = 0; i < 3; ++i) {
            const QString p = paths.value(i);
            if (p.trimmed().isEmpty())
                continue;
            // Path and code are added together, so they stay paired when a slot is blank: with
            // files 1 and 3 given, the second entry carries the third code.
            f.paths << p.trimmed();
            f.codes << settings.fileCodes[i];
        }
    } else if (!paths.value(0).trimmed().isEmpty()) {
        f.paths << paths.value(0).trimmed();
        f.codes << settings.formatCode;
    }
    return f;
}

bool readSpecialFiles(const SpecialFiles& files, const CardRules& rules, const std::function<void(const FormatRow&)>& row,
                      int* unreadable, QString* failedPath, QString* error)
{
    for (qsizetype i = 0; i < files.paths.size(); ++i) {
        const bool ok = readFormatFile(files.paths[i], files.codes.value(i), rules, [&](const FormatRow& r) {
            // `row` sees only rows with a valid date and a time of two digits each for hour and
            // minute.
            if (r.readable())
                row(r);
            else if (unreadable)
                ++*unreadable;
        }, error);
        if (!ok) {
            if (failedPath)
                *failedPath = files.paths[i];
            return false;
        }
    }
    return true;
}

bool getimpfile2(kv::db::DataSession& s, const SpecialFiles& files, const SwipeSettings& settings, const CardBook& cards,
                 SpecialRead* out, QString* failedPath, QString* error)
{
    *out = SpecialRead();
    // A line that yields no punch counts only where it names an employee: headings and other
    // lines without a known card are dropped with nothing to say, as unknown cards are.
    int unreadableOfEmployees = 0;
    SwipeRow row;
    for (qsizetype i = 0; i < files.paths.size(); ++i) {
        const bool read = readFormatFile(files.paths[i], files.codes.value(i), settings.cards, [&](const FormatRow& r) {
            // The employee is looked up before the readable test because the count of unreadable
            // rows depends on it.
            const QString salesno = cards.employee(r.card);
            if (!r.readable()) {
                if (!salesno.isEmpty())
                    ++unreadableOfEmployees;
                return;
            }
            row.incardno = r.card;
            row.salesno = salesno;
            row.datadate = r.date;
            row.brdate = r.date;
            row.brtime = r.time();
            row.status = r.status;
            // Numbers run on across the files, since `out->rows` is emptied only at the start.
            row.line_no = double(out->rows.size() + 1);
            out->rows.push_back(row);
        }, error);
        if (!read) {
            if (failedPath)
                *failedPath = files.paths[i];
            return false;
        }
    }
    out->unreadable = unreadableOfEmployees;
    if (settings.cutOff) {
        CutOff cut;
        // `failedPath` stays untouched here, as no file is at fault.
        if (!latestAttendance(s, &cut, error))
            return false;
        // A punch equal to the cut-off goes too: with the cut-off at 1800, one at 1800 on the same
        // date is removed and one at 1801 stays.
        out->rows.erase(std::remove_if(out->rows.begin(), out->rows.end(),
                                       [&](const SwipeRow& r) { return !afterCutOff(r.datadate, r.brtime, cut); }),
                        out->rows.end());
        // The removal leaves gaps in the numbers, so the remaining rows are numbered again from 1.
        double n = 0;
        for (SwipeRow& r : out->rows)
            r.line_no = ++n;
    }
    return true;
}

} // namespace kv::swipe
