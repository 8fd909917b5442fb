// swipe/cutoff.cpp
#include "swipe/cutoff.h"

#include "platform/db/session.h"

namespace kv::swipe {

// Finds how far the attendance rows reach and tests whether a punch lies beyond that moment.
// latestAttendance fills the CutOff, and afterCutOff compares it with a punch through punchKey, as
// text. With no attendance rows the cut-off key is all blanks, so every dated punch counts as
// after it.
bool latestAttendance(kv::db::DataSession& s, CutOff* cut, QString* error)
{
    *cut = CutOff();
    kv::db::Query q(s, QStringLiteral("SELECT datadate, endtime, outtime FROM dayitem"
                                      " WHERE datadate = (SELECT max(datadate) FROM dayitem)"));
    bool any = false;
    while (q.next()) {
        if (!any) {
            cut->date = q.value(0).toDate();
            any = true;
        }
        for (int i : {1, 2}) {
            const QString t = q.value(i).toText().trimmed();
            if (t > cut->time)
                cut->time = t;
        }
    }
    if (!q.error().isEmpty()) {
        if (error)
            *error = q.error();
        return false;
    }
    return true;
}

QString punchKey(const QDate& date, const QString& time)
{
    return (date.isValid() ? date.toString(QStringLiteral("yyyyMMdd")) : QString(8, u' ')) + time.trimmed();
}

bool afterCutOff(const QDate& date, const QString& time, const CutOff& cut)
{
    QString a = punchKey(date, time), b = punchKey(cut.date, cut.time);
    const qsizetype n = std::max(a.size(), b.size());
    // Equal lengths make trailing blanks irrelevant: "202401050830" against "20240105" becomes a
    // comparison of "0830" with four blanks, and the digits win.
    a = a.leftJustified(n, u' ');
    b = b.leftJustified(n, u' ');
    return a > b;
}

} // namespace kv::swipe
