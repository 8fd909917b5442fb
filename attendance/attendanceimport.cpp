// attendance/attendanceimport.cpp
#include "attendance/attendanceimport.h"

#include "attendance/clockfile.h"

#include "runtime/caller.h"
#include "runtime/docnumber.h"
#include "runtime/environment.h"
#include "runtime/globals.h"
#include "runtime/language.h"
#include "runtime/msgbox.h"

#include "platform/db/big5.h"
#include "platform/db/cursor.h"
#include "platform/db/session.h"
#include "platform/os/pathmap.h"

#include <QFileInfo>

#include <algorithm>

namespace kv::attendance {

using kv::db::Value;
using kv::runtime::msgbox;

namespace {

QString localFile(const QString& path)
{
    const QString p = path.trimmed();
    return p.startsWith(u'/') ? p : kv::os::findPath(p);
}

// The name an attendance document records for a file: without folder and drive, without
// surrounding blanks, as wide as `importfile` keeps it.
QString recordedName(const QString& path)
{
    return kv::db::rtrim(kv::db::cutToWidth(kv::runtime::getfilename(path.trimmed()).trimmed(), 80));
}

QString dateText(const QDate& d)
{
    return kv::runtime::dateText(d, kv::runtime::globals().environment());
}

// The values of an attendance row in the column order of `dayitem`.
std::vector<Value> rowValues(const kv::db::FieldList& fields, const DayRow& r, const QString& tradeno, int line)
{
    std::vector<Value> v;
    v.reserve(fields.size());
    auto t = [](const QString& s) { return Value::text(s); };
    auto n = [](double d) { return Value::number(d, 5); };
    for (const kv::db::FieldDef& f : fields) {
        const QString& c = f.name;
        if (c == u"tradeno") v.push_back(t(tradeno));
        else if (c == u"datadate") v.push_back(Value::date(r.datadate));
        else if (c == u"salesno") v.push_back(t(r.salesno));
        else if (c == u"incardno") v.push_back(t(r.incardno));
        else if (c == u"line_no") v.push_back(n(line));
        else if (c == u"deptno") v.push_back(t(r.deptno));
        else if (c == u"worktype") v.push_back(t(r.worktype));
        else if (c == u"holdchk") v.push_back(n(r.holdchk));
        else if (c == u"sttime") v.push_back(t(r.sttime));
        else if (c == u"sttime2") v.push_back(t(r.sttime2));
        else if (c == u"endtime") v.push_back(t(r.endtime));
        else if (c == u"endtime2") v.push_back(t(r.endtime2));
        else if (c == u"addtime") v.push_back(t(r.addtime));
        else if (c == u"addtime2") v.push_back(t(r.addtime2));
        else if (c == u"outtime") v.push_back(t(r.outtime));
        else if (c == u"outtime2") v.push_back(t(r.outtime2));
        else if (c == u"noonout") v.push_back(t(r.noonout));
        else if (c == u"noonout2") v.push_back(t(r.noonout2));
        else if (c == u"noonin") v.push_back(t(r.noonin));
        else if (c == u"noonin2") v.push_back(t(r.noonin2));
        else if (c == u"workno") v.push_back(n(r.workno));
        else if (c == u"workno2") v.push_back(n(r.workno2));
        else if (c == u"addno") v.push_back(n(r.addno));
        else if (c == u"addno2") v.push_back(n(r.addno2));
        else if (c == u"noonno") v.push_back(n(r.noonno));
        else if (c == u"noonno2") v.push_back(n(r.noonno2));
        else if (c == u"waddno1") v.push_back(n(r.waddno[0]));
        else if (c == u"waddno2") v.push_back(n(r.waddno[1]));
        else if (c == u"waddno3") v.push_back(n(r.waddno[2]));
        else if (c == u"waddno21") v.push_back(n(r.waddno2[0]));
        else if (c == u"waddno22") v.push_back(n(r.waddno2[1]));
        else if (c == u"waddno23") v.push_back(n(r.waddno2[2]));
        else if (c == u"lateno") v.push_back(n(r.lateno));
        else if (c == u"lateno2") v.push_back(n(r.lateno2));
        else if (c == u"leftno") v.push_back(n(r.leftno));
        else if (c == u"dother1") v.push_back(n(r.dother1));
        else if (c == u"rem") v.push_back(t(r.rem));
        else if (c == u"pkno") v.push_back(Value::integer(line));
        else v.push_back(f.blank());
    }
    return v;
}

} // namespace

AttendanceImport::AttendanceImport(kv::db::DataSession& session) : s_(session)
{
}

ImportResult AttendanceImport::run(const ImportRequest& r)
{
    settings_ = ImportSettings::current();
    punches_ = PunchTable();
    rows_.clear();
    importName_.clear();
    QString error;
    if (!employees_.load(s_, &error) || !rules_.load(s_, &error)) {
        msgbox(QStringLiteral("W") + error);
        return {};
    }
    PunchSource source = PunchSource::ClockFile;
    if (r.dataKind == 2) {
        source = PunchSource::SwipeRecords;
        if (!readSwipeRecords(r))
            return {};
    } else {
        if (!checkFiles(r))
            return {};
        if (!settings_.customFormat ? !readSpecial(r) : !readClockFile(r.path1))
            return {};
    }
    punches_.index();
    buildRows(source);
    compute();
    return save(r);
}

bool AttendanceImport::duplicateStored(const QString& name, bool show)
{
    kv::db::Query q(s_, QStringLiteral("SELECT tradeno, tradedate FROM dayin WHERE trim(importfile) = ? ORDER BY tradeno, _recno LIMIT 1"));
    q.bind(1, Value::text(name));
    if (!q.next())
        return false;
    if (show)
        msgbox(QStringLiteral("S此檔案重複匯入,請確認後再行匯入<單號:%1 日期:%2>")
                   .arg(q.value(0).toText().trimmed(), dateText(q.value(1).toDate())));
    return true;
}

bool AttendanceImport::checkFiles(const ImportRequest& r)
{
    const QStringList boxes{r.path1, r.path2, r.path3};
    const bool composite = settings_.composite();
    for (int i = 0; i < (composite ? 3 : 1); ++i) {
        const QString& path = boxes[i];
        if (composite && path.trimmed().isEmpty())
            continue;
        if (path.trimmed().isEmpty() || !QFileInfo(localFile(path)).isFile()) {
            msgbox(composite ? QStringLiteral("S格式%1匯入路徑錯誤!!!請確認!!").arg(i + 1) : QStringLiteral("S匯入路徑錯誤!!!請確認!!"));
            return false;
        }
        const QString name = recordedName(path);
        if (duplicateStored(name, true))
            return false;
        if (importName_.isEmpty())
            importName_ = name;
    }
    return true;
}

bool AttendanceImport::readClockFile(const QString& path)
{
    const LineLayout layout = LineLayout::from(settings_);
    QString error;
    const bool ok = forEachClockLine(localFile(path), clockFileKind(path.trimmed()), settings_.dropFirstLine,
                                     [&](const QByteArray& line) {
                                         const ClockLine c = parseClockLine(line, layout);
                                         if (c.card.isEmpty())
                                             return;
                                         Punch p;
                                         p.incardno = c.card;
                                         p.salesno = employees_.matchCard(c.card);
                                         p.date = c.date;
                                         p.time = c.time;
                                         p.at = c.at;
                                         punches_.add(std::move(p));
                                     },
                                     &error);
    if (!ok)
        msgbox(QStringLiteral("S匯入路徑錯誤!!!請確認!!"));
    return ok;
}

bool AttendanceImport::readSpecial(const ImportRequest& r)
{
    if (!special_) {
        msgbox(kv::runtime::localText(QStringLiteral("S特殊格式的匯入程式(getimpfile)尚未提供,未匯入任何資料"),
                                      QStringLiteral("SThe import program for special formats (getimpfile) is not available; nothing was imported")));
        return false;
    }
    SpecialInput in;
    in.paths = settings_.composite() ? QStringList{r.path1, r.path2, r.path3} : QStringList{r.path1};
    for (QString& p : in.paths)
        if (!p.trimmed().isEmpty())
            p = localFile(p);
    in.settings = settings_;
    QString error;
    const bool ok = special_(in, [&](const QString& card, const QDate& date, const QString& time) {
        const QString c = card.trimmed();
        if (c.isEmpty())
            return;
        Punch p;
        p.incardno = c;
        p.salesno = employees_.matchCard(c);
        p.date = date;
        p.time = time;
        if (date.isValid() && !isBlankTime(time))
            p.at = instantOf(date, time);
        punches_.add(std::move(p));
    }, &error);
    if (!ok)
        msgbox(QStringLiteral("W") + error);
    return ok;
}

bool AttendanceImport::readSwipeRecords(const ImportRequest& r)
{
    kv::db::Query q(s_, QStringLiteral("SELECT _recno, salesno, incardno, datadate, brtime, status FROM brcitem"
                                       " WHERE salesno >= ? AND salesno <= ? AND datadate >= ? AND datadate <= ? AND chkmk <> 1"
                                       " ORDER BY _recno"));
    q.bind(1, Value::text(r.salesFrom));
    q.bind(2, Value::text(r.salesTo));
    q.bind(3, Value::date(r.dateFrom));
    q.bind(4, Value::date(r.dateTo));
    while (q.next()) {
        Punch p;
        p.source = q.value(0).toInt();
        p.salesno = kv::db::rtrim(q.value(1).toText());
        p.incardno = q.value(2).toText();
        p.date = q.value(3).toDate();
        p.time = kv::db::rtrim(q.value(4).toText());
        p.status = q.value(5).toText();
        if (p.date.isValid() && !isBlankTime(p.time))
            p.at = instantOf(p.date, p.time);
        punches_.add(std::move(p));
    }
    if (!q.error().isEmpty()) {
        msgbox(QStringLiteral("W") + q.error());
        return false;
    }
    if (punches_.size() == 0) {
        msgbox(QStringLiteral("S 查無資料"));
        return false;
    }
    return true;
}

void AttendanceImport::buildRows(PunchSource source)
{
    // One pair per employee and date, from its first punch in reading order, in the order of
    // the employee code and the date as the display layout writes it.
    struct PairKey { QString salesno; QDate date; QString dateText; qint64 first; };
    std::vector<PairKey> pairs;
    QHash<QString, QHash<qint64, bool>> seen;
    for (const Punch& p : punches_.all()) {
        if (p.salesno.isEmpty())
            continue;
        const qint64 day = p.date.isValid() ? p.date.toJulianDay() : std::numeric_limits<qint64>::min();
        auto& days = seen[p.salesno];
        if (days.contains(day))
            continue;
        days.insert(day, true);
        pairs.push_back(PairKey{p.salesno, p.date, dateText(p.date), p.order});
    }
    std::stable_sort(pairs.begin(), pairs.end(), [](const PairKey& a, const PairKey& b) {
        const int c = kv::db::big5Compare(a.salesno, b.salesno);
        return c != 0 ? c < 0 : a.dateText < b.dateText;
    });
    bool thinned = false;
    for (const PairKey& k : pairs) {
        const Employee* e = employees_.find(k.salesno);
        if (!e || !e->kclock)
            continue;
        const ShiftRule* rule = rules_.find(e->worktype);
        if (!rule)
            continue;
        DayPair pair{k.salesno, k.date, punches_.all()[size_t(k.first)].incardno, e->deptno, kv::db::rtrim(e->worktype)};
        std::optional<DayRow> row;
        if (settings_.singleShift) {
            row = selectSingleShift(pair, *rule, punches_, settings_, source);
        } else {
            // Every pair thins the punches again before its selection; once nothing more drops
            // the later passes change nothing, so the work is done once.
            if (!thinned) {
                punches_.thinFully(settings_.repeatMinutes, source == PunchSource::ClockFile);
                thinned = true;
            }
            row = selectSlots(pair, *rule, punches_, settings_, source);
        }
        if (row)
            rows_.push_back(std::move(*row));
    }
}

void AttendanceImport::compute()
{
    // Rows without an employee or a shift code are neither computed nor stored.
    rows_.erase(std::remove_if(rows_.begin(), rows_.end(),
                               [](const DayRow& r) { return r.salesno.isEmpty() || kv::db::rtrim(r.worktype).isEmpty(); }),
                rows_.end());
    CalcOptions o;
    o.variant = CalcVariant::Import;
    o.singleShift = settings_.singleShift;
    o.noonInUse = settings_.noonInUse;
    o.noonMerged = settings_.noonMerged;
    o.noonEarly = settings_.noonEarly;
    o.hourDecimals = settings_.hourDecimals;
    for (DayRow& row : rows_) {
        QString code = row.worktype;
        if (code.isEmpty())
            if (const Employee* e = employees_.find(row.salesno))
                code = e->worktype;
        daycalc(row, rules_.find(code), o);
    }
}

ImportResult AttendanceImport::save(const ImportRequest& r)
{
    ImportResult result;
    if (rows_.empty()) {
        msgbox(QStringLiteral("S傳輸資料有誤或無資料，請再確認(無資料可匯入!)"));
        return result;
    }
    if (!settings_.serialNumbers) {
        msgbox(QStringLiteral("S請將出勤序號調整為流水號"));
        return result;
    }
    kv::runtime::Caller caller(s_);
    const QString tradeno = kv::runtime::getbotno(caller, QStringLiteral("seqno"), QStringLiteral("dayseqno"),
                                                  settings_.prefix, QStringLiteral("1"))
                                .toText();
    if (tradeno.isEmpty())
        return result; // getbotno has said why
    const auto dayitem = s_.tableDef(QStringLiteral("si!dayitem"));
    bool ok = dayitem.has_value();
    QString error;
    bool duplicate = false;
    {
        kv::db::Transaction t(s_);
        ok = ok && t.ok();
        // Two stations importing the same file at once: the second finds the first's document.
        if (ok && r.dataKind == 1 && !importName_.isEmpty() && duplicateStored(importName_, false)) {
            duplicate = true;
            ok = false;
        }
        if (ok) {
            kv::db::OpenOptions o;
            o.inNewSlot = true;
            o.alias = QStringLiteral("_impday_");
            kv::db::Cursor* out = s_.openTable(QStringLiteral("si!dayitem"), o, &error);
            ok = out != nullptr;
            int line = 0;
            for (const DayRow& row : rows_) {
                if (!ok)
                    break;
                ok = out->append(rowValues(dayitem->fields, row, tradeno, ++line), &error);
            }
            s_.close(QStringLiteral("_impday_"));
        }
        if (ok)
            ok = s_.exec(QStringLiteral("INSERT INTO dayin(tradeno, tradedate, importfile, imaxno) VALUES(?, ?, ?, ?)"),
                         {Value::text(tradeno), Value::date(kv::runtime::globals().date(QStringLiteral("_xToday"))),
                          Value::text(r.dataKind == 1 ? importName_ : QString()), Value::integer(qint64(rows_.size()) + 1)},
                         &error)
                == 1;
        if (ok && r.dataKind == 2) {
            for (const Punch& p : punches_.all()) {
                if (p.chkmk != 1 || p.source <= 0)
                    continue;
                if (s_.exec(QStringLiteral("UPDATE brcitem SET chkmk = 1 WHERE _recno = ?"), {Value::integer(p.source)}, &error) < 0) {
                    ok = false;
                    break;
                }
            }
        }
        if (ok && commitCheck_ && !commitCheck_())
            ok = false;
        if (ok)
            ok = t.commit();
        else
            t.rollback();
    }
    if (duplicate) {
        duplicateStored(importName_, true);
        return result;
    }
    if (!ok) {
        msgbox(QStringLiteral("S存檔不成功,請重存!"));
        return result;
    }
    msgbox(QStringLiteral("S匯入存檔成功!"));
    result.stored = true;
    result.tradeno = tradeno;
    result.rows = int(rows_.size());
    return result;
}

} // namespace kv::attendance
