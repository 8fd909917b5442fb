// attendance/attendanceimport.cpp
#include "attendance/attendanceimport.h"

#include "attendance/clockfile.h"

#include "runtime/caller.h"
#include "runtime/changelog.h"
#include "runtime/docnumber.h"
#include "runtime/globals.h"
#include "runtime/language.h"

#include "platform/db/appender.h"
#include "platform/db/big5.h"
#include "platform/db/session.h"
#include "platform/os/pathmap.h"

#include <QDebug>
#include <QFileInfo>

#include <algorithm>
#include <numeric>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kv::attendance {

using kv::db::Value;

namespace {

// Turns the punches of a clock file, a special format or the stored swipe records into one
// attendance document. run() fills the punch table, listPairs() derives the sorted (employee,
// date) list from it, and nextRow() walks that list, selecting and computing one row per call.
// With a progress listener the list is walked twice, once to count and once to write, and
// countRows() resets the marks and the position in between. save() takes the document number first
// and then writes rows, header and swipe-record marks in one transaction. A stop by the user is
// kept in cancelled_, which the readers and run() test.
const QString kCaption = QStringLiteral("出勤匯入處理");
const QString kAbnormal = QStringLiteral("刷卡異常");

// A path starting with a slash is used as it stands; the rest is translated by the path map.
QString localFile(const QString& path)
{
    const QString p = path.trimmed();
    return p.startsWith(u'/') ? p : kv::os::findPath(p);
}

// The name an attendance document records for a file: without folder and drive, without
// surrounding blanks, as wide as `importfile` keeps it.
QString recordedName(const QString& path)
{
    // The cut to 80 can leave a blank at the end, so the right side is trimmed once more:
    // duplicateStored() compares with trim(importfile), which a name ending in a blank could not
    // equal.
    return kv::db::rtrim(kv::db::cutToWidth(kv::runtime::getfilename(path.trimmed()).trimmed(), 80));
}

// Leaves tradeno empty and rows at 0; save() and saveFailed() fill them in once a number has been
// taken.
ImportResult ended(ImportOutcome outcome, ImportReason reason, const QString& message, const QString& detail = QString())
{
    ImportResult r;
    r.outcome = outcome;
    r.reason = reason;
    r.message = message;
    r.detail = detail;
    return r;
}

ImportResult refused(ImportReason reason, const QString& message)
{
    return ended(ImportOutcome::Refused, reason, message);
}

// The user stopped the run before the numbering: nothing was taken or stored.
ImportResult cancelled()
{
    return ended(ImportOutcome::Cancelled, ImportReason::Cancelled,
                 kv::runtime::localText(QStringLiteral("S匯入已取消,未存任何資料"),
                                        QStringLiteral("SThe import was cancelled; nothing was stored")));
}

// A table that could not be read: the engine's message is all the user can be told.
ImportResult queryFailed(const QString& error)
{
    // The leading W is the message kind msgbox reads from the first character; detail carries the
    // bare error without it.
    return ended(ImportOutcome::Failed, ImportReason::QueryFailed, QStringLiteral("W") + error, error);
}

// The columns of an attendance row the import fills, in the order putRow() sets them; the
// others keep their blanks.
enum Column {
    // The values are positions in filledColumns(), so both lists must change together.
    // RowWriter::put() also reaches the twelve times as cSttime + i and the sixteen numbers as
    // cWorkno + i, so these two runs must stay unbroken and in the order of its arrays: i = 4 is
    // cAddtime and addtime, i = 9 is cWaddno21 and waddno2[0].
    cTradeno, cDatadate, cSalesno, cIncardno, cLineNo, cDeptno, cWorktype, cHoldchk,
    cSttime, cSttime2, cEndtime, cEndtime2, cAddtime, cAddtime2, cOuttime, cOuttime2,
    cNoonout, cNoonout2, cNoonin, cNoonin2, cWorkno, cWorkno2, cAddno, cAddno2,
    cNoonno, cNoonno2, cWaddno1, cWaddno2, cWaddno3, cWaddno21, cWaddno22, cWaddno23,
    cLateno, cLateno2, cLeftno, cDother1, cRem, cPkno
};

const QStringList& filledColumns()
{
    static const QStringList cols{
        QStringLiteral("tradeno"),  QStringLiteral("datadate"), QStringLiteral("salesno"),  QStringLiteral("incardno"),
        QStringLiteral("line_no"),  QStringLiteral("deptno"),   QStringLiteral("worktype"), QStringLiteral("holdchk"),
        QStringLiteral("sttime"),   QStringLiteral("sttime2"),  QStringLiteral("endtime"),  QStringLiteral("endtime2"),
        QStringLiteral("addtime"),  QStringLiteral("addtime2"), QStringLiteral("outtime"),  QStringLiteral("outtime2"),
        QStringLiteral("noonout"),  QStringLiteral("noonout2"), QStringLiteral("noonin"),   QStringLiteral("noonin2"),
        QStringLiteral("workno"),   QStringLiteral("workno2"),  QStringLiteral("addno"),    QStringLiteral("addno2"),
        QStringLiteral("noonno"),   QStringLiteral("noonno2"),  QStringLiteral("waddno1"),  QStringLiteral("waddno2"),
        QStringLiteral("waddno3"),  QStringLiteral("waddno21"), QStringLiteral("waddno22"), QStringLiteral("waddno23"),
        QStringLiteral("lateno"),   QStringLiteral("lateno2"),  QStringLiteral("leftno"),   QStringLiteral("dother1"),
        QStringLiteral("rem"),      QStringLiteral("pkno")};
    return cols;
}

// Writes the rows of one document. The texts that many rows share (the number, the employee's
// code, card, department and shift, the remark) are encoded once; times are written as the
// bytes they were read as.
class RowWriter
{
public:
    // Keeps a reference to the appender, which must outlive the writer. Stored text is prepared
    // for a given column, which is why the column is passed along with the text.
    RowWriter(kv::db::Appender& out, const QString& tradeno)
        : out_(out), tradeno_(out.storedText(cTradeno, tradeno)), abnormal_(out.storedText(cRem, kAbnormal))
    {
    }

    // The employee and card of the rows that follow, by their numbers in the punch table.
    void forPair(qint32 employee, qint32 card, const DayRow& r)
    {
        // Department and shift are encoded again only when the employee changes. That holds
        // because nextRow() sets both once per employee; if they came to differ between two dates
        // of one employee, the later rows would get the old values.
        if (employee != employee_) {
            employee_ = employee;
            salesno_ = out_.storedText(cSalesno, r.salesno);
            deptno_ = out_.storedText(cDeptno, r.deptno);
            worktype_ = out_.storedText(cWorktype, r.worktype);
        }
        // Tested apart from the employee, because the card comes from the first punch of each pair
        // and one employee's dates may carry different cards.
        if (card != card_) {
            card_ = card;
            incardno_ = out_.storedText(cIncardno, r.incardno);
        }
    }

    // Relies on forPair() having been called for this row: code, card, department and shift are
    // taken from the cached bytes, not from r. False means the appender did not accept the row.
    bool put(const DayRow& r, int line)
    {
        out_.setStoredText(cTradeno, tradeno_);
        out_.setDate(cDatadate, r.datadate);
        out_.setStoredText(cSalesno, salesno_);
        out_.setStoredText(cIncardno, incardno_);
        out_.setNumber(cLineNo, line);
        out_.setStoredText(cDeptno, deptno_);
        out_.setStoredText(cWorktype, worktype_);
        out_.setNumber(cHoldchk, r.holdchk);
        const TimeText* times[] = {&r.sttime,  &r.sttime2,  &r.endtime, &r.endtime2, &r.addtime, &r.addtime2,
                                   &r.outtime, &r.outtime2, &r.noonout, &r.noonout2, &r.noonin,  &r.noonin2};
        for (int i = 0; i < 12; ++i) {
            // Plain ASCII times skip the text conversion; any other content has to be encoded by
            // setText().
            if (times[i]->isAscii())
                out_.setStoredText(cSttime + i, times[i]->ascii());
            else
                out_.setText(cSttime + i, times[i]->text());
        }
        const double numbers[] = {r.workno,     r.workno2,    r.addno,      r.addno2,     r.noonno,     r.noonno2,
                                  r.waddno[0],  r.waddno[1],  r.waddno[2],  r.waddno2[0], r.waddno2[1], r.waddno2[2],
                                  r.lateno,     r.lateno2,    r.leftno,     r.dother1};
        for (int i = 0; i < 16; ++i)
            out_.setNumber(cWorkno + i, numbers[i]);
        // The abnormal remark is the one text expected on many rows, so its ready bytes are
        // reused; other remarks are encoded row by row.
        if (r.rem.isEmpty())
            out_.setStoredText(cRem, {});
        else if (r.rem == kAbnormal)
            out_.setStoredText(cRem, abnormal_);
        else
            out_.setText(cRem, r.rem);
        // The line number is stored twice, as line_no and as pkno, and counts from 1 within the
        // document.
        out_.setInteger(cPkno, line);
        return out_.addRow();
    }

private:
    kv::db::Appender& out_;
    const QByteArray tradeno_, abnormal_;
    // Employee numbers count from 0, so -1 differs from the first one and makes the first
    // forPair() call encode the employee's texts.
    qint32 employee_ = -1, card_ = -1;
    QByteArray salesno_, deptno_, worktype_, incardno_;
};

// Clock lines come by the hundred thousand with a few thousand cards and times among them: each
// card is decoded and matched once, each time read once.
class ClockReader
{
public:
    ClockReader(PunchTable& t, const EmployeeBook& book, const LineLayout& layout) : t_(t), book_(book), layout_(layout) {}

    // Adds one punch per line, with card, employee, time and day all reduced to numbers. A line
    // whose card field is empty adds nothing.
    void line(QByteArrayView l)
    {
        const ClockFields f = clockFields(l, layout_);
        if (f.card.isEmpty())
            return;
        const std::string_view bytes(f.card.data(), size_t(f.card.size()));
        // Consecutive lines of the same card need no hash lookup at all.
        if (bytes != lastCard_) {
            auto it = cards_.find(bytes);
            if (it == cards_.end()) {
                const QString card = kv::db::fromBig5(f.card.toByteArray());
                // The map gets its own copy of the bytes, since the view refers to the line just
                // read. An unknown card is decoded and matched to an employee here, once per run.
                it = cards_.emplace(std::string(bytes), Card{t_.cardOf(card), t_.codeOf(book_.matchCard(card))}).first;
            }
            // The view is set to the map's key and not to the line, whose buffer may be gone at
            // the next call. Keys of an unordered_map stay in place when it grows, so the view
            // remains valid.
            lastCard_ = it->first;
            last_ = it->second;
        }
        // Packs the time bytes into one integer to serve as the hash key: the characters 0830 give
        // 0x30383330. The key has room for four bytes; a longer field would lose its first ones
        // and mix up different times.
        quint32 key = 0;
        for (char c : f.time)
            key = key << 8 | quint8(c);
        auto time = times_.constFind(key);
        if (time == times_.constEnd())
            time = times_.insert(key, t_.timeOf(clockTime(f.time)));
        // Lines of one date come together.
        if (f.year != year_ || f.month != month_ || f.dayOfMonth != dayOfMonth_) {
            year_ = f.year;
            month_ = f.month;
            dayOfMonth_ = f.dayOfMonth;
            day_ = f.day();
        }
        t_.add(last_.employee, last_.card, day_, *time);
    }

private:
    struct Card { qint32 card, employee; };
    // is_transparent, together with std::equal_to<>, lets cards_ be searched with a string_view,
    // so a known card costs no temporary std::string.
    struct Hash
    {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    PunchTable& t_;
    const EmployeeBook& book_;
    LineLayout layout_;
    std::unordered_map<std::string, Card, Hash, std::equal_to<>> cards_;
    std::string_view lastCard_;
    Card last_{};
    QHash<quint32, qint32> times_;
    // These zeros belong with kNoDay: a first line whose year, month and day all read 0 matches
    // them and gets kNoDay without a conversion.
    int year_ = 0, month_ = 0, dayOfMonth_ = 0;
    Day day_ = kNoDay;
};

} // namespace

// The data kind, paths and ranges keep their defaults and are left for the caller to set.
ImportRequest ImportRequest::inForce()
{
    ImportRequest r;
    r.settings = ImportSettings::current();
    r.today = kv::runtime::globals().date(QStringLiteral("_xToday"));
    return r;
}

AttendanceImport::AttendanceImport(kv::db::DataSession& session) : s_(session)
{
}

// Resets everything that belongs to one run, so the same object can run again; the special reader,
// the progress listener and the hooks stay as set. Employees and shift rules are loaded anew each
// time, so changes made between two runs take effect.
ImportResult AttendanceImport::run(const ImportRequest& r)
{
    settings_ = r.settings;
    calc_ = calcOptions(settings_, CalcVariant::Import);
    punches_ = PunchTable();
    pairs_.clear();
    nextPair_ = 0;
    current_ = Current();
    thinned_ = false;
    importName_.clear();
    cancelled_ = false;
    expectedRows_ = 0;
    QString error;
    if (!employees_.load(s_, &error) || !rules_.load(s_, &error))
        return queryFailed(error);
    std::optional<ImportResult> stop;
    // Every kind other than 2 is read as a clock file.
    source_ = r.dataKind == 2 ? PunchSource::SwipeRecords : PunchSource::ClockFile;
    if (source_ == PunchSource::SwipeRecords) {
        stop = readSwipeRecords(r);
    } else {
        // The file checks come first, so a missing or already imported file is refused before any
        // punch is read.
        stop = checkFiles(r);
        if (!stop)
            stop = settings_.customFormat ? readClockFile(r.path1) : readSpecial(r);
    }
    // Whatever the reading answered: the user's stop is what happened.
    if (cancelled_)
        return cancelled();
    if (stop)
        return *stop;
    if (!report(ImportStep::Selecting, 0, 0))
        return cancelled();
    // The reading is complete here. Punches must not be added after this point, as the pairs hold
    // positions in the table.
    punches_.index();
    listPairs();
    // Without a listener there is no counting pass; an empty document is then noticed by the first
    // nextRow() below.
    if (progress_) {
        if (!countRows(&expectedRows_))
            return cancelled();
        if (expectedRows_ == 0)
            return refused(ImportReason::NothingToStore, QStringLiteral("S傳輸資料有誤或無資料，請再確認(無資料可匯入!)"));
    }
    // The first row is fetched before save(), so a run with nothing to store uses up no document
    // number. writeRows() starts with this row, which nextRow() will not return again.
    DayRow row;
    if (!nextRow(&row))
        return refused(ImportReason::NothingToStore, QStringLiteral("S傳輸資料有誤或無資料，請再確認(無資料可匯入!)"));
    return save(r, &row);
}

// A stop sticks: after the first false the listener is not asked again and each later call returns
// false. While saving the listener is still told, but its answer cannot set cancelled_.
bool AttendanceImport::report(ImportStep step, qint64 done, qint64 total)
{
    if (cancelled_)
        return false;
    if (progress_ && !progress_(step, done, total) && step != ImportStep::Saving)
        cancelled_ = true;
    return !cancelled_;
}

bool AttendanceImport::countRows(qint64* rows)
{
    const qint64 total = qint64(pairs_.size());
    *rows = 0;
    DayRow row;
    while (nextRow(&row)) {
        ++*rows;
        // The listener is asked at every 256th row. Progress is measured in pairs consumed, not
        // rows, because skipped pairs yield no row and the row total is what is being found out.
        if ((*rows & 255) == 0 && !report(ImportStep::Computing, qint64(nextPair_), total))
            return false;
    }
    if (!report(ImportStep::Computing, total, total))
        return false;
    // The writing pass starts from the state the selection found: no punch taken or marked.
    for (Punch& p : punches_.all()) {
        // save() marks swipe records by chkmk, so marks left from this pass would mix with those
        // of the writing pass. thinned_ is deliberately not reset: the dropped punches stay
        // dropped and need no second thinning.
        p.tmark = 0;
        p.chkmk = 0;
    }
    nextPair_ = 0;
    current_ = Current();
    return true;
}

std::optional<ImportResult> AttendanceImport::duplicateStored(const QString& name)
{
    // Blanks around the stored name are ignored, and the lowest document number is the one
    // reported if several documents record the same file.
    kv::db::Query q(s_, QStringLiteral("SELECT tradeno, tradedate FROM dayin WHERE trim(importfile) = ? ORDER BY tradeno, _recno LIMIT 1"));
    q.bind(1, Value::text(name));
    if (q.next())
        return refused(ImportReason::AlreadyImported,
                       QStringLiteral("S此檔案重複匯入,請確認後再行匯入<單號:%1 日期:%2>")
                           .arg(q.value(0).toText().trimmed(), settings_.dateText(q.value(1).toDate())));
    // A test that could not be made is no proof that the file is new.
    if (!q.error().isEmpty())
        return queryFailed(q.error());
    return std::nullopt;
}

std::optional<ImportResult> AttendanceImport::checkFiles(const ImportRequest& r)
{
    const QStringList boxes{r.path1, r.path2, r.path3};
    const bool composite = settings_.composite();
    // A single format looks at box 1 alone. The composite skips blank boxes but keeps their
    // numbering: with box 2 blank and the file of box 3 missing, the message names format 3.
    for (int i = 0; i < (composite ? 3 : 1); ++i) {
        const QString& path = boxes[i];
        if (composite && path.trimmed().isEmpty())
            continue;
        if (path.trimmed().isEmpty() || !QFileInfo(localFile(path)).isFile())
            return refused(ImportReason::MissingFile, composite ? QStringLiteral("S格式%1匯入路徑錯誤!!!請確認!!").arg(i + 1)
                                                                : QStringLiteral("S匯入路徑錯誤!!!請確認!!"));
        const QString name = recordedName(path);
        if (auto stop = duplicateStored(name))
            return stop;
        // Every filled box is checked for an earlier import, but the document records the name of
        // the first one.
        if (importName_.isEmpty())
            importName_ = name;
    }
    return std::nullopt;
}

std::optional<ImportResult> AttendanceImport::readClockFile(const QString& path)
{
    const LineLayout layout = LineLayout::from(settings_);
    ClockReader reader(punches_, employees_, layout);
    // A punch a line: the file's size over the width of its fields is room enough, or nearly.
    const int width = std::max({layout.cardPos + layout.cardLen, layout.yearPos + 4, layout.monthPos + 2, layout.dayPos + 2,
                                layout.hourPos + 2, layout.minutePos + 2});
    // Example: fields ending at column 20 and a file of 2,000,000 bytes reserve 100,000 punches.
    // The floor of 8 keeps the divisor from being tiny or zero, and the cap of 1 << 26
    // (67,108,864) limits what a huge file can claim in advance.
    punches_.reserve(std::min<qint64>(QFileInfo(localFile(path)).size() / std::max(width, 8), qint64(1) << 26));
    QString error;
    qint64 lines = 0;
    // Once the user has stopped the run the rest of the file is passed over unread.
    if (!forEachClockLine(localFile(path), clockFileKind(path.trimmed()), settings_.dropFirstLine,
                          [&](QByteArrayView line) {
                              // The order of the tests matters: after a stop neither the counter
                              // nor the listener is touched. Otherwise the listener is asked at
                              // every 4096th line, with total 0 because the number of lines is not
                              // known.
                              if (cancelled_ || ((++lines & 4095) == 0 && !report(ImportStep::Reading, lines, 0)))
                                  return;
                              reader.line(line);
                          },
                          &error))
        return ended(ImportOutcome::Failed, ImportReason::ReadFailed, QStringLiteral("S匯入路徑錯誤!!!請確認!!"), error);
    return std::nullopt;
}

std::optional<ImportResult> AttendanceImport::readSpecial(const ImportRequest& r)
{
    // Without a reader the run ends as a failure instead of continuing with an empty punch table,
    // which would be reported as a file without data.
    if (!special_)
        return ended(ImportOutcome::Failed, ImportReason::NoSpecialReader,
                     kv::runtime::localText(QStringLiteral("S特殊格式的匯入程式(getimpfile)尚未提供,未匯入任何資料"),
                                            QStringLiteral("SThe import program for special formats (getimpfile) is not available; nothing was imported")));
    SpecialInput in;
    in.paths = settings_.composite() ? QStringList{r.path1, r.path2, r.path3} : QStringList{r.path1};
    // Blank boxes are passed on blank and in place, so the reader can tell by position which of
    // the three files is absent.
    for (QString& p : in.paths)
        if (!p.trimmed().isEmpty())
            p = localFile(p);
    in.settings = settings_;
    // Captures this, so the function may be called only while the import object exists.
    in.cancelled = [this] { return cancelled_; };
    QString error;
    qint64 count = 0;
    const bool ok = special_(in, [&](const QString& card, const QDate& date, const QString& time) {
        if (cancelled_ || ((++count & 4095) == 0 && !report(ImportStep::Reading, count, 0)))
            return;
        const QString c = card.trimmed();
        // Records without a card are dropped. The trimmed card is used both for matching the
        // employee and as the card kept with the punch.
        if (!c.isEmpty())
            punches_.add(employees_.matchCard(c), c, date, TimeText(time));
    }, &error);
    if (!ok)
        return ended(ImportOutcome::Failed, ImportReason::ReadFailed, QStringLiteral("W") + error, error);
    return std::nullopt;
}

std::optional<ImportResult> AttendanceImport::readSwipeRecords(const ImportRequest& r)
{
    // Both ranges include their ends, and records already transferred (chkmk = 1) are left out.
    // The order by _recno defines the reading order that listPairs() uses to find a pair's first
    // punch.
    kv::db::Query q(s_, QStringLiteral("SELECT _recno, salesno, incardno, datadate, brtime, status FROM brcitem"
                                       " WHERE salesno >= ? AND salesno <= ? AND datadate >= ? AND datadate <= ? AND chkmk <> 1"
                                       " ORDER BY _recno"));
    q.bind(1, Value::text(r.salesFrom));
    q.bind(2, Value::text(r.salesTo));
    q.bind(3, Value::date(r.dateFrom));
    q.bind(4, Value::date(r.dateTo));
    while (q.next()) {
        // The employee code comes from the record itself, without card matching. The _recno is
        // kept as the punch's source, by which save() later marks the record as transferred.
        punches_.add(kv::db::rtrim(q.value(1).toText()), q.value(2).toText(), q.value(3).toDate(), TimeText(q.value(4).toText()),
                     q.value(5).toText(), q.value(0).toInt());
        // Returning no result does not mean success here: run() tests cancelled_ before it looks
        // at the answer.
        if ((punches_.size() & 4095) == 0 && !report(ImportStep::Reading, punches_.size(), 0))
            return std::nullopt;
    }
    if (!q.error().isEmpty())
        return queryFailed(q.error());
    if (punches_.size() == 0)
        return refused(ImportReason::NoRecords, QStringLiteral("S 查無資料"));
    return std::nullopt;
}

void AttendanceImport::listPairs()
{
    // One pair per employee and date, from its first punch in reading order, in the order of
    // the employee code and then of the date as the display layout writes it (calendar order
    // only when the layout puts the year first; dates of one text keep calendar order).
    std::vector<qint32> codes(size_t(punches_.codeCount()));
    std::iota(codes.begin(), codes.end(), 0);
    std::stable_sort(codes.begin(), codes.end(),
                     [&](qint32 a, qint32 b) { return kv::db::big5Compare(punches_.code(a), punches_.code(b)) < 0; });
    for (qint32 code : codes) {
        const auto list = punches_.ofEmployee(code);
        const auto days = punches_.daysOf(code);
        // Each turn consumes one run of equal days, so the employee's list must have its punches
        // grouped by day. The smallest position is the earliest read: list 9, 2, 4 with days 5, 5,
        // 7 gives the pairs (5, first 2) and (7, first 4).
        for (size_t i = 0; i < list.size();) {
            const Day day = days[i];
            qint32 first = list[i];
            size_t j = i + 1;
            for (; j < list.size() && days[j] == day; ++j)
                first = std::min(first, list[j]);
            pairs_.push_back(PairKey{code, day, first});
            i = j;
        }
    }
    // The few distinct dates, by their text.
    std::vector<Day> days;
    days.reserve(pairs_.size());
    for (const PairKey& k : pairs_)
        days.push_back(k.day);
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    // Sorting the texts once and ranking the days avoids formatting dates in every comparison.
    // With a day-first layout, 31 January and 1 February become "31/01" and "01/02": the texts
    // sort the other way round, so the ranks are 1 and 0 and February comes first.
    std::vector<std::pair<QString, Day>> texts;
    for (Day d : days)
        texts.emplace_back(settings_.dateText(dateOfDay(d)), d);
    std::sort(texts.begin(), texts.end());
    std::vector<qint32> rank(days.size());
    for (size_t k = 0; k < texts.size(); ++k)
        rank[size_t(std::lower_bound(days.begin(), days.end(), texts[k].second) - days.begin())] = qint32(k);
    // The search always finds its day, because days was built from these same pairs.
    auto rankOf = [&](Day d) { return rank[size_t(std::lower_bound(days.begin(), days.end(), d) - days.begin())]; };
    for (size_t i = 0; i < pairs_.size();) {
        size_t j = i + 1;
        while (j < pairs_.size() && pairs_[j].employee == pairs_[i].employee)
            ++j;
        // Sorted within one employee's stretch at a time, which leaves the order of the employee
        // codes untouched.
        std::stable_sort(pairs_.begin() + qsizetype(i), pairs_.begin() + qsizetype(j),
                         [&](const PairKey& a, const PairKey& b) { return rankOf(a.day) < rankOf(b.day); });
        i = j;
    }
}

bool AttendanceImport::nextRow(DayRow* out)
{
    while (nextPair_ < pairs_.size()) {
        // The position moves on before any test, so a skipped pair is not looked at again.
        const PairKey k = pairs_[nextPair_++];
        if (k.employee != current_.employee) {
            current_.employee = k.employee;
            current_.person = employees_.find(punches_.code(k.employee));
            current_.rule = current_.person ? rules_.find(current_.person->worktype) : nullptr;
            // For an unknown employee the pair keeps its old contents; they are not used, since
            // the test below skips every pair without a person.
            if (current_.person)
                current_.pair = DayPair{punches_.code(k.employee), QDate(), QString(), current_.person->deptno,
                                        kv::db::rtrim(current_.person->worktype), k.employee};
        }
        // An employee who need not swipe, or whose shift has no rule, gets no row.
        if (!current_.person || !current_.person->kclock || !current_.rule)
            continue;
        DayPair& pair = current_.pair;
        pair.date = dateOfDay(k.day);
        // The card is that of the pair's first punch in reading order, even if the employee used
        // another card later that day. It stays in current_ for the row writer.
        current_.card = punches_.all()[size_t(k.first)].card;
        pair.incardno = punches_.card(current_.card);
        // Every pair of the slot model thins the punches again before its selection; once
        // nothing more drops the later passes change nothing, so the work is done once.
        if (!settings_.singleShift && !thinned_) {
            // Done at the first pair that reaches the selection, not in run(), and covers the
            // whole table, not just this employee.
            punches_.thinFully(settings_.repeatMinutes, source_ == PunchSource::ClockFile);
            thinned_ = true;
        }
        std::optional<DayRow> row = settings_.singleShift ? selectSingleShift(pair, *current_.rule, punches_, settings_, source_)
                                                          : selectSlots(pair, *current_.rule, punches_, settings_, source_);
        // Rows without an employee or a shift code are neither computed nor stored.
        if (!row || row->salesno.isEmpty() || kv::db::rtrim(row->worktype).isEmpty())
            continue;
        daycalc(*row, current_.rule, calc_);
        *out = std::move(*row);
        return true;
    }
    return false;
}

// A do loop, because the first row has already been computed by run(). The count is raised before
// writing and so doubles as the line number; on failure it includes the row that was not accepted.
bool AttendanceImport::writeRows(kv::db::Appender& out, const QString& tradeno, DayRow* row, int* count)
{
    RowWriter writer(out, tradeno);
    do {
        // The row is the pair's, whose employee and card nextRow() has left in current_.
        writer.forPair(current_.employee, current_.card, *row);
        if (!writer.put(*row, ++*count))
            return false;
        // The answer is ignored on purpose: the number is taken, and the run can no longer be
        // stopped.
        if ((*count & 1023) == 0)
            report(ImportStep::Saving, *count, expectedRows_);
    } while (nextRow(row));
    return out.finish();
}

ImportResult AttendanceImport::saveFailed(const QString& tradeno, const QString& detail)
{
    // The user is asked to save again; why it failed goes where it can be looked into.
    qWarning().noquote() << "attendance import: the document" << tradeno << "was not stored:" << detail;
    // After a failed step save() rolls back before coming here, so this log entry is not undone
    // together with the document.
    kv::runtime::insertlog(s_, kCaption, tradeno, QStringLiteral("SAVEBTN"), QString(), QString(), QString(),
                           QStringLiteral("DBF"), QStringLiteral("存檔不成功: ") + detail);
    ImportResult r = ended(ImportOutcome::Failed, ImportReason::SaveFailed, QStringLiteral("S存檔不成功,請重存!"), detail);
    r.tradeno = tradeno;
    return r;
}

ImportResult AttendanceImport::save(const ImportRequest& r, DayRow* row)
{
    // Tested before the counter is touched, so this refusal uses up no number.
    if (!settings_.serialNumbers)
        return refused(ImportReason::TypedNumbers, QStringLiteral("S請將出勤序號調整為流水號"));
    if (beforeSave_)
        beforeSave_();
    report(ImportStep::Saving, 0, expectedRows_);
    kv::runtime::Caller caller(s_);
    // The number is drawn before the transaction opens. A later rollback does not return it, which
    // is why the failure results carry it in tradeno.
    const QString tradeno =
        kv::runtime::getbotno(caller, QStringLiteral("seqno"), QStringLiteral("dayseqno"), settings_.prefix, QStringLiteral("1"))
            .toText();
    if (tradeno.isEmpty())
        return ended(ImportOutcome::Failed, ImportReason::NoNumber, QString()); // getbotno has said why

    int rows = 0;
    QString error;
    {
        // The import writes only si, so its commit journals si alone.
        kv::db::Transaction t(s_, {QStringLiteral("si")});
        if (!t.ok())
            return saveFailed(tradeno, t.error());
        // Two stations importing the same file at once: the second finds the first's document.
        if (r.dataKind == 1 && !importName_.isEmpty())
            if (auto stop = duplicateStored(importName_)) {
                t.rollback();
                stop->tradeno = tradeno;
                return *stop;
            }
        kv::db::Appender out(s_, QStringLiteral("si!dayitem"), filledColumns());
        bool ok = out.ok() && writeRows(out, tradeno, row, &rows);
        if (!ok)
            error = out.error();
        // Exactly one inserted row counts as success. imaxno is the next free line number: 250
        // rows are numbered 1 to 250, and 251 is stored.
        if (ok)
            ok = s_.exec(QStringLiteral("INSERT INTO dayin(tradeno, tradedate, importfile, imaxno) VALUES(?, ?, ?, ?)"),
                         {Value::text(tradeno), Value::date(r.today), Value::text(r.dataKind == 1 ? importName_ : QString()),
                          Value::integer(qint64(rows) + 1)},
                         &error)
                == 1;
        if (ok && r.dataKind == 2) {
            for (const Punch& p : punches_.all()) {
                // Marks only the punches the selection has flagged and that come from a stored
                // record. Punches left unflagged keep their record open for a later import.
                if (p.chkmk != 1 || punches_.source(p) <= 0)
                    continue;
                // Only a negative result is an error; an update that touches no row does not fail
                // the save.
                if (s_.exec(QStringLiteral("UPDATE brcitem SET chkmk = 1 WHERE _recno = ?"), {Value::integer(punches_.source(p))},
                            &error)
                    < 0) {
                    ok = false;
                    break;
                }
            }
        }
        if (ok && commitCheck_ && !commitCheck_()) {
            ok = false;
            error = QStringLiteral("the commit was refused");
        }
        if (ok) {
            ok = t.commit();
            if (!ok)
                error = t.error();
        } else {
            t.rollback();
        }
        // Some failures set no error text of their own, so the session's last error stands in.
        if (!ok)
            return saveFailed(tradeno, error.isEmpty() ? s_.lastError() : error);
    }
    ImportResult result = ended(ImportOutcome::Stored, ImportReason::None, QStringLiteral("S匯入存檔成功!"));
    result.tradeno = tradeno;
    result.rows = rows;
    return result;
}

} // namespace kv::attendance
