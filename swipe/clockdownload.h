// swipe/clockdownload.h: the punches of the networked clocks, downloaded and acknowledged
#pragma once
#include "swipe/swiperow.h"

#include <QDate>
#include <QList>
#include <QString>

#include <memory>

namespace kv::clock {
class ClockReader;
}
namespace kv::db {
class Cursor;
class DataSession;
}

namespace kv::swipe {

inline constexpr int clockSlots = 4;

// One clock's settings as `_xSysmark5` holds them (the address at 6, 26, 46, 66, 20
// characters; the port at 86, 91, 96, 101, 5; the password at 106, 114, 122, 130, 8), each
// trimmed. Start-up puts the passwords back from the credentials file; they are never logged.
struct ClockSlot
{
    int slot = 0; // 1 to 4, also the clock's machine number
    QString address, port, password;

    bool configured() const { return !address.isEmpty() && !port.isEmpty(); }
    QString machno() const { return QString::number(slot); }
    static ClockSlot read(int slot);
};

// A date as the reader takes a range bound: "YYYY/MM/DD", an empty date "    /  /  ".
QString clockRangeText(const QDate& date);

// What one press of "匯入" asks: mode 1 the records not read before, 2 those of the dates.
struct ClockDownloadRequest
{
    int mode = 1;
    QDate from, to;
    QDate brdate; // written into every row
};

// The download: clocks 1 to 4 in turn, each configured one connected, read and disconnected;
// every record becomes a row of `result` (the columns of `brcitem`), line numbers running on
// across the clocks. A clock that connects but gives nothing says "S 無任何考勤資料!"; one
// whose download fails after connecting gives none of its records and says so. In mode 1 the
// result is each clock's slot and the highest record number taken, for the acknowledgement
// after the save; mode 2 never moves a clock's mark and gives none. False with `error` only
// when the employees cannot be read or a row cannot be stored.
bool downloadClocks(kv::db::DataSession& s, kv::clock::ClockReader& reader, const ClockDownloadRequest& request,
                    kv::db::Cursor& result, QList<ClockMark>* marks, QString* error);

// Tells each clock that its records up to the mark are stored (connect, mAck, disconnect). A
// clock that cannot be told says so; its records come again at the next download.
void sendClockMarks(kv::clock::ClockReader& reader, const QList<ClockMark>& marks);

// The reader the download and the acknowledgement use: the one installed (tests), else a new
// reader over TCP for each use, which `own` keeps.
kv::clock::ClockReader& clockReader(std::unique_ptr<kv::clock::ClockReader>* own);
void setClockReader(kv::clock::ClockReader* reader); // null: the reader over TCP
kv::clock::ClockReader* installedClockReader();

} // namespace kv::swipe
