// swipe/clockdownload.cpp
#include "swipe/clockdownload.h"

#include "attendance/employeebook.h"

#include "runtime/language.h"
#include "runtime/msgbox.h"
#include "runtime/sysmark.h"

#include "platform/clock/clockrecord.h"
#include "platform/clock/tcpclockreader.h"
#include "platform/db/big5.h"
#include "platform/db/cursor.h"
#include "platform/db/session.h"

#include <QDebug>

#include <memory>

namespace kv::swipe {

using kv::clock::ClockReader;
using kv::db::Value;
using kv::runtime::localText;
using kv::runtime::msgbox;

namespace {

// Reads punches from up to four networked clocks into a cursor and later tells the clocks which
// records were stored. downloadClocks works in two stages: it first gathers the records of all
// clocks as text, then parses them, matches the employees and appends the rows in one transaction.
// In mode 1 it also hands back marks, which sendClockMarks sends over a new connection once the
// save is done. Both set up the reader through ClockSlot::read and connectTo, and one reader
// serves the clocks in turn, so each is disconnected before the next.
kv::clock::ClockReader*& installed()
{
    static kv::clock::ClockReader* r = nullptr;
    return r;
}

void connectTo(ClockReader& reader, const ClockSlot& c)
{
    reader.setpTcpipaddr(c.address);
    reader.setpPortno(c.port);
    reader.setpPwd(c.password);
    reader.setpmachno(c.machno());
}

bool isConnected(const QString& status)
{
    return kv::db::rtrim(status) == kv::clock::statusConnected;
}

} // namespace

// Slots count from 1, the offsets from the first slot. Slot 3 gives i = 2: its address starts at 6
// + 40 = 46, its port at 86 + 10 = 96 and its password at 106 + 16 = 122.
ClockSlot ClockSlot::read(int slot)
{
    const int i = slot - 1;
    ClockSlot c;
    c.slot = slot;
    c.address = kv::runtime::getNmark(QStringLiteral("5"), 6 + 20 * i, 20).trimmed();
    c.port = kv::runtime::getNmark(QStringLiteral("5"), 86 + 5 * i, 5).trimmed();
    c.password = kv::runtime::getNmark(QStringLiteral("5"), 106 + 8 * i, 8).trimmed();
    return c;
}

QString clockRangeText(const QDate& date)
{
    return date.isValid() ? date.toString(u"yyyy/MM/dd") : QStringLiteral("    /  /  ");
}

bool downloadClocks(kv::db::DataSession& s, ClockReader& reader, const ClockDownloadRequest& request,
                    kv::db::Cursor& result, QList<ClockMark>* marks, QString* error)
{
    const QString from = clockRangeText(request.from), to = clockRangeText(request.to);
    // The text table: each record as received, cut to the 100 bytes a row of it holds.
    QStringList texts;
    for (int slot = 1; slot <= clockSlots; ++slot) {
        const ClockSlot c = ClockSlot::read(slot);
        if (!c.configured())
            continue;
        connectTo(reader, c);
        reader.mConnect();
        // The status text decides, not the return value of mConnect. A clock that is not connected
        // is passed over without a message from this function, and mDisconnect still runs for it.
        if (isConnected(reader.pStatus())) {
            bool ok;
            if (request.mode == 2) {
                reader.setpSbdate(from);
                reader.setpSedate(to);
                ok = reader.mAlldown();
            } else {
                ok = reader.mLastdown();
            }
            // The total arrives as text. toInt gives 0 for text that is not a number, which then
            // counts as no data.
            const int total = reader.pTotal().trimmed().toInt();
            if (!ok) {
                // Nothing of a broken download is taken, so its records stay unread.
                msgbox(localText(QStringLiteral("W考勤機%1資料下載失敗,未匯入該機記錄").arg(slot),
                                 QStringLiteral("WClock %1: download failed; none of its records were taken").arg(slot)));
            } else if (total > 0) {
                for (int i = 0; i < total; ++i)
                    texts << kv::db::cutToWidth(reader.plistarray(i), kv::clock::recordTextWidth);
                const qint64 seq = reader.pLastseq();
                // The mark is appended before any row is stored, so when this function returns
                // false the list may already hold marks, and they must not be sent. A record
                // number of 0 or less gives no mark.
                if (request.mode != 2 && seq > 0 && marks)
                    marks->append(ClockMark{slot, seq});
            } else {
                msgbox(QStringLiteral("S 無任何考勤資料!"));
            }
        }
        reader.mDisconnect();
    }
    // Returns before the employees are loaded: a download without records succeeds and leaves
    // result untouched.
    if (texts.isEmpty())
        return true;

    kv::attendance::EmployeeBook employees;
    if (!employees.load(s, error))
        return false;
    // result has to carry all seven of these columns, as the indexes go straight into the row
    // below.
    const int fDate = result.fieldIndex(u"datadate"), fCard = result.fieldIndex(u"incardno"),
              fTime = result.fieldIndex(u"brtime"), fSales = result.fieldIndex(u"salesno"),
              fBrdate = result.fieldIndex(u"brdate"), fLine = result.fieldIndex(u"line_no"),
              fStatus = result.fieldIndex(u"status");
    // The pattern for every row: columns not filled below keep the blank of their own type.
    std::vector<Value> blank;
    for (const kv::db::FieldDef& f : result.fields())
        blank.push_back(f.blank());
    // One commit for the whole table: a write of its own for each row costs a flush to the disk.
    kv::db::Transaction batch(s);
    if (!batch.ok()) {
        if (error)
            *error = batch.error();
        return false;
    }
    int line = 1;
    for (const QString& text : std::as_const(texts)) {
        const kv::clock::ClockRecord r = kv::clock::parseClockRecord(text);
        std::vector<Value> v = blank;
        v[size_t(fDate)] = Value::date(r.date);
        v[size_t(fCard)] = Value::text(r.card);
        v[size_t(fTime)] = Value::text(r.time);
        v[size_t(fSales)] = Value::text(employees.matchCard(r.card));
        v[size_t(fBrdate)] = Value::date(request.brdate);
        // The count runs in the order the texts were gathered: with three records from clock 1 and
        // two from clock 2, the second clock's rows get 4 and 5.
        v[size_t(fLine)] = Value::number(line++, 1);
        v[size_t(fStatus)] = Value::text(r.status);
        // Returning here skips the commit, so a half-filled table is not committed.
        if (!result.append(v, error))
            return false;
    }
    if (!batch.commit()) {
        if (error)
            *error = batch.error();
        return false;
    }
    result.goTop();
    return true;
}

void sendClockMarks(ClockReader& reader, const QList<ClockMark>& marks)
{
    for (const ClockMark& m : marks) {
        const ClockSlot c = ClockSlot::read(m.slot);
        bool told = false;
        // The slot is checked because ClockSlot::read works out offsets for whatever number it is
        // given: slot 5 would read its address from 86, where the ports begin.
        if (m.slot >= 1 && m.slot <= clockSlots && c.configured()) {
            connectTo(reader, c);
            // The steps stop at the first that fails, so mAck goes out only over a connection the
            // status confirms. The disconnect follows whatever the outcome.
            told = reader.mConnect() && isConnected(reader.pStatus()) && reader.mAck(m.lastSeq);
            reader.mDisconnect();
        }
        // A clock that could not be told does not end the loop; the remaining marks are still
        // sent.
        if (!told) {
            qWarning().noquote() << "brcard: clock" << m.slot << "was not told its records up to" << m.lastSeq << "are stored";
            msgbox(localText(QStringLiteral("W考勤機%1未能確認已讀取記錄,下次讀取時將再次匯入").arg(m.slot),
                             QStringLiteral("WClock %1 could not be told its records were saved; they will be read again").arg(m.slot)));
        }
    }
}

// Only the pointer is kept. The caller goes on owning the reader and must keep it alive until
// another one, or null, is installed.
void setClockReader(ClockReader* reader)
{
    installed() = reader;
}

ClockReader* installedClockReader()
{
    return installed();
}

// own is filled only when no reader is installed, and must not be null then. The reference is
// valid only as long as own keeps that reader, so a second call with the same own ends the first
// one.
ClockReader& clockReader(std::unique_ptr<ClockReader>* own)
{
    if (installed())
        return *installed();
    *own = std::make_unique<kv::clock::TcpClockReader>();
    return **own;
}

} // namespace kv::swipe
